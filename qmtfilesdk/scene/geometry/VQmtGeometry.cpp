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

int VQmtGeometry::GetShapeCount() const
{
    return 0;
}

VFCurve* VQmtGeometry::GetShapeChannel(int, bool, const char*)
{
    // No shapes yet, so every index lies outside them.
    return nullptr;
}
