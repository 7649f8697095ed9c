#include "scene/graph/VQmtNodeAttribute.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtNodeAttribute)

VQmtNodeAttribute::VQmtNodeAttribute(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name)
{
}

VQmtNodeAttribute::~VQmtNodeAttribute()
{
}
