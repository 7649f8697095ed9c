#include "scene/geometry/VQmtCluster.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtCluster)

VQmtCluster::VQmtCluster(VQmtSdkManager& manager, const char* name)
    : VQmtSubDeformer(manager, name)
{
}

VQmtCluster::~VQmtCluster()
{
}
