/*
 * Adds no data to the geometry: comparison and cloning pass their arguments to the base class and
 * return its answer, so a procedural geometry behaves like a plain one in both.
 */
#include "scene/geometry/VQmtProceduralGeometry.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtProceduralGeometry)

VQmtProceduralGeometry::VQmtProceduralGeometry(VQmtSdkManager& manager, const char* name) : VQmtGeometry(manager, name)
{
}

VQmtProceduralGeometry::~VQmtProceduralGeometry() {}

int VQmtProceduralGeometry::Compare(VQmtObject* other, eQmtCompare mode)
{
    return VQmtGeometry::Compare(other, mode);
}

VQmtObject* VQmtProceduralGeometry::Clone(VQmtObject* container, ECloneType type) const
{
    return VQmtGeometry::Clone(container, type);
}
