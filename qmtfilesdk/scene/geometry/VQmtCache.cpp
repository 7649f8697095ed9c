#include "scene/geometry/VQmtCache.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtCache)

VQmtCache::VQmtCache(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtCache::~VQmtCache()
{
}
