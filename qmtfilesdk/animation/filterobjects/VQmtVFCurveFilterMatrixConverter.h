/*
 * Exposes the matrix converter's source and destination matrices, its resampling options and its
 * rotate orders on the object. The scalar settings are forwarded inline, while the matrix
 * accessors are defined out of line because they convert between matrix types. Everything here
 * goes through mFilter without a null check, so it is valid only until Destruct has run.
 */
#pragma once

#include "animation/filterobjects/VQmtVFCurveFilters.h"
#include "animation/filters/VFCurveFilterMatrixConverter.h"
#include "base/math/VQmtXMatrix.h"

// The matrix converter as an object of the object model; it owns its filter.
class VQmtVFCurveFilterMatrixConverter : public VQmtVFCurveFilters
{
    QMT_OBJECT_DECLARE(VQmtVFCurveFilterMatrixConverter, VQmtVFCurveFilters)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // Lets callers name the matrix ids through this class rather than through the filter class.
    typedef VFCurveFilterMatrixConverter::EMatrixID EMatrixID;
    // The matrix is both input and output: its elements are handed to the filter first, and
    // elements 3, 7, 11 and 15 keep the caller's values.
    void GetSourceMatrix(EMatrixID id, VQmtXMatrix& matrix);
    void SetSourceMatrix(EMatrixID id, VQmtXMatrix& matrix);
    void GetDestMatrix(EMatrixID id, VQmtXMatrix& matrix);
    void SetDestMatrix(EMatrixID id, VQmtXMatrix& matrix);
    VTime GetResamplingPeriod() { return mFilter->GetResamplingPeriod(); }
    // Taken by non-const reference, so the caller needs a VTime variable and cannot pass a
    // temporary.
    void SetResamplingPeriod(VTime& period) { mFilter->SetResamplingPeriod(period); }
    bool GetGenerateLastKeyExactlyAtEndTime() { return mFilter->GetGenerateLastKeyExactlyAtEndTime(); }
    void SetGenerateLastKeyExactlyAtEndTime(bool on) { mFilter->SetGenerateLastKeyExactlyAtEndTime(on); }
    bool GetResamplingOnFrameRateMultiple() { return mFilter->GetResamplingOnFrameRateMultiple(); }
    void SetResamplingOnFrameRateMultiple(bool on) { mFilter->SetResamplingOnFrameRateMultiple(on); }
    bool GetApplyUnroll() { return mFilter->GetApplyUnroll(); }
    void SetApplyUnroll(bool on) { mFilter->SetApplyUnroll(on); }
    bool GetApplyConstantKeyReducer() { return mFilter->GetApplyConstantKeyReducer(); }
    void SetApplyConstantKeyReducer(bool on) { mFilter->SetApplyConstantKeyReducer(on); }
    bool GetResampleTranslation() { return mFilter->GetResampleTranslation(); }
    void SetResampleTranslation(bool on) { mFilter->SetResampleTranslation(on); }
    // Both rotate orders are passed on as plain ints with no range check here, and this class
    // offers no way to read them back.
    void SetSrcRotateOrder(int order) { mFilter->SetSrcRotateOrder(order); }
    void SetDestRotateOrder(int order) { mFilter->SetDestRotateOrder(order); }
    void SetForceApply(bool force) { mFilter->SetForceApply(force); }
    bool GetForceApply() { return mFilter->GetForceApply(); }

protected:
    VQmtVFCurveFilterMatrixConverter(VQmtSdkManager& manager, const char* name);
    ~VQmtVFCurveFilterMatrixConverter() override;
    void Destruct(bool recursive, bool dependents) override;
    VFCurveFilter* GetFilter() override { return mFilter; }

private:
    // Set in the constructor, then deleted and nulled in Destruct.
    VFCurveFilterMatrixConverter* mFilter;
};
