#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace hoxa {

class HostNode;
class HostScene;

// The nodes a selection or set member names: a DAG path, top to leaf, or
// a DG node alone; read as a vector of nodes is. A path taken of a node
// with taken() is worked out only when its nodes are first read, so that
// selecting a node deep in the DAG costs no more than selecting one at
// the top. The scene works out every such path still held before its DAG
// changes: what is read is always the path the node had when taken.
class HostMemberPath
{
public:
    using Nodes = std::vector<std::shared_ptr<HostNode>>;
    using const_iterator = Nodes::const_iterator;

    // A path taken and not yet read; shared by the copies of the path.
    struct Pending
    {
        std::shared_ptr<HostNode> leaf;
        const HostScene* scene = nullptr;
        Nodes nodes;
        bool settled = false;
        void settle();
    };

    HostMemberPath() = default;
    HostMemberPath(Nodes nodes) : mNodes(std::move(nodes)) {}
    HostMemberPath(std::initializer_list<std::shared_ptr<HostNode>> nodes) : mNodes(nodes) {}

    // The node's first path in the scene (HostScene::firstPath), worked
    // out when first read.
    static HostMemberPath taken(HostScene& scene, const std::shared_ptr<HostNode>& node);

    const Nodes& nodes() const;
    operator const Nodes&() const { return nodes(); }

    // A path taken of a node always holds it, as its leaf.
    bool empty() const { return !mPending && mNodes.empty(); }
    size_t size() const { return nodes().size(); }
    const std::shared_ptr<HostNode>& back() const { return mPending ? mPending->leaf : mNodes.back(); }
    const std::shared_ptr<HostNode>& operator[](size_t i) const { return nodes()[i]; }
    const_iterator begin() const { return nodes().begin(); }
    const_iterator end() const { return nodes().end(); }
    void push_back(std::shared_ptr<HostNode> node);

    friend bool operator==(const HostMemberPath& a, const HostMemberPath& b) { return a.nodes() == b.nodes(); }
    friend bool operator==(const HostMemberPath& a, const Nodes& b) { return a.nodes() == b; }
    friend bool operator==(const Nodes& a, const HostMemberPath& b) { return a == b.nodes(); }
    friend bool operator!=(const HostMemberPath& a, const HostMemberPath& b) { return !(a == b); }
    friend bool operator!=(const HostMemberPath& a, const Nodes& b) { return !(a == b); }
    friend bool operator!=(const Nodes& a, const HostMemberPath& b) { return !(a == b); }

private:
    mutable Nodes mNodes;
    mutable std::shared_ptr<Pending> mPending;
};

} // namespace hoxa
