#include "api/HStatus.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostTypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

TEST(HostSceneTest, NamesStayUniqueThroughDeletesRenamesAndMoves)
{
    HostScene scene;
    int code = 0;
    auto make = [&](const char* type, const std::shared_ptr<hoxa::HostNode>& parent, const char* name) {
        auto node = scene.createNode(type, parent.get(), name, code);
        EXPECT_TRUE(node) << type << " " << name;
        return node;
    };
    auto t1 = make("transform", nullptr, "");
    auto t2 = make("transform", nullptr, "");
    auto t3 = make("transform", nullptr, "");
    EXPECT_EQ("transform3", t3->name);
    ASSERT_TRUE(scene.deleteNode(t2));
    EXPECT_EQ("transform2", make("transform", nullptr, "")->name) << "a freed number is taken again";
    EXPECT_EQ("box", scene.rename(*t3, "box"));
    EXPECT_EQ("transform3", make("transform", nullptr, "")->name);
    // DAG nodes may share a name under different parents; other nodes may not.
    auto child = make("transform", t1, "transform1");
    EXPECT_EQ("transform1", child->name);
    EXPECT_EQ("transform4", make("skinCluster", nullptr, "transform1")->name);
    EXPECT_EQ(t1, scene.findByName("transform1")) << "the oldest of a name";
    EXPECT_EQ(child, scene.findByName("|transform1|transform1"));
    EXPECT_EQ(child, scene.findByName("transform1|transform1"));
    EXPECT_FALSE(scene.isNameUnique(*t1));
    // Moved beside a node of its name, a node takes the next free number.
    ASSERT_TRUE(scene.reparent(*child, nullptr, nullptr));
    EXPECT_EQ("transform5", child->name);
    EXPECT_TRUE(scene.isNameUnique(*t1));
    EXPECT_EQ(nullptr, scene.findByName("|transform1|transform1"));
    EXPECT_EQ(child, scene.findByName("|transform5"));
}

TEST(HostSceneTest, NamesSetAsGivenAreFound)
{
    HostScene scene;
    int code = 0;
    auto node = scene.createNode("transform", nullptr, "", code);
    scene.setName(*node, "saved");
    EXPECT_EQ(node, scene.findByName("saved"));
    EXPECT_EQ(nullptr, scene.findByName("transform1"));
    EXPECT_EQ("transform1", scene.createNode("transform", nullptr, "", code)->name);
    EXPECT_EQ("saved1", scene.createNode("transform", nullptr, "saved", code)->name);
}

TEST(HostSceneTest, DeepChainsHaveOnePathEach)
{
    HostScene scene;
    int code = 0;
    std::shared_ptr<hoxa::HostNode> last;
    for (int i = 0; i < 3000; ++i) {
        last = scene.createNode("transform", last.get(), "c" + std::to_string(i), code);
        ASSERT_TRUE(last);
    }
    auto paths = scene.allPathsTo(last.get());
    ASSERT_EQ(1u, paths.size());
    EXPECT_EQ(3000u, paths[0].size());
    EXPECT_EQ("c0", paths[0].front()->name);
    EXPECT_EQ(last, scene.findByName("c2998|c2999"));
    // An instance higher up adds a second, shorter path after the first.
    auto top = scene.createNode("transform", nullptr, "top", code);
    ASSERT_TRUE(scene.addInstance(*scene.findByName("c2"), *top));
    paths = scene.allPathsTo(last.get());
    ASSERT_EQ(2u, paths.size());
    EXPECT_EQ(3000u, paths[0].size());
    EXPECT_EQ(2999u, paths[1].size());
    EXPECT_EQ("top", paths[1].front()->name);
}
