#include "scene/shading/VQmtShadingObject.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtShadingObject)

VQmtShadingObject::VQmtShadingObject(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name)
{
}

VQmtShadingObject::~VQmtShadingObject()
{
}
