#include "scene/geometry/VQmtPatch.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtPatch)

VQmtPatch::VQmtPatch(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name)
{
}

VQmtPatch::~VQmtPatch()
{
}

VQmtNodeAttribute::EAttributeType VQmtPatch::GetAttributeType() const
{
    return ePatch;
}

VString VQmtPatch::GetTypeName() const
{
    return VString("Patch");
}

VStringList VQmtPatch::GetTypeFlags() const
{
    return VStringList();
}
