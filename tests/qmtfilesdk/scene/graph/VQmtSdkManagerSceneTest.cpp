/*
 * Checks how the SDK manager behaves once the scene classes are present: which source objects may
 * be destroyed along with the object they are connected to, which kinds the typed getters count,
 * which hook table stays installed, and what a second manager sees. The tests create their own
 * managers, but the hook table is shared by the whole process, so the test that swaps it has to
 * put the earlier one back. Class ids are static members of the classes, so different managers
 * have to agree on them.
 */
#include "ObjectTestClasses.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManagerHooks.h"
#include "scene/VQmtSceneClasses.h"
#include "scene/VQmtSceneManagerHooks.h"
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
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

TEST(VQmtSdkManager, DependentSourcesFollowTheDestroyRules)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    VQmtSdkManager& m = *manager;
    // The objects are created unconnected, so the table below tests the rule by object types and
    // the recursive flag alone, without any shared connections getting in the way.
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

    // One question to the manager: may source be destroyed together with object, given the
    // recursive flag. The object may be null, but the source may not, because the failure message
    // dereferences it.
    struct Row
    {
        VQmtObject* object;
        VQmtObject* source;
        bool recursive;
        bool expected;
    };
    // The first two rows differ only in the flag: a child node goes with its parent when recursive
    // is true and stays when it is false. Attributes, constraints and deformers go with a node
    // even without recursion. Rows expecting refusal pass true, so they show that recursion alone
    // does not make an unrelated pair destroyable. A null object is answered with false.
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
    // With this second connection the pair node and attribute, answered with true in the table, is
    // now refused although the flags are the same.
    child->GetRootProperty().ConnectSrcObject(attribute);
    EXPECT_FALSE(m.CanDestroyQmtSrcObject(node, attribute, false, false));
}

// Without the IO the manager lists the scene's kinds, each through its typed
// getter; image converters are left to the IO.
TEST(VQmtSdkManager, TheSceneListsItsOwnKinds)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    VQmtScene* scene = VQmtScene::Create(manager.get(), "scene");
    // The node is created inside the scene and the next three objects directly in the manager, yet
    // all of them have to be counted by the manager's getters.
    VQmtNode* node = VQmtNode::Create(scene, "node");
    VQmtTexture* texture = VQmtTexture::Create(manager.get(), "texture");
    VQmtCluster* cluster = VQmtCluster::Create(manager.get(), "cluster");
    VQmtSurfaceLambert* material = VQmtSurfaceLambert::Create(manager.get(), "material");

    ASSERT_EQ(manager->GetSceneCount(), 1);
    EXPECT_EQ(manager->GetScene(0), scene);
    ASSERT_EQ(manager->GetNodeCount(), 2); // the scene's root node too
    // Index 0 belongs to the root node that came with the scene, so the node made here is second.
    EXPECT_EQ(manager->GetNode(1), node);
    ASSERT_EQ(manager->GetTextureCount(), 1);
    EXPECT_EQ(manager->GetTexture(0), texture);
    ASSERT_EQ(manager->GetClusterCount(), 1);
    EXPECT_EQ(manager->GetCluster(0), cluster);
    ASSERT_EQ(manager->GetSurfaceMaterialCount(), 1);
    EXPECT_EQ(manager->GetSurfaceMaterial(0), material);
    EXPECT_EQ(manager->GetImageConverterCount(), 0);
    // Tables are compared by address, so this holds only for the scene's own table and not for an
    // equal copy.
    EXPECT_EQ(VQmtSdkManager_GetHooks(), &VQmtSceneManagerHooks::Get());
}

// Installing the scene keeps a table already installed (a layer above
// extends the scene's), and puts the scene's in when there is none.
TEST(VQmtSdkManager, InstallingTheSceneKeepsAnInstalledTable)
{
    // Kept for the last line, which restores the state that other tests in this process start
    // from.
    const VQmtSdkManagerHooks* const installed = VQmtSdkManager_GetHooks();
    // A copy has the same contents but a different address, which is how the checks below tell the
    // two tables apart. It is a local, so it must no longer be installed when the test returns.
    const VQmtSdkManagerHooks extended = VQmtSceneManagerHooks::Get();
    VQmtSdkManager_InstallHooks(&extended);
    EXPECT_TRUE(VQmtSceneClasses_Install());
    EXPECT_EQ(VQmtSdkManager_GetHooks(), &extended);

    // Clearing the table also drops the pointer to the local copy and sets up the second case,
    // where the install call has to supply the scene's table.
    VQmtSdkManager_InstallHooks(nullptr);
    EXPECT_TRUE(VQmtSceneClasses_Install());
    EXPECT_EQ(VQmtSdkManager_GetHooks(), &VQmtSceneManagerHooks::Get());
    // The checks above are EXPECT, not ASSERT, so a failing one does not skip this restore.
    VQmtSdkManager_InstallHooks(installed);
}

// A second manager finds the classes by their file type names as the first
// does: it reads scene files as well.
TEST(VQmtSdkManager, ASecondManagerSharesClassesAndTheFileIndex)
{
    ManagerPtr first(VQmtSdkManager::Create());
    // Taken before the second manager exists, so classes registered twice would show up as a
    // larger count there.
    const int count = first->GetQmtClassCount();
    ManagerPtr second(VQmtSdkManager::Create());
    EXPECT_EQ(second->GetQmtClassCount(), count);
    EXPECT_EQ(second->FindClass("VQmtNode"), VQmtNode::ClassId);
    EXPECT_EQ(second->FindQmtFileClass("Model", ""), VQmtNode::ClassId);
    // The first manager is asked after the second was created, to show that the newcomer did not
    // disturb the lookup.
    EXPECT_EQ(first->FindQmtFileClass("Model", ""), VQmtNode::ClassId);
    EXPECT_GT(second->GetQmtDataTypeCount(), 0);
}
