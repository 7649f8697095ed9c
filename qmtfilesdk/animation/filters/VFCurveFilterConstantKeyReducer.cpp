#include "animation/filters/VFCurveFilterConstantKeyReducer.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKeyRemoval.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
const char* const kMessages[] = {"No key", "Left unchanged"};

bool IsOneOf(const char* name, const char* a, const char* b)
{
    return std::strcmp(name, a) == 0 || std::strcmp(name, b) == 0;
}
} // namespace

VLEGACY_CLASS_REGISTER(VFCurveFilterConstantKeyReducer, "VFCurveFilterConstantKeyReducer", VFCurveFilter)
VLEGACY_CLASS_IMPLEMENT(VFCurveFilterConstantKeyReducer, VFCurveFilter, VObject)

VFCurveFilterConstantKeyReducer::VFCurveFilterConstantKeyReducer() : VFCurveFilter("Constant Key Reducer", kMessages, 2)
{
    SetDefaults();
    VFCurveFilter::Reset();
}

VFCURVEFILTER_DESTRUCTION(VFCurveFilterConstantKeyReducer)

void VFCurveFilterConstantKeyReducer::SetDefaults()
{
    mDerivativeTolerance = 0.009;
    mValueTolerance = 0.009;
    mTranslationThreshold = 0.00009;
    mRotationThreshold = 0.009;
    mScalingThreshold = 0.004;
    mDefaultThreshold = 0.009;
    mKeepFirstAndLastKeys = false;
    mKeepOneKey = false;
    mKeepNotPureAutoKeys = true;
}

void VFCurveFilterConstantKeyReducer::Reset()
{
    SetDefaults();
    VFCurveFilter::Reset();
}

namespace {

// Whether key j is flat, as IsKeyConstant asks of every key around.
bool IsKeyFlat(VFCurve& curve, int j, bool keepNotPureAuto)
{
    if (curve.KeyGetInterpolation(j) != kVFCURVE_INTERPOLATION_CUBIC)
        return true;
    if (keepNotPureAuto)
        return curve.IsKeyInterpolationPureCubicAuto(j);
    return curve.KeyGetLeftAuto(j, false) == 0.0f && curve.KeyGetRightAuto(j, false) == 0.0f;
}

// IsKeyConstant with the keys' flatness kept in flat (by key index, -1 while
// unknown), as a pass over a curve tests each key up to five times. Key j is
// key j - offset of the curve given (a window onto the curve tested).
bool IsKeyConstantCached(VFCurve& curve, int offset, int index, int first, int last, float low, float high,
                         bool keepNotPureAuto, std::vector<signed char>* flat)
{
    // Both tests must hold for every key around: the values first, which
    // decide at once on a moving curve, then the tangents.
    for (int j = index + 2; j >= index - 2; --j) {
        if (j < first || j > last)
            continue;
        const float value = curve.KeyGetValue(j - offset);
        if (!(low <= value && value <= high))
            return false;
    }
    for (int j = index + 2; j >= index - 2; --j) {
        if (j < first || j > last)
            continue;
        signed char* known = flat != nullptr && j < static_cast<int>(flat->size()) ? &(*flat)[static_cast<size_t>(j)]
                                                                                     : nullptr;
        if (known == nullptr || *known < 0) {
            const bool isFlat = IsKeyFlat(curve, j - offset, keepNotPureAuto);
            if (known != nullptr)
                *known = isFlat ? 1 : 0;
            if (!isFlat)
                return false;
        } else if (*known == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsKeyConstant(VFCurve& curve, int index, int first, int last, float low, float high, bool keepNotPureAuto)
{
    return IsKeyConstantCached(curve, 0, index, first, last, low, high, keepNotPureAuto, nullptr);
}

bool VFCurveFilterConstantKeyReducer::Apply(VFCurve& curve)
{
    return Reduce(curve, nullptr);
}

bool VFCurveFilterConstantKeyReducer::ApplyKeepingRemoved(VFCurve& curve, VFCurveRemovedKeys& removed)
{
    return Reduce(curve, &removed);
}

bool VFCurveFilterConstantKeyReducer::Reduce(VFCurve& curve, VFCurveRemovedKeys* keep)
{
    if (curve.KeyGetCount() == 0) {
        mError.SetLastError(0, "ConstantKeyReducer, No key to be filtered.");
        return false;
    }
    const int s = GetStartKey(curve);
    int e = GetStopKey(curve);
    int lowestRemovable = s;
    int i = e;
    if (mKeepFirstAndLastKeys) {
        lowestRemovable = s + 1;
        i = e - 1;
        if (i < 0)
            return true;
    }
    curve.KeyModifyBegin();
    {
        // The runs found are taken out of the curve's view at once and out of
        // its storage in one compaction at the end: the keys are tested as
        // they stand with the runs above removed, their tangents handed over.
        VFCurveKeyRemoval removal(curve, keep);
        // The flatness of keys met so far; a removal changes the keys next to
        // it, whose entries are forgotten (the pass only goes down from there).
        std::vector<signed char> flat(static_cast<size_t>(curve.KeyGetCount()), -1);
        auto isConstant = [&](int index, float low, float high) {
            // The key test looks two keys each side, and a key's flatness at
            // the keys next to it. Keys outside the span filtered shape the
            // curve too: a key at the span's edge next to a different one
            // outside it stays.
            int offset = 0;
            VFCurve& window = removal.Window(index - 3, index + 3, offset);
            return IsKeyConstantCached(window, offset, index, 0, removal.GetCount() - 1, low, high,
                                       mKeepNotPureAutoKeys, &flat);
        };
        // Every reference key lies below the runs removed: its own index.
        while (i >= lowestRemovable && i < removal.GetCount()) {
            const float v = curve.KeyGetValue(i);
            const float low = static_cast<float>(double(v) - mValueTolerance);
            const float high = static_cast<float>(double(v) + mValueTolerance);
            int n = 0;
            int lowest = i;
            while (i >= lowestRemovable && isConstant(i, low, high)) {
                ++n;
                lowest = i;
                --i;
            }
            if (i >= lowestRemovable)
                --i; // the key that failed is no reference either
            if (n > 0) {
                if (n == removal.GetCount()) {
                    // Every key (no run was removed before this one); the
                    // keys kept for putting back are taken out as a run.
                    if (keep != nullptr) {
                        if (!mKeepOneKey || e > s)
                            removal.RemoveRun(mKeepOneKey ? s + 1 : s, e);
                    } else if (mKeepOneKey) {
                        if (e > s)
                            curve.Delete(s + 1, e);
                    } else {
                        const float first = curve.KeyGetValue(0);
                        curve.KeyClear();
                        curve.SetValue(first);
                    }
                    e -= n;
                    break;
                }
                removal.RemoveRun(lowest, lowest + n - 1);
                for (int j = std::max(lowest - 2, 0); j <= lowest + 2 && j < static_cast<int>(flat.size()); ++j)
                    flat[static_cast<size_t>(j)] = -1;
                e -= n;
            }
        }
        removal.Finish();
    }
    curve.KeyModifyEnd();
    return true;
}

bool VFCurveFilterConstantKeyReducer::Apply(VFCurve** curves, int count)
{
    return VFCurveFilter::Apply(curves, count);
}

bool VFCurveFilterConstantKeyReducer::Apply(VFCurveNode& node, bool recursive)
{
    if (node.GetUseQuaternion())
        return false;
    const double derivativeTolerance = mDerivativeTolerance;
    const double valueTolerance = mValueTolerance;
    if (VFCURVE_IsAllSameInterpolation(&node, kVFCURVE_INTERPOLATION_CONSTANT, false))
        return false;

    const char* name = node.GetName() != nullptr ? node.GetName() : "";
    const char* parentName = "";
    if (VFCurveNode* parent = node.GetParent())
        parentName = parent->GetName() != nullptr ? parent->GetName() : "";

    double threshold = mDefaultThreshold;
    if (IsOneOf(name, "R", "Lcl Rotation") || IsOneOf(parentName, "R", "Lcl Rotation"))
        threshold = mRotationThreshold;
    else if (IsOneOf(name, "S", "Lcl Scaling") || IsOneOf(parentName, "S", "Lcl Scaling"))
        threshold = mScalingThreshold;
    else if (IsOneOf(name, "T", "Lcl Translation") || IsOneOf(parentName, "T", "Lcl Translation"))
        threshold = mTranslationThreshold;
    mDerivativeTolerance = threshold;
    mValueTolerance = threshold;

    const bool result = VFCurveFilter::Apply(node, recursive);

    mDerivativeTolerance = derivativeTolerance;
    mValueTolerance = valueTolerance;
    return result;
}

void IsAllSameInterpolationRecursive(VFCurveNode* node, unsigned int mask, bool withLayers, bool& allMatch,
                                     bool& hasKeys)
{
    if (node == nullptr)
        return;
    if (withLayers && node->LayerGet() != nullptr)
        IsAllSameInterpolationRecursive(node->LayerGet(), mask, true, allMatch, hasKeys);
    for (int i = 0; i < node->GetCount(); ++i)
        IsAllSameInterpolationRecursive(node->Get(i), mask, withLayers, allMatch, hasKeys);
    if (VFCurve* curve = node->FCurveGet()) {
        for (int k = 0; k < curve->KeyGetCount(); ++k) {
            hasKeys = true;
            if ((mask & curve->KeyGetInterpolation(k)) == 0)
                allMatch = false;
        }
    }
}

bool VFCURVE_IsAllSameInterpolation(VFCurveNode* node, unsigned int mask, bool withLayers)
{
    bool allMatch = true;
    bool hasKeys = false;
    IsAllSameInterpolationRecursive(node, mask, withLayers, allMatch, hasKeys);
    return allMatch && hasKeys;
}
