/*
 * Saves the current set before replacing it, so nested instances must end in reverse order.
 */
#include "vqmtio/qmt6/CurrentTimeWarpSet.h"

#include "animation/curvenode/VFCurveNode.h"

CurrentTimeWarpSet::CurrentTimeWarpSet(VSet* set) : mPrevious(VFCurve_GetTWSet())
{
    VFCurve_SetTWSet(set);
}

CurrentTimeWarpSet::~CurrentTimeWarpSet()
{
    VFCurve_SetTWSet(mPrevious);
}
