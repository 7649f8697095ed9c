#include "SceneFixture.h"

#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Scenes large enough that their connection lists and the manager's object
// lists are long (kept ranked, with holes dropped as objects go), each node
// with a null of its own and an animated translation, as an export builds.
class SceneDestroyTest : public SceneFixture
{
protected:
    std::vector<VQmtNode*> AddNodes(VQmtScene* scene, int count, const std::string& prefix)
    {
        std::vector<VQmtNode*> nodes;
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i);
            VQmtNode* node = VQmtNode::Create(scene, name.c_str());
            EXPECT_TRUE(scene->GetRootNode()->AddChild(node));
            node->SetNodeAttribute(VQmtNull::Create(scene, (name + "_null").c_str()));
            VQmtProperty t = node->FindProperty("Lcl Translation");
            EXPECT_NE(nullptr, t.GetVFCurveNode(true, "Default"));
            if (VFCurve* x = t.GetVFCurve("X", "Default"))
                x->KeySetValue(x->KeyInsert(VTime(0)), static_cast<float>(i));
            nodes.push_back(node);
        }
        return nodes;
    }

    // The manager's nodes, the scene's root's children and the scene's
    // nodes are the expected ones, in order.
    void ExpectNodes(const std::vector<VQmtNode*>& managerNodes, VQmtScene* scene,
                     const std::vector<VQmtNode*>& children)
    {
        ASSERT_EQ(static_cast<int>(managerNodes.size()), mManager->GetNodeCount());
        for (size_t i = 0; i < managerNodes.size(); ++i)
            ASSERT_EQ(managerNodes[i], mManager->GetNode(static_cast<int>(i))) << "manager node " << i;
        if (scene == nullptr)
            return;
        VQmtNode* root = scene->GetRootNode();
        ASSERT_EQ(static_cast<int>(children.size()), root->GetChildCount());
        for (size_t i = 0; i < children.size(); ++i)
            ASSERT_EQ(children[i], root->GetChild(static_cast<int>(i))) << "child " << i;
        // The scene lists its root node first, then its other nodes.
        ASSERT_EQ(static_cast<int>(children.size()) + 1, scene->GetNodeCount());
        for (size_t i = 0; i < children.size(); ++i)
            ASSERT_EQ(children[i], scene->GetNode(static_cast<int>(i) + 1)) << "scene node " << i;
    }
};

} // namespace

// Objects of another scene connected to objects inside a scene, every way
// round: destroying the scene takes only its own objects; the others keep
// what connects them to each other and lose every connection into the scene.
// (An object without a document that becomes a source of an object in the
// scene joins the scene, so the others belong to a scene of their own.)
TEST_F(SceneDestroyTest, ObjectsOutsideKeepTheirOwnConnectionsAndLoseThoseIntoTheScene)
{
    const int before = mManager->GetObjectCount();
    VQmtScene* outside = VQmtScene::Create(mManager.get(), "outside");
    VQmtNode* keeper = VQmtNode::Create(outside, "keeper");
    VQmtNode* keeperChild = VQmtNode::Create(outside, "keeperChild");
    ASSERT_TRUE(keeper->AddChild(keeperChild));
    VQmtObject* feeder = VQmtObject::Create(outside, "feeder");
    VQmtNull* shared = VQmtNull::Create(outside, "shared");
    keeperChild->SetNodeAttribute(shared);
    const int keeperSources = keeper->GetRootProperty().GetSrcObjectCount();
    const int withOutside = mManager->GetObjectCount();

    VQmtScene* scene = VQmtScene::Create(mManager.get(), "inside");
    const std::vector<VQmtNode*> inside = AddNodes(scene, 210, "in");
    for (size_t i = 0; i < inside.size(); i += 3) {
        // The keeper holds inside nodes as sources; the feeder is a source
        // of inside nodes; property to property both ways.
        ASSERT_TRUE(keeper->GetRootProperty().ConnectSrcObject(inside[i]));
        ASSERT_TRUE(inside[i + 1]->GetRootProperty().ConnectSrcObject(feeder));
        ASSERT_TRUE(keeper->Visibility.ConnectSrc(inside[i + 2]->Visibility));
        ASSERT_TRUE(inside[i]->Visibility.ConnectSrc(keeperChild->Visibility));
    }
    // A null that a node inside shares with a node outside stays with the
    // outside one.
    VQmtNode* inShared = inside[7];
    inShared->SetNodeAttribute(shared);
    ASSERT_EQ(2, shared->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId));

    scene->Destroy();

    EXPECT_EQ(withOutside, mManager->GetObjectCount());
    ExpectNodes({mScene->GetRootNode(), outside->GetRootNode(), keeper, keeperChild}, nullptr, {});
    ASSERT_EQ(1, keeper->GetChildCount());
    EXPECT_EQ(keeperChild, keeper->GetChild(0));
    EXPECT_EQ(keeper, keeperChild->GetParent());
    EXPECT_EQ(keeperSources, keeper->GetRootProperty().GetSrcObjectCount());
    EXPECT_EQ(0, keeper->Visibility.GetSrcCount());
    EXPECT_EQ(0, keeperChild->Visibility.GetDstCount());
    EXPECT_EQ(0, feeder->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId));
    ASSERT_EQ(1, shared->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId));
    EXPECT_EQ(keeperChild, shared->GetRootProperty().GetDstObject(VQmtNode::ClassId, 0));
    EXPECT_EQ(keeperChild, shared->GetNode());
    EXPECT_EQ(shared, keeperChild->GetNodeAttribute());

    // The keeper takes its child, and the child the null it now holds alone.
    keeper->Destroy(true, false);
    EXPECT_EQ(withOutside - 3, mManager->GetObjectCount());
    outside->Destroy();
    EXPECT_EQ(before, mManager->GetObjectCount());
    ExpectNodes({mScene->GetRootNode()}, mScene, {});
}

// A node that two scenes both hold goes with whichever scene is destroyed
// first; the other scene keeps all its own nodes, in order, and can itself be
// destroyed afterwards.
TEST_F(SceneDestroyTest, ANodeHeldByTwoScenesGoesWithTheFirstAndLeavesTheOtherWhole)
{
    for (bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "first scene destroyed first" : "second scene destroyed first");
        VQmtScene* first = VQmtScene::Create(mManager.get(), "first");
        VQmtScene* second = VQmtScene::Create(mManager.get(), "second");
        const std::vector<VQmtNode*> firstNodes = AddNodes(first, 90, "a");
        const std::vector<VQmtNode*> secondNodes = AddNodes(second, 90, "b");
        VQmtNode* both = VQmtNode::Create(first, "both");
        ASSERT_TRUE(second->GetRootProperty().ConnectSrcObject(both));
        ASSERT_TRUE(second->GetRootNode()->AddChild(both));

        VQmtScene* gone = firstGoesFirst ? first : second;
        VQmtScene* kept = firstGoesFirst ? second : first;
        const std::vector<VQmtNode*>& keptNodes = firstGoesFirst ? secondNodes : firstNodes;
        gone->Destroy();

        std::vector<VQmtNode*> managerNodes = {mScene->GetRootNode(), kept->GetRootNode()};
        managerNodes.insert(managerNodes.end(), keptNodes.begin(), keptNodes.end());
        ExpectNodes(managerNodes, kept, keptNodes);
        for (VQmtNode* node : keptNodes) {
            ASSERT_EQ(kept->GetRootNode(), node->GetParent());
            ASSERT_NE(nullptr, node->GetNodeAttribute());
            ASSERT_EQ(node, node->GetNodeAttribute()->GetNode());
        }
        kept->Destroy();
        ExpectNodes({mScene->GetRootNode()}, mScene, {});
    }
}

// Nodes destroyed one by one in several orders, then their scene: after
// each step the manager, the root node and the scene list the survivors in
// the order they were made; the connections that go are found from either
// end however many holes the lists have gathered.
TEST_F(SceneDestroyTest, NodesDestroyedInAnyOrderLeaveTheRestListedInOrder)
{
    struct Order
    {
        const char* name;
        int start;
        int step; // through the nodes from start; negative walks backwards
        bool recursive;
    };
    const Order orders[] = {
        {"front to back", 0, 1, false},
        {"back to front", 199, -1, false},
        {"every third, then the rest", 0, 3, false},
        {"odd ones, recursively", 1, 2, true},
        {"none before the scene", 0, 0, false},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        VQmtScene* scene = VQmtScene::Create(mManager.get(), "ordered");
        std::vector<VQmtNode*> nodes = AddNodes(scene, 200, "n");
        const int before = mManager->GetObjectCount();
        std::vector<VQmtNode*> alive = nodes;
        int destroyed = 0;
        for (int i = order.start; order.step != 0 && i >= 0 && i < static_cast<int>(nodes.size()); i += order.step) {
            VQmtNode* node = nodes[static_cast<size_t>(i)];
            node->Destroy(order.recursive, false);
            alive.erase(std::find(alive.begin(), alive.end(), node));
            ++destroyed;
            if (destroyed % 17 == 0 || alive.size() < 5) {
                std::vector<VQmtNode*> managerNodes = {mScene->GetRootNode(), scene->GetRootNode()};
                managerNodes.insert(managerNodes.end(), alive.begin(), alive.end());
                ExpectNodes(managerNodes, scene, alive);
            }
        }
        // Each node went with its own null.
        EXPECT_EQ(before - 2 * destroyed, mManager->GetObjectCount());
        scene->Destroy();
        ExpectNodes({mScene->GetRootNode()}, mScene, {});
    }
}
