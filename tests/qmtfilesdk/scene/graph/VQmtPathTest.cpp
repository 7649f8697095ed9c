/*
 * The tests check a path that records a node's position as child indices from the root and finds
 * the nodes again by walking down from there. The fixture builds one small tree, and tests add
 * further nodes where they need another shape. Because indices are stored and not the nodes along
 * the way, results depend on the hierarchy at the time of the walk, and paths in different trees
 * can be equal.
 */
#include "scene/graph/VQmtPath.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

namespace {

class PathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = VQmtSdkManager::Create();
        // r with children a, b; b with children c, d.
        r = VQmtNode::Create(mManager, "r");
        a = VQmtNode::Create(mManager, "a");
        b = VQmtNode::Create(mManager, "b");
        c = VQmtNode::Create(mManager, "c");
        d = VQmtNode::Create(mManager, "d");
        r->AddChild(a);
        r->AddChild(b);
        b->AddChild(c);
        b->AddChild(d);
    }
    void TearDown() override { mManager->Destroy(); }

    VQmtSdkManager* mManager = nullptr;
    VQmtNode* r = nullptr;
    VQmtNode* a = nullptr;
    VQmtNode* b = nullptr;
    VQmtNode* c = nullptr;
    VQmtNode* d = nullptr;
};

} // namespace

TEST_F(PathTest, NodeWithoutParentAndEmptyPath)
{
    const VQmtPath root(r);
    // A node without a parent is its own root: the path has no steps, and depth 0 is the node
    // itself.
    EXPECT_EQ(r, root.GetRootNode());
    EXPECT_EQ(r, root.GetNode());
    EXPECT_EQ(0, root.GetParentCount());
    EXPECT_EQ(r, root.GetParentNode(0));

    const VQmtPath empty;
    const VQmtPath ofNull(nullptr);
    EXPECT_EQ(nullptr, ofNull.GetRootNode());
    EXPECT_EQ(0, ofNull.GetParentCount());
    EXPECT_TRUE(empty == ofNull);
    EXPECT_EQ(nullptr, empty.GetParentNode(0));
    EXPECT_STREQ("", empty.GetParentNodeName(0));
}

TEST_F(PathTest, WalksDownTheStoredIndices)
{
    // The node d is child 1 of b, which is child 1 of r, so the path holds two steps, and depths
    // 0, 1 and 2 give r, b and d.
    const VQmtPath path(d);
    EXPECT_EQ(r, path.GetRootNode());
    EXPECT_EQ(2, path.GetParentCount());
    EXPECT_EQ(r, path[0]);
    EXPECT_EQ(b, path.GetParentNode(1));
    EXPECT_EQ(d, path.GetParentNode(2));
    EXPECT_STREQ("r", path.GetParentNodeName(0));
    EXPECT_STREQ("d", path.GetParentNodeName(2));
    // Depths outside the path never read beyond it.
    EXPECT_EQ(nullptr, path.GetParentNode(3));
    EXPECT_EQ(nullptr, path.GetParentNode(-1));

    // The path follows the hierarchy as it is when walked.
    b->RemoveChild(d);
    // Only c is left below b, at index 0, so the stored index 1 finds no child, and the name falls
    // back to an empty string.
    EXPECT_EQ(nullptr, path.GetParentNode(2));
    EXPECT_STREQ("", path.GetParentNodeName(2));
}

TEST_F(PathTest, OnlyChildHasIndexZero)
{
    VQmtNode* only = VQmtNode::Create(mManager, "only");
    a->AddChild(only);
    const VQmtPath path(only);
    // Both steps have index 0, and each must still count as a step.
    EXPECT_EQ(2, path.GetParentCount());
    EXPECT_EQ(a, path.GetParentNode(1));
    EXPECT_EQ(only, path.GetParentNode(2));
}

TEST_F(PathTest, ComparesIndicesOnly)
{
    // The same positions in another hierarchy.
    VQmtNode* r2 = VQmtNode::Create(mManager, "r2");
    VQmtNode* x = VQmtNode::Create(mManager, "x");
    VQmtNode* y = VQmtNode::Create(mManager, "y");
    r2->AddChild(x);
    r2->AddChild(y);
    // Both nodes are child 1 of their root, so the paths match although no node is shared. Below,
    // a and b differ in the index, a and c in the length.
    EXPECT_TRUE(VQmtPath(b) == VQmtPath(y));
    EXPECT_FALSE(VQmtPath(a) == VQmtPath(b));
    EXPECT_FALSE(VQmtPath(a) == VQmtPath(c));
}

TEST_F(PathTest, CopyAndSetReplaceTheContent)
{
    VQmtPath path(d);
    const VQmtPath shorter(a);
    path = shorter;
    // The longer path had two steps; after the assignment nothing of them may remain.
    EXPECT_EQ(1, path.GetParentCount());
    EXPECT_EQ(a, path.GetNode());
    EXPECT_TRUE(path == shorter);

    path.Set(c);
    EXPECT_EQ(2, path.GetParentCount());
    EXPECT_EQ(c, path.GetParentNode(2));

    const VQmtPath copy(path);
    EXPECT_EQ(c, copy.GetNode());
    EXPECT_TRUE(copy == path);
}
