/*
 * Checks which objects an SDK manager lists, which of them Clear destroys, and what registering
 * and unregistering change. A new manager already lists its libraries and their information
 * objects, and the tests count from that baseline, which ListsOnlyTheLibraries describes. The last
 * test covers the hooks that add image converters to the kinds listed. Each test creates its own
 * managers, so no counts carry over between tests.
 */
#include "ObjectTestClasses.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManagerHooks.h"
#include "scene/VQmtSceneClasses.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtShadingNode.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/VQmtSdkManagerServices.h"

#include <gtest/gtest.h>

namespace {

bool ListsOnlyTheLibraries(VQmtSdkManager& manager)
{
    for (int i = 0; i < manager.GetObjectCount(); ++i) {
        // Each library comes with its document information object.
        if (!manager.GetObject(i)->Is(VQmtLibrary::ClassId) && !manager.GetObject(i)->Is(VQmtDocumentInfo::ClassId)) {
            return false;
        }
    }
    // Three libraries with one information object each make 6 objects, and the libraries are the 3
    // documents. The loop rules out foreign classes; the totals also catch an extra or missing
    // library.
    return manager.GetObjectCount() == 6 && manager.GetDocumentCount() == 3;
}

} // namespace

TEST(VQmtSdkManager, OwnsThreeNamedLibraries)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    ASSERT_NE(manager->GetRootLibrary(), nullptr);
    EXPECT_STREQ(manager->GetRootLibrary()->GetName(), "Qmt Libraries");
    EXPECT_STREQ(manager->GetSystemLibraries()->GetName(), "Qmt System Libraries");
    EXPECT_STREQ(manager->GetUserLibraries()->GetName(), "Qmt User   Libraries");
    // The two source objects are the system and the user libraries, which hang below the root
    // library.
    EXPECT_EQ(manager->GetRootLibrary()->GetRootProperty().GetSrcObjectCount(), 2);
    EXPECT_EQ(manager->GetSystemLibraries()->GetDocument(), manager->GetRootLibrary());
    EXPECT_TRUE(ListsOnlyTheLibraries(*manager));
    EXPECT_NE(manager->GetIOPluginRegistry(), nullptr);
    EXPECT_NE(manager->GetPreviewManager(), nullptr);
    EXPECT_NE(manager->GetXRefManager(), nullptr);
    // -1 stands for no error so far; 0 is already a valid index into the error table.
    EXPECT_EQ(manager->GetLastErrorID(), -1);
    EXPECT_STREQ(manager->GetError().GetErrorString(0), "Object not found");
}

TEST(VQmtSdkManager, ClearDestroysAllButTheManagersOwnObjects)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    VQmtScene* scene = VQmtScene::Create(manager.get(), "scene");
    VQmtNode* node = VQmtNode::Create(scene, "node");
    VQmtNode::Create(node, "child");
    VQmtTexture::Create(manager.get(), "texture");
    VQmtObject::Create(manager.get(), "object");
    // The asset sits inside a library that survives Clear, so it tests that the library is emptied
    // and not merely kept.
    VQmtObject::Create(manager->GetUserLibraries(), "asset");
    EXPECT_EQ(manager->GetSceneCount(), 1);
    EXPECT_EQ(manager->GetNodeCount(), 3);     // the scene's root node too
    // The three libraries plus the scene.
    EXPECT_EQ(manager->GetDocumentCount(), 4); // a scene is also a document
    EXPECT_EQ(manager->GetTextureCount(), 1);

    manager->Clear();
    EXPECT_TRUE(ListsOnlyTheLibraries(*manager));
    EXPECT_EQ(manager->GetSceneCount(), 0);
    EXPECT_EQ(manager->GetNodeCount(), 0);
    EXPECT_EQ(manager->GetTextureCount(), 0);
    EXPECT_EQ(manager->GetUserLibraries()->GetRootProperty().GetSrcObjectCount(), 0);
}

TEST(VQmtSdkManager, ClearKeepsExactlyTheNamedRuntimeClasses)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    VQmtNode::Create(manager.get(), "node");
    VQmtShadingNode* shadingNode = VQmtShadingNode::Create(manager.get(), "shading");
    // Clear compares the exact class: a texture is a shading node by inheritance, but its own
    // class is not in the keep list, so it is destroyed.
    VQmtTexture::Create(manager.get(), "texture"); // derives from the kept class
    VArrayTemplate<kQmtClassId> keep;
    keep.Add(VQmtNode::ClassId);
    keep.Add(VQmtShadingNode::ClassId);
    manager->Clear(&keep, false);

    // The plain node goes although its class is in the list. Only the shading node is left beside
    // the manager's six objects, which gives the 7 below.
    EXPECT_EQ(manager->GetNodeCount(), 0);
    EXPECT_EQ(manager->GetTextureCount(), 0);
    ASSERT_EQ(manager->GetObjectCount(), 7);
    EXPECT_EQ(manager->GetObject(0), shadingNode); // kept objects come first
    // The kept shading node is listed but does not count among the manager's own objects.
    EXPECT_EQ(manager->GetOwnObjectCount(), 6);
}

TEST(VQmtSdkManager, ObjectsAreListedOnceAndUnregisteredObjectsSurvive)
{
    {
        VQmtObject* survivor = nullptr;
        ManagerPtr manager(VQmtSdkManager::Create());
        VQmtNode* node = VQmtNode::Create(manager.get(), "node");
        // Create has already listed the node, so registering it again must not add a second entry:
        // 6 + 1 = 7 objects.
        manager->RegisterObject(node);
        EXPECT_EQ(manager->GetNodeCount(), 1);
        EXPECT_EQ(manager->GetObjectCount(), 7);
        manager->UnregisterObject(node);
        EXPECT_EQ(manager->GetNodeCount(), 0);
        // An unregistered object is out of reach for Clear, so the node is still alive and its
        // name can be read. From here on the test has to destroy it itself.
        manager->Clear();
        EXPECT_STREQ(node->GetName(), "node");
        // An object is listed only by its own manager.
        ManagerPtr other(VQmtSdkManager::Create());
        other->RegisterObject(node);
        EXPECT_EQ(other->GetNodeCount(), 0);
        // Back in its own manager's list, the node must drop out of it again when destroyed.
        manager->RegisterObject(node);
        node->Destroy();
        EXPECT_EQ(manager->GetNodeCount(), 0);

        survivor = VQmtObject::Create(other.get(), "survivor");
        other->UnregisterObject(survivor);
        other->Clear();
        EXPECT_STREQ(survivor->GetName(), "survivor");
        // No longer listed by its manager, the survivor is destroyed by hand while that manager
        // still exists.
        survivor->Destroy();
    }
}

// The IO lists image converters besides the scene's kinds and keeps the
// scene's rules, also when the scene is installed again after it.
TEST(VQmtSdkManager, ImageConvertersAreListedBesideTheScenesKinds)
{
    // Installing the scene's classes again must not displace the IO hooks; the rest of the test
    // depends on them, hence the ASSERT on the next line.
    EXPECT_TRUE(VQmtSceneClasses_Install());
    ASSERT_EQ(VQmtSdkManager_GetHooks(), &VQmtSdkManagerServices::GetHooks());

    ManagerPtr manager(VQmtSdkManager::Create());
    VQmtImageConverter* converter = VQmtImageConverter::Create(manager.get(), "converter");
    VQmtNode* node = VQmtNode::Create(manager.get(), "node");
    VQmtNode* child = VQmtNode::Create(node, "child");
    ASSERT_EQ(manager->GetImageConverterCount(), 1);
    EXPECT_EQ(manager->GetImageConverter(0), converter);
    ASSERT_EQ(manager->GetNodeCount(), 2);
    EXPECT_EQ(manager->GetNode(0), node);
    // Both calls use the same child and flags and differ only in the first object: a parent node
    // may take its child along, a converter may not.
    EXPECT_TRUE(manager->CanDestroyQmtSrcObject(node, child, true, false));
    EXPECT_FALSE(manager->CanDestroyQmtSrcObject(converter, child, true, false));

    converter->Destroy();
    EXPECT_EQ(manager->GetImageConverterCount(), 0);
}
