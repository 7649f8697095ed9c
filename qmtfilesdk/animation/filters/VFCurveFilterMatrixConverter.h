#pragma once

#include "animation/filters/VFCurveFilter.h"
#include "base/math/VgeAMatrix.h"

// Re-bakes the nine translation, rotation and scaling curves of a transform
// channel from one chain of 13 matrices (and a rotation order) to another:
// at each sample the total matrix of the source description is rebuilt and
// split again under the destination description.
class VFCurveFilterMatrixConverter : public VFCurveFilter
{
    VLEGACY_CLASS_IDENTITY()

public:
    enum EMatrixID
    {
        eMatrixOuter = 0,
        eMatrixTranslationOuter = 1,
        eMatrixTranslationInner = 2,
        eMatrixRotationOuter = 3,
        eMatrixRotationInner = 4,
        eMatrixScalingOuter = 5,
        eMatrixScalingInner = 6,
        eMatrixInner = 7,
        eMatrixRotatedOffset = 8,
        eMatrixRotatedOffsetOuter = 9,
        eMatrixRotatedOffsetInner = 10,
        eMatrixRotationPivot = 11,
        eMatrixScalingPivot = 12,
        eMatrixCount = 13
    };

    // The matrices of one description with their identity flags.
    struct Cell
    {
        Cell();
        void Reset();
        // Inverts every non-identity matrix on the assumption of orthogonal rows.
        void InverseMatrices();

        VgeAMatrix mMatrices[eMatrixCount];
        bool mIdentity[eMatrixCount];
        bool mAllIdentity;
    };

    static VgeAMatrix smId;

    VFCurveFilterMatrixConverter();
    ~VFCurveFilterMatrixConverter() override;
    void Destroy(int flags) override;

    void SetSourceMatrix(EMatrixID id, VgeAMatrix& matrix);
    void GetSourceMatrix(EMatrixID id, VgeAMatrix& matrix);
    void SetDestMatrix(EMatrixID id, VgeAMatrix& matrix);
    void GetDestMatrix(EMatrixID id, VgeAMatrix& matrix);

    VTime GetResamplingPeriod() const { return mResamplingPeriod; }
    void SetResamplingPeriod(VTime& period) { mResamplingPeriod = period; }
    bool GetResamplingOnFrameRateMultiple() const { return mResamplingOnFrameRateMultiple; }
    void SetResamplingOnFrameRateMultiple(bool on) { mResamplingOnFrameRateMultiple = on; }
    bool GetApplyUnroll() const { return mApplyUnroll; }
    void SetApplyUnroll(bool on) { mApplyUnroll = on; }
    bool GetApplyConstantKeyReducer() const { return mApplyConstantKeyReducer; }
    void SetApplyConstantKeyReducer(bool on) { mApplyConstantKeyReducer = on; }
    bool GetGenerateLastKeyExactlyAtEndTime() const { return mGenerateLastKeyExactlyAtEndTime; }
    void SetGenerateLastKeyExactlyAtEndTime(bool on) { mGenerateLastKeyExactlyAtEndTime = on; }
    bool GetResampleTranslation() const { return mResampleTranslation; }
    void SetResampleTranslation(bool on) { mResampleTranslation = on; }
    int GetSrcRotateOrder() const { return mSourceRotationOrder; }
    void SetSrcRotateOrder(int order) { mSourceRotationOrder = order; }
    int GetDestRotateOrder() const { return mDestRotationOrder; }
    void SetDestRotateOrder(int order) { mDestRotationOrder = order; }
    bool GetForceApply() const { return mForceApply; }
    void SetForceApply(bool force) { mForceApply = force; }

    bool Apply(VFCurveNode& node, bool recursive) override;
    bool Apply(VFCurve** curves, int count) override;
    bool Apply(VFCurve& curve) override;
    void Reset() override;

    static bool MatricesEquivalence(const VgeAMatrix* a, const VgeAMatrix* b);
    void ComputeTotalMatrix(VgeAMatrix& result, Cell& cell, VgeAMatrix& t, VgeAMatrix& r, VgeAMatrix& s);
    void ExtractTransforms(double* scaling, double* rotation, double* translation, VgeAMatrix& total, Cell& cell);
    void FindTimeInterval(VTime& start, VTime& stop, VFCurve** t, VFCurve** r, VFCurve** s);
    // Samples and rewrites the nine curves (translation, rotation, scaling X,
    // Y, Z); false, with nothing changed, for a period that is not positive
    // or a sampling that is too long.
    bool DoConvert(VFCurve** curves);

private:
    void SetMatrix(Cell& cell, EMatrixID id, VgeAMatrix& matrix);
    void ConvertValues(const double* t, const double* r, const double* s, double* outT, double* outR, double* outS);

    Cell mSource;
    Cell mDest;
    VTime mResamplingPeriod;
    bool mResamplingOnFrameRateMultiple;
    bool mApplyUnroll;
    bool mApplyConstantKeyReducer;
    int mSourceRotationOrder;
    int mDestRotationOrder;
    bool mGenerateLastKeyExactlyAtEndTime;
    bool mResampleTranslation;
    bool mForceApply;
};
