#pragma once

#include "scene/geometry/VQmtSubDeformer.h"

// A cluster of a skin: weighted control points bound to one link node.
class VQmtCluster : public VQmtSubDeformer
{
    QMT_OBJECT_DECLARE(VQmtCluster, VQmtSubDeformer)

protected:
    VQmtCluster(VQmtSdkManager& manager, const char* name);
    ~VQmtCluster() override;
};
