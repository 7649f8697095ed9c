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

VFCurve* VQmtGeometry::GetShapeChannel(int index, bool, const char*)
{
    if (index < 0 || index >= GetShapeCount())
        return nullptr;
    return nullptr;
}
