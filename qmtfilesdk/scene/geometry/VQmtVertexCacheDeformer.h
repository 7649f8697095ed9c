#pragma once

#include "scene/geometry/VQmtDeformer.h"

// A deformer that replaces a geometry's points by those of a cache.
class VQmtVertexCacheDeformer : public VQmtDeformer
{
    QMT_OBJECT_DECLARE(VQmtVertexCacheDeformer, VQmtDeformer)

public:
    EDeformerType GetDeformerType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // Kind 1 derives the copy from this deformer, kind 2 makes an
    // independent one; both take this deformer's name and property values.
    // Any other kind gives null. The copy becomes a source of the container
    // when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

protected:
    VQmtVertexCacheDeformer(VQmtSdkManager& manager, const char* name);
    ~VQmtVertexCacheDeformer() override;
};
