#include "scene/geometry/VQmtNurb.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtNurb)

VQmtNurb::VQmtNurb(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name)
{
}

VQmtNurb::~VQmtNurb()
{
}

VQmtNodeAttribute::EAttributeType VQmtNurb::GetAttributeType() const
{
    return eNurb;
}

VString VQmtNurb::GetTypeName() const
{
    return VString("Nurb");
}

VStringList VQmtNurb::GetTypeFlags() const
{
    return VStringList();
}
