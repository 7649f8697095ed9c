#include "scene/attributes/VQmtCameraSwitcher.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtCameraSwitcher)

VQmtCameraSwitcher::VQmtCameraSwitcher(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
{
}

VQmtCameraSwitcher::~VQmtCameraSwitcher()
{
}

bool VQmtCameraSwitcher::ConstructProperties(bool forceSet)
{
    VQmtNodeAttribute::ConstructProperties(forceSet);
    const QmtPropertyFlags::eQmtPropertyFlags animated =
        static_cast<QmtPropertyFlags::eQmtPropertyFlags>(QmtPropertyFlags::eAnimatable | QmtPropertyFlags::eAnimated);
    CameraIndex.StaticInit(this, "Camera Index", DTInteger, 1, forceSet, animated);
    return true;
}

VQmtNodeAttribute::EAttributeType VQmtCameraSwitcher::GetAttributeType() const
{
    return eCameraSwitcher;
}

VString VQmtCameraSwitcher::GetTypeName() const
{
    return VString("CameraSwitcher");
}

VStringList VQmtCameraSwitcher::GetTypeFlags() const
{
    return VStringList();
}

void VQmtCameraSwitcher::SetDefaultCameraIndex(int index)
{
    CameraIndex.Set(index);
}

int VQmtCameraSwitcher::GetDefaultCameraIndex() const
{
    return CameraIndex.Get();
}
