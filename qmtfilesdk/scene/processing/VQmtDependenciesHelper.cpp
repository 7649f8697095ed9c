/*
 * Gathers what an object draws on by a depth-first walk over its properties and their sources. The
 * caller's set is both the result and the record of visited objects, which is what ends the walk
 * on cycles.
 */
#include "scene/processing/VQmtDependenciesHelper.h"

#include "object/VQmtObject.h"
#include "object/properties/VQmtProperty.h"
#include "object/queries/VQmtQuery.h"

int VQmtObjectCompare::operator()(const VQmtObject* recordKey, const VQmtObject* key) const
{
    // Null counts as id -1, so it sorts before any object with an id of 0 or more.
    const int a = recordKey != nullptr ? recordKey->GetUniqueID() : -1;
    const int b = key != nullptr ? key->GetUniqueID() : -1;
    return a < b ? -1 : (b < a ? 1 : 0);
}

VQmtDependenciesHelper::VQmtDependenciesHelper() {}

VQmtDependenciesHelper::~VQmtDependenciesHelper() {}

int VQmtDependenciesHelper::AddDependents(ObjectSet& set, const VQmtObject* object, VQmtCriteria criteria,
                                          int depth) const
{
    if (object == nullptr || depth < 1 || depth > sMaximumDepth)
        return 0;
    const int before = set.GetSize();
    const VQmtPropertyHandle& root = object->GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle h = root; h.Valid();
         h = (h == root) ? root.GetFirstDescendent() : root.GetNextDescendent(h)) {
        const VQmtProperty property(h);
        const int objectCount = property.GetSrcObjectCount(criteria);
        for (int i = 0; i < objectCount; ++i) {
            VQmtObject* source = property.GetSrcObject(criteria, i);
            // Inserting comes before descending, so a cycle finds the object present and stops.
            // Objects already in the set on entry are neither counted nor walked.
            if (source != nullptr && set.Insert(source).mSecond)
                AddDependents(set, source, criteria, depth - 1);
        }
        const int propertyCount = property.GetSrcPropertyCount();
        for (int j = 0; j < propertyCount; ++j) {
            VQmtObject* owner = property.GetSrcProperty(j).GetQmtObject();
            if (owner == nullptr || set.Find(owner) != nullptr)
                continue;
            const VQmtQuery* query = criteria.GetQuery();
            // Property sources are fetched without the criteria, so the owner is tested here. A
            // rejected owner is not descended into either.
            if (query != nullptr && !query->IsValid(owner->GetRootProperty()))
                continue;
            set.Insert(owner);
            AddDependents(set, owner, criteria, depth - 1);
        }
    }
    return set.GetSize() - before;
}
