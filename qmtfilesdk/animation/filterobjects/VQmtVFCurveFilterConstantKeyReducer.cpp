/*
 * Creates the wrapped reducer in the constructor and frees it in Destruct, while the destructor
 * itself releases nothing.
 */
#include "animation/filterobjects/VQmtVFCurveFilterConstantKeyReducer.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtVFCurveFilterConstantKeyReducer)

VQmtVFCurveFilterConstantKeyReducer::VQmtVFCurveFilterConstantKeyReducer(VQmtSdkManager& manager, const char* name)
    : VQmtVFCurveFilters(manager, name), mFilter(new VFCurveFilterConstantKeyReducer())
{
}

VQmtVFCurveFilterConstantKeyReducer::~VQmtVFCurveFilterConstantKeyReducer() {}

void VQmtVFCurveFilterConstantKeyReducer::Destruct(bool recursive, bool dependents)
{
    delete mFilter;
    // From here GetFilter returns null, so the forwarding calls of the base class take their
    // fallback path instead of reaching the deleted filter.
    mFilter = nullptr;
    VQmtVFCurveFilters::Destruct(recursive, dependents);
}

int VQmtVFCurveFilterConstantKeyReducer::Compare(VQmtObject* /*other*/, eQmtCompare /*mode*/)
{
    return 0;
}
