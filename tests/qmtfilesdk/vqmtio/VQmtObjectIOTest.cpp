/*
 * Builds small node trees and destroys their roots, checking through the manager's node count and
 * the connection counts of the objects left over that nothing stays tied to a destroyed node.
 */
#include "../object/ObjectFixture.h"
#include "ObjectTestClasses.h"

#include "object/VQmtDocument.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstring>
#include <string>

namespace {

TEST_F(ObjectTest, DestroyTakesDependentsAndLeavesTheRestDisconnected)
{
    VQmtNode* parent = VQmtNode::Create(mManager.get(), "parent");
    VQmtNode* child = VQmtNode::Create(parent, "child");
    // A plain object is not taken along as child nodes are: kept outlives its parent and is read
    // after the Destroy below.
    VQmtObject* kept = VQmtObject::Create(parent, "kept");
    parent->Destroy(true, false);
    EXPECT_EQ(mManager->GetNodeCount(), 0);
    EXPECT_EQ(kept->GetRootProperty().GetDstObjectCount(), 0);
    (void)child;

    VQmtNode* other = VQmtNode::Create(mManager.get(), "other");
    VQmtNode* survivor = VQmtNode::Create(other, "survivor");
    other->Destroy(false, false);
    ASSERT_EQ(mManager->GetNodeCount(), 1);
    EXPECT_EQ(mManager->GetNode(0), survivor);
    EXPECT_EQ(survivor->GetRootProperty().GetDstObjectCount(), 0);

    // Nodes that are each other's children must not be destroyed twice.
    VQmtNode* a = VQmtNode::Create(mManager.get(), "a");
    VQmtNode* b = VQmtNode::Create(a, "b");
    b->GetRootProperty().ConnectSrcObject(a);
    a->Destroy(true, false);
    // The survivor from above is the node still counted; a and b are both gone.
    EXPECT_EQ(mManager->GetNodeCount(), 1);
}

} // namespace
