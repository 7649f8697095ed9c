#pragma once

#include <memory>
#include <vector>

namespace hoxa {
class HostComponent;
class HostNode;
} // namespace hoxa

// What the mesh iterators share when they start.
namespace meshwalk {

// The mesh a node stands for: the node itself, or its first live mesh child.
std::shared_ptr<hoxa::HostNode> meshNode(const std::shared_ptr<hoxa::HostNode>& node);
// The indices to walk: the elements of an incomplete component that are below
// count, in their order, or else every index below count.
std::vector<int> indicesToWalk(const hoxa::HostComponent* component, int count);

} // namespace meshwalk
