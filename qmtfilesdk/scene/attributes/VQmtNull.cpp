#include "scene/attributes/VQmtNull.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtNull)

VQmtNull::VQmtNull(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
{
}

VQmtNull::~VQmtNull()
{
}

VQmtNodeAttribute::EAttributeType VQmtNull::GetAttributeType() const
{
    return eNull;
}

VString VQmtNull::GetTypeName() const
{
    return VString("Null");
}

VStringList VQmtNull::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Null");
    return flags;
}
