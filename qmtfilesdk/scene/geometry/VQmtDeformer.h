#pragma once

#include "scene/graph/VQmtTakeNodeContainer.h"

// Base of the deformers of geometry.
class VQmtDeformer : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtDeformer, VQmtTakeNodeContainer)

public:
    enum EDeformerType
    {
        eUNIDENTIFIED = 0,
        eSKIN = 1,
        eVERTEX_CACHE = 2,
    };

    virtual EDeformerType GetDeformerType() const;

    // Kind 1 derives the copy from this deformer, kind 2 makes an
    // independent one; both take this deformer's name and property values.
    // Any other kind gives null. The copy becomes a source of the container
    // when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

protected:
    VQmtDeformer(VQmtSdkManager& manager, const char* name);
    ~VQmtDeformer() override;
};
