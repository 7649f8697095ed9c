#include "scene/attributes/VQmtCameraSwitcher.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtCameraSwitcher)

VQmtCameraSwitcher::VQmtCameraSwitcher(VQmtSdkManager& manager, const char* name) : VQmtNodeAttribute(manager, name) {}

VQmtCameraSwitcher::~VQmtCameraSwitcher()
{
    for (int i = 0; i < mCameraNames.GetCount(); ++i) {
        delete mCameraNames.GetAt(i);
    }
    mCameraNames.Clear();
}

bool VQmtCameraSwitcher::ConstructProperties(bool forceSet)
{
    VQmtNodeAttribute::ConstructProperties(forceSet);
    const QmtPropertyFlags::eQmtPropertyFlags animated =
        static_cast<QmtPropertyFlags::eQmtPropertyFlags>(QmtPropertyFlags::eAnimatable | QmtPropertyFlags::eAnimated);
    CameraIndex.StaticInit(this, "Camera Index", DTInteger, 1, forceSet, animated);
    return true;
}

int VQmtCameraSwitcher::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtCameraSwitcher::Clone(VQmtObject* container, ECloneType type) const
{
    // Unlike the other attributes, a switcher clone is not connected.
    (void)container;
    VQmtCameraSwitcher* clone = QmtMakeClone(*this, type, GetName());
    if (clone != nullptr) {
        *clone = *this;
    }
    return clone;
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

void VQmtCameraSwitcher::AddCameraName(const char* name)
{
    if (name != nullptr) {
        mCameraNames.Add(new VString(name));
    }
}

void VQmtCameraSwitcher::ClearCameraNames()
{
    for (int i = 0; i < mCameraNames.GetCount(); ++i) {
        delete mCameraNames.GetAt(i);
    }
    mCameraNames.Clear();
}

unsigned int VQmtCameraSwitcher::GetCameraNameCount() const
{
    return static_cast<unsigned int>(mCameraNames.GetCount());
}

const char* VQmtCameraSwitcher::GetCameraName(unsigned int index) const
{
    if (index >= GetCameraNameCount()) {
        return nullptr;
    }
    return mCameraNames.GetAt(static_cast<int>(index))->Buffer();
}

VQmtCameraSwitcher& VQmtCameraSwitcher::operator=(const VQmtCameraSwitcher& other)
{
    if (&other == this) {
        return *this;
    }
    const unsigned int count = other.GetCameraNameCount();
    for (unsigned int i = 0; i < count; ++i) {
        AddCameraName(other.GetCameraName(i));
    }
    CameraIndex.Set(other.CameraIndex.Get());
    Color.Set(other.Color.Get());
    return *this;
}
