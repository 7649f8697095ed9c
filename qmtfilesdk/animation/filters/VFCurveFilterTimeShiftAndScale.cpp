/*
 * Shifts and then scales the time of every key of a curve, leaving the key values alone. Both
 * refusals come before the first write, so a false result means an unchanged curve.
 */
#include "animation/filters/VFCurveFilterTimeShiftAndScale.h"

#include "animation/fcurve/VFCurve.h"

namespace {
const char* const kTimeShiftAndScaleMessages[] = {"No key", "Left unchanged"};
}

VLEGACY_CLASS_REGISTER(VFCurveFilterTimeShiftAndScale, "VFCurveFilterTimeShiftAndScale", VFCurveFilter)
VLEGACY_CLASS_IMPLEMENT(VFCurveFilterTimeShiftAndScale, VFCurveFilter, VObject)

VFCurveFilterTimeShiftAndScale::VFCurveFilterTimeShiftAndScale()
    : VFCurveFilter("TimeShiftAndScaleFilter", kTimeShiftAndScaleMessages, 2), mShift(0), mScale(1.0)
{
}

VFCURVEFILTER_DESTRUCTION(VFCurveFilterTimeShiftAndScale)

bool VFCurveFilterTimeShiftAndScale::Apply(VFCurveNode& node, bool recursive)
{
    return VFCurveFilter::Apply(node, recursive);
}

bool VFCurveFilterTimeShiftAndScale::Apply(VFCurve** curves, int count)
{
    return VFCurveFilter::Apply(curves, count);
}

bool VFCurveFilterTimeShiftAndScale::Apply(VFCurve& curve)
{
    // A scale of zero or below counts as no scaling, so a filter with such a scale still applies
    // its shift.
    const bool scaled = mScale > 0.0 && mScale != 1.0;
    if (!scaled && mShift.Get() == 0) {
        mError.SetLastError(1, "TimeShiftAndScaleFilter, No key were changed by filter.");
        return false;
    }
    if (curve.KeyGetCount() == 0) {
        mError.SetLastError(0, "TimeShiftAndScaleFilter, No key to be filtered.");
        return false;
    }
    curve.KeyModifyBegin();
    for (int i = 0; i < curve.KeyGetCount(); ++i) {
        // The shift goes in before the scale and is scaled with the key time: a key at 2 s with a
        // shift of 1 s and a scale of 2 lands at 6 s, not 5 s.
        VTime t = curve.KeyGetTime(i) + mShift;
        if (scaled)
            t.SetSecondDouble(t.GetSecondDouble() * mScale);
        curve.KeySetTime(i, t);
    }
    curve.KeyModifyEnd();
    return true;
}
