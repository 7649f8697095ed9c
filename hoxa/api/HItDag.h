#pragma once

#include "api/HDagPath.h"
#include "api/HFn.h"
#include "api/HObject.h"
#include "api/HStatus.h"

#include <vector>

// Walks the DAG from a root (the world by default), visiting every path:
// a node under several parents is visited once per path. The world root
// itself is visited first when no type filter is set.
class HItDag
{
public:
    enum TraversalType
    {
        kInvalidType = 0,
        kDepthFirst = 1,
        kBreadthFirst = 2
    };

    HItDag(TraversalType type = kDepthFirst, HFn::Type filter = HFn::kInvalid, HStatus* status = nullptr);

    HStatus reset();
    HStatus reset(const HObject& root, TraversalType type = kDepthFirst, HFn::Type filter = HFn::kInvalid);
    HStatus reset(const HDagPath& root, TraversalType type = kDepthFirst, HFn::Type filter = HFn::kInvalid);
    bool isDone(HStatus* status = nullptr) const;
    HStatus next();
    // Skips the nodes below the current one.
    HStatus prune();
    HObject item(HStatus* status = nullptr) const;
    HObject currentItem(HStatus* status = nullptr) const { return item(status); }
    HStatus getPath(HDagPath& path) const;
    HString fullPathName(HStatus* status = nullptr) const;
    HString partialPathName(HStatus* status = nullptr) const;
    unsigned int depth(HStatus* status = nullptr) const;
    bool isInstanced(bool indirect = true, HStatus* status = nullptr) const;
    HObject root(HStatus* status = nullptr) const;
    TraversalType getType(HStatus* status = nullptr) const;

private:
    void collect();
    void skipFiltered();

    TraversalType mType;
    HFn::Type mFilter;
    HDagPath mRoot;
    std::vector<HDagPath> mPaths;
    size_t mIndex = 0;
};
