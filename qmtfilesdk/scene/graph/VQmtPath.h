#pragma once

#include "base/containers/VArrayTemplate.h"

class VQmtNode;

// Where a node sits in its hierarchy: its top-most ancestor and, level by
// level, the index of each node among its parent's children. A plain value:
// it stores indices, so a later walk follows the hierarchy as it is then.
class VQmtPath
{
public:
    VQmtPath();
    explicit VQmtPath(VQmtNode* node);
    VQmtPath(const VQmtPath& other);
    ~VQmtPath();

    void Set(VQmtNode* node);
    void Set(const VQmtPath& other);
    VQmtPath& operator=(const VQmtPath& other);

    VQmtNode* GetNode() const;
    VQmtNode* GetRootNode() const;
    // The node's depth below the root.
    int GetParentCount() const;
    // The node reached from the root through the first `depth` indices; none
    // for a depth outside 0 to GetParentCount() or a walk that ends early.
    VQmtNode* GetParentNode(int depth) const;
    VQmtNode* operator[](int depth) const;
    // The name of GetParentNode(depth), or "" when there is no node there.
    const char* GetParentNodeName(int depth) const;
    // Same indices at every level; the nodes are not compared.
    bool operator==(const VQmtPath& other) const;

private:
    VQmtNode* mNode;
    VQmtNode* mRoot;
    VArrayTemplate<int> mChildIndices;
};
