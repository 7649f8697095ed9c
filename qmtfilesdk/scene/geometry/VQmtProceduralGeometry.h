#pragma once

#include "scene/geometry/VQmtGeometry.h"

// A geometry whose shape a generator computes.
class VQmtProceduralGeometry : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtProceduralGeometry, VQmtGeometry)

public:
    // The geometry's own comparison and clone: a reference clone is assigned
    // from the source, a full clone also copies its property values.
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

protected:
    VQmtProceduralGeometry(VQmtSdkManager& manager, const char* name);
    ~VQmtProceduralGeometry() override;
};
