#pragma once

#include "animation/filters/VFCurveFilter.h"

// Moves every key of a curve in time: adds the shift to each key time, then
// scales the result. The window is not used.
class VFCurveFilterTimeShiftAndScale : public VFCurveFilter
{
    VLEGACY_CLASS_IDENTITY()

public:
    VFCurveFilterTimeShiftAndScale();
    ~VFCurveFilterTimeShiftAndScale() override;
    void Destroy(int flags) override;

    virtual VTime& GetShift() { return mShift; }
    virtual void SetShift(VTime& shift) { mShift = shift; }
    virtual double GetScale() { return mScale; }
    virtual void SetScale(double scale) { mScale = scale; }

    bool Apply(VFCurveNode& node, bool recursive) override;
    bool Apply(VFCurve** curves, int count) override;
    bool Apply(VFCurve& curve) override;

private:
    VTime mShift;
    double mScale;
};
