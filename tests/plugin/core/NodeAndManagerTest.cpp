/*
 * Checks how library nodes are tied to host DAG paths and how the manager finds them again. One
 * test follows a single node from its unbound defaults through binding, property names, cloning
 * and comparison. The other binds three nodes to two host transforms, searches a scene by path,
 * then resets the manager and looks at what remains. Both take the manager from its static
 * accessor, so the fixture must have the plug-in loaded before a test body runs.
 */
#include "../PluginTestHost.h"

#include "api/HDagPath.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOSettings.h"

namespace {

using plugintest::PluginTest;

// The node must already exist in the host: HoxaTestHost::node throws std::runtime_error for an
// unknown name.
HDagPath PathTo(const char* name)
{
    HDagPath path;
    HDagPath::getAPathTo(hoxa::HoxaTestHost::node(name), path);
    return path;
}

TEST_F(PluginTest, EveryLibraryNodeIsAHostBoundNode)
{
    QmtHoxaSdkManager& manager = *QmtHoxaSdkManager::HoxaSdkManagerPtr();
    VQmtNode* plain = VQmtNode::Create(&manager, "plain");
    QmtHoxaNode* node = dynamic_cast<QmtHoxaNode*>(plain);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetDagPath(), nullptr);
    EXPECT_EQ(node->GetShapeObject(), nullptr);
    EXPECT_EQ(node->GetShapeIndex(), -1);
    EXPECT_EQ(node->GetGlobalTranslation()[3], 1.0);
    EXPECT_EQ(node->GetGlobalScaling()[0], 1.0);
    EXPECT_EQ(node->GetRelativePivot()[2], 0.0);

    // The setter keeps only x, y and z: the 5.0 given as the fourth component reads back as 1.0.
    node->SetGlobalTranslation(VgeTVector(1.0, 2.0, 3.0, 5.0));
    EXPECT_EQ(node->GetGlobalTranslation()[2], 3.0);
    EXPECT_EQ(node->GetGlobalTranslation()[3], 1.0);

    hoxa::HoxaTestHost::createNode("transform", "arm");
    const HDagPath arm = PathTo("arm");
    node->SetDagPath(&arm);
    ASSERT_NE(node->GetDagPath(), nullptr);
    node->SetDagPath(nullptr);
    EXPECT_EQ(node->GetDagPath(), nullptr);
    node->SetDagPath(&arm);
    node->SetUserPropertyName("Speed", "speed_1");
    node->SetUserPropertyName("Speed", "speed_2");
    ASSERT_NE(node->GetUserPropertyName("Speed"), nullptr);
    EXPECT_STREQ(node->GetUserPropertyName("Speed")->Buffer(), "speed_2");

    // A copy keeps the library's data, not the host binding.
    QmtHoxaNode* copy = node->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDagPath(), nullptr);
    EXPECT_EQ(copy->GetUserPropertyName("Speed"), nullptr);
    // The copy has neither path nor property name, yet compares equal, so host binding takes no
    // part in Compare.
    EXPECT_EQ(node->Compare(copy, VQmtObject::eCompareDefault), 0);
    copy->Destroy();
    node->Destroy();
}

TEST_F(PluginTest, ManagerFindsNodesByPathAndResetKeepsTheOptions)
{
    QmtHoxaSdkManager::AllocateHoxaSdkManager(); // a second call keeps the one manager
    QmtHoxaSdkManager& manager = *QmtHoxaSdkManager::HoxaSdkManagerPtr();
    EXPECT_EQ(QmtHoxaSdkManager::HoxaSdkManagerRef(), &manager);

    hoxa::HoxaTestHost::createNode("transform", "hip");
    hoxa::HoxaTestHost::createNode("transform", "knee");
    const HDagPath hip = PathTo("hip");
    const HDagPath knee = PathTo("knee");
    VQmtScene* scene = VQmtScene::Create(&manager, "scene");
    VQmtNode* unbound = VQmtNode::Create(scene, "unbound");
    QmtHoxaNode* first = manager.CreateQmtHoxaNode("first", &knee);
    // Two nodes share the knee path on purpose: the lookup must return the one made and connected
    // first.
    QmtHoxaNode* second = manager.CreateQmtHoxaNode("second", &knee);
    QmtHoxaNode* third = manager.CreateQmtHoxaNode("third", &hip);
    for (VQmtNode* node :
         {static_cast<VQmtNode*>(first), static_cast<VQmtNode*>(second), static_cast<VQmtNode*>(third)})
        scene->GetRootProperty().ConnectSrcObject(node);
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(manager.FindQmtHoxaNodeFromDagPath(scene, knee), first);
    EXPECT_EQ(manager.FindQmtHoxaNodeFromDagPath(scene, hip), third);
    EXPECT_EQ(manager.FindQmtHoxaNodeFromDagPath(nullptr, hip), nullptr);

    // Both counts drop to zero, so the scene and node pointers above must not be used after this
    // call.
    manager.Reset();
    EXPECT_EQ(manager.GetSceneCount(), 0);
    EXPECT_EQ(manager.GetNodeCount(), 0);
    ASSERT_NE(VQmtIOSettings::IOSettingsRef(), nullptr);
    EXPECT_TRUE(VQmtIOSettings::IOSettingsRef()->GetProperty("Import|IncludeGrp|Animation|Quaternion").IsValid());
}

} // namespace
