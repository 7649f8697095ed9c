#include "scene/attributes/VQmtMarker.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtMarker)

VQmtMarker::VQmtMarker(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
    , mType(eStandard)
{
}

VQmtMarker::~VQmtMarker()
{
}

VQmtNodeAttribute::EAttributeType VQmtMarker::GetAttributeType() const
{
    return eMarker;
}

VString VQmtMarker::GetTypeName() const
{
    switch (mType) {
    case eOptical:
        return VString("OpticalMarker");
    case eFK_Effector:
        return VString("FKEffector");
    case eIK_Effector:
        return VString("IKEffector");
    default:
        return VString("Marker");
    }
}

VStringList VQmtMarker::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Marker");
    return flags;
}

void VQmtMarker::SetType(EType type)
{
    mType = type;
}

VQmtMarker::EType VQmtMarker::GetType() const
{
    return mType;
}
