#pragma once

#include "scene/geometry/VQmtGeometry.h"

// A geometry whose shape a generator computes.
class VQmtProceduralGeometry : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtProceduralGeometry, VQmtGeometry)

protected:
    VQmtProceduralGeometry(VQmtSdkManager& manager, const char* name);
    ~VQmtProceduralGeometry() override;
};
