#include "scene/geometry/VQmtGeometryBase.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtGeometryBase)

VQmtGeometryBase::VQmtGeometryBase(VQmtSdkManager& manager, const char* name)
    : VQmtLayerContainer(manager, name)
{
}

VQmtGeometryBase::~VQmtGeometryBase()
{
}
