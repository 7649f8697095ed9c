#pragma once

#include "animation/filters/VFCurveFilter.h"

class VFCurveRemovedKeys;

// Removes keys that do not change a curve: runs of keys whose values stay in
// a tolerance band and whose tangents are flat. The curve-node form picks the
// tolerance per channel from its own and its parent's name.
class VFCurveFilterConstantKeyReducer : public VFCurveFilter
{
    VLEGACY_CLASS_IDENTITY()

public:
    VFCurveFilterConstantKeyReducer();
    ~VFCurveFilterConstantKeyReducer() override;
    void Destroy(int flags) override;

    double GetDerivativeTolerance() const { return mDerivativeTolerance; }
    void SetDerivativeTolerance(double value) { mDerivativeTolerance = value; }
    double GetValueTolerance() const { return mValueTolerance; }
    void SetValueTolerance(double value) { mValueTolerance = value; }
    bool GetKeepFirstAndLastKeys() const { return mKeepFirstAndLastKeys; }
    void SetKeepFirstAndLastKeys(bool keep) { mKeepFirstAndLastKeys = keep; }
    bool GetKeepOneKey() const { return mKeepOneKey; }
    void SetKeepOneKey(bool keep) { mKeepOneKey = keep; }
    void SetKeepNotPureAutoKeys(bool keep) { mKeepNotPureAutoKeys = keep; }
    double GetTranslationThreshold() const { return mTranslationThreshold; }
    void SetTranslationThreshold(double value) { mTranslationThreshold = value; }
    double GetRotationThreshold() const { return mRotationThreshold; }
    void SetRotationThreshold(double value) { mRotationThreshold = value; }
    double GetScalingThreshold() const { return mScalingThreshold; }
    void SetScalingThreshold(double value) { mScalingThreshold = value; }
    double GetDefaultThreshold() const { return mDefaultThreshold; }
    void SetDefaultThreshold(double value) { mDefaultThreshold = value; }

    bool Apply(VFCurveNode& node, bool recursive) override;
    bool Apply(VFCurve** curves, int count) override;
    bool Apply(VFCurve& curve) override;
    // Apply, the keys taken out kept in the curve's storage by removed, from
    // where any of them can be put back as it was (no copy of the curve).
    bool ApplyKeepingRemoved(VFCurve& curve, VFCurveRemovedKeys& removed);
    void Reset() override;

private:
    void SetDefaults();
    bool Reduce(VFCurve& curve, VFCurveRemovedKeys* keep);

    double mDerivativeTolerance;
    double mValueTolerance;
    double mTranslationThreshold;
    double mRotationThreshold;
    double mScalingThreshold;
    double mDefaultThreshold;
    bool mKeepFirstAndLastKeys;
    bool mKeepOneKey;
    bool mKeepNotPureAutoKeys;
};

// Whether key index and its neighbours (two on each side, within first and
// last) are flat and have values in [low, high].
bool IsKeyConstant(VFCurve& curve, int index, int first, int last, float low, float high, bool keepNotPureAuto);

// Walks a channel tree (and its layers when withLayers is set): hasKeys
// becomes true when a key is met, allMatch false when a key's interpolation
// is outside the mask.
void IsAllSameInterpolationRecursive(VFCurveNode* node, unsigned int mask, bool withLayers, bool& allMatch,
                                     bool& hasKeys);
// True when the tree holds keys and all of them match the mask.
bool VFCURVE_IsAllSameInterpolation(VFCurveNode* node, unsigned int mask, bool withLayers);
