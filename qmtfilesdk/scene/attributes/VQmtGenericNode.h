#pragma once

#include "scene/graph/VQmtTakeNodeContainer.h"

// An animatable object outside the node hierarchy that holds properties only.
class VQmtGenericNode : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtGenericNode, VQmtTakeNodeContainer)

protected:
    VQmtGenericNode(VQmtSdkManager& manager, const char* name);
    ~VQmtGenericNode() override;
};
