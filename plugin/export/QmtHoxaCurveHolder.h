#pragma once

// A curve the exporter fills for one step, destroyed with its holder, also
// when memory runs out part-way through the step.

#include "animation/fcurve/VFCurve.h"

#include <memory>

struct QmtHoxaCurveDestroy
{
    void operator()(VFCurve* curve) const { curve->Destroy(); }
};

using QmtHoxaCurveHolder = std::unique_ptr<VFCurve, QmtHoxaCurveDestroy>;

inline QmtHoxaCurveHolder QmtHoxaNewCurve()
{
    return QmtHoxaCurveHolder(VFCurveCreate());
}
