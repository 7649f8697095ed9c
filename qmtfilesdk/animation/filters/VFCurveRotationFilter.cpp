/*
 * Applies the rotation filter chosen in the global settings to one channel. The setting is read on
 * each call and a new filter is built for it, so no filter state passes from one channel to the
 * next.
 */
#include "animation/filters/VFCurveRotationFilter.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/filters/VFCurveFilterGimbleKiller.h"
#include "animation/filters/VFCurveFilterUnroll.h"
#include "animation/settings/VFCurveGlobalSettings.h"

namespace {
void Run(VFCurveFilter& filter, VFCurveNode& node, VTime start, VTime stop)
{
    // The window is set after construction because the unroll filter's constructor resets the base
    // filter state.
    filter.SetStartTime(start);
    filter.SetStopTime(stop);
    filter.Apply(node, true);
}
} // namespace

void VFCURVE_ApplyRotationFilter(VFCurveNode* node, VTime start, VTime stop)
{
    if (node == nullptr)
        return;
    switch (VFCURVE_GetRotationFilterToApply()) {
    case 1:
    {
        VFCurveFilterGimbleKiller filter;
        Run(filter, *node, start, stop);
        break;
    }
    case 2:
    {
        VFCurveFilterUnroll filter;
        Run(filter, *node, start, stop);
        break;
    }
    default:
        break;
    }
}
