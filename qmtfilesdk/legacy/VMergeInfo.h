#pragma once

#include "base/containers/VSet.h"
#include "legacy/VObjectList.h"

// The record of a merge: a first object list, the new objects and, index for
// index beside them, the old objects, and the old-to-new map.
struct VMergeInfo
{
    VObjectList mObjects;
    VObjectList mNewObjects;
    VObjectList mOldObjects;
    VSet mOldToNew;
};
