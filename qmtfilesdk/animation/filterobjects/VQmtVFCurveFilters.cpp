/*
 * Forwards the common curve filter interface to whichever filter the derived class supplies
 * through the virtual GetFilter. Each forwarding method asks for the filter anew and copes with
 * null, which is what the derived classes return after their Destruct. Without a filter, setters
 * and Reset do nothing, and the other calls return a fixed fallback value or a reference to mTime
 * or mError.
 */
#include "animation/filterobjects/VQmtVFCurveFilters.h"

#include "animation/filterobjects/VQmtVFCurveFilterConstantKeyReducer.h"
#include "animation/filterobjects/VQmtVFCurveFilterMatrixConverter.h"
#include "animation/filterobjects/VQmtVFCurveFilterResample.h"
#include "animation/filterobjects/VQmtVFCurveFilterUnroll.h"
#include "animation/filters/VFCurveFilter.h"
#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtVFCurveFilters)

VQmtVFCurveFilters::VQmtVFCurveFilters(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name), mTime(0), mError(nullptr, 0)
{
}

VQmtVFCurveFilters::~VQmtVFCurveFilters() {}

// The derived classes call this after deleting their filter, so GetFilter already returns null for
// them here.
void VQmtVFCurveFilters::Destruct(bool recursive, bool dependents)
{
    VQmtObject::Destruct(recursive, dependents);
}

int VQmtVFCurveFilters::Compare(VQmtObject* /*other*/, eQmtCompare /*mode*/)
{
    return 0;
}

// Returns the filter's name, not the object name given to the constructor, and null when there is
// no filter.
const char* VQmtVFCurveFilters::GetName()
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetName() : nullptr;
}

// Returns a reference, so the case without a filter needs a real object to refer to; mTime serves
// as that. The constructor sets it to 0.
VTime& VQmtVFCurveFilters::GetStartTime()
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetStartTime() : mTime;
}

// Without a filter the time is dropped; it is not kept in mTime.
void VQmtVFCurveFilters::SetStartTime(VTime& time)
{
    if (VFCurveFilter* filter = GetFilter())
        filter->SetStartTime(time);
}

// Falls back to the same mTime as GetStartTime, so without a filter both references name one
// object and a write through either shows in both.
VTime& VQmtVFCurveFilters::GetStopTime()
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetStopTime() : mTime;
}

void VQmtVFCurveFilters::SetStopTime(VTime& time)
{
    if (VFCurveFilter* filter = GetFilter())
        filter->SetStopTime(time);
}

// Gives 0 when there is no filter, as does GetStopKey.
int VQmtVFCurveFilters::GetStartKey(VFCurve& curve)
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetStartKey(curve) : 0;
}

int VQmtVFCurveFilters::GetStopKey(VFCurve& curve)
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetStopKey(curve) : 0;
}

// The null test comes first and short-circuits, so the filter is called only if it exists; the
// other NeedApply and Apply overloads rely on the same order.
bool VQmtVFCurveFilters::NeedApply(VFCurveNode& node, bool recursive)
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr && filter->NeedApply(node, recursive);
}

bool VQmtVFCurveFilters::NeedApply(VFCurve** curves, int count)
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr && filter->NeedApply(curves, count);
}

bool VQmtVFCurveFilters::NeedApply(VFCurve& curve)
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr && filter->NeedApply(curve);
}

// Does not consult NeedApply first. A false result can come from the filter or mean that there is
// none.
bool VQmtVFCurveFilters::Apply(VFCurveNode& node, bool recursive)
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr && filter->Apply(node, recursive);
}

bool VQmtVFCurveFilters::Apply(VFCurve** curves, int count)
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr && filter->Apply(curves, count);
}

bool VQmtVFCurveFilters::Apply(VFCurve& curve)
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr && filter->Apply(curve);
}

void VQmtVFCurveFilters::Reset()
{
    if (VFCurveFilter* filter = GetFilter())
        filter->Reset();
}

// mError stands in when there is no filter, so the caller always gets a valid reference.
VError& VQmtVFCurveFilters::GetError()
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetError() : mError;
}

// Here -1 is the result for a missing filter; otherwise the id comes from the filter unchanged.
int VQmtVFCurveFilters::GetLastErrorID()
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetLastErrorID() : -1;
}

// Can be null, so check the result before using it as a string.
const char* VQmtVFCurveFilters::GetLastErrorString()
{
    VFCurveFilter* filter = GetFilter();
    return filter != nullptr ? filter->GetLastErrorString() : nullptr;
}
