/*
 * Rewrites the keys of one curve inside the window at a regular period. The period and window are
 * checked first, then the curve is copied, the copy is sampled into a second curve, and Merge
 * writes both back into the original. Nothing is written to the curve before that last step, so a
 * refused call leaves it as it was.
 */
#include "animation/filters/VFCurveFilterResample.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveUtils.h"

#include <memory>

namespace {
const char* const kResampleMessages[] = {"Bad Period", "Bad Interval"};
}

VLEGACY_CLASS_REGISTER(VFCurveFilterResample, "VFCurveFilterResample", VFCurveFilter)
VLEGACY_CLASS_IMPLEMENT(VFCurveFilterResample, VFCurveFilter, VObject)

VFCurveFilterResample::VFCurveFilterResample() : VFCurveFilter("FCurve Resample", kResampleMessages, 2)
{
    SetDefaults();
    VFCurveFilter::Reset();
}

VFCURVEFILTER_DESTRUCTION(VFCurveFilterResample)

void VFCurveFilterResample::SetDefaults()
{
    mKeysOnFrame = false;
    mPeriod = VTime(0);
    mPeriod.SetTime(0, 0, 0, 1, 0, VTime::eModeDefault, 0.0);
    mIntelligentMode = false;
}

void VFCurveFilterResample::Reset()
{
    SetDefaults();
    VFCurveFilter::Reset();
}

bool VFCurveFilterResample::Apply(VFCurveNode& node, bool recursive)
{
    return VFCurveFilter::Apply(node, recursive);
}

bool VFCurveFilterResample::Apply(VFCurve** curves, int count)
{
    return VFCurveFilter::Apply(curves, count);
}

bool VFCurveFilterResample::Apply(VFCurve& curve)
{
    if (mPeriod.Get() <= 0) {
        mError.SetLastError(0, "Bad Period");
        return false;
    }
    const int count = curve.KeyGetCount();
    VTime start = mStartTime;
    VTime stop = mStopTime;
    // An open end becomes the time of the first or last key. A curve without keys keeps its open
    // end and is refused below, while a single key under a fully open window gives start equal to
    // stop and is refused too.
    if (start.IsMinusInfinity() && count > 0)
        start = curve.KeyGetTime(0);
    if (stop.IsPlusInfinity() && count > 0)
        stop = curve.KeyGetTime(count - 1);
    if (start.IsMinusInfinity() || stop.IsPlusInfinity()) {
        mError.SetLastError(1, "Bad Interval");
        return false;
    }
    // Only the start moves to a multiple of the period: with a period of 10, a start of 25 becomes
    // 30 and the stop stays.
    if (mKeysOnFrame)
        start = VFCurveUtils::AlignToPeriod(start, mPeriod);
    int64_t samples = 0;
    bool offGrid = false;
    if (!(start < stop) || !VFCurveUtils::CountSamples(start, stop, mPeriod, samples, offGrid)) {
        mError.SetLastError(1, "Bad Interval");
        return false;
    }

    std::unique_ptr<VFCurve> source(new VFCurve());
    std::unique_ptr<VFCurve> target(new VFCurve());
    // Merge clears its target before filling it, so the old keys have to come from a copy.
    source->CopyFrom(curve, true);
    target->CopyFrom(curve, false);
    if (mIntelligentMode)
        VFCurveUtils::Resample(*source, *target, start, stop, mPeriod, true);
    else
        VFCurveUtils::Resample(*source, *target, start, stop, mPeriod, kVFCURVE_INTERPOLATION_CUBIC,
                               kVFCURVE_TANGEANT_AUTO, true);
    VFCurveUtils::Merge(*source, *target, curve);
    return true;
}
