#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

// Depth-first walks of a tree without recursion. A file decides how deep a
// scene's hierarchy is, so a walk that recursed a level a node would need
// stack in proportion to the file, and a process near its memory limit
// cannot grow its stack: these walks keep their path on the heap instead.
//
// The tree is seen through two callables: count(node) gives the number of
// children a node has now, child(node, i) its child i (null children are
// skipped). Both are asked again at every step, exactly as a recursive loop
// `for (i = 0; i < count(node); ++i) walk(child(node, i))` asks them, so a
// visit that changes the children it has not reached yet sees the same
// children as that loop would.
//
// A node that is already on the path from the root to the node being
// walked (a cycle that a file or a caller made) is passed over as a child,
// so that a walk always ends.
class VTreeWalk
{
public:
    // enter(node) runs before the node's children and says whether to walk
    // them; leave(node) runs after them (also when they were not walked).
    template <typename Node, typename Count, typename Child, typename Enter, typename Leave>
    static void DepthFirst(Node* root, Count count, Child child, Enter enter, Leave leave)
    {
        if (root == nullptr)
            return;
        struct Level
        {
            Node* node;
            int next;
        };
        std::vector<Level> path;
        std::unordered_set<const Node*> onPath;
        if (!enter(root)) {
            leave(root);
            return;
        }
        path.push_back(Level{root, 0});
        onPath.insert(root);
        while (!path.empty()) {
            Level& top = path.back();
            if (top.next >= static_cast<int>(count(top.node))) {
                Node* done = top.node;
                path.pop_back();
                onPath.erase(done);
                leave(done);
                continue;
            }
            Node* next = child(top.node, top.next++);
            if (next == nullptr || onPath.count(next) != 0)
                continue;
            if (enter(next)) {
                path.push_back(Level{next, 0});
                onPath.insert(next);
            } else {
                leave(next);
            }
        }
    }

    // visit(node) runs on every node, parents before their children.
    template <typename Node, typename Count, typename Child, typename Visit>
    static void PreOrder(Node* root, Count count, Child child, Visit visit)
    {
        DepthFirst(
            root, count, child,
            [&](Node* node) {
                visit(node);
                return true;
            },
            [](Node*) {});
    }
};
