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
        const int count = rotation[c]->KeyGetCount();
        bool finite = true;
        for (int k = 0; k < count; ++k)
            finite &= std::isfinite(rotation[c]->KeyGetValue(k));
        if (!finite)
            return;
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
        if (curves[i]->KeyGetCount() == count) {
            reducer.ApplyKeepingRemoved(*curves[i], removed[i]);
            // A curve that still gives every value its keys held (a channel
            // holding still) has nothing a check could want back: its keys
            // go at once, and their storage with them.
            if (removed[i].Changed().empty())
                removed[i].Release();
        } else {
            reducer.Apply(*curves[i]);
        }
    }
    // Only the frames where a curve may now give another value than its key
    // held are checked: at every other frame the curves give the values the
    // keys held, which no key put back could mend.
    std::vector<int> frames;
    std::vector<int> moved;
    for (int round = 0; round <= kMendingRounds; ++round) {
        frames.clear();
        size_t changed = 0;
        for (const VFCurveRemovedKeys& keys : removed)
            changed += keys.Changed().size();
        frames.reserve(changed);
        for (const VFCurveRemovedKeys& keys : removed)
            frames.insert(frames.end(), keys.Changed().begin(), keys.Changed().end());
        if (frames.empty())
            return;
        std::sort(frames.begin(), frames.end());
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
        moved.clear();
        VFCurveRemovedKeys::Walk walks[6];
        int last[6] = {0, 0, 0, 0, 0, 0};
        RepeatedCheck asked(check, same, tolerance);
        for (const int j : frames) {
            if (j < 0 || j >= count)
                continue;
            const VTime time = timeOf(j);
            double values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
            for (int i = 0; i < 6; ++i) {
                if (removed[i].IsHolding())
                    values[i] = removed[i].ValueAt(j, time, walks[i]);
                else if (curves[i] != nullptr)
                    values[i] = curves[i]->Evaluate(time, &last[i]);
            }
            if (!asked.Within(j, values))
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

bool VMotionCurveFilter::RepeatedCheck::Within(int frame, const double values[6])
{
    if (mAsked && mSame && std::memcmp(values, mValues, sizeof(mValues)) == 0 && mSame(mFrame, frame))
        return mWithin;
    mWithin = mCheck(frame, values, values + 3, mTolerance);
    mAsked = true;
    mFrame = frame;
    std::memcpy(mValues, values, sizeof(mValues));
    return mWithin;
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
