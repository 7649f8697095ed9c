#pragma once

#include "animation/filters/VFCurveFilter.h"

struct VgeRVector;

// Makes the three Euler-angle curves of a rotation channel continuous: each
// key's triple becomes the equivalent triple, for the channel's rotation
// order, nearest the previous key's. An optional path test keeps the
// reference key across keys whose Euler motion is much longer than the
// rotation itself.
class VFCurveFilterUnroll : public VFCurveFilter
{
    VLEGACY_CLASS_IDENTITY()

public:
    VFCurveFilterUnroll();
    ~VFCurveFilterUnroll() override;
    void Destroy(int flags) override;

    void SetQualityTolerance(double tolerance) { mQualityTolerance = tolerance; }
    double GetQualityTolerance() const { return mQualityTolerance; }
    void SetTestForPath(bool test) { mTestForPath = test; }
    bool GetTestForPath() const { return mTestForPath; }

    bool Apply(VFCurveNode& node, bool recursive) override;
    bool Apply(VFCurve** curves, int count) override;
    bool Apply(VFCurve& curve) override;
    void Reset() override;

    bool DoUnroll(VFCurveNode* node);
    // Squared rotation angle over squared Euler distance (100 for equal triples).
    double InterpolationQualityFactor(VgeRVector& previous, VgeRVector& current);

private:
    void SetDefaults();
    bool Refuse();
    // Whether a curve's last key has a user or broken tangent.
    static bool HasUserTangentAtEnd(VFCurve* const curves[3]);
    // The key indices of the span, within the shortest curve; false (the
    // error set) when the span holds no key.
    bool KeySpan(VFCurve* const curves[3], VTime spanStart, VTime spanStop, int& startIndex, int& endIndex);
    // Makes the keys from startIndex to endIndex continuous, in place.
    void UnrollKeys(VFCurve* const curves[3], int startIndex, int endIndex);

    double mQualityTolerance;
    bool mTestForPath;
    int mRotationOrder;
};
