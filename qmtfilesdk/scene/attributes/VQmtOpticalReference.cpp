#include "scene/attributes/VQmtOpticalReference.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtOpticalReference)

VQmtOpticalReference::VQmtOpticalReference(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
{
}

VQmtOpticalReference::~VQmtOpticalReference()
{
}

VQmtNodeAttribute::EAttributeType VQmtOpticalReference::GetAttributeType() const
{
    return eOpticalReference;
}

VString VQmtOpticalReference::GetTypeName() const
{
    return VString("Optical");
}

VStringList VQmtOpticalReference::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Marker");
    return flags;
}
