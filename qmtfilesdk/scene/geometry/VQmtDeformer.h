#pragma once

#include "scene/graph/VQmtTakeNodeContainer.h"

// Base of the deformers of geometry.
class VQmtDeformer : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtDeformer, VQmtTakeNodeContainer)

protected:
    VQmtDeformer(VQmtSdkManager& manager, const char* name);
    ~VQmtDeformer() override;
};
