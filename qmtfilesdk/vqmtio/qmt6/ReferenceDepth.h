#pragma once

#include <utility>

class VQmtObject;

// How many references lead from the object to an object that references
// nothing: 0 for none or an unreferencing object. A chain that comes back
// on itself is cut where it does, so a file that makes references loop
// still gives a finite depth.
int ComputeReferenceDepth(const VQmtObject* object);

// Orders (object, depth) pairs by depth, so that objects come after the
// objects they reference: -1, 0 or 1. The sort need not be stable.
template <class T>
int CompareVTypeObjectReferenceDepth(const void* first, const void* second)
{
    const int a = static_cast<const std::pair<T*, int>*>(first)->second;
    const int b = static_cast<const std::pair<T*, int>*>(second)->second;
    return a < b ? -1 : a > b ? 1 : 0;
}
