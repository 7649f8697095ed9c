#pragma once

#include "scene/geometry/VQmtDeformer.h"

// A deformer that replaces a geometry's points by those of a cache.
class VQmtVertexCacheDeformer : public VQmtDeformer
{
    QMT_OBJECT_DECLARE(VQmtVertexCacheDeformer, VQmtDeformer)

public:
    EDeformerType GetDeformerType() const override;

protected:
    VQmtVertexCacheDeformer(VQmtSdkManager& manager, const char* name);
    ~VQmtVertexCacheDeformer() override;
};
