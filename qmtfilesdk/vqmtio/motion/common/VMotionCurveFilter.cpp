#include "vqmtio/motion/common/VMotionCurveFilter.h"

#include <cmath>
#include <vector>

#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/filters/VFCurveFilterGimbleKiller.h"
#include "animation/filters/VFCurveFilterUnroll.h"
#include "animation/settings/VFCurveGlobalSettings.h"

namespace {

// Rounds of putting back the keys of the frames a reduction moved too far
// before every key is put back: a key put back changes the automatic
// tangents of its neighbours, which seldom needs more than one more round.
const int kMendingRounds = 4;

// Whether the curve has a key at exactly this time.
bool HasKeyAt(VFCurve& curve, VTime time)
{
    if (curve.KeyGetCount() == 0)
        return false;
    const double found = curve.KeyFind(time);
    if (!(found >= 0.0) || found != std::floor(found) || found >= curve.KeyGetCount())
        return false;
    return curve.KeyGetTime(static_cast<int>(found)) == time;
}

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

void VMotionCurveFilter::Apply(VFCurve* const curves[6], VTime start, VTime period, int count, const FrameCheck& check)
{
    FilterRotation(curves + 3);
    if (!VFCURVE_GetUseConstantKeyReducer() || count <= 0)
        return;
    // The keys of every frame, as the reducer finds them.
    std::vector<VFCurveKey> kept[6];
    for (int i = 0; i < 6; ++i) {
        if (curves[i] == nullptr || curves[i]->KeyGetCount() != count)
            continue;
        kept[i].reserve(static_cast<size_t>(count));
        for (int j = 0; j < count; ++j)
            kept[i].push_back(curves[i]->KeyGet(j));
    }
    VFCurveFilterConstantKeyReducer reducer;
    const double tolerance = reducer.GetValueTolerance();
    for (int i = 0; i < 6; ++i) {
        if (curves[i] != nullptr)
            reducer.Apply(*curves[i]);
    }
    std::vector<int> moved;
    for (int round = 0; round <= kMendingRounds; ++round) {
        moved.clear();
        int last[6] = {0, 0, 0, 0, 0, 0};
        for (int j = 0; j < count; ++j) {
            const VTime time = start + period * j;
            double values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
            bool missing = false;
            for (int i = 0; i < 6; ++i) {
                if (curves[i] == nullptr)
                    continue;
                values[i] = curves[i]->Evaluate(time, &last[i]);
                if (!kept[i].empty() && !HasKeyAt(*curves[i], time))
                    missing = true;
            }
            // A frame whose keys are all there cannot be mended.
            if (missing && !check(j, values, values + 3, tolerance))
                moved.push_back(j);
        }
        if (moved.empty())
            return;
        if (round == kMendingRounds)
            break;
        for (int i = 0; i < 6; ++i) {
            if (kept[i].empty())
                continue;
            for (int j : moved) {
                const VTime time = start + period * j;
                if (!HasKeyAt(*curves[i], time))
                    curves[i]->KeyAdd(time, kept[i][static_cast<size_t>(j)]);
            }
        }
    }
    // Still moved: every key goes back.
    for (int i = 0; i < 6; ++i) {
        if (kept[i].empty())
            continue;
        curves[i]->KeyClear();
        curves[i]->ResizeKeyBuffer(count);
        curves[i]->KeyModifyBegin();
        for (int j = 0; j < count; ++j)
            curves[i]->KeySet(j, kept[i][static_cast<size_t>(j)]);
        curves[i]->KeyModifyEnd();
    }
}
