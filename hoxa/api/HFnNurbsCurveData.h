#pragma once

#include "api/HFnBase.h"

// Function set of NURBS curve data objects: a curve that lives in a data
// value (for example a trim boundary) rather than in a shape node.
// HFnNurbsCurve::create fills one when given it as the owner.
class HFnNurbsCurveData : public HFnBase
{
public:
    HFnNurbsCurveData() = default;
    explicit HFnNurbsCurveData(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    // Makes an empty curve data object and attaches to it.
    HObject create(HStatus* status = nullptr);
};
