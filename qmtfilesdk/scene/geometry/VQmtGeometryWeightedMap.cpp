#include "scene/geometry/VQmtGeometryWeightedMap.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtGeometryWeightedMap)

VQmtGeometryWeightedMap::VQmtGeometryWeightedMap(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtGeometryWeightedMap::~VQmtGeometryWeightedMap()
{
}
