#include "scene/geometry/VQmtSubDeformer.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtSubDeformer)

VQmtSubDeformer::VQmtSubDeformer(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name)
{
}

VQmtSubDeformer::~VQmtSubDeformer()
{
}
