#pragma once

#include <unordered_map>
#include <vector>

class VQmtNode;

// The parents that a file gives its nodes, by child names or connections,
// gathered first and made at once. A file may name any node the child of any
// other: a claim that would close a loop is refused, a later claim of a child
// replaces an earlier one (as VQmtNode::AddChild does), and a branch deeper
// than kMaxDepth is cut there and hung under the root, so that a chain of
// any length costs time in proportion to its length and no walk of the
// scene graph goes deeper than the bound.
class HierarchyLinks
{
public:
    static constexpr int kMaxDepth = 1000;

    enum EClaim
    {
        eClaimed,
        eLoop,
        eTooDeep
    };

    // Child under parent, unless that closes a loop or the parent's chain
    // is deeper than the bound.
    EClaim Claim(VQmtNode* parent, VQmtNode* child);
    // Makes every claim, children of the deepest nodes first (each parent
    // then has no parent of its own yet, so that attaching costs one step);
    // the branches cut go under root. Answers how many were cut.
    int Apply(VQmtNode& root);

private:
    VQmtNode* ParentOf(VQmtNode* node) const;

    std::unordered_map<VQmtNode*, VQmtNode*> mParents;
    // The children in the order of their first claim.
    std::vector<VQmtNode*> mChildren;
};
