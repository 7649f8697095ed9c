#include "scene/geometry/VQmtVertexCacheDeformer.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtVertexCacheDeformer)

VQmtVertexCacheDeformer::VQmtVertexCacheDeformer(VQmtSdkManager& manager, const char* name)
    : VQmtDeformer(manager, name)
{
}

VQmtVertexCacheDeformer::~VQmtVertexCacheDeformer()
{
}

VQmtDeformer::EDeformerType VQmtVertexCacheDeformer::GetDeformerType() const
{
    return eVERTEX_CACHE;
}
