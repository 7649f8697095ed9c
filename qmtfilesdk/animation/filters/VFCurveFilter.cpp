/*
 * Holds the time window, error state and default dispatch that the curve filters share. The node
 * and array forms of Apply fan out to the single-curve form, which a derived filter supplies. A
 * new filter has both window bounds at 0 until Reset opens them to infinity, so derived
 * constructors must call it.
 */
#include "animation/filters/VFCurveFilter.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"

#include <algorithm>

VLEGACY_CLASS_REGISTER(VFCurveFilter, "VFCurveFilter", VObject)
VLEGACY_CLASS_IMPLEMENT(VFCurveFilter, VObject, VObject)

VFCurveFilter::VFCurveFilter(const char* name, const char* const* messages, int messageCount)
    : VObject(), mName(name), mStartTime(0), mStopTime(0), mError(messages, messageCount)
{
}

VFCURVEFILTER_DESTRUCTION(VFCurveFilter)

int VFCurveFilter::GetStartKey(VFCurve& curve)
{
    if (curve.KeyGetCount() == 0)
        return -1;
    // Clamping to the first key gives KeyFind a time on the curve even when the start is minus
    // infinity. The cast drops the fraction, so a found position of 2.4 gives key 2.
    const VTime time = std::max(mStartTime, curve.KeyGetTime(0));
    const int index = static_cast<int>(curve.KeyFind(time));
    return std::max(index, 0);
}

int VFCurveFilter::GetStopKey(VFCurve& curve)
{
    const int count = curve.KeyGetCount();
    if (count == 0)
        return -1;
    const VTime time = std::min(mStopTime, curve.KeyGetTime(count - 1));
    const int index = static_cast<int>(curve.KeyFind(time));
    return std::min(std::max(index, 0), count - 1);
}

bool VFCurveFilter::NeedApply(VFCurveNode& node, bool recursive)
{
    if (recursive) {
        for (int i = 0; i < node.GetCount(); ++i) {
            if (VFCurveNode* child = node.Get(i))
                NeedApply(*child, true);
        }
    }
    if (VFCurve* curve = node.FCurveGet()) {
        VFCurve* curves[1] = {curve};
        NeedApply(curves, 1);
    }
    return true;
}

bool VFCurveFilter::NeedApply(VFCurve** curves, int count)
{
    for (int i = 0; curves != nullptr && i < count; ++i) {
        if (curves[i] != nullptr)
            NeedApply(*curves[i]);
    }
    return true;
}

bool VFCurveFilter::NeedApply(VFCurve& /*curve*/)
{
    return true;
}

bool VFCurveFilter::Apply(VFCurveNode& node, bool recursive)
{
    bool result = true;
    if (recursive) {
        for (int i = 0; i < node.GetCount(); ++i) {
            // The call stands before "&& result" so that one failed child does not stop its
            // siblings from being filtered.
            if (VFCurveNode* child = node.Get(i))
                result = Apply(*child, true) && result;
        }
    }
    if (VFCurve* curve = node.FCurveGet())
        result = Apply(*curve) && result;
    return result;
}

bool VFCurveFilter::Apply(VFCurve** curves, int count)
{
    bool result = true;
    // A null array runs no pass and null entries are skipped; both leave the result true.
    for (int i = 0; curves != nullptr && i < count; ++i) {
        if (curves[i] != nullptr)
            result = Apply(*curves[i]) && result;
    }
    return result;
}

void VFCurveFilter::Reset()
{
    mStartTime = VTime(VTime::kMinusInfinity);
    mStopTime = VTime(VTime::kPlusInfinity);
}

void VFCurveFilter::UpdateProgressInformation(VTime /*start*/, VTime /*stop*/) {}
