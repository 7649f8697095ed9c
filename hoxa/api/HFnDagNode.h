#pragma once

#include "api/HDagPath.h"
#include "api/HFnDependencyNode.h"
#include "api/HMatrix.h"

class HDagPathArray;

// Function set of DAG nodes: parents, children, instances and paths.
class HFnDagNode : public HFnDependencyNode
{
public:
    static constexpr unsigned int kNextPos = 0xffffffffu;
    // The most nodes a DAG path holds in this host (from the node below the
    // world down): a node deeper than that has no path, so a hierarchy
    // deeper than that cannot be held.
    static constexpr int kMaxDepth = 10000;

    HFnDagNode() = default;
    explicit HFnDagNode(const HObject& object, HStatus* status = nullptr);
    explicit HFnDagNode(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;
    HStatus setObject(const HObject& object) override;
    HStatus setObject(const HDagPath& path);

    // Creates a DAG node under parent (the world when null). A shape made
    // without a parent gets a new transform, which is returned.
    HObject create(const HString& typeName, const HObject& parent = HObject::kNullObj, HStatus* status = nullptr);
    HObject create(const HString& typeName, const HString& name, const HObject& parent = HObject::kNullObj,
                   HStatus* status = nullptr);

    unsigned int parentCount(HStatus* status = nullptr) const;
    HObject parent(unsigned int index, HStatus* status = nullptr) const;
    unsigned int childCount(HStatus* status = nullptr) const;
    HObject child(unsigned int index, HStatus* status = nullptr) const;
    // Makes child a child of this node: moved from its parents, or one
    // more instance with keepExistingParents.
    HStatus addChild(const HObject& child, unsigned int index = kNextPos, bool keepExistingParents = false);
    HStatus removeChild(const HObject& child);
    bool hasParent(const HObject& node, HStatus* status = nullptr) const;
    bool hasChild(const HObject& node, HStatus* status = nullptr) const;
    bool isChildOf(const HObject& node, HStatus* status = nullptr) const;
    bool isParentOf(const HObject& node, HStatus* status = nullptr) const;

    // The path the set was made with, else the first path to the node.
    HStatus getPath(HDagPath& path) const;
    HDagPath dagPath(HStatus* status = nullptr) const;
    HStatus getAllPaths(HDagPathArray& paths) const;
    HString fullPathName(HStatus* status = nullptr) const;
    HString partialPathName(HStatus* status = nullptr) const;
    bool isInstanced(bool indirect = true, HStatus* status = nullptr) const;
    unsigned int instanceCount(bool total, HStatus* status = nullptr) const;
    bool isIntermediateObject(HStatus* status = nullptr) const;
    HStatus setIntermediateObject(bool intermediate);
    HMatrix transformationMatrix(HStatus* status = nullptr) const;

private:
    HDagPath mPath;
    bool mHasPath = false;
};
