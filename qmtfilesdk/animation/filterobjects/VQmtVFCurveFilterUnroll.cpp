/*
 * Ties the lifetime of an unroll filter to the object, from constructor to Destruct.
 */
#include "animation/filterobjects/VQmtVFCurveFilterUnroll.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtVFCurveFilterUnroll)

VQmtVFCurveFilterUnroll::VQmtVFCurveFilterUnroll(VQmtSdkManager& manager, const char* name)
    : VQmtVFCurveFilters(manager, name), mFilter(new VFCurveFilterUnroll())
{
}

VQmtVFCurveFilterUnroll::~VQmtVFCurveFilterUnroll() {}

void VQmtVFCurveFilterUnroll::Destruct(bool recursive, bool dependents)
{
    delete mFilter;
    // Makes a later GetFilter call return null, which the base class methods test for before
    // forwarding.
    mFilter = nullptr;
    VQmtVFCurveFilters::Destruct(recursive, dependents);
}

int VQmtVFCurveFilterUnroll::Compare(VQmtObject* /*other*/, eQmtCompare /*mode*/)
{
    return 0;
}
