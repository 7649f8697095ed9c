/*
 * Tests the scene as a container: what a new scene holds, its typed lists, clearing, cloning,
 * assignment, and the lifetime of time warps and characters. Objects enter a scene by being
 * created in it, by an Add call or by becoming a child of one of its nodes, and the lists are read
 * back by index, name or type. Being in the scene's list and being below its root node are
 * separate facts, and several tests depend on the difference. The last part follows objects shared
 * between scenes or curves through destruction in different orders.
 */
#include "SceneFixture.h"

#include "scene/graph/VQmtScene.h"

#include "animation/curvenode/VFCurveNode.h"
#include "object/VQmtTakeInfo.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class VQmtSceneTest : public SceneFixture
{
protected:
    VQmtNode* AddTopNode(const char* name)
    {
        // Creating the node in mScene puts it in the scene's list; AddChild is what puts it in the
        // hierarchy below the root node.
        VQmtNode* node = VQmtNode::Create(mScene, name);
        EXPECT_TRUE(mScene->GetRootNode()->AddChild(node));
        return node;
    }
};

} // namespace

TEST_F(VQmtSceneTest, NewSceneHoldsTheRootNodeAndTheDefaultSettings)
{
    ASSERT_EQ(1, mScene->GetNodeCount());
    VQmtNode* root = mScene->GetRootNode();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(root, mScene->GetNode(0));
    EXPECT_STREQ("RootNode", root->GetName());
    EXPECT_EQ(1, mScene->GetTakeNodeContainerCount());
    EXPECT_EQ(root, mScene->GetTakeNodeContainer(0));
    EXPECT_EQ(0, mScene->GetPoseCount());
    EXPECT_EQ(0, mScene->GetMaterialCount());
    EXPECT_EQ(0, mScene->GetTextureCount());
    // An index outside the list gives null at either end: 1 equals the count and -1 is below zero.
    EXPECT_EQ(nullptr, mScene->GetNode(1));
    EXPECT_EQ(nullptr, mScene->GetNode(-1));

    VQmtGlobalSettings* settings = mScene->GetGlobalSettings();
    ASSERT_NE(nullptr, settings);
    EXPECT_STREQ("GlobalSettings", settings->GetName());
    EXPECT_EQ(VQmtAxisSystem(VQmtAxisSystem::ePoseturner), settings->GetAxisSystem());
    EXPECT_DOUBLE_EQ(1.0, settings->GetSystemUnit().GetScaleFactor());

    ASSERT_NE(nullptr, mScene->GetGlobalLightSettings());
    ASSERT_NE(nullptr, mScene->GetGlobalTimeSettings());
    ASSERT_NE(nullptr, mScene->GetGlobalCameraSettings());
    EXPECT_EQ(nullptr, mScene->GetGlobalCameraSettings()->GetCameraProducerPerspective());
}

TEST_F(VQmtSceneTest, TypedListsFollowTheSourceConnections)
{
    VQmtSurfaceMaterial* first = VQmtSurfaceMaterial::Create(mManager.get(), "m");
    // The same name on purpose: names need not be unique, and a lookup returns the earliest one in
    // the list. Once that one is removed, the second is found and moves to index 0.
    VQmtSurfaceMaterial* second = VQmtSurfaceMaterial::Create(mManager.get(), "m");
    EXPECT_TRUE(mScene->AddMaterial(first));
    EXPECT_TRUE(mScene->AddMaterial(second));
    EXPECT_EQ(2, mScene->GetMaterialCount());
    EXPECT_EQ(first, mScene->GetMaterial("m"));
    // Material names are matched with regard to case, unlike the take names of the time warp sets
    // further down.
    EXPECT_EQ(nullptr, mScene->GetMaterial("M"));
    EXPECT_TRUE(mScene->RemoveMaterial(first));
    EXPECT_EQ(second, mScene->GetMaterial("m"));
    EXPECT_EQ(second, mScene->GetMaterial(0));
    EXPECT_EQ(nullptr, mScene->GetMaterial(1));

    // A geometry is also a take-node container, as are the root node and the
    // material still in the scene.
    VQmtGeometry* geometry = VQmtGeometry::Create(mScene, "geometry");
    ASSERT_NE(nullptr, geometry);
    EXPECT_EQ(1, mScene->GetGeometryCount());
    EXPECT_EQ(geometry, mScene->GetGeometry(0));
    EXPECT_EQ(3, mScene->GetTakeNodeContainerCount());

    VQmtTexture* texture = VQmtTexture::Create(mScene, "texture");
    EXPECT_EQ(texture, mScene->GetTexture("texture"));
    VArrayTemplate<VQmtTexture*> textures;
    // The array starts with an entry so that the count of 1 afterwards proves it is emptied before
    // being filled.
    textures.Add(nullptr);
    mScene->FillTextureArray(textures);
    ASSERT_EQ(1, textures.GetCount());
    EXPECT_EQ(texture, textures[0]);

    VQmtNode* node = VQmtNode::Create(mScene, "node");
    // Found without being a child of any node; membership of the scene is enough.
    EXPECT_EQ(node, mScene->FindNodeByName(VString("node")));
    EXPECT_EQ(nullptr, mScene->FindNodeByName(VString("missing")));
    EXPECT_TRUE(mScene->RemoveNode(node));
    EXPECT_EQ(nullptr, mScene->FindNodeByName(VString("node")));
    EXPECT_FALSE(mScene->AddNode(nullptr));
}

TEST_F(VQmtSceneTest, PosesAreListedAndRemovedByIndex)
{
    VQmtPose* a = VQmtPose::Create(mScene, "a");
    // Made from the manager, so it joins the list through AddPose, after the pose that was created
    // in the scene.
    VQmtPose* b = VQmtPose::Create(mManager.get(), "b");
    EXPECT_TRUE(mScene->AddPose(b));
    VArrayTemplate<VQmtPose*> poses;
    mScene->FillPoseArray(poses);
    ASSERT_EQ(2, poses.GetCount());
    EXPECT_EQ(a, poses[0]);
    EXPECT_EQ(b, poses[1]);

    // There are two poses, so index 2 is just past the end: the call reports false and removes
    // nothing.
    EXPECT_FALSE(mScene->RemovePose(2));
    EXPECT_TRUE(mScene->RemovePose(0));
    EXPECT_EQ(1, mScene->GetPoseCount());
    // Later poses move down when one is removed, so b goes from index 1 to 0. Code that removes by
    // index in a loop has to allow for this.
    EXPECT_EQ(b, mScene->GetPose(0));
    EXPECT_TRUE(mScene->RemovePose(b));
    EXPECT_EQ(0, mScene->GetPoseCount());
}

TEST_F(VQmtSceneTest, FillNodeArrayByTypeWalksTheHierarchyOrTheList)
{
    const VQmtNodeAttribute::EAttributeType cameraType = static_cast<VQmtNodeAttribute::EAttributeType>(7);
    VQmtNode* top = AddTopNode("top");
    VQmtNode* child = VQmtNode::Create(mScene, "child");
    top->AddChild(child);
    child->AddNodeAttribute(VQmtCamera::Create(mManager.get(), "c1"));
    // A second camera on the same node must not list the node twice.
    child->AddNodeAttribute(VQmtCamera::Create(mManager.get(), "c2"));
    // In the scene but outside the hierarchy.
    VQmtNode* loose = VQmtNode::Create(mScene, "loose");
    loose->SetNodeAttribute(VQmtCamera::Create(mManager.get(), "c3"));
    // Made outside the scene: becoming a child of a scene node makes it a
    // member of the scene, after the others.
    VQmtNode* hidden = VQmtNode::Create(mManager.get(), "hidden");
    top->AddChild(hidden);
    hidden->SetNodeAttribute(VQmtCamera::Create(mManager.get(), "c4"));

    VArrayTemplate<VQmtNode*> nodes;
    // Left over on purpose, as are the two entries from the first call when the second one runs:
    // each call starts the array afresh.
    nodes.Add(top);
    mScene->FillNodeArray(nodes, cameraType, true);
    // With true the nodes are found from the root node down, so loose is missing although the
    // scene lists it.
    ASSERT_EQ(2, nodes.GetCount());
    EXPECT_EQ(child, nodes[0]);
    EXPECT_EQ(hidden, nodes[1]);

    mScene->FillNodeArray(nodes, cameraType, false);
    // With false the scene's list is used, in the order the nodes joined: child, loose, then
    // hidden.
    ASSERT_EQ(3, nodes.GetCount());
    EXPECT_EQ(child, nodes[0]);
    EXPECT_EQ(loose, nodes[1]);
    EXPECT_EQ(hidden, nodes[2]);
}

TEST_F(VQmtSceneTest, ClearKeepsTheRootNodeAndRenewsTheGlobalSettings)
{
    VQmtNode* root = mScene->GetRootNode();
    VQmtGlobalSettings* settings = mScene->GetGlobalSettings();
    // This and the settings below are moved away from their defaults, so that the checks after
    // Clear can tell a reset from a value that never changed.
    settings->SetSystemUnit(VQmtSystemUnit(100.0));
    AddTopNode("a");
    VQmtPose::Create(mScene, "pose");
    VQmtSurfaceMaterial::Create(mScene, "material");
    ASSERT_NE(nullptr, root->CreateTakeNode(const_cast<char*>("Take 001")));
    mScene->GetGlobalLightSettings()->SetFogEnable(true);
    mScene->GetGlobalCameraSettings()->SetDefaultViewingMode(VQmtGlobalCameraSettings::eXRay);
    ASSERT_NE(nullptr, mScene->AddTakeTimeWarpSet("Take 001"));
    mScene->SetCurrentTake(const_cast<char*>("Take 001"));
    VQmtTakeInfo info;
    info.mName = "Take 001";
    ASSERT_TRUE(mScene->SetTakeInfo(info));
    ASSERT_STREQ("Take 001", mScene->GetCurrentTakeName());

    mScene->Clear();
    // The root node is the same object as before, so pointers to it stay valid across Clear, while
    // its children are gone.
    EXPECT_EQ(root, mScene->GetRootNode());
    EXPECT_EQ(1, mScene->GetNodeCount());
    EXPECT_EQ(root, mScene->GetNode(0));
    EXPECT_EQ(0, root->GetChildCount(false));
    EXPECT_EQ(1, root->GetTakeNodeCount());
    EXPECT_EQ(0, mScene->GetPoseCount());
    EXPECT_EQ(0, mScene->GetMaterialCount());
    EXPECT_STREQ("", mScene->GetCurrentTakeName());
    EXPECT_EQ(nullptr, mScene->GetTakeInfo("Take 001"));
    EXPECT_FALSE(mScene->GetGlobalLightSettings()->GetFogEnable());
    EXPECT_EQ(VQmtGlobalCameraSettings::eStandard, mScene->GetGlobalCameraSettings()->GetDefaultViewingMode());
    EXPECT_EQ(nullptr, mScene->GetTakeTimeWarpSet("Take 001"));

    // Fetched again through the scene; the pointer taken before Clear is not used any more.
    VQmtGlobalSettings* renewed = mScene->GetGlobalSettings();
    ASSERT_NE(nullptr, renewed);
    EXPECT_STREQ("GlobalSettings", renewed->GetName());
    EXPECT_DOUBLE_EQ(1.0, renewed->GetSystemUnit().GetScaleFactor());
}

TEST_F(VQmtSceneTest, ConstructionFromASourceCopiesTheSettingsOnly)
{
    mScene->GetGlobalSettings()->SetSystemUnit(VQmtSystemUnit(2.54));
    mScene->GetGlobalLightSettings()->SetShadowIntensity(50.0);
    mScene->GetGlobalCameraSettings()->SetDefaultCamera("Camera Switcher");
    AddTopNode("a");

    // Both clone types behave alike here: the settings come across, but the node "a" does not, and
    // the copy has a root node of its own as its single node.
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtScene* copy = mScene->TypedClone(nullptr, type);
        ASSERT_NE(nullptr, copy);
        EXPECT_STREQ("", copy->GetName());
        EXPECT_DOUBLE_EQ(2.54, copy->GetGlobalSettings()->GetSystemUnit().GetScaleFactor());
        EXPECT_DOUBLE_EQ(50.0, copy->GetGlobalLightSettings()->GetShadowIntensity());
        EXPECT_STREQ("Camera Switcher", copy->GetGlobalCameraSettings()->GetDefaultCamera());
        EXPECT_EQ(1, copy->GetNodeCount());
        EXPECT_NE(mScene->GetRootNode(), copy->GetRootNode());
    }
    // A clone type outside the two tried above yields null and no scene.
    EXPECT_EQ(nullptr, mScene->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)));
}

TEST_F(VQmtSceneTest, AssignedScenesShareTheirTimeWarpSets)
{
    VSet* set = mScene->AddTakeTimeWarpSet("Take");
    ASSERT_NE(nullptr, set);
    // The take name is matched without regard to case; an unknown or null name gives null.
    EXPECT_EQ(set, mScene->GetTakeTimeWarpSet("TAKE"));
    EXPECT_EQ(nullptr, mScene->GetTakeTimeWarpSet("other"));
    EXPECT_EQ(nullptr, mScene->GetTakeTimeWarpSet(nullptr));
    VFCurveNode* warp = VFCurveNodeCreate("warp", static_cast<VDataType*>(nullptr));
    ASSERT_NE(nullptr, warp);
    // The set stores integers, so the curve node is kept as a uintptr_t and has to be cast back
    // when read.
    set->Add(7, reinterpret_cast<uintptr_t>(warp));

    VQmtScene* second = VQmtScene::Create(mManager.get(), "second");
    VQmtScene* third = VQmtScene::Create(mManager.get(), "third");
    *second = *mScene;
    *third = *mScene;
    // The same pointer, not an equal copy: a change made through one scene's set is seen by the
    // others.
    EXPECT_EQ(set, second->GetTakeTimeWarpSet("Take"));

    // Re-assigning drops the old share once; the set survives while any
    // scene holds it, and its curve nodes go with the last one.
    *third = *second;
    EXPECT_EQ(set, third->GetTakeTimeWarpSet("Take"));
    // The scene that made the set goes first, which shows that the set belongs to all its holders
    // and not to its creator.
    mScene->Destroy();
    second->Destroy();
    VSet* kept = third->GetTakeTimeWarpSet("Take");
    ASSERT_EQ(set, kept);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(warp), kept->Get(7));
    third->Destroy();
    // The scene was destroyed above, so the pointer is cleared to keep later code from using it.
    mScene = nullptr;
}

// A warp still attached to a curve must survive the set, and a set must
// survive the curve that used its warp, whichever goes first.
TEST_F(VQmtSceneTest, TimeWarpOutlivesItsSetOrItsUsersInEitherOrder)
{
    for (bool sceneFirst : {true, false}) {
        SCOPED_TRACE(sceneFirst ? "scene first" : "curve first");
        VQmtScene* scene = VQmtScene::Create(mManager.get(), "warped");
        VSet* set = scene->AddTakeTimeWarpSet("Take");
        ASSERT_NE(nullptr, set);
        VFCurveNode* warp = VFCurveNodeCreate("warp", static_cast<VDataType*>(nullptr));
        ASSERT_NE(nullptr, warp);
        warp->ReferenceAdd(); // the set's hold
        set->Add(1, reinterpret_cast<uintptr_t>(warp));
        VFCurveNode* user = VFCurveNodeCreate("user", static_cast<VDataType*>(nullptr));
        ASSERT_NE(nullptr, user);
        user->TimeWarpSet(warp);
        // One reference is the set's and one comes from TimeWarpSet; creating the warp adds none
        // of its own to this count.
        EXPECT_EQ(2, warp->GetReferenceCount());
        if (sceneFirst) {
            // Destroying the scene gives up the set's reference, taking the count from 2 to 1. The
            // user's Destroy then gives up the last one, so warp is not touched after that. The
            // other branch does the same in reverse.
            scene->Destroy();
            EXPECT_EQ(1, warp->GetReferenceCount());
            user->Destroy();
        } else {
            user->Destroy();
            EXPECT_EQ(1, warp->GetReferenceCount());
            scene->Destroy();
        }
    }
}

TEST_F(VQmtSceneTest, CharactersAreCreatedAndDestroyedByIndex)
{
    // The return value is the new character's index, and a repeated name makes another character
    // instead of finding the first.
    EXPECT_EQ(0, mScene->CreateCharacter("c"));
    EXPECT_EQ(1, mScene->CreateCharacter("c"));
    EXPECT_EQ(2, mScene->CreateCharacter("c"));
    // Out of range with three characters, so nothing is removed.
    mScene->DestroyCharacter(5);
    EXPECT_EQ(3, mScene->GetCharacterCount());
    mScene->DestroyCharacter(0);
    EXPECT_EQ(2, mScene->GetCharacterCount());
    // Two are left, at 0 and 1, so the former last index now gives null.
    EXPECT_EQ(nullptr, mScene->GetCharacter(2));

    // Plugs and character poses are numbered separately: both start at 0 while two characters
    // still exist.
    EXPECT_EQ(0, mScene->CreateControlSetPlug("plug"));
    EXPECT_EQ(0, mScene->CreateCharacterPose("pose"));
    mScene->DestroyControlSetPlug(0);
    mScene->DestroyCharacterPose(0);
    EXPECT_EQ(0, mScene->GetControlSetPlugCount());
    EXPECT_EQ(0, mScene->GetCharacterPoseCount());
}
