#pragma once

#include "api/HFn.h"
#include "api/HMatrix.h"
#include "api/HObject.h"
#include "api/HStatus.h"
#include "api/HString.h"

#include <cstdint>
#include <memory>
#include <vector>

class HDagPathArray;

namespace hoxa {
class HostNode;
}

// A path from the world root down to one DAG node. A node under several
// parents (an instance) has one path per way down; the instance number
// is the index of a path among all paths to its node.
class HDagPath
{
public:
    static constexpr unsigned int kNextPos = 0xffffffffu;

    HDagPath() = default;

    static HStatus getAPathTo(const HObject& node, HDagPath& path);
    static HStatus getAllPathsTo(const HObject& node, HDagPathArray& paths);

    // "|a|b|c".
    HString fullPathName(HStatus* status = nullptr) const;
    // The shortest tail of the path that names its node uniquely.
    HString partialPathName(HStatus* status = nullptr) const;
    HObject node(HStatus* status = nullptr) const;
    // The path's transform: the node itself, or its parent for a shape.
    HObject transform(HStatus* status = nullptr) const;
    // Number of nodes below the world on the path.
    unsigned int length(HStatus* status = nullptr) const;
    HStatus pop(unsigned int count = 1);
    HStatus push(const HObject& child);
    // Moves to the only (non-intermediate) shape under a transform; fails
    // when there is none or more than one.
    HStatus extendToShape();
    HStatus extendToShapeDirectlyBelow(unsigned int index);
    HStatus numberOfShapesDirectlyBelow(unsigned int& count) const;
    unsigned int childCount(HStatus* status = nullptr) const;
    HObject child(unsigned int index, HStatus* status = nullptr) const;
    unsigned int instanceNumber(HStatus* status = nullptr) const;
    bool isInstanced(HStatus* status = nullptr) const;
    // The path was set and every node on it still exists under its parent.
    bool isValid(HStatus* status = nullptr) const;
    // True when the node has the type, or (for a transform) its shape does.
    bool hasFn(HFn::Type type, HStatus* status = nullptr) const;
    HFn::Type apiType(HStatus* status = nullptr) const;
    HMatrix inclusiveMatrix(HStatus* status = nullptr) const;
    HMatrix exclusiveMatrix(HStatus* status = nullptr) const;
    HMatrix inclusiveMatrixInverse(HStatus* status = nullptr) const;
    HMatrix exclusiveMatrixInverse(HStatus* status = nullptr) const;
    HStatus set(const HDagPath& other);

    bool operator==(const HDagPath& other) const;
    bool operator!=(const HDagPath& other) const { return !(*this == other); }

    // Host layer: the nodes from the top to the leaf.
    const std::vector<std::shared_ptr<hoxa::HostNode>>& nodes() const { return mNodes; }
    static HDagPath fromNodes(const std::vector<std::shared_ptr<hoxa::HostNode>>& nodes);
    static HDagPath fromNodes(std::vector<std::shared_ptr<hoxa::HostNode>>&& nodes);

private:
    std::shared_ptr<hoxa::HostNode> leaf() const;
    std::vector<std::shared_ptr<hoxa::HostNode>> mNodes;
    bool mSet = false;
    // The DAG change count at which the path was last found valid (0:
    // not known); changing the nodes forgets it.
    mutable std::uint64_t mValidAt = 0;
};
