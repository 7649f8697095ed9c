#pragma once

#include "scene/graph/VQmtTakeNodeContainer.h"

// What a node shows: mesh, camera, light, marker and the like.
class VQmtNodeAttribute : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtNodeAttribute, VQmtTakeNodeContainer)

protected:
    VQmtNodeAttribute(VQmtSdkManager& manager, const char* name);
    ~VQmtNodeAttribute() override;
};
