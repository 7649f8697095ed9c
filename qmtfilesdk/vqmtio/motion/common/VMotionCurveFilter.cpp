#include "vqmtio/motion/common/VMotionCurveFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveRemovedKeys.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/filters/VFCurveFilterGimbleKiller.h"
#include "animation/filters/VFCurveFilterUnroll.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "base/math/VmKernels.h"

namespace {

// The checked reduction put in place of the library's; null for its own.
VMotionCurveFilter::CheckedReduction gCheckedReduction = nullptr;

// Rounds of putting back the keys of the frames a reduction moved too far
// before every key is put back: a key put back changes the automatic
// tangents of its neighbours, which seldom needs more than one more round.
const int kMendingRounds = 4;

} // namespace

void VMotionCurveFilter::FilterRotation(VFCurve* const rotation[3])
{
    if (rotation[0] == nullptr || rotation[1] == nullptr || rotation[2] == nullptr)
        return;
    // The filters work on whole rotations: a value that is not finite would
    // spread to the other angles of its key. Such rotations stay as read.
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < rotation[c]->KeyGetCount(); ++k) {
            if (!std::isfinite(rotation[c]->KeyGetValue(k)))
                return;
        }
    }
    VFCurve* curves[3] = {rotation[0], rotation[1], rotation[2]};
    const int filter = VFCURVE_GetRotationFilterToApply();
    if (filter == 2) {
        VFCurveFilterUnroll unroll;
        unroll.Apply(curves, 3);
    } else if (filter == 1) {
        VFCurveFilterGimbleKiller killer;
        killer.Apply(curves, 3);
    }
}

void VMotionCurveFilter::Apply(VFCurve* const curves[6])
{
    FilterRotation(curves + 3);
    if (VFCURVE_GetUseConstantKeyReducer()) {
        VFCurveFilterConstantKeyReducer reducer;
        for (int i = 0; i < 6; ++i) {
            if (curves[i] != nullptr)
                reducer.Apply(*curves[i]);
        }
    }
}

template <typename TimeOf>
void VMotionCurveFilter::ApplyChecked(VFCurve* const curves[6], int count, const TimeOf& timeOf,
                                      const FrameCheck& check, const SameFrames& same)
{
    if (gCheckedReduction != nullptr) {
        gCheckedReduction(curves, count, std::function<VTime(int)>(timeOf), check, same);
        return;
    }
    FilterRotation(curves + 3);
    if (!VFCURVE_GetUseConstantKeyReducer() || count <= 0)
        return;
    // The curves keyed once a frame are checked: the keys their reduction
    // takes out stay in each curve's storage, from where those of a frame
    // moved too far go back as they were.
    VFCurveFilterConstantKeyReducer reducer;
    const double tolerance = reducer.GetValueTolerance();
    VFCurveRemovedKeys removed[6];
    for (int i = 0; i < 6; ++i) {
        if (curves[i] == nullptr)
            continue;
        if (curves[i]->KeyGetCount() == count)
            reducer.ApplyKeepingRemoved(*curves[i], removed[i]);
        else
            reducer.Apply(*curves[i]);
    }
    std::vector<int> moved;
    for (int round = 0; round <= kMendingRounds; ++round) {
        moved.clear();
        int last[6] = {0, 0, 0, 0, 0, 0};
        // The last frame checked: a frame of the same values that the curves
        // give the same values too has the same answer (a joint holding
        // still), without working it out again.
        bool cached = false;
        int cachedFrame = 0;
        double cachedValues[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        bool cachedWithin = false;
        for (int j = 0; j < count; ++j) {
            // A frame whose keys are all there cannot be mended.
            bool missing = false;
            for (int i = 0; i < 6 && !missing; ++i)
                missing = removed[i].IsRemoved(j);
            if (!missing)
                continue;
            const VTime time = timeOf(j);
            double values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
            for (int i = 0; i < 6; ++i) {
                if (curves[i] != nullptr)
                    values[i] = curves[i]->Evaluate(time, &last[i]);
            }
            bool within = false;
            if (cached && same && std::memcmp(values, cachedValues, sizeof(values)) == 0 && same(cachedFrame, j)) {
                within = cachedWithin;
            } else {
                within = check(j, values, values + 3, tolerance);
                cached = true;
                cachedFrame = j;
                std::memcpy(cachedValues, values, sizeof(values));
                cachedWithin = within;
            }
            if (!within)
                moved.push_back(j);
        }
        if (moved.empty())
            return;
        if (round == kMendingRounds)
            break;
        for (VFCurveRemovedKeys& keys : removed)
            keys.PutBack(moved);
    }
    // Still moved: every key goes back.
    for (VFCurveRemovedKeys& keys : removed)
        keys.PutBackAll();
}

void VMotionCurveFilter::SetCheckedReduction(CheckedReduction reduction)
{
    gCheckedReduction = reduction;
}

void VMotionCurveFilter::Apply(VFCurve* const curves[6], VTime start, VTime period, int count, const FrameCheck& check,
                               const SameFrames& same)
{
    ApplyChecked(curves, count, [start, period](int j) { return start + period * j; }, check, same);
}

void VMotionCurveFilter::Apply(VFCurve* const curves[6], const VTime* times, int count, const FrameCheck& check,
                               const SameFrames& same)
{
    ApplyChecked(curves, count, [times](int j) { return times[j]; }, check, same);
}
void VMotionCurveFilter::Multiply(double a[3][3], const double b[3][3])
{
    double result[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = result[i][j];
}

void VMotionCurveFilter::AxisRotation(int axis, double degrees, double m[3][3])
{
    const double c = std::cos(degrees * vmath::kDegToRad);
    const double s = std::sin(degrees * vmath::kDegToRad);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    m[a][a] = c;
    m[a][b] = -s;
    m[b][a] = s;
    m[b][b] = c;
}

void VMotionCurveFilter::SceneRotation(const double angles[3], double r[3][3])
{
    AxisRotation(2, angles[2], r);
    double m[3][3];
    AxisRotation(1, angles[1], m);
    Multiply(r, m);
    AxisRotation(0, angles[0], m);
    Multiply(r, m);
}

bool VMotionCurveFilter::FullOrder(const int* axes, int count, int order[3])
{
    if (count < 0 || count > 3)
        return false;
    bool used[3] = {false, false, false};
    for (int c = 0; c < count; ++c) {
        const int axis = axes[c];
        if (axis < 0 || axis > 2 || used[axis])
            return false;
        used[axis] = true;
        order[c] = axis;
    }
    for (int axis = 0, c = count; axis < 3 && c < 3; ++axis) {
        if (!used[axis])
            order[c++] = axis;
    }
    return true;
}

void VMotionCurveFilter::MatrixAngles(const double r[3][3], const int order[3], double angles[3])
{
    // The sign is that of the order's turn through X, Y, Z.
    const int i = order[0], j = order[1], k = order[2];
    const double sign = (j - i + 3) % 3 == 1 ? 1.0 : -1.0;
    const double sine = std::fmax(-1.0, std::fmin(1.0, sign * r[i][k]));
    angles[0] = std::atan2(-sign * r[j][k], r[k][k]) * vmath::kRadToDeg;
    angles[1] = std::asin(sine) * vmath::kRadToDeg;
    angles[2] = std::atan2(-sign * r[i][j], r[i][i]) * vmath::kRadToDeg;
}

bool VMotionCurveFilter::AnglesMatch(const double r[3][3], const int* axes, const double* angles, int count,
                                     double tolerance)
{
    if (count == 0)
        return true;
    int order[3];
    if (!FullOrder(axes, count, order))
        return false;
    // Axes without a channel turn by 0.
    double expected[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < count; ++c)
        expected[c] = angles[c];
    double found[3];
    MatrixAngles(r, order, found);
    const double first = found[0], middle = found[1], last = found[2];
    // The same rotation has a second set of angles: both are tried.
    const double branches[2][3] = {{first, middle, last}, {first + 180.0, 180.0 - middle, last + 180.0}};
    for (const double* branch : branches) {
        bool within = true;
        for (int c = 0; c < 3 && within; ++c) {
            const double turn = std::remainder(branch[c] - expected[c], 360.0);
            within = std::fabs(turn) <= tolerance;
        }
        if (within)
            return true;
    }
    return false;
}
