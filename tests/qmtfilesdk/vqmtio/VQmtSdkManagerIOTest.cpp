#include "ObjectTestClasses.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtShadingNode.h"
#include "scene/shading/VQmtTexture.h"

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
    EXPECT_EQ(manager->GetRootLibrary()->GetRootProperty().GetSrcObjectCount(), 2);
    EXPECT_EQ(manager->GetSystemLibraries()->GetDocument(), manager->GetRootLibrary());
    EXPECT_TRUE(ListsOnlyTheLibraries(*manager));
    EXPECT_NE(manager->GetIOPluginRegistry(), nullptr);
    EXPECT_NE(manager->GetPreviewManager(), nullptr);
    EXPECT_NE(manager->GetXRefManager(), nullptr);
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
    VQmtObject::Create(manager->GetUserLibraries(), "asset");
    EXPECT_EQ(manager->GetSceneCount(), 1);
    EXPECT_EQ(manager->GetNodeCount(), 3);     // the scene's root node too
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
    VQmtTexture::Create(manager.get(), "texture"); // derives from the kept class
    VArrayTemplate<kQmtClassId> keep;
    keep.Add(VQmtNode::ClassId);
    keep.Add(VQmtShadingNode::ClassId);
    manager->Clear(&keep, false);

    EXPECT_EQ(manager->GetNodeCount(), 0);
    EXPECT_EQ(manager->GetTextureCount(), 0);
    ASSERT_EQ(manager->GetObjectCount(), 7);
    EXPECT_EQ(manager->GetObject(0), shadingNode); // kept objects come first
    EXPECT_EQ(manager->GetOwnObjectCount(), 6);
}

TEST(VQmtSdkManager, ObjectsAreListedOnceAndUnregisteredObjectsSurvive)
{
    {
        VQmtObject* survivor = nullptr;
        ManagerPtr manager(VQmtSdkManager::Create());
        VQmtNode* node = VQmtNode::Create(manager.get(), "node");
        manager->RegisterObject(node);
        EXPECT_EQ(manager->GetNodeCount(), 1);
        EXPECT_EQ(manager->GetObjectCount(), 7);
        manager->UnregisterObject(node);
        EXPECT_EQ(manager->GetNodeCount(), 0);
        manager->Clear();
        EXPECT_STREQ(node->GetName(), "node");
        // An object is listed only by its own manager.
        ManagerPtr other(VQmtSdkManager::Create());
        other->RegisterObject(node);
        EXPECT_EQ(other->GetNodeCount(), 0);
        manager->RegisterObject(node);
        node->Destroy();
        EXPECT_EQ(manager->GetNodeCount(), 0);

        survivor = VQmtObject::Create(other.get(), "survivor");
        other->UnregisterObject(survivor);
        other->Clear();
        EXPECT_STREQ(survivor->GetName(), "survivor");
        survivor->Destroy();
    }
}

TEST(VQmtSdkManager, DependentSourcesFollowTheDestroyRules)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    VQmtSdkManager& m = *manager;
    VQmtNode* node = VQmtNode::Create(manager.get(), "node");
    VQmtNode* child = VQmtNode::Create(manager.get(), "child");
    VQmtNodeAttribute* attribute = VQmtNodeAttribute::Create(manager.get(), "attribute");
    VQmtGeometry* geometry = VQmtGeometry::Create(manager.get(), "geometry");
    VQmtDeformer* deformer = VQmtDeformer::Create(manager.get(), "deformer");
    VQmtSkin* skin = VQmtSkin::Create(manager.get(), "skin");
    VQmtCluster* cluster = VQmtCluster::Create(manager.get(), "cluster");
    VQmtConstraint* constraint = VQmtConstraint::Create(manager.get(), "constraint");
    VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(manager.get(), "map");
    VQmtScene* scene = VQmtScene::Create(manager.get(), "scene");
    VQmtObject* plain = VQmtObject::Create(manager.get(), "plain");

    struct Row
    {
        VQmtObject* object;
        VQmtObject* source;
        bool recursive;
        bool expected;
    };
    const Row rows[] = {
        {node, child, true, true},          {node, child, false, false},       {node, attribute, false, true},
        {node, constraint, false, true},    {node, deformer, false, true},     {node, plain, true, false},
        {attribute, deformer, true, false}, {geometry, deformer, false, true}, {geometry, map, false, true},
        {geometry, plain, true, false},     {skin, cluster, false, true},      {deformer, cluster, true, false},
        {scene, plain, false, true},        {plain, node, true, false},        {nullptr, node, true, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(m.CanDestroyQmtSrcObject(row.object, row.source, row.recursive, false), row.expected)
            << (row.object ? row.object->GetName() : "null") << " / " << row.source->GetName();
    }

    // An attribute shared by two nodes stays with the other one.
    node->GetRootProperty().ConnectSrcObject(attribute);
    child->GetRootProperty().ConnectSrcObject(attribute);
    EXPECT_FALSE(m.CanDestroyQmtSrcObject(node, attribute, false, false));
}
