#pragma once

#include "scene/geometry/VQmtDeformer.h"

class VQmtCluster;

// A skin deformer: its clusters bind geometry to link nodes.
class VQmtSkin : public VQmtDeformer
{
    QMT_OBJECT_DECLARE(VQmtSkin, VQmtDeformer)

public:
    EDeformerType GetDeformerType() const override;

    // The clusters connected to the skin, in connection order; null for an
    // index outside them.
    int GetClusterCount() const;
    VQmtCluster* GetCluster(int index) const;

protected:
    VQmtSkin(VQmtSdkManager& manager, const char* name);
    ~VQmtSkin() override;
};
