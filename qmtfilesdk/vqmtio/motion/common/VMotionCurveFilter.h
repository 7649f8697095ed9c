#pragma once

#include <functional>

#include "base/time/VTime.h"

class VFCurve;

// The global curve filters that the skeletal readers run on the keyed
// curves of one node once every key is set: the rotation filter that the
// global settings choose (2 unroll, 1 gimbal killer) on the three rotation
// curves, then, when the global switch is on, the constant key reducer on
// all six.
class VMotionCurveFilter
{
public:
    // Whether the values that the curves give at one frame (translation
    // X, Y, Z and rotation X, Y, Z in the scene's order; unset where a
    // curve is missing) stay within the tolerance of every value the file
    // holds for that frame, in the file's own channels.
    using FrameCheck =
        std::function<bool(int frame, const double translation[3], const double rotation[3], double tolerance)>;

    // Translation X, Y, Z then rotation X, Y, Z; null where a curve is
    // missing (the rotation filter needs all three rotation curves).
    static void Apply(VFCurve* const curves[6]);
    // The same for curves keyed once a frame (count frames from start, one
    // period apart), where the reducer may drop a key only as long as the
    // check holds at every frame: the keys of a frame where it fails are
    // put back, and all of them when a few rounds do not mend every frame.
    // A file whose channels are another rotation order than the scene's
    // thus keeps, in its own channels, every value within the tolerance.
    static void Apply(VFCurve* const curves[6], VTime start, VTime period, int count, const FrameCheck& check);

    // The rotation filter alone, on rotation X, Y, Z; rotations that hold a
    // value that is not finite stay as read.
    static void FilterRotation(VFCurve* const rotation[3]);
};
