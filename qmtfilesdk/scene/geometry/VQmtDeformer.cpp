#include "scene/geometry/VQmtDeformer.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtDeformer)

VQmtDeformer::VQmtDeformer(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name)
{
}

VQmtDeformer::~VQmtDeformer()
{
}
