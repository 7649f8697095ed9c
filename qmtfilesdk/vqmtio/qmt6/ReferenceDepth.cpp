/*
 * Walks an object's reference chain and counts its steps; a loop of two objects, A to B to A,
 * gives 2.
 */
#include "vqmtio/qmt6/ReferenceDepth.h"

#include "object/VQmtObject.h"

#include <unordered_set>

int ComputeReferenceDepth(const VQmtObject* object)
{
    std::unordered_set<const VQmtObject*> seen;
    int depth = 0;
    for (const VQmtObject* current = object; current != nullptr && seen.insert(current).second;
         current = current->GetReferenceTo()) {
        if (current->GetReferenceTo() == nullptr)
            break;
        ++depth;
    }
    return depth;
}
