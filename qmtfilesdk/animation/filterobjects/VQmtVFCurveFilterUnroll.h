/*
 * Adds the unroll filter's tolerance and path test settings to the common filter interface. Values
 * are stored in and read from the wrapped filter, not the object, so the accessors need a live
 * mFilter and must not be called after Destruct.
 */
#pragma once

#include "animation/filterobjects/VQmtVFCurveFilters.h"
#include "animation/filters/VFCurveFilterUnroll.h"

// The unroll filter as an object of the object model; it owns its filter.
class VQmtVFCurveFilterUnroll : public VQmtVFCurveFilters
{
    QMT_OBJECT_DECLARE(VQmtVFCurveFilterUnroll, VQmtVFCurveFilters)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    double GetQualityTolerance() { return mFilter->GetQualityTolerance(); }
    void SetQualityTolerance(double tolerance) { mFilter->SetQualityTolerance(tolerance); }
    bool GetTestForPath() { return mFilter->GetTestForPath(); }
    void SetTestForPath(bool test) { mFilter->SetTestForPath(test); }

protected:
    VQmtVFCurveFilterUnroll(VQmtSdkManager& manager, const char* name);
    ~VQmtVFCurveFilterUnroll() override;
    void Destruct(bool recursive, bool dependents) override;
    // Protected, so outside callers use the filter through the forwarding methods.
    VFCurveFilter* GetFilter() override { return mFilter; }

private:
    VFCurveFilterUnroll* mFilter;
};
