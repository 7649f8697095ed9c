#pragma once

#include <cmath>
#include <functional>

#include "base/math/VmKernels.h"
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
    // Whether the file holds the same values at two frames, so that the
    // check of one answers for the other where the curves give the same
    // values; may be empty.
    using SameFrames = std::function<bool(int frame, int other)>;

    // Translation X, Y, Z then rotation X, Y, Z; null where a curve is
    // missing (the rotation filter needs all three rotation curves).
    static void Apply(VFCurve* const curves[6]);
    // The same for curves keyed once a frame (count frames from start, one
    // period apart), where the reducer may drop a key only as long as the
    // check holds at every frame: the keys of a frame where it fails are
    // put back, and all of them when a few rounds do not mend every frame.
    // A file whose channels are another rotation order than the scene's
    // thus keeps, in its own channels, every value within the tolerance.
    // The check is asked only at frames where a curve may give another value
    // than its key held; a curve that gives all of them exactly keeps its
    // reduction.
    static void Apply(VFCurve* const curves[6], VTime start, VTime period, int count, const FrameCheck& check,
                      const SameFrames& same = SameFrames());
    // The same for curves keyed at the given times, in increasing order
    // (count of them), the check asked by the index of the time.
    static void Apply(VFCurve* const curves[6], const VTime* times, int count, const FrameCheck& check,
                      const SameFrames& same = SameFrames());

    // The check asked of frames in increasing order: a frame where the
    // curves give the values they gave at the frame asked last, and where
    // the file holds the same values too (a joint holding still), takes that
    // frame's answer without the check worked out again.
    class RepeatedCheck
    {
    public:
        RepeatedCheck(const FrameCheck& check, const SameFrames& same, double tolerance)
            : mCheck(check), mSame(same), mTolerance(tolerance)
        {
        }
        // Whether the values the curves give at the frame (translation X, Y,
        // Z, rotation X, Y, Z) are within the check.
        bool Within(int frame, const double values[6]);

    private:
        const FrameCheck& mCheck;
        const SameFrames& mSame;
        double mTolerance;
        bool mAsked = false;
        int mFrame = 0;
        double mValues[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        bool mWithin = false;
    };

    // The reduction of curves keyed once a frame with its check (what the
    // checked forms of Apply do after nothing), as a function of its own:
    // the frame times given by timeOf.
    using CheckedReduction = void (*)(VFCurve* const curves[6], int count, const std::function<VTime(int)>& timeOf,
                                      const FrameCheck& check, const SameFrames& same);
    // Puts another checked reduction in place of the library's, process-wide
    // (null: the library's own), so that a benchmark measures the readers
    // with another way beside this one. Set before any read starts.
    static void SetCheckedReduction(CheckedReduction reduction);

    // The rotation filter alone, on rotation X, Y, Z; rotations that hold a
    // value that is not finite stay as read.
    static void FilterRotation(VFCurve* const rotation[3]);

    // The rotation of scene Euler angles (degrees, X applied first) as a
    // matrix acting on column vectors: Rz * Ry * Rx.
    static void SceneRotation(const double angles[3], double rotation[3][3]);
    // Whether a rotation acting on column vectors is the turns of count
    // channels (at most three, each about another axis: 0 X, 1 Y, 2 Z),
    // angles in degrees, within the tolerance; the channels compose as
    // R = R(axes[0]) * R(axes[1]) * ..., the last applied first, and axes
    // without a channel turn by 0. Both sets of angles of the rotation are
    // tried, whole turns apart being the same. An axis named twice has no
    // angles of its own to compare: false.
    static bool AnglesMatch(const double rotation[3][3], const int* axes, const double* angles, int count,
                            double tolerance);
    // The axis order of count channels (at most three, each about another
    // axis) with the axes without a channel after them, in X, Y, Z order;
    // false when an axis is named twice or past Z.
    static bool FullOrder(const int* axes, int count, int order[3]);
    // One set of angles (degrees) of a rotation acting on column vectors in
    // the axis order (a permutation of 0 X, 1 Y, 2 Z): R = R(order[0]) *
    // R(order[1]) * R(order[2]), the middle angle within ±90°.
    static void MatrixAngles(const double rotation[3][3], const int order[3], double angles[3]);
    // Products of rotations acting on column vectors: a = a * b, and the
    // rotation about one axis (0 X, 1 Y, 2 Z) by degrees. Inline: the readers
    // compose them for every frame of every joint.
    static void Multiply(double a[3][3], const double b[3][3])
    {
        double result[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                result[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                a[i][j] = result[i][j];
    }
    static void AxisRotation(int axis, double degrees, double rotation[3][3])
    {
        const double c = std::cos(degrees * vmath::kDegToRad);
        const double s = std::sin(degrees * vmath::kDegToRad);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                rotation[i][j] = i == j ? 1.0 : 0.0;
        const int a = (axis + 1) % 3;
        const int b = (axis + 2) % 3;
        rotation[a][a] = c;
        rotation[a][b] = -s;
        rotation[b][a] = s;
        rotation[b][b] = c;
    }

private:
    template <typename TimeOf>
    static void ApplyChecked(VFCurve* const curves[6], int count, const TimeOf& timeOf, const FrameCheck& check,
                             const SameFrames& same);
};
