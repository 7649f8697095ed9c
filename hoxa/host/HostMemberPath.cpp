/*
 * Puts off looking up a node's path until it is first read. taken shares one Pending between path
 * and scene, and settled keeps the firstPath lookup to a single run whichever holder asks.
 */
#include "values/HostMemberPath.h"

#include "host/HostNode.h"
#include "host/HostScene.h"

namespace hoxa {

void HostMemberPath::Pending::settle()
{
    if (!settled) {
        nodes = scene->firstPath(leaf);
        settled = true;
    }
}

HostMemberPath HostMemberPath::taken(HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    HostMemberPath path;
    path.mPending = std::make_shared<Pending>();
    path.mPending->leaf = node;
    path.mPending->scene = &scene;
    scene.holdPendingPath(path.mPending);
    return path;
}

const HostMemberPath::Nodes& HostMemberPath::nodes() const
{
    if (mPending) {
        mPending->settle();
        mNodes = mPending->nodes;
        mPending.reset();
    }
    return mNodes;
}

void HostMemberPath::push_back(std::shared_ptr<HostNode> node)
{
    // Settles first; otherwise a later nodes() call would overwrite the appended node with the
    // pending result.
    nodes();
    mNodes.push_back(std::move(node));
}

} // namespace hoxa
