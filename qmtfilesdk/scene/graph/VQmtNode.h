#pragma once

#include "scene/graph/VQmtTakeNodeContainer.h"

// A scene node.
class VQmtNode : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtNode, VQmtTakeNodeContainer)

protected:
    VQmtNode(VQmtSdkManager& manager, const char* name);
    ~VQmtNode() override;
};
