#pragma once

class VFCurve;

// The global curve filters that the skeletal readers run on the keyed
// curves of one node once every key is set: the rotation filter that the
// global settings choose (2 unroll, 1 gimbal killer) on the three rotation
// curves, then, when the global switch is on, the constant key reducer on
// all six.
class VMotionCurveFilter
{
public:
    // Translation X, Y, Z then rotation X, Y, Z; null where a curve is
    // missing (the rotation filter needs all three rotation curves).
    static void Apply(VFCurve* const curves[6]);
};
