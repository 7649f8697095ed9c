#pragma once

#include "object/kQmtClassId.h"
#include "object/queries/VQmtQuery.h"

// A connection-list filter that holds one reference on a query; copies
// share the query. The default criteria holds an accept-all query.
class VQmtCriteria
{
public:
    VQmtCriteria();
    // Takes a reference of its own on the query (a null query accepts all).
    explicit VQmtCriteria(VQmtQuery* query);
    VQmtCriteria(const VQmtCriteria& other);
    VQmtCriteria& operator=(const VQmtCriteria& other);
    ~VQmtCriteria();

    VQmtQuery* GetQuery() const { return mQuery; }

    // A criteria over a class query (the class or a derived runtime class).
    static VQmtCriteria ObjectType(const kQmtClassId& id);

private:
    VQmtQuery* mQuery;
};
