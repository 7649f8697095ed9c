#include "scene/shading/VQmtSurfaceLambert.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtSurfaceLambert)

VQmtSurfaceLambert::VQmtSurfaceLambert(VQmtSdkManager& manager, const char* name)
    : VQmtSurfaceMaterial(manager, name)
{
}

VQmtSurfaceLambert::~VQmtSurfaceLambert()
{
}
