/*
 * Puts the constant key reducer's own settings on the object, while the calls common to the
 * filters come from the base class and reach the same filter through GetFilter. The inline
 * accessors use mFilter directly, without a null check, so they may be called only until Destruct
 * has run.
 */
#pragma once

#include "animation/filterobjects/VQmtVFCurveFilters.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"

// The constant key reducer as an object of the object model; it owns its filter.
class VQmtVFCurveFilterConstantKeyReducer : public VQmtVFCurveFilters
{
    QMT_OBJECT_DECLARE(VQmtVFCurveFilterConstantKeyReducer, VQmtVFCurveFilters)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    double GetDerivativeTolerance() { return mFilter->GetDerivativeTolerance(); }
    void SetDerivativeTolerance(double value) { mFilter->SetDerivativeTolerance(value); }
    double GetValueTolerance() { return mFilter->GetValueTolerance(); }
    void SetValueTolerance(double value) { mFilter->SetValueTolerance(value); }
    bool GetKeepFirstAndLastKeys() { return mFilter->GetKeepFirstAndLastKeys(); }
    void SetKeepFirstAndLastKeys(bool keep) { mFilter->SetKeepFirstAndLastKeys(keep); }
    bool GetKeepOneKey() { return mFilter->GetKeepOneKey(); }
    void SetKeepOneKey(bool keep) { mFilter->SetKeepOneKey(keep); }
    // The four thresholds can only be set through this class; it has no matching getters.
    void SetTranslationThreshold(double value) { mFilter->SetTranslationThreshold(value); }
    void SetRotationThreshold(double value) { mFilter->SetRotationThreshold(value); }
    void SetScalingThreshold(double value) { mFilter->SetScalingThreshold(value); }
    void SetDefaultThreshold(double value) { mFilter->SetDefaultThreshold(value); }

protected:
    VQmtVFCurveFilterConstantKeyReducer(VQmtSdkManager& manager, const char* name);
    ~VQmtVFCurveFilterConstantKeyReducer() override;
    void Destruct(bool recursive, bool dependents) override;
    // The base class finds the filter through this override; it returns null once Destruct has
    // run.
    VFCurveFilter* GetFilter() override { return mFilter; }

private:
    VFCurveFilterConstantKeyReducer* mFilter;
};
