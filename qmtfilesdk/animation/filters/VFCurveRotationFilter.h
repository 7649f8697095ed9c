#pragma once

#include "base/time/VTime.h"

class VFCurveNode;

// Runs the rotation filter that the animation settings select (1 gimbal
// killer, 2 unroll, anything else none) on one rotation channel over the
// window; the filter's result and error are dropped.
void VFCURVE_ApplyRotationFilter(VFCurveNode* node, VTime start, VTime stop);
