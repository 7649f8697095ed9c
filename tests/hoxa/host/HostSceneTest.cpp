#include "api/HStatus.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostTypeRegistry.h"

#include <gtest/gtest.h>

using hoxa::HostScene;

TEST(HostSceneTest, TypeCodesDeriveThroughTheirBases)
{
    auto& registry = hoxa::HostTypeRegistry::instance();
    struct Case {
        int code;
        int base;
        bool derives;
    } cases[] = {{121, 110, true},  {110, 107, true}, {107, 4, true},   {241, 239, true}, {112, 111, true},
                 {344, 342, true},  {342, 340, true}, {670, 340, true}, {307, 300, true}, {308, 302, true},
                 {320, 458, true},  {671, 458, true}, {932, 952, true}, {734, 553, true}, {734, 562, true},
                 {8, 7, true},      {15, 7, true},    {294, 246, true}, {110, 121, false}, {248, 110, false},
                 {279, 248, true},  {870, 307, true}, {553, 562, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.derives, registry.derivesFrom(c.code, c.base)) << c.code << " from " << c.base;
    }
    EXPECT_TRUE(registry.findType("transform"));
    EXPECT_EQ(670, registry.findType("skinCluster")->code());
}

TEST(HostSceneTest, NamespacesNestAndRefuseRemovalWhileUsed)
{
    HostScene scene;
    EXPECT_TRUE(scene.addNamespace("rig"));
    EXPECT_FALSE(scene.addNamespace("rig"));
    EXPECT_TRUE(scene.setCurrentNamespace("rig"));
    EXPECT_TRUE(scene.addNamespace("arm"));
    EXPECT_TRUE(scene.namespaceExists("rig:arm"));
    int code = 0;
    auto node = scene.createNode("transform", nullptr, "hand", code);
    ASSERT_TRUE(node);
    EXPECT_EQ("rig:hand", node->name);
    EXPECT_EQ("rig", node->namespaceName());
    EXPECT_TRUE(scene.setCurrentNamespace(":"));
    EXPECT_FALSE(scene.removeNamespace("rig")) << "still holds a node and a child namespace";
    EXPECT_TRUE(scene.removeNamespace("rig:arm"));
    EXPECT_FALSE(scene.addNamespace("bad name"));
    EXPECT_FALSE(scene.setCurrentNamespace("missing"));
}

TEST(HostSceneTest, CreationRulesForTypesAndParents)
{
    HostScene scene;
    int code = 0;
    EXPECT_FALSE(scene.createNode("shape", nullptr, "", code)) << "abstract";
    EXPECT_EQ(HStatus::kInvalidParameter, code);
    EXPECT_FALSE(scene.createNode("nothing", nullptr, "", code));
    EXPECT_FALSE(scene.createNode("world", nullptr, "", code));
    auto skin = scene.createNode("skinCluster", nullptr, "", code);
    EXPECT_FALSE(scene.createNode("transform", skin.get(), "", code)) << "no DAG child under a DG node";
    auto mesh = scene.createNode("mesh", nullptr, "", code);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(1u, mesh->parents.size());
    EXPECT_EQ("transform1", mesh->parents[0]->name);
    EXPECT_EQ("meshShape1", mesh->name);
    auto t = scene.shared(mesh->parents[0]);
    EXPECT_FALSE(scene.reparent(*mesh, nullptr, nullptr)) << "shapes stay under a transform";
    EXPECT_FALSE(scene.reparent(*t, mesh.get(), nullptr)) << "no cycles";
    EXPECT_TRUE(scene.deleteNode(t));
    EXPECT_FALSE(mesh->alive) << "the only child went with its parent";
    EXPECT_EQ(1u, scene.nodes().size());
}
