#include "scene/attributes/VQmtSkeleton.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtSkeleton)

VQmtSkeleton::VQmtSkeleton(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
{
}

VQmtSkeleton::~VQmtSkeleton()
{
}
