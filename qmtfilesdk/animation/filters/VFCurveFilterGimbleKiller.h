#pragma once

#include "animation/filters/VFCurveFilter.h"

// Removes flips from the three Euler-angle curves of a rotation channel: every
// key is brought to the triple nearest the previous key's, and where two
// consecutive keys still differ by a large angle, keys interpolating the real
// rotation are inserted between them.
class VFCurveFilterGimbleKiller : public VFCurveFilter
{
    VLEGACY_CLASS_IDENTITY()

public:
    // Most keys the output curves reach through insertions.
    static constexpr int kMaxOutputKeys = 1 << 22;

    VFCurveFilterGimbleKiller();
    ~VFCurveFilterGimbleKiller() override;
    void Destroy(int flags) override;

    void SetApplyKeySyncFilter(bool apply) { mApplyKeySyncFilter = apply; }
    bool GetApplyKeySyncFilter() const { return mApplyKeySyncFilter; }

    bool Apply(VFCurveNode& node, bool recursive) override;
    bool Apply(VFCurve** curves, int count) override;
    bool Apply(VFCurve& curve) override;
    void Reset() override;

private:
    bool mApplyKeySyncFilter;
};
