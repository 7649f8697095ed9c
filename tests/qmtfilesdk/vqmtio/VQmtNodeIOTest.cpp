/*
 * Builds a chain of three nodes, then tries to close it into a loop with a node itself, its
 * grandparent and its parent.
 */
#include "../scene/graph/NodeFixture.h"

TEST_F(NodeTest, AddChildRefusesCycles)
{
    VQmtNode* root = Node("root");
    VQmtNode* child = Node("child");
    VQmtNode* grandchild = Node("grandchild");
    root->AddChild(child);
    child->AddChild(grandchild);

    EXPECT_FALSE(root->AddChild(root));
    EXPECT_FALSE(grandchild->AddChild(root));
    EXPECT_FALSE(grandchild->AddChild(child));
    EXPECT_EQ(VQmtNode::eRefusedChild, grandchild->GetLastErrorID());
    // The hierarchy is untouched.
    EXPECT_EQ(nullptr, root->GetParent());
    EXPECT_EQ(root, child->GetParent());
    // Counts all descendants; root has only one direct child.
    EXPECT_EQ(2, root->GetChildCount(true));
}
