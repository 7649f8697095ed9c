#pragma once

#include "scene/geometry/VQmtDeformer.h"

// A skin deformer: its clusters bind geometry to link nodes.
class VQmtSkin : public VQmtDeformer
{
    QMT_OBJECT_DECLARE(VQmtSkin, VQmtDeformer)

protected:
    VQmtSkin(VQmtSdkManager& manager, const char* name);
    ~VQmtSkin() override;
};
