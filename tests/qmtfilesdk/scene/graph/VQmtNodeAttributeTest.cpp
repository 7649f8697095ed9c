/*
 * Checks the node attribute base class: its type information, its colour, its link to an owning
 * node and its clones. The owning node is derived from the object connections, so it changes as
 * nodes add and remove the attribute. Each test gets its own manager, from which the attributes,
 * nodes and scene are created.
 */
#include "scene/graph/VQmtNodeAttribute.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

namespace {

// The manager is destroyed in TearDown, which also runs when an ASSERT has left the test body
// early.
class NodeAttributeTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = VQmtSdkManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    VQmtSdkManager* mManager = nullptr;
};

} // namespace

TEST_F(NodeAttributeTest, NewAttribute)
{
    VQmtNodeAttribute* attribute = VQmtNodeAttribute::Create(mManager, "attribute");
    ASSERT_NE(nullptr, attribute);
    // The base class reports no particular kind: the type is unidentified and the list of type
    // flags is empty.
    EXPECT_EQ(VQmtNodeAttribute::eUnidentified, attribute->GetAttributeType());
    EXPECT_STREQ("NodeAttribute", attribute->GetTypeName().Buffer());
    EXPECT_EQ(0, attribute->GetTypeFlags().GetCount());
    EXPECT_EQ(nullptr, attribute->GetNode());
    const VQmtColor color = attribute->GetColor();
    EXPECT_DOUBLE_EQ(0.8, color.mRed);
    EXPECT_DOUBLE_EQ(0.8, color.mBlue);
    EXPECT_DOUBLE_EQ(1.0, color.mAlpha);

    // The alpha of 0.3 is not kept. Reading gives 1.0 again, while the colour parts come back as
    // set.
    attribute->SetColor(VQmtColor(0.1, 0.2, 0.3, 0.3));
    const VQmtColor set = attribute->GetColor();
    EXPECT_DOUBLE_EQ(0.2, set.mGreen);
    EXPECT_DOUBLE_EQ(1.0, set.mAlpha);
}

TEST_F(NodeAttributeTest, OwningNodeFollowsTheConnections)
{
    VQmtNodeAttribute* attribute = VQmtNodeAttribute::Create(mManager, "attribute");
    VQmtNode* a = VQmtNode::Create(mManager, "A");
    VQmtNode* b = VQmtNode::Create(mManager, "B");
    a->AddNodeAttribute(attribute);
    EXPECT_EQ(a, attribute->GetNode());
    // The attribute is now connected to both nodes, and the one added last counts as its owner.
    // Removing it from B makes A the owner again, as that connection still exists.
    b->AddNodeAttribute(attribute);
    EXPECT_EQ(b, attribute->GetNode());
    b->RemoveNodeAttribute(attribute);
    EXPECT_EQ(a, attribute->GetNode());
    a->RemoveNodeAttribute(attribute);
    EXPECT_EQ(nullptr, attribute->GetNode());

    // A remaining destination that is not a node leaves no owning node.
    VQmtScene* scene = VQmtScene::Create(mManager, "scene");
    // Connected before the node is, so that the scene's root property is the destination that
    // remains once A lets go.
    scene->GetRootProperty().ConnectSrcObject(attribute);
    a->AddNodeAttribute(attribute);
    a->RemoveNodeAttribute(attribute);
    EXPECT_EQ(nullptr, attribute->GetNode());
}

TEST_F(NodeAttributeTest, ClonesAndAssignment)
{
    VQmtNodeAttribute* source = VQmtNodeAttribute::Create(mManager, "source");
    source->SetColor(VQmtColor(0.5, 0.25, 0.125, 1.0));
    // 0 is neither the full nor the reference clone type, and the result is null.
    EXPECT_EQ(nullptr, source->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)));

    VQmtNodeAttribute* copy = source->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("source", copy->GetName());
    EXPECT_DOUBLE_EQ(0.25, copy->GetColor().mGreen);
    // Without a container the clone belongs to no node, although it has the name and colour of the
    // source.
    EXPECT_EQ(nullptr, copy->GetNode());
    // Changing the clone must leave the source alone, so its green is still 0.25 and not 1.0.
    copy->SetColor(VQmtColor(1.0, 1.0, 1.0, 1.0));
    EXPECT_DOUBLE_EQ(0.25, source->GetColor().mGreen);

    VQmtNode* container = VQmtNode::Create(mManager, "container");
    // Passing a node as the container connects the clone to it, which makes that node the owner.
    VQmtNodeAttribute* attached = source->TypedClone(container, VQmtObject::eReferenceClone);
    ASSERT_NE(nullptr, attached);
    EXPECT_DOUBLE_EQ(0.125, attached->GetColor().mBlue);
    EXPECT_EQ(container, attached->GetNode());

    *source = *source;
    // Assigning an object to itself must not lose its values.
    EXPECT_DOUBLE_EQ(0.5, source->GetColor().mRed);
}
