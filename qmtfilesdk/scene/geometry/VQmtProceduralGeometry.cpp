#include "scene/geometry/VQmtProceduralGeometry.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtProceduralGeometry)

VQmtProceduralGeometry::VQmtProceduralGeometry(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name)
{
}

VQmtProceduralGeometry::~VQmtProceduralGeometry()
{
}
