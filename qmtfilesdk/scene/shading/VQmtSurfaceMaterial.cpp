#include "scene/shading/VQmtSurfaceMaterial.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtSurfaceMaterial)

VQmtSurfaceMaterial::VQmtSurfaceMaterial(VQmtSdkManager& manager, const char* name)
    : VQmtShadingObject(manager, name)
{
}

VQmtSurfaceMaterial::~VQmtSurfaceMaterial()
{
}
