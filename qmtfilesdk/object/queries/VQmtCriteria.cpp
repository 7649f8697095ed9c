/*
 * Holds one counted reference to a query: copies share that query through Ref, and the destructor
 * gives the reference back.
 */
#include "object/queries/VQmtCriteria.h"

#include "object/queries/VQmtQueryClassId.h"

VQmtCriteria::VQmtCriteria() : mQuery(VQmtQuery::Create()) {}

VQmtCriteria::VQmtCriteria(VQmtQuery* query) : mQuery(query != nullptr ? query->Ref() : VQmtQuery::Create()) {}

VQmtCriteria::VQmtCriteria(const VQmtCriteria& other) : mQuery(other.mQuery->Ref()) {}

VQmtCriteria& VQmtCriteria::operator=(const VQmtCriteria& other)
{
    if (other.mQuery != mQuery) {
        VQmtQuery* previous = mQuery;
        mQuery = other.mQuery->Ref();
        previous->Unref();
    }
    return *this;
}

VQmtCriteria::~VQmtCriteria()
{
    mQuery->Unref();
}

VQmtCriteria VQmtCriteria::ObjectType(const kQmtClassId& id)
{
    VQmtQuery* query = VQmtQueryClassId::Create(id);
    VQmtCriteria criteria(query);
    // The criteria took its own reference, so the one from Create is given back here.
    query->Unref();
    return criteria;
}
