/*
 * Offers the resample filter's period and mode on the object, next to the common filter calls
 * inherited from the base class. The accessors dereference mFilter unchecked and so must not be
 * used after Destruct.
 */
#pragma once

#include "animation/filterobjects/VQmtVFCurveFilters.h"
#include "animation/filters/VFCurveFilterResample.h"

// The resample filter as an object of the object model; it owns its filter.
class VQmtVFCurveFilterResample : public VQmtVFCurveFilters
{
    QMT_OBJECT_DECLARE(VQmtVFCurveFilterResample, VQmtVFCurveFilters)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // Read-only through this class, unlike the period and the intelligent mode.
    bool GetKeysOnFrame() { return mFilter->GetKeysOnFrame(); }
    VTime GetPeriodTime() { return mFilter->GetPeriodTime(); }
    void SetPeriodTime(VTime& period) { mFilter->SetPeriodTime(period); }
    bool GetIntelligentMode() { return mFilter->GetIntelligentMode(); }
    void SetIntelligentMode(bool intelligent) { mFilter->SetIntelligentMode(intelligent); }

protected:
    VQmtVFCurveFilterResample(VQmtSdkManager& manager, const char* name);
    ~VQmtVFCurveFilterResample() override;
    void Destruct(bool recursive, bool dependents) override;
    VFCurveFilter* GetFilter() override { return mFilter; }

private:
    // Also what GetFilter hands to the base class, so both routes act on one filter.
    VFCurveFilterResample* mFilter;
};
