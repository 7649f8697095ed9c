#include "scene/geometry/VQmtGeometry.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtGeometry)

VQmtGeometry::VQmtGeometry(VQmtSdkManager& manager, const char* name)
    : VQmtGeometryBase(manager, name)
{
}

VQmtGeometry::~VQmtGeometry()
{
}
