#pragma once

#include "api/HFn.h"
#include "api/HObject.h"
#include "api/HPlug.h"
#include "api/HStatus.h"

#include <vector>

// Walks the dependency graph from a root node along connections:
// downstream (to the nodes the root feeds) or upstream (to the nodes that
// feed it). Each node is visited once; the root comes first when it passes
// the filter. next() fails once the walk is over.
class HItDependencyGraph
{
public:
    enum Direction
    {
        kDownstream = 0,
        kUpstream = 1
    };
    enum Traversal
    {
        kDepthFirst = 0,
        kBreadthFirst = 1
    };
    enum Level
    {
        kNodeLevel = 0,
        kPlugLevel = 1
    };

    HItDependencyGraph(const HObject& root, HFn::Type filter = HFn::kInvalid, Direction direction = kDownstream,
                       Traversal traversal = kDepthFirst, Level level = kNodeLevel, HStatus* status = nullptr);

    HStatus resetTo(const HObject& root, HFn::Type filter = HFn::kInvalid, Direction direction = kDownstream,
                    Traversal traversal = kDepthFirst, Level level = kNodeLevel);
    HStatus reset();
    bool isDone(HStatus* status = nullptr) const;
    HStatus next();
    HStatus prune();
    HObject thisNode(HStatus* status = nullptr) const;
    HObject currentItem(HStatus* status = nullptr) const { return thisNode(status); }
    // The plug through which the current node was reached (null at the root).
    HPlug thisPlug(HStatus* status = nullptr) const;
    HObject rootNode(HStatus* status = nullptr) const;
    HFn::Type currentFilter(HStatus* status = nullptr) const;
    HStatus setCurrentFilter(HFn::Type filter);

private:
    struct Visit
    {
        HObject node;
        HPlug plug;
        size_t depth;
    };
    void collect();
    void skipFiltered();

    HObject mRoot;
    HFn::Type mFilter;
    Direction mDirection;
    Traversal mTraversal;
    std::vector<Visit> mVisits;
    size_t mIndex = 0;
};
