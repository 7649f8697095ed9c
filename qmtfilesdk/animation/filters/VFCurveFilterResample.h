#pragma once

#include "animation/filters/VFCurveFilter.h"

// Replaces the keys of a curve inside the window by keys at a regular period
// sampled from the curve itself; keys outside the window stay.
class VFCurveFilterResample : public VFCurveFilter
{
    VLEGACY_CLASS_IDENTITY()

public:
    VFCurveFilterResample();
    ~VFCurveFilterResample() override;
    void Destroy(int flags) override;

    bool Apply(VFCurveNode& node, bool recursive) override;
    bool Apply(VFCurve** curves, int count) override;
    bool Apply(VFCurve& curve) override;
    void Reset() override;

    virtual void SetKeysOnFrame(bool onFrame) { mKeysOnFrame = onFrame; }
    virtual bool GetKeysOnFrame() { return mKeysOnFrame; }
    virtual VTime GetPeriodTime() { return mPeriod; }
    virtual void SetPeriodTime(VTime& period) { mPeriod = period; }
    void SetIntelligentMode(bool intelligent) { mIntelligentMode = intelligent; }
    bool GetIntelligentMode() const { return mIntelligentMode; }

private:
    void SetDefaults();

    bool mKeysOnFrame;
    VTime mPeriod;
    bool mIntelligentMode;
};
