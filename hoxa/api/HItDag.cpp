#include "api/HItDag.h"

#include "host/HostSessionScene.h"
#include "host/HostNode.h"
#include "host/HostSession.h"

#include <deque>
#include <iterator>

namespace {

using hoxa::detail::scene;

const size_t kMaxVisits = 10000000;

} // namespace

HItDag::HItDag(TraversalType type, HFn::Type filter, HStatus* status) : mType(type), mFilter(filter)
{
    HDagPath::getAPathTo(HObject(scene().world()), mRoot);
    if (type != kDepthFirst && type != kBreadthFirst) {
        mType = kDepthFirst;
        hSetStatus(status, HStatus::kInvalidParameter);
    } else {
        hSetStatus(status, HStatus::kSuccess);
    }
    collect();
}

void HItDag::collect()
{
    mPaths.clear();
    mIndex = 0;
    if (!mRoot.isValid()) {
        return;
    }
    // Every path below the root, in the order of the traversal. Paths are
    // moved, not copied, from the queue to the list: a copy would take a
    // reference on every node of the path.
    std::deque<HDagPath> pending{mRoot};
    std::vector<HDagPath> children;
    while (!pending.empty() && mPaths.size() < kMaxVisits) {
        if (mType == kBreadthFirst) {
            mPaths.push_back(std::move(pending.front()));
            pending.pop_front();
        } else {
            mPaths.push_back(std::move(pending.back()));
            pending.pop_back();
        }
        const HDagPath& current = mPaths.back();
        auto leaf = current.nodes().empty() ? scene().world() : current.nodes().back();
        children.clear();
        for (auto* c : leaf->children) {
            std::vector<std::shared_ptr<hoxa::HostNode>> nodes;
            nodes.reserve(current.nodes().size() + 1);
            nodes = current.nodes();
            nodes.push_back(scene().shared(c));
            children.push_back(HDagPath::fromNodes(std::move(nodes)));
        }
        if (mType == kBreadthFirst) {
            pending.insert(pending.end(), std::make_move_iterator(children.begin()),
                           std::make_move_iterator(children.end()));
        } else {
            pending.insert(pending.end(), std::make_move_iterator(children.rbegin()),
                           std::make_move_iterator(children.rend()));
        }
    }
    skipFiltered();
}

void HItDag::skipFiltered()
{
    while (mIndex < mPaths.size()) {
        // The path is checked once; its leaf then answers the type test
        // (the world's path has no nodes of its own).
        const HDagPath& p = mPaths[mIndex];
        if (p.isValid() && (mFilter == HFn::kInvalid ||
                            (p.nodes().empty() ? p.node() : HObject(p.nodes().back())).hasFn(mFilter))) {
            return;
        }
        ++mIndex;
    }
}

HStatus HItDag::reset()
{
    collect();
    return HStatus::kSuccess;
}

HStatus HItDag::reset(const HObject& root, TraversalType type, HFn::Type filter)
{
    HDagPath path;
    HStatus s = HDagPath::getAPathTo(root, path);
    if (!s) {
        return s;
    }
    return reset(path, type, filter);
}

HStatus HItDag::reset(const HDagPath& root, TraversalType type, HFn::Type filter)
{
    if (!root.isValid() || (type != kDepthFirst && type != kBreadthFirst)) {
        return HStatus::kInvalidParameter;
    }
    mRoot = root;
    mType = type;
    mFilter = filter;
    collect();
    return HStatus::kSuccess;
}

bool HItDag::isDone(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mIndex >= mPaths.size();
}

HStatus HItDag::next()
{
    if (mIndex >= mPaths.size()) {
        return HStatus::kFailure;
    }
    ++mIndex;
    skipFiltered();
    return HStatus::kSuccess;
}

HStatus HItDag::prune()
{
    if (mIndex >= mPaths.size()) {
        return HStatus::kFailure;
    }
    // Drop every later path that lies below the current one.
    const auto prefix = mPaths[mIndex].nodes();
    std::vector<HDagPath> kept(mPaths.begin(), mPaths.begin() + static_cast<long>(mIndex) + 1);
    for (size_t i = mIndex + 1; i < mPaths.size(); ++i) {
        const auto& nodes = mPaths[i].nodes();
        bool below = nodes.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), nodes.begin());
        if (!below) {
            kept.push_back(mPaths[i]);
        }
    }
    mPaths.swap(kept);
    return HStatus::kSuccess;
}

HObject HItDag::item(HStatus* status) const
{
    if (mIndex >= mPaths.size()) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    return mPaths[mIndex].node(status);
}

HStatus HItDag::getPath(HDagPath& path) const
{
    if (mIndex >= mPaths.size()) {
        return HStatus::kFailure;
    }
    path = mPaths[mIndex];
    return HStatus::kSuccess;
}

HString HItDag::fullPathName(HStatus* status) const
{
    if (mIndex >= mPaths.size()) {
        hSetStatus(status, HStatus::kFailure);
        return HString();
    }
    return mPaths[mIndex].fullPathName(status);
}

HString HItDag::partialPathName(HStatus* status) const
{
    if (mIndex >= mPaths.size()) {
        hSetStatus(status, HStatus::kFailure);
        return HString();
    }
    return mPaths[mIndex].partialPathName(status);
}

unsigned int HItDag::depth(HStatus* status) const
{
    if (mIndex >= mPaths.size()) {
        hSetStatus(status, HStatus::kFailure);
        return 0;
    }
    hSetStatus(status, HStatus::kSuccess);
    return static_cast<unsigned int>(mPaths[mIndex].nodes().size() - mRoot.nodes().size());
}

bool HItDag::isInstanced(bool, HStatus* status) const
{
    if (mIndex >= mPaths.size()) {
        hSetStatus(status, HStatus::kFailure);
        return false;
    }
    return mPaths[mIndex].isInstanced(status);
}

HObject HItDag::root(HStatus* status) const
{
    return mRoot.node(status);
}

HItDag::TraversalType HItDag::getType(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mType;
}
