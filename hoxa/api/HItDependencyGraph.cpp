#include "api/HItDependencyGraph.h"

#include "host/HostSessionScene.h"
#include "host/HostNode.h"
#include "host/HostSession.h"

#include <deque>
#include <set>

namespace {

using hoxa::detail::scene;

} // namespace

HItDependencyGraph::HItDependencyGraph(const HObject& root, HFn::Type filter, Direction direction, Traversal traversal,
                                       Level level, HStatus* status)
    : mFilter(filter), mDirection(direction), mTraversal(traversal)
{
    hSetStatus(status, resetTo(root, filter, direction, traversal, level));
}

HStatus HItDependencyGraph::resetTo(const HObject& root, HFn::Type filter, Direction direction, Traversal traversal,
                                    Level)
{
    mRoot = root;
    mFilter = filter;
    mDirection = direction;
    mTraversal = traversal;
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(root.impl());
    if (!n || !n->alive) {
        mVisits.clear();
        mIndex = 0;
        return HStatus::kInvalidParameter;
    }
    collect();
    return HStatus::kSuccess;
}

HStatus HItDependencyGraph::reset()
{
    collect();
    return HStatus::kSuccess;
}

void HItDependencyGraph::collect()
{
    mVisits.clear();
    mIndex = 0;
    auto root = std::dynamic_pointer_cast<hoxa::HostNode>(mRoot.impl());
    if (!root || !root->alive) {
        return;
    }
    std::set<hoxa::HostNode*> seen{root.get()};
    std::deque<Visit> pending{Visit{mRoot, HPlug(), 0}};
    while (!pending.empty()) {
        Visit v;
        if (mTraversal == kBreadthFirst) {
            v = pending.front();
            pending.pop_front();
        } else {
            v = pending.back();
            pending.pop_back();
        }
        mVisits.push_back(v);
        auto node = std::dynamic_pointer_cast<hoxa::HostNode>(v.node.impl());
        std::vector<Visit> next;
        std::vector<hoxa::HostScene::Connection> links;
        if (node) {
            links = scene().connectionsOf(*node);
        }
        for (const auto& c : links) {
            const auto& from = mDirection == kDownstream ? c.source : c.destination;
            const auto& to = mDirection == kDownstream ? c.destination : c.source;
            if (from.node() != node || seen.count(to.node().get())) {
                continue;
            }
            seen.insert(to.node().get());
            next.push_back(Visit{HObject(to.node()), HPlug(to), v.depth + 1});
        }
        if (mTraversal == kBreadthFirst) {
            pending.insert(pending.end(), next.begin(), next.end());
        } else {
            pending.insert(pending.end(), next.rbegin(), next.rend());
        }
    }
    skipFiltered();
}

void HItDependencyGraph::skipFiltered()
{
    while (mIndex < mVisits.size() && mFilter != HFn::kInvalid && !mVisits[mIndex].node.hasFn(mFilter)) {
        ++mIndex;
    }
}

bool HItDependencyGraph::isDone(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mIndex >= mVisits.size();
}

HStatus HItDependencyGraph::next()
{
    if (mIndex >= mVisits.size()) {
        return HStatus::kFailure;
    }
    ++mIndex;
    skipFiltered();
    return mIndex < mVisits.size() ? HStatus::kSuccess : HStatus::kFailure;
}

HStatus HItDependencyGraph::prune()
{
    if (mIndex >= mVisits.size()) {
        return HStatus::kFailure;
    }
    // Later visits deeper than the current one that follow it directly
    // came through it (depth-first order); drop them.
    size_t depth = mVisits[mIndex].depth;
    size_t i = mIndex + 1;
    while (i < mVisits.size() && mVisits[i].depth > depth) {
        mVisits.erase(mVisits.begin() + static_cast<long>(i));
    }
    return HStatus::kSuccess;
}

HObject HItDependencyGraph::thisNode(HStatus* status) const
{
    if (mIndex >= mVisits.size()) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    hSetStatus(status, HStatus::kSuccess);
    return mVisits[mIndex].node;
}

HPlug HItDependencyGraph::thisPlug(HStatus* status) const
{
    if (mIndex >= mVisits.size()) {
        hSetStatus(status, HStatus::kFailure);
        return HPlug();
    }
    hSetStatus(status, HStatus::kSuccess);
    return mVisits[mIndex].plug;
}

HObject HItDependencyGraph::rootNode(HStatus* status) const
{
    hSetStatus(status, mRoot.isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    return mRoot;
}

HFn::Type HItDependencyGraph::currentFilter(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mFilter;
}

HStatus HItDependencyGraph::setCurrentFilter(HFn::Type filter)
{
    mFilter = filter;
    skipFiltered();
    return HStatus::kSuccess;
}
