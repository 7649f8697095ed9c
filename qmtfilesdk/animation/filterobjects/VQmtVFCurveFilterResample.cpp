/*
 * Creates the resample filter together with the object and releases it in Destruct.
 */
#include "animation/filterobjects/VQmtVFCurveFilterResample.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtVFCurveFilterResample)

VQmtVFCurveFilterResample::VQmtVFCurveFilterResample(VQmtSdkManager& manager, const char* name)
    : VQmtVFCurveFilters(manager, name), mFilter(new VFCurveFilterResample())
{
}

VQmtVFCurveFilterResample::~VQmtVFCurveFilterResample() {}

void VQmtVFCurveFilterResample::Destruct(bool recursive, bool dependents)
{
    // The filter goes first, then the base class teardown, so code run by the base must not count
    // on a filter being present.
    delete mFilter;
    mFilter = nullptr;
    VQmtVFCurveFilters::Destruct(recursive, dependents);
}

int VQmtVFCurveFilterResample::Compare(VQmtObject* /*other*/, eQmtCompare /*mode*/)
{
    return 0;
}
