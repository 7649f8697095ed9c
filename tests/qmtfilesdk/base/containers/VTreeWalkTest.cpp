#include "base/containers/VTreeWalk.h"

#include "../../../common/RunOnSmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A tree of named nodes whose children may be any node (so that a caller
// can make a cycle) or null.
struct WalkNode
{
    std::string name;
    std::vector<WalkNode*> children;
};

int CountOf(WalkNode* node)
{
    return static_cast<int>(node->children.size());
}

WalkNode* ChildOf(WalkNode* node, int i)
{
    return node->children[static_cast<size_t>(i)];
}

// The names the walk visits, in order; "+name" entering and "-name"
// leaving for DepthFirst.
std::string PreOrderNames(WalkNode* root)
{
    std::string names;
    VTreeWalk::PreOrder(root, CountOf, ChildOf, [&](WalkNode* node) { names += node->name; });
    return names;
}

} // namespace

// Parents before their children, siblings in child order, null children
// skipped; enter and leave around each node's children, leave also for a
// node whose children enter declined.
TEST(VTreeWalk, WalksParentsFirstAndSiblingsInOrder)
{
    WalkNode a{"a", {}}, b{"b", {}}, c{"c", {}}, d{"d", {}}, e{"e", {}};
    a.children = {&b, nullptr, &d};
    b.children = {&c};
    d.children = {&e};
    EXPECT_EQ(PreOrderNames(&a), "abcde");
    std::string steps;
    VTreeWalk::DepthFirst(
        &a, CountOf, ChildOf,
        [&](WalkNode* node) {
            steps += "+" + node->name;
            return node != &b;
        },
        [&](WalkNode* node) { steps += "-" + node->name; });
    EXPECT_EQ(steps, "+a+b-b+d+e-e-d-a") << "b's children are not walked, b is left";
    VTreeWalk::PreOrder(static_cast<WalkNode*>(nullptr), CountOf, ChildOf, [](WalkNode*) { FAIL(); });
}

// A node already on the path from the root (a cycle made by a file or a
// caller) is passed over as a child: the walk ends, each node once on a
// path. A node reached again off the path (shared by two parents) is walked
// again.
TEST(VTreeWalk, ANodeOnThePathIsPassedOverAsAChild)
{
    const struct
    {
        const char* shape;
        std::function<void(WalkNode&, WalkNode&, WalkNode&)> make;
        const char* visited;
    } cases[] = {
        {"a child of itself", [](WalkNode& a, WalkNode&, WalkNode&) { a.children = {&a}; }, "a"},
        {"the root below its grandchild",
         [](WalkNode& a, WalkNode& b, WalkNode& c) {
             a.children = {&b};
             b.children = {&c};
             c.children = {&a, &b};
         },
         "abc"},
        {"a node below two parents",
         [](WalkNode& a, WalkNode& b, WalkNode& c) {
             a.children = {&b, &c};
             b.children = {&c};
         },
         "abcc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        WalkNode a{"a", {}}, b{"b", {}}, n{"c", {}};
        c.make(a, b, n);
        // Bounded, so that a walk that would not end fails instead.
        std::string names;
        VTreeWalk::DepthFirst(
            &a, CountOf, ChildOf,
            [&](WalkNode* node) {
                names += node->name;
                return names.size() < 20;
            },
            [](WalkNode*) {});
        EXPECT_EQ(names, c.visited);
    }
}

// The count and the child are asked again at every step, as a recursive
// loop asks them: a child added by the visit of a node before it is walked.
TEST(VTreeWalk, ChildrenAddedDuringTheWalkAreWalkedWhenNotReachedYet)
{
    WalkNode a{"a", {}}, b{"b", {}}, c{"c", {}}, late{"x", {}};
    a.children = {&b, &c};
    std::string names;
    VTreeWalk::PreOrder(&a, CountOf, ChildOf, [&](WalkNode* node) {
        names += node->name;
        if (node == &b && a.children.size() == 2)
            a.children.push_back(&late);
    });
    EXPECT_EQ(names, "abcx");
}

// A chain far deeper than a recursive walk fits on the stack it has: the
// walk keeps its path on the heap.
TEST(VTreeWalk, ADeepChainWalksOnASmallStack)
{
    const int depth = 200000;
    std::vector<WalkNode> chain(static_cast<size_t>(depth));
    for (int i = 0; i + 1 < depth; ++i)
        chain[static_cast<size_t>(i)].children = {&chain[static_cast<size_t>(i) + 1]};
    int entered = 0;
    int left = 0;
    std::function<void()> walk = [&] {
        VTreeWalk::DepthFirst(
            &chain[0], CountOf, ChildOf,
            [&](WalkNode*) {
                ++entered;
                return true;
            },
            [&](WalkNode*) { ++left; });
    };
    ASSERT_TRUE(qmttest::RunOnSmallStack(256 * 1024, walk));
    EXPECT_EQ(entered, depth);
    EXPECT_EQ(left, depth);
}
