#pragma once

#include "base/containers/VSet2.h"
#include "object/queries/VQmtCriteria.h"

class VQmtObject;

// Orders objects by their unique id, so that walks over a set of objects
// follow the order in which the objects were made, run after run.
struct VQmtObjectCompare
{
    int operator()(const VQmtObject* recordKey, const VQmtObject* key) const;
};

// Collects the objects that an object draws on: the objects and the owners
// of the properties connected as sources of any of its properties, and
// theirs in turn, down to a depth.
class VQmtDependenciesHelper
{
public:
    typedef VSet2<VQmtObject*, VQmtObjectCompare> ObjectSet;

    static constexpr int sMaximumDepth = 255;

    VQmtDependenciesHelper();
    ~VQmtDependenciesHelper();

    // Adds the dependents of object that the criteria accepts to the set and
    // returns how many objects were added. Depth 1 gathers the direct sources
    // only; a null object or a depth outside 1 to sMaximumDepth adds nothing.
    // The object itself enters the set only through a cycle.
    int AddDependents(ObjectSet& set, const VQmtObject* object, VQmtCriteria criteria, int depth) const;
};
