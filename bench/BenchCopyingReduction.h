#pragma once

// The checked reduction of the motion readers as it was before the keys a
// reduction takes out stayed in the curves' own storage: every key of
// every curve copied aside first, the reduction, the check of every frame
// that lost a key, and the curves rebuilt from the copies where the check
// failed; and the reduction as it was before it was checked at all. The
// BVH read bench installs them (VMotionCurveFilter::SetCheckedReduction)
// to measure the reads of those builds beside the read of this one, in the
// same run.

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "vqmtio/motion/common/VMotionCurveFilter.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

// Rounds of putting back the keys of the frames moved too far before every
// key goes back, as the library has them.
constexpr int kCopyingMendingRounds = 4;

inline void CopyingCheckedReduction(VFCurve* const curves[6], int count, const std::function<VTime(int)>& timeOf,
                                    const VMotionCurveFilter::FrameCheck& check,
                                    const VMotionCurveFilter::SameFrames& same)
{
    VMotionCurveFilter::FilterRotation(curves + 3);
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
    // Which frames kept their key, curve by curve: the reducer only takes
    // keys away, so one walk along the keys left tells.
    std::vector<char> present[6];
    for (int i = 0; i < 6; ++i) {
        if (kept[i].empty())
            continue;
        present[i].assign(static_cast<size_t>(count), 0);
        const int keys = curves[i]->KeyGetCount();
        int k = 0;
        for (int j = 0; j < count && k < keys; ++j) {
            const VTime time = timeOf(j);
            while (k < keys && curves[i]->KeyGetTime(k) < time)
                ++k;
            present[i][static_cast<size_t>(j)] = k < keys && curves[i]->KeyGetTime(k) == time ? 1 : 0;
        }
    }
    // Puts back the keys of the frames marked present, in time order.
    auto rebuild = [&](int i) {
        VFCurve* curve = curves[i];
        const int keys = static_cast<int>(std::count(present[i].begin(), present[i].end(), 1));
        curve->KeyClear();
        curve->ResizeKeyBuffer(keys);
        curve->KeyModifyBegin();
        int index = 0;
        for (int j = 0; j < count; ++j) {
            if (present[i][static_cast<size_t>(j)] != 0)
                curve->KeySet(index++, kept[i][static_cast<size_t>(j)]);
        }
        curve->KeyModifyEnd();
    };
    std::vector<int> moved;
    for (int round = 0; round <= kCopyingMendingRounds; ++round) {
        moved.clear();
        int last[6] = {0, 0, 0, 0, 0, 0};
        VMotionCurveFilter::RepeatedCheck asked(check, same, tolerance);
        for (int j = 0; j < count; ++j) {
            // A frame whose keys are all there cannot be mended.
            bool missing = false;
            for (int i = 0; i < 6 && !missing; ++i)
                missing = !kept[i].empty() && present[i][static_cast<size_t>(j)] == 0;
            if (!missing)
                continue;
            const VTime time = timeOf(j);
            double values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
            for (int i = 0; i < 6; ++i) {
                if (curves[i] != nullptr)
                    values[i] = curves[i]->Evaluate(time, &last[i]);
            }
            if (!asked.Within(j, values))
                moved.push_back(j);
        }
        if (moved.empty())
            return;
        if (round == kCopyingMendingRounds)
            break;
        for (int i = 0; i < 6; ++i) {
            if (kept[i].empty())
                continue;
            bool added = false;
            for (int j : moved) {
                char& there = present[i][static_cast<size_t>(j)];
                added = added || there == 0;
                there = 1;
            }
            if (added)
                rebuild(i);
        }
    }
    // Still moved: every key goes back.
    for (int i = 0; i < 6; ++i) {
        if (kept[i].empty())
            continue;
        present[i].assign(static_cast<size_t>(count), 1);
        rebuild(i);
    }
}

// The reduction without its check: the rotation filter and the reducer on
// every curve, nothing put back.
inline void UncheckedReduction(VFCurve* const curves[6], int, const std::function<VTime(int)>&,
                               const VMotionCurveFilter::FrameCheck&, const VMotionCurveFilter::SameFrames&)
{
    VMotionCurveFilter::Apply(curves);
}

} // namespace bench
