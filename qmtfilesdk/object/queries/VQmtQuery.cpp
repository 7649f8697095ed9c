/*
 * Supplies the accept-all base query and the connection-point filter embedded in it. The filter
 * forwards counting, identity, validity and equality to its query, wrapping a connection point as
 * a property on the way, so a query class overrides only the VQmtQuery methods. Create hands out
 * one reference, and the query deletes itself when the last one goes.
 */
#include "object/queries/VQmtQuery.h"

#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtPropertyConnect.h"

VQmtConnectionPointFilter* VQmtQuery::VQmtInternalFilter::Ref()
{
    mQuery->Ref();
    return this;
}

void VQmtQuery::VQmtInternalFilter::Unref()
{
    mQuery->Unref();
}

unsigned int VQmtQuery::VQmtInternalFilter::GetUniqueId() const
{
    return mQuery->GetUniqueId();
}

bool VQmtQuery::VQmtInternalFilter::IsValid(VQmtConnectionPoint* point) const
{
    // A point without user data is refused before a property handle is made from it.
    if (point == nullptr || point->GetUserData() == nullptr) {
        return false;
    }
    return mQuery->IsValid(VQmtProperty(VQmtPropertyHandle::FromConnectionPoint(point)));
}

bool VQmtQuery::VQmtInternalFilter::IsValidConnection(VQmtConnectionPoint* point, int type) const
{
    if (point == nullptr || point->GetUserData() == nullptr) {
        return false;
    }
    return mQuery->IsValid(VQmtProperty(VQmtPropertyHandle::FromConnectionPoint(point)), type);
}

bool VQmtQuery::VQmtInternalFilter::IsEqual(const VQmtConnectionPointFilter* other) const
{
    if (other == nullptr || other->GetUniqueId() != GetUniqueId()) {
        return false;
    }
    // Equal ids come from queries' own filters nearly always: the exact
    // type spares the full cast.
    const VQmtInternalFilter* filter = typeid(*other) == typeid(VQmtInternalFilter)
                                           ? static_cast<const VQmtInternalFilter*>(other)
                                           : dynamic_cast<const VQmtInternalFilter*>(other);
    return filter != nullptr && filter->mQuery->IsEqual(mQuery);
}

VQmtQuery* VQmtQuery::Create()
{
    return new VQmtQuery();
}

// The filter merely stores the pointer here and calls nothing on the half-constructed query.
VQmtQuery::VQmtQuery() : mFilter(this), mRefCount(1) {}

VQmtQuery::~VQmtQuery() {}

unsigned int VQmtQuery::GetUniqueId() const
{
    return kUniqueId;
}

bool VQmtQuery::IsValid(const VQmtProperty&) const
{
    return true;
}

bool VQmtQuery::IsValid(const VQmtProperty&, kQmtConnectionType) const
{
    return true;
}

bool VQmtQuery::IsEqual(const VQmtQuery* other) const
{
    // Two accept-all queries select the same connections, so a view made for
    // one serves the other instead of a new view piling up per request.
    return other != nullptr && other->GetUniqueId() == kUniqueId;
}

VQmtQuery* VQmtQuery::Ref()
{
    ++mRefCount;
    return this;
}

void VQmtQuery::Unref()
{
    // The filter is a member, so a pointer got from GetFilter dies with the last reference,
    // whether that was dropped on the query or through the filter.
    if (--mRefCount <= 0) {
        delete this;
    }
}

bool VQmtQuery::IsRootProperty(const VQmtProperty& property)
{
    return property.GetPropertyHandle().GetPage() != nullptr && property.GetPropertyHandle().GetId() == 0;
}
