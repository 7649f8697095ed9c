#pragma once

#include "animation/filters/VFCurveFilter.h"

// Gives several curves the same key times: wherever one curve has a key in
// the window, every curve gets a key there, without changing any shape. The
// curve-node forms work on the curves of the node's direct children.
class VFCurveFilterKeySync : public VFCurveFilter
{
    VLEGACY_CLASS_IDENTITY()

public:
    // Most curves synchronised at once; more are refused with error 4.
    static constexpr int kMaxCurves = 20;

    VFCurveFilterKeySync();
    ~VFCurveFilterKeySync() override;
    void Destroy(int flags) override;

    bool NeedApply(VFCurveNode& node, bool recursive) override;
    bool NeedApply(VFCurve** curves, int count) override;
    bool NeedApply(VFCurve& curve) override;
    bool Apply(VFCurveNode& node, bool recursive) override;
    bool Apply(VFCurve** curves, int count) override;
    bool Apply(VFCurve& curve) override;

private:
    // The curves of the node's children (null for a child without curve);
    // false with error 4 when there are too many.
    bool GatherCurves(VFCurveNode& node, VFCurve** curves, int& count);
};
