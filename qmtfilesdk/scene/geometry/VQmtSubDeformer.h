#pragma once

#include "scene/graph/VQmtTakeNodeContainer.h"

// Base of the parts of a deformer.
class VQmtSubDeformer : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtSubDeformer, VQmtTakeNodeContainer)

protected:
    VQmtSubDeformer(VQmtSdkManager& manager, const char* name);
    ~VQmtSubDeformer() override;
};
