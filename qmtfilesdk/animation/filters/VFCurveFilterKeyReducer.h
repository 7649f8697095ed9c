#pragma once

#include "animation/filters/VFCurveFilter.h"

// Replaces the keys of a curve inside the window by as few cubic keys as
// keep every source key within the precision: starting from the two end
// keys, the source key that deviates most is inserted with the source's
// slopes, recursively.
class VFCurveFilterKeyReducer : public VFCurveFilter
{
    VLEGACY_CLASS_IDENTITY()

public:
    VFCurveFilterKeyReducer();
    ~VFCurveFilterKeyReducer() override;
    void Destroy(int flags) override;

    double GetPrecision() const { return mPrecision; }
    void SetPrecision(double precision) { mPrecision = precision; }
    bool GetKeySync() const { return mKeySync; }
    void SetKeySync(bool keySync) { mKeySync = keySync; }

    bool Apply(VFCurveNode& node, bool recursive) override;
    bool Apply(VFCurve** curves, int count) override;
    bool Apply(VFCurve& curve) override;
    void Reset() override;

    bool KeyReducer(VFCurve& source, VFCurve& target, VTime start, VTime stop);
    // One subdivision between source keys first and last, with every nested
    // step; true when a key was inserted.
    bool Subdivise(VFCurve& source, VFCurve& target, int first, int last);
    // Largest squared error of the source keys first to last - 1 against the
    // target, and its key index (left unchanged when no error exceeds 0).
    double FindMaxError(VFCurve& source, VFCurve& target, int first, int last, int& index);

private:
    // Inserts the key that deviates most between a and b; false when none does.
    bool InsertWorstKey(VFCurve& source, VFCurve& target, int a, int b, int& inserted);

    double mPrecision;
    int mDepth;
    bool mKeySync;
};
