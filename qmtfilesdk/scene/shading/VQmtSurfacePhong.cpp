#include "scene/shading/VQmtSurfacePhong.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtSurfacePhong)

VQmtSurfacePhong::VQmtSurfacePhong(VQmtSdkManager& manager, const char* name)
    : VQmtSurfaceLambert(manager, name)
{
}

VQmtSurfacePhong::~VQmtSurfacePhong()
{
}
