#pragma once

#include "base/containers/VTreeWalk.h"
#include "scene/graph/VQmtNode.h"

// Walks of a node hierarchy in child order, without recursion (see
// VTreeWalk): a hierarchy as deep as a file makes it needs no more stack
// than a flat one.
class VQmtNodeWalk
{
public:
    // visit(node) on the root and every node below it, parents first.
    template <typename Visit>
    static void PreOrder(VQmtNode* root, Visit visit)
    {
        VTreeWalk::PreOrder(root, ChildCount, Child, visit);
    }

    // enter(node) before the node's children, returning whether to walk
    // them; leave(node) after them.
    template <typename Enter, typename Leave>
    static void DepthFirst(VQmtNode* root, Enter enter, Leave leave)
    {
        VTreeWalk::DepthFirst(root, ChildCount, Child, enter, leave);
    }

    // The first node, in the order of PreOrder, that match(node) holds true
    // for; null when none does. The walk ends there.
    template <typename Match>
    static VQmtNode* Find(VQmtNode* root, Match match)
    {
        return FindIn(root, Child, match);
    }

    // The same walks, the children of each node from the last one.
    template <typename Visit>
    static void PreOrderFromLastChild(VQmtNode* root, Visit visit)
    {
        VTreeWalk::PreOrder(root, ChildCount, ChildFromLast, visit);
    }
    template <typename Enter, typename Leave>
    static void DepthFirstFromLastChild(VQmtNode* root, Enter enter, Leave leave)
    {
        VTreeWalk::DepthFirst(root, ChildCount, ChildFromLast, enter, leave);
    }
    // The first node, in the order of PreOrderFromLastChild, that match(node)
    // holds true for; null when none does. The walk ends there.
    template <typename Match>
    static VQmtNode* FindFromLastChild(VQmtNode* root, Match match)
    {
        return FindIn(root, ChildFromLast, match);
    }
    // visit(node) on every node after the nodes below it.
    template <typename Visit>
    static void PostOrderFromLastChild(VQmtNode* root, Visit visit)
    {
        VTreeWalk::DepthFirst(
            root, ChildCount, ChildFromLast, [](VQmtNode*) { return true; }, visit);
    }

private:
    template <typename ChildAt, typename Match>
    static VQmtNode* FindIn(VQmtNode* root, ChildAt childAt, Match match)
    {
        VQmtNode* found = nullptr;
        VTreeWalk::DepthFirst(
            root, ChildCount, childAt,
            [&](VQmtNode* node) {
                if (found == nullptr && match(node))
                    found = node;
                return found == nullptr;
            },
            [](VQmtNode*) {});
        return found;
    }

    static int ChildCount(VQmtNode* node) { return node->GetChildCount(); }
    static VQmtNode* Child(VQmtNode* node, int i) { return node->GetChild(i); }
    static VQmtNode* ChildFromLast(VQmtNode* node, int i) { return node->GetChild(node->GetChildCount() - 1 - i); }
};
