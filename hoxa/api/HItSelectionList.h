/*
 * Declares a filtered walk over a selection list whose position always rests on a matching item or
 * at the end.
 */
#pragma once

#include "api/HDagPath.h"
#include "api/HFn.h"
#include "api/HObject.h"
#include "api/HPlug.h"
#include "api/HSelectionList.h"

// Walks the items of a selection list, optionally only the nodes (or
// components) of a type.
class HItSelectionList
{
public:
    enum SelItemType
    {
        kUnknownItem = 0,
        kDagSelectionItem = 1,
        kAnimSelectionItem = 2,
        kDNselectionItem = 3,
        kPlugSelectionItem = 4
    };

    HItSelectionList(const HSelectionList& list, HFn::Type filter = HFn::kInvalid, HStatus* status = nullptr);

    bool isDone(HStatus* status = nullptr) const;
    HStatus next();
    HStatus reset();
    // Restarts the walk from the first item that passes the new filter.
    HStatus setFilter(HFn::Type filter);
    HStatus getDagPath(HDagPath& path, HObject& component) const;
    HStatus getDagPath(HDagPath& path) const;
    HStatus getDependNode(HObject& node) const;
    HStatus getPlug(HPlug& plug) const;
    bool hasComponents(HStatus* status = nullptr) const;
    SelItemType itemType(HStatus* status = nullptr) const;

private:
    // The index must be below the list's length.
    bool passes(size_t index) const;
    void skip();

    // Held by value, so the caller's list object need not outlive the walk.
    HSelectionList mList;
    HFn::Type mFilter;
    // Equals the list's length once the walk is done.
    unsigned int mIndex = 0;
};
