/*
 * Exercises HostScene and the type registry it creates nodes from: type derivation, namespaces,
 * node names, DAG parents and paths, set members, connections and stored values. Most tests build
 * a small scene of their own, change it through the scene's methods and compare what the scene
 * then answers with values worked out by hand; the connection tests compare it with a plain list
 * kept beside it. The tests hold nodes by shared pointer, so a deleted node can still be looked
 * at. The registry is shared through instance(), so types and codes declared by one test are not
 * confined to that test's scene.
 */
#include "api/HStatus.h"
#include "host/HostAttribute.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostTypeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using hoxa::HostScene;

TEST(HostSceneTest, TypeCodesDeriveThroughTheirBases)
{
    auto& registry = hoxa::HostTypeRegistry::instance();
    // The pairs cover chains (121 from 110, 110 from 107, 107 from 4), the reverse of a true pair
    // (110 from 121 is false), and a code with two bases: 734 derives from both 553 and 562,
    // although 553 does not derive from 562.
    struct Case
    {
        int code;
        int base;
        bool derives;
    } cases[] = {{121, 110, true}, {110, 107, true}, {107, 4, true},   {241, 239, true},  {112, 111, true},
                 {344, 342, true}, {342, 340, true}, {670, 340, true}, {307, 300, true},  {308, 302, true},
                 {320, 458, true}, {671, 458, true}, {932, 952, true}, {734, 553, true},  {734, 562, true},
                 {8, 7, true},     {15, 7, true},    {294, 246, true}, {110, 121, false}, {248, 110, false},
                 {279, 248, true}, {870, 307, true}, {553, 562, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.derives, registry.derivesFrom(c.code, c.base)) << c.code << " from " << c.base;
    }
    EXPECT_TRUE(registry.findType("transform"));
    EXPECT_EQ(670, registry.findType("skinCluster")->code());
}

TEST(HostSceneTest, TypeAnswersFollowBasesDeclaredAfterTheyWereAsked)
{
    // Codes of no built-in type, asked before and after each declaration:
    // an answer kept from before must not outlive a change of the bases.
    auto& registry = hoxa::HostTypeRegistry::instance();
    // Nothing here takes the declarations back, so codes 9100 to 9103 should not be reused by
    // other tests that expect them undeclared.
    EXPECT_FALSE(registry.derivesFrom(9101, 9100));
    EXPECT_FALSE(registry.derivesFrom(9102, 9100));
    registry.declareCode(9101, "probeMiddle", {9100});
    EXPECT_TRUE(registry.derivesFrom(9101, 9100));
    EXPECT_FALSE(registry.derivesFrom(9102, 9100));
    // 9102 names 9101 as its base and reaches 9100 through it. Both of the next two answers must
    // hold, although 9102 from 9100 was answered false twice before.
    registry.declareCode(9102, "probeLeaf", {9101});
    EXPECT_TRUE(registry.derivesFrom(9102, 9100));
    EXPECT_TRUE(registry.derivesFrom(9102, 9101));
    EXPECT_FALSE(registry.derivesFrom(9100, 9102));
    // A node type registered later with a base gives its code that base.
    std::string error;
    // The base is given by name here, not by code, and the derivation must still be answered by
    // code.
    ASSERT_NE(registry.registerNodeType("probeTransform", 9103, "transform", true, false, "", &error), nullptr)
        << error;
    EXPECT_TRUE(registry.derivesFrom(9103, registry.findType("transform")->code()));
}

TEST(HostSceneTest, NamespacesNestAndRefuseRemovalWhileUsed)
{
    HostScene scene;
    EXPECT_TRUE(scene.addNamespace("rig"));
    EXPECT_FALSE(scene.addNamespace("rig"));
    EXPECT_TRUE(scene.setCurrentNamespace("rig"));
    // The name is taken relative to the current namespace, so "arm" becomes "rig:arm".
    EXPECT_TRUE(scene.addNamespace("arm"));
    EXPECT_TRUE(scene.namespaceExists("rig:arm"));
    int code = 0;
    auto node = scene.createNode("transform", nullptr, "hand", code);
    ASSERT_TRUE(node);
    EXPECT_EQ("rig:hand", node->name);
    EXPECT_EQ("rig", node->namespaceName());
    // ":" is the root namespace. The removals below give their names in full from there.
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
    // A skinCluster lives outside the DAG, so it can be nobody's parent there.
    auto skin = scene.createNode("skinCluster", nullptr, "", code);
    EXPECT_FALSE(scene.createNode("transform", skin.get(), "", code)) << "no DAG child under a DG node";
    // A shape made without a parent gets a transform made for it; the new mesh then has one
    // parent, "transform1".
    auto mesh = scene.createNode("mesh", nullptr, "", code);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(1u, mesh->parents.size());
    EXPECT_EQ("transform1", mesh->parents[0]->name);
    EXPECT_EQ("meshShape1", mesh->name);
    // parents holds plain pointers, while deleteNode takes a shared one; shared() gives the owning
    // pointer for a node of the scene.
    auto t = scene.shared(mesh->parents[0]);
    EXPECT_FALSE(scene.reparent(*mesh, nullptr, nullptr)) << "shapes stay under a transform";
    EXPECT_FALSE(scene.reparent(*t, mesh.get(), nullptr)) << "no cycles";
    EXPECT_TRUE(scene.deleteNode(t));
    // The test's own shared pointer keeps the mesh object in memory, so alive can be read after
    // the scene has dropped the node.
    EXPECT_FALSE(mesh->alive) << "the only child went with its parent";
    // What is left is the skinCluster. The refused calls above added nothing, and the world is not
    // counted among the nodes.
    EXPECT_EQ(1u, scene.nodes().size());
}

// A node made in the scene, which must succeed.
static std::shared_ptr<hoxa::HostNode> MakeNamed(HostScene& scene, const char* type,
                                                 const std::shared_ptr<hoxa::HostNode>& parent, const char* name)
{
    int code = 0;
    auto node = scene.createNode(type, parent.get(), name, code);
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function with a
    // result cannot do.
    EXPECT_TRUE(node) << type << " " << name;
    return node;
}

TEST(HostSceneTest, NamesStayUniqueThroughDeletesRenamesAndMoves)
{
    HostScene scene;
    auto make = [&](const char* type, const std::shared_ptr<hoxa::HostNode>& parent, const char* name) {
        return MakeNamed(scene, type, parent, name);
    };
    // An empty name asks for one built from the type and the lowest free number: transform1,
    // transform2, transform3.
    auto t1 = make("transform", nullptr, "");
    auto t2 = make("transform", nullptr, "");
    auto t3 = make("transform", nullptr, "");
    EXPECT_EQ("transform3", t3->name);
    // The test still holds t2, so the name comes free because of the delete, not because the
    // object is destroyed.
    ASSERT_TRUE(scene.deleteNode(t2));
    EXPECT_EQ("transform2", make("transform", nullptr, "")->name) << "a freed number is taken again";
    // rename returns the name the node really got. It also frees "transform3", which the next
    // transform takes.
    EXPECT_EQ("box", scene.rename(*t3, "box"));
    EXPECT_EQ("transform3", make("transform", nullptr, "")->name);
    // DAG nodes may share a name under different parents; other nodes may not.
    auto child = make("transform", t1, "transform1");
    EXPECT_EQ("transform1", child->name);
    // A node outside the DAG needs a name no other node has. transform1 to transform3 are in use,
    // so the request for "transform1" ends as transform4.
    EXPECT_EQ("transform4", make("skinCluster", nullptr, "transform1")->name);
    EXPECT_EQ(t1, scene.findByName("transform1")) << "the oldest of a name";
    // A leading bar starts the path at the top of the DAG; without one, as in the next check, the
    // path may match from any level.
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

// A numbered name that comes free is taken again by the next node of its
// stem that may take it: a name outside the DAG frees it everywhere, a DAG
// name under its own parents only; counts elsewhere carry on.
TEST(HostSceneTest, FreedNumbersAreTakenAgainWhereTheyCameFree)
{
    HostScene scene;
    auto make = [&](const char* type, const std::shared_ptr<hoxa::HostNode>& parent, const char* name) {
        return MakeNamed(scene, type, parent, name);
    };
    // The nodes made so far are transform1 (a) and transform2 at the top; the skinCluster then
    // takes transform3 for the whole scene.
    auto a = make("transform", nullptr, "");
    make("transform", nullptr, "");
    auto skin = make("skinCluster", nullptr, "transform3");
    EXPECT_EQ("transform4", make("transform", nullptr, "")->name) << "a name outside the DAG is taken for all";
    // Below a the count starts afresh, so this node is a second "transform1", beside no other of
    // that name.
    auto under = make("transform", a, "");
    EXPECT_EQ("transform2", make("transform", a, "")->name) << "under another parent the count is its own";
    // Frees "transform3" everywhere. The next node at the top takes it, and the one after that
    // gets 5, since 4 is in use.
    EXPECT_EQ("skin", scene.rename(*skin, "skin"));
    EXPECT_EQ("transform3", make("transform", nullptr, "")->name);
    EXPECT_EQ("transform5", make("transform", nullptr, "")->name);
    // Frees "transform1" below a only. At the top that name still belongs to a, so the next node
    // there becomes transform6, while the next one below a takes the 1.
    EXPECT_EQ("moved", scene.rename(*under, "moved"));
    EXPECT_EQ("transform6", make("transform", nullptr, "")->name) << "freed under another parent";
    EXPECT_EQ("transform1", make("transform", a, "")->name);
    // Deleting a takes its children along and frees "transform1" at the top. 2 to 6 remain in use
    // there, so the node after the next one becomes transform7.
    ASSERT_TRUE(scene.deleteNode(a));
    EXPECT_EQ("transform1", make("transform", nullptr, "")->name) << "a deleted node frees its name";
    EXPECT_EQ("transform7", make("transform", nullptr, "")->name);
}

TEST(HostSceneTest, NamesSetAsGivenAreFound)
{
    HostScene scene;
    int code = 0;
    auto node = scene.createNode("transform", nullptr, "", code);
    // setName has to keep the lookup by name in step: the old name must stop finding the node and
    // come free for the next transform.
    scene.setName(*node, "saved");
    EXPECT_EQ(node, scene.findByName("saved"));
    EXPECT_EQ(nullptr, scene.findByName("transform1"));
    EXPECT_EQ("transform1", scene.createNode("transform", nullptr, "", code)->name);
    // The name asked for is in use and ends in no number, so counting starts with a 1 appended.
    EXPECT_EQ("saved1", scene.createNode("transform", nullptr, "saved", code)->name);
}

TEST(HostSceneTest, DeepChainsHaveOnePathEach)
{
    HostScene scene;
    int code = 0;
    std::shared_ptr<hoxa::HostNode> last;
    // The first pass has no last node, so c0 goes to the top; each later node goes under the one
    // before it. The chain must fit within kMaxDagDepth, or createNode refuses.
    for (int i = 0; i < 3000; ++i) {
        last = scene.createNode("transform", last.get(), "c" + std::to_string(i), code);
        ASSERT_TRUE(last);
    }
    auto paths = scene.allPathsTo(last.get());
    ASSERT_EQ(1u, paths.size());
    // A path runs from the top node down to the node asked for and leaves the world out: 3000
    // nodes, c0 first.
    EXPECT_EQ(3000u, paths[0].size());
    EXPECT_EQ("c0", paths[0].front()->name);
    EXPECT_EQ(last, scene.findByName("c2998|c2999"));
    // An instance higher up adds a second, shorter path after the first.
    auto top = scene.createNode("transform", nullptr, "top", code);
    // c2 now hangs under c1 and under top. The new path replaces c0 and c1 by top: 1 + 2998 nodes
    // (c2 to c2999) make 2999.
    ASSERT_TRUE(scene.addInstance(*scene.findByName("c2"), *top));
    paths = scene.allPathsTo(last.get());
    ASSERT_EQ(2u, paths.size());
    EXPECT_EQ(3000u, paths[0].size());
    EXPECT_EQ(2999u, paths[1].size());
    EXPECT_EQ("top", paths[1].front()->name);
}

// A chain as deep as a path holds has a path to its deepest node; no node
// goes below that, neither made there, moved there nor instanced there (it
// would have no path), while a node that still fits is moved.
TEST(HostSceneTest, NoNodeGoesDeeperThanAPathHolds)
{
    HostScene scene;
    int code = 0;
    std::vector<std::shared_ptr<hoxa::HostNode>> chain;
    for (int i = 0; i < HostScene::kMaxDagDepth; ++i) {
        chain.push_back(scene.createNode("transform", i > 0 ? chain.back().get() : nullptr, "", code));
        ASSERT_TRUE(chain.back());
    }
    // Counting stops at 2, which is enough to tell a single path from several.
    ASSERT_EQ(1u, scene.pathCount(chain.back().get(), 2));
    EXPECT_EQ(static_cast<size_t>(HostScene::kMaxDagDepth), scene.allPathsTo(chain.back().get(), 1).at(0).size());
    // A node at the top has depth 1, so a chain of kMaxDagDepth nodes ends exactly at the limit.
    EXPECT_EQ(HostScene::kMaxDagDepth, scene.dagDepth(*chain.back()));

    // Counted before the refused calls, to show that a refusal leaves no half-made node in the
    // scene.
    const size_t nodes = scene.nodes().size();
    for (const char* type : {"transform", "mesh"}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(scene.createNode(type, chain.back().get(), "", code));
        EXPECT_EQ(HStatus::kInvalidParameter, code);
    }
    EXPECT_EQ(nodes, scene.nodes().size());

    // A node with a child fits below the second deepest only as a leaf.
    auto pair = scene.createNode("transform", nullptr, "pair", code);
    auto below = scene.createNode("transform", pair.get(), "below", code);
    auto leaf = scene.createNode("transform", nullptr, "leaf", code);
    ASSERT_TRUE(pair && below && leaf);
    // This node sits at kMaxDagDepth - 1, which leaves one level below it. pair would fit there,
    // but its child would land at kMaxDagDepth + 1, so a move has to measure the whole subtree,
    // not just the node moved.
    hoxa::HostNode* secondDeepest = chain[chain.size() - 2].get();
    EXPECT_FALSE(scene.reparent(*pair, secondDeepest, nullptr));
    EXPECT_FALSE(scene.addInstance(*pair, *secondDeepest));
    EXPECT_FALSE(scene.reparent(*leaf, chain.back().get(), nullptr));
    EXPECT_FALSE(scene.addInstance(*leaf, *chain.back()));
    // A refused move or instance must leave the parents as they were: pair still has the world as
    // its one parent.
    EXPECT_EQ(scene.world().get(), pair->parents.at(0));
    EXPECT_EQ(1u, pair->parents.size());
    // The leaf alone lands exactly on the limit, which is allowed.
    ASSERT_TRUE(scene.reparent(*leaf, secondDeepest, nullptr));
    EXPECT_EQ(1u, scene.pathCount(leaf.get(), 2));
    // The chain's top moved under a node of its own: one level too many.
    auto over = scene.createNode("transform", nullptr, "over", code);
    // The top node would go to depth 2 and the deepest one to kMaxDagDepth + 1.
    EXPECT_FALSE(scene.reparent(*chain.front(), over.get(), nullptr));
    EXPECT_EQ(scene.world().get(), chain.front()->parents.at(0));
}

TEST(HostSceneTest, PathsCountedOrCutShortAgreeWithTheWholeList)
{
    // a and b at the top; c under both; d under c and under b: d has
    // three paths, c two, a one; the world one (the empty path).
    HostScene scene;
    int code = 0;
    auto a = scene.createNode("transform", nullptr, "a", code);
    auto b = scene.createNode("transform", nullptr, "b", code);
    auto c = scene.createNode("transform", a.get(), "c", code);
    auto d = scene.createNode("transform", c.get(), "d", code);
    ASSERT_TRUE(a && b && c && d);
    // With c under a and b, d is reached as a|c|d and b|c|d; the next instance adds b|d, the third
    // path.
    ASSERT_TRUE(scene.addInstance(*c, *b));
    ASSERT_TRUE(scene.addInstance(*d, *b));
    // A deleted node has no path at all, unlike a null node, which counts as the world with its
    // one empty path.
    auto dead = scene.createNode("transform", nullptr, "dead", code);
    ASSERT_TRUE(scene.deleteNode(dead));
    // Below one parent each: g under f under a (one path); h under c, one
    // parent over a node of two paths (two).
    auto f = scene.createNode("transform", a.get(), "f", code);
    auto g = scene.createNode("transform", f.get(), "g", code);
    auto h = scene.createNode("transform", c.get(), "h", code);
    ASSERT_TRUE(f && g && h);

    struct Case
    {
        hoxa::HostNode* node;
        size_t paths;
    };
    for (const Case& e : {Case{d.get(), 3}, Case{c.get(), 2}, Case{a.get(), 1}, Case{scene.world().get(), 1},
                          Case{nullptr, 1}, Case{dead.get(), 0}, Case{g.get(), 1}, Case{h.get(), 2}}) {
        const auto all = scene.allPathsTo(e.node);
        ASSERT_EQ(all.size(), e.paths);
        EXPECT_EQ(scene.pathCount(e.node), e.paths);
        // Runs from 0 to one past the real count: for d the limits 0, 1, 2, 3, 4 must give 0, 1,
        // 2, 3, 3 paths.
        for (size_t most = 0; most <= e.paths + 1; ++most) {
            const size_t expected = std::min(most, e.paths);
            EXPECT_EQ(scene.pathCount(e.node, most), expected) << most;
            const auto first = scene.allPathsTo(e.node, most);
            ASSERT_EQ(first.size(), expected) << most;
            // A shortened list must be the beginning of the whole one, so the order of the paths
            // may not depend on the limit.
            EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin())) << most;
        }
    }
}

// A selection takes a node's path without walking it; whatever the DAG
// does afterwards, the path reads as the node had it when taken.
TEST(HostSceneTest, TakenPathsReadAsTheyWereWhenTaken)
{
    using Node = std::shared_ptr<hoxa::HostNode>;
    struct Case
    {
        const char* change;
        std::function<void(HostScene&, const Node& a, const Node& b, const Node& c, const Node& top)> apply;
    };
    const Case cases[] = {
        {"nothing", [](HostScene&, const Node&, const Node&, const Node&, const Node&) {}},
        {"leaf moved", [](HostScene& s, const Node&, const Node&, const Node& c,
                          const Node& top) { EXPECT_TRUE(s.reparent(*c, top.get(), nullptr)); }},
        {"ancestor moved", [](HostScene& s, const Node&, const Node& b, const Node&,
                              const Node& top) { EXPECT_TRUE(s.reparent(*b, top.get(), nullptr)); }},
        {"ancestor instanced", [](HostScene& s, const Node&, const Node& b, const Node&,
                                  const Node& top) { EXPECT_TRUE(s.addInstance(*b, *top)); }},
        {"leaf deleted",
         [](HostScene& s, const Node&, const Node&, const Node& c, const Node&) { EXPECT_TRUE(s.deleteNode(c)); }},
        {"top deleted",
         [](HostScene& s, const Node& a, const Node&, const Node&, const Node&) { EXPECT_TRUE(s.deleteNode(a)); }},
        {"scene cleared", [](HostScene& s, const Node&, const Node&, const Node&, const Node&) { s.clear(); }},
    };
    for (const Case& c : cases) {
        // Each change gets a new scene, since deletes and clear() would spoil it for the next
        // case.
        HostScene scene;
        int code = 0;
        Node a = scene.createNode("transform", nullptr, "a", code);
        Node b = scene.createNode("transform", a.get(), "b", code);
        Node leaf = scene.createNode("transform", b.get(), "c", code);
        Node top = scene.createNode("transform", nullptr, "top", code);
        ASSERT_TRUE(a && b && leaf && top);
        // These shared pointers keep the nodes in memory through the deletes and the clear, so the
        // comparison below has real nodes to compare.
        const std::vector<Node> expected{a, b, leaf};
        hoxa::HostMemberPath taken = hoxa::HostMemberPath::taken(scene, leaf);
        // Copied before the change, so the copy too has to keep the old path, separately from the
        // one it came from.
        hoxa::HostMemberPath copy = taken;
        // back() is the one thing asked before the change. The whole path is first compared after
        // it, so the change meets a path that this test has not yet read out.
        EXPECT_EQ(leaf, taken.back()) << c.change;
        c.apply(scene, a, b, leaf, top);
        EXPECT_TRUE(taken == expected) << c.change;
        EXPECT_TRUE(copy == expected) << c.change;
        EXPECT_EQ(3u, copy.size()) << c.change;
    }
}

// Nodes deleted one after another, some read back in between: what is left
// keeps its order, and no list still names a deleted node.
TEST(HostSceneTest, DeletedNodesLeaveEveryList)
{
    HostScene scene;
    int code = 0;
    std::vector<std::shared_ptr<hoxa::HostNode>> t;
    for (int i = 0; i < 10; ++i) {
        t.push_back(scene.createNode("transform", nullptr, "t" + std::to_string(i), code));
        ASSERT_TRUE(t.back());
    }
    auto set = scene.createNode("objectSet", nullptr, "set", code);
    ASSERT_TRUE(set);
    // A node that is no set holds members as a saved scene may give them.
    auto holder = scene.createNode("transform", nullptr, "holder", code);
    // Called before members are added to the transform. The deletes below must then clean its list
    // just as they clean the real set's.
    scene.watchMembers(*holder);
    for (int i = 0; i < 10; ++i) {
        hoxa::HostNode::SetMember member;
        member.path = {t[static_cast<size_t>(i)]};
        set->members.add(member);
        holder->members.add(member);
        // The last node has no successor, so ten nodes get nine connections, from translateX of
        // each to translateY of the next.
        if (i + 1 < 10) {
            hoxa::HostPlugAddress source;
            hoxa::HostPlugAddress destination;
            ASSERT_TRUE(hoxa::HostPlugAddress::parse(t[static_cast<size_t>(i)], "translateX", source));
            ASSERT_TRUE(hoxa::HostPlugAddress::parse(t[static_cast<size_t>(i) + 1], "translateY", destination));
            ASSERT_EQ(HStatus::kSuccess, scene.connect(source, destination));
        }
    }
    auto names = [](const auto& nodes) {
        std::string out;
        for (const hoxa::HostNode* n : nodes) {
            out += n->name + " ";
        }
        return out;
    };
    // Turns the shared pointers of nodes() into plain ones, the form world()->children already
    // has, so that names() serves both.
    auto live = [&] {
        std::vector<hoxa::HostNode*> out;
        for (const auto& n : scene.nodes()) {
            out.push_back(n.get());
        }
        return names(out);
    };
    // Oldest first, the newest, then one in the middle after a read.
    for (int i : {0, 2, 9}) {
        ASSERT_TRUE(scene.deleteNode(t[static_cast<size_t>(i)]));
    }
    EXPECT_EQ("t1 t3 t4 t5 t6 t7 t8 set holder ", live());
    // live() has just read the list, so this delete comes after a read, while the three above ran
    // with none between them.
    ASSERT_TRUE(scene.deleteNode(t[5]));
    EXPECT_EQ("t1 t3 t4 t6 t7 t8 set holder ", live());
    EXPECT_EQ("t1 t3 t4 t6 t7 t8 holder ", names(scene.world()->children)) << "a set is no DAG node";
    // Left: the connections t3 -> t4 and t6 -> t7 -> t8.
    EXPECT_EQ(3u, scene.connections().size());
    for (const auto& connection : scene.connections()) {
        EXPECT_TRUE(connection.source.node()->alive && connection.destination.node()->alive);
    }
    for (const auto* owner : {set.get(), holder.get()}) {
        std::vector<hoxa::HostNode*> members;
        for (const auto& m : owner->members) {
            // A member is a path, here of one node; the node it stands for is the last one.
            members.push_back(m.path.back().get());
        }
        EXPECT_EQ("t1 t3 t4 t6 t7 t8 ", names(members)) << owner->name;
    }
}

// Connections are found from either end, by the plug itself, by a plug
// above it (a compound, an array) or by the node, and leave every one of
// those lists when disconnected or when a node at one end goes.
TEST(HostSceneTest, ConnectionsAreFoundFromEitherEnd)
{
    HostScene scene;
    int code = 0;
    auto a = scene.createNode("transform", nullptr, "a", code);
    auto b = scene.createNode("transform", nullptr, "b", code);
    auto set = scene.createNode("objectSet", nullptr, "set", code);
    ASSERT_TRUE(a && b && set);
    auto plug = [](const std::shared_ptr<hoxa::HostNode>& node, const std::string& text) {
        hoxa::HostPlugAddress out;
        EXPECT_TRUE(hoxa::HostPlugAddress::parse(node, text, out)) << text;
        return out;
    };
    // key() spells the plug from its outermost compound down, so translateX reads as
    // "translate.translateX". Each entry ends in a blank, and no plugs give an empty string.
    auto keys = [](const std::vector<hoxa::HostPlugAddress>& plugs) {
        std::string out;
        for (const auto& p : plugs) {
            out += p.node()->name + "." + p.key() + " ";
        }
        return out;
    };
    ASSERT_EQ(HStatus::kSuccess, scene.connect(plug(a, "translateX"), plug(b, "translateY")));
    ASSERT_EQ(HStatus::kSuccess, scene.connect(plug(a, "translateX"), plug(b, "rotateZ")));
    // The two array elements are 3 and 7, so the lookups below can ask for indices between them
    // that have no connection.
    ASSERT_EQ(HStatus::kSuccess, scene.connect(plug(a, "message"), plug(set, "dagSetMembers[3]")));
    ASSERT_EQ(HStatus::kSuccess, scene.connect(plug(b, "message"), plug(set, "dagSetMembers[7]")));
    // translateY already has a source, and a destination takes one. It is freed by the disconnect
    // further down, after which the same call succeeds.
    EXPECT_EQ(HStatus::kFailure, scene.connect(plug(b, "translateZ"), plug(b, "translateY"))) << "one source";

    EXPECT_EQ("a.translate.translateX ", keys(scene.sourcesOf(plug(b, "translateY"))));
    EXPECT_EQ("", keys(scene.sourcesOf(plug(b, "translate")))) << "the compound itself has no source";
    EXPECT_EQ("b.translate.translateY b.rotate.rotateZ ", keys(scene.destinationsOf(plug(a, "translateX"))));
    EXPECT_EQ("b.message ", keys(scene.sourcesOf(plug(set, "dagSetMembers[7]"))));
    EXPECT_EQ("", keys(scene.sourcesOf(plug(set, "dagSetMembers[5]"))));
    // A plug counts as connected when it, or a plug below it, is at either end: b.translate
    // through translateY, the whole dagSetMembers array through its elements, and a.message as a
    // source. The siblings translateZ and dagSetMembers[4] must not count.
    struct Case
    {
        std::shared_ptr<hoxa::HostNode> node;
        const char* plug;
        bool connected;
    } cases[] = {{b, "translate", true},
                 {b, "translateY", true},
                 {b, "translateZ", false},
                 {b, "scale", false},
                 {set, "dagSetMembers", true},
                 {set, "dagSetMembers[3]", true},
                 {set, "dagSetMembers[4]", false},
                 {set, "dnSetMembers", false},
                 {a, "message", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.connected, scene.hasConnectionAtOrBelow(plug(c.node, c.plug))) << c.node->name << "." << c.plug;
    }
    // For a: translateX twice and message once. For b: translateY and rotateZ as destinations and
    // message as a source.
    EXPECT_EQ(3u, scene.connectionsOf(*a).size());
    EXPECT_EQ(3u, scene.connectionsOf(*b).size());

    // Both nodes have connections, but not this pair, so nothing may be removed.
    EXPECT_EQ(HStatus::kNotFound, scene.disconnect(plug(a, "translateX"), plug(b, "translateZ")));
    EXPECT_EQ(HStatus::kSuccess, scene.disconnect(plug(a, "translateX"), plug(b, "translateY")));
    EXPECT_EQ("", keys(scene.sourcesOf(plug(b, "translateY"))));
    // translateY was the one connected plug below translate; the connection to rotateZ is not
    // below it and stays.
    EXPECT_FALSE(scene.hasConnectionAtOrBelow(plug(b, "translate")));
    EXPECT_EQ(HStatus::kSuccess, scene.connect(plug(b, "translateZ"), plug(b, "translateY"))) << "free again";

    ASSERT_TRUE(scene.deleteNode(a));
    // Left are b.message to dagSetMembers[7] and b.translateZ to b.translateY. The ones to rotateZ
    // and to dagSetMembers[3] started at a and went with it.
    EXPECT_EQ(2u, scene.connections().size());
    EXPECT_EQ("b.translate.translateZ ", keys(scene.sourcesOf(plug(b, "translateY"))));
    EXPECT_FALSE(scene.hasConnectionAtOrBelow(plug(b, "rotate")));
    EXPECT_FALSE(scene.hasConnectionAtOrBelow(plug(set, "dagSetMembers[3]")));
    EXPECT_TRUE(scene.hasConnectionAtOrBelow(plug(set, "dagSetMembers")));
    EXPECT_TRUE(scene.connectionsOf(*a).empty());
    // The list of every connection keeps the order they were made in.
    ASSERT_EQ(2u, scene.connections().size());
    EXPECT_EQ(set, scene.connections()[0].destination.node());
    EXPECT_EQ("translateY", scene.connections()[1].destination.attribute()->name);
}

// A long run of connects, disconnects, restores (as undo puts a connection
// back) and deletes on five nodes of the type, checked after every step
// against a plain list of the connections kept beside the scene: every way
// of finding them lists the same ones in the same order, ends on one node
// included.
static void FollowAPlainListThroughChanges(const char* type, const std::vector<const char*>& plugTexts)
{
    HostScene scene;
    int code = 0;
    std::vector<std::shared_ptr<hoxa::HostNode>> nodes;
    for (int i = 0; i < 5; ++i) {
        nodes.push_back(scene.createNode(type, nullptr, "s" + std::to_string(i), code));
        ASSERT_TRUE(nodes.back());
    }
    // Every text on every node, also the plugs of nodes deleted later on, so the steps below try
    // dead nodes as well.
    std::vector<hoxa::HostPlugAddress> plugs;
    for (const auto& node : nodes) {
        for (const char* text : plugTexts) {
            hoxa::HostPlugAddress p;
            ASSERT_TRUE(hoxa::HostPlugAddress::parse(node, text, p)) << text;
            plugs.push_back(p);
        }
    }
    // The expected connections, oldest first. It has to be changed in the same way as the scene at
    // each step, order included.
    std::vector<HostScene::Connection> model;
    auto same = [](const HostScene::Connection& x, const HostScene::Connection& y) {
        return x.source == y.source && x.destination == y.destination;
    };
    // A failed ASSERT in this lambda leaves the lambda alone, so the loop over the steps asks
    // HasFatalFailure to stop the run.
    auto check = [&](int step) {
        ASSERT_EQ(model.size(), scene.connections().size()) << "step " << step;
        for (size_t i = 0; i < model.size(); ++i) {
            EXPECT_TRUE(same(model[i], scene.connections()[i])) << "step " << step << " connection " << i;
        }
        for (const auto& node : nodes) {
            std::vector<HostScene::Connection> mine;
            for (const auto& c : model) {
                // One test for both ends, so a connection from a node to itself is expected once
                // in the node's list, not twice.
                if (c.source.node() == node || c.destination.node() == node) {
                    mine.push_back(c);
                }
            }
            const auto found = scene.connectionsOf(*node);
            ASSERT_EQ(mine.size(), found.size()) << "step " << step << " " << node->name;
            for (size_t i = 0; i < mine.size(); ++i) {
                EXPECT_TRUE(same(mine[i], found[i])) << "step " << step << " " << node->name << " " << i;
            }
        }
        for (const auto& p : plugs) {
            std::vector<hoxa::HostPlugAddress> sources, destinations;
            bool below = false;
            for (const auto& c : model) {
                if (c.destination == p) {
                    sources.push_back(c.source);
                }
                if (c.source == p) {
                    destinations.push_back(c.destination);
                }
                // Expected true when either end of some connection is p itself or lies below it.
                below = below || p.contains(c.source) || p.contains(c.destination);
            }
            EXPECT_EQ(sources, scene.sourcesOf(p)) << "step " << step << " " << p.node()->name << "." << p.key();
            EXPECT_EQ(destinations, scene.destinationsOf(p)) << "step " << step << " " << p.node()->name << "." << p.key();
            EXPECT_EQ(below, scene.hasConnectionAtOrBelow(p)) << "step " << step << " " << p.node()->name << "." << p.key();
        }
    };
    // A fixed start gives the same steps in each run, so a step number in a failure message can be
    // reached again.
    std::uint32_t random = 12345;
    auto next = [&random](size_t n) {
        random = random * 1664525u + 1013904223u;
        // The multiplication wraps at 32 bits, as unsigned arithmetic does. The low bits of such a
        // generator repeat after short periods, so they are shifted out before the remainder is
        // taken.
        return static_cast<size_t>((random >> 8) % n);
    };
    for (int step = 0; step < 400 && !::testing::Test::HasFatalFailure(); ++step) {
        // Of ten values, 0 to 4 connect, 5 and 6 disconnect, 7 disconnects and restores, and 9 may
        // delete a node. 8, or a disconnect with no connection left, changes nothing and just
        // checks again.
        const size_t action = next(10);
        if (action < 5) {
            const auto& source = plugs[next(plugs.size())];
            const auto& destination = plugs[next(plugs.size())];
            bool taken = false;
            for (const auto& c : model) {
                taken = taken || c.destination == destination;
            }
            // What the list can tell: the destination is free, the two plugs differ and both nodes
            // are alive.
            const bool allowed = !taken && source != destination && source.node()->alive && destination.node()->alive;
            const int status = scene.connect(source, destination);
            if (status == HStatus::kSuccess) {
                ASSERT_TRUE(allowed) << "step " << step;
                model.push_back({source, destination});
            } else {
                // The scene may also refuse a pair for reasons the list does not know, but then
                // with kInvalidParameter; any other refusal of an allowed pair is a failure.
                ASSERT_TRUE(!allowed || status == HStatus::kInvalidParameter) << "step " << step;
            }
        } else if (action < 8 && !model.empty()) {
            const size_t which = next(model.size());
            // A copy, because the entry is erased from the list below and restoreConnection still
            // needs it.
            const HostScene::Connection c = model[which];
            ASSERT_EQ(HStatus::kSuccess, scene.disconnect(c.source, c.destination)) << "step " << step;
            EXPECT_EQ(HStatus::kNotFound, scene.disconnect(c.source, c.destination)) << "step " << step;
            model.erase(model.begin() + static_cast<long>(which));
            if (action == 7) {
                // Undone: the connection comes back as the newest.
                scene.restoreConnection(c);
                model.push_back(c);
            }
        } else if (action == 9 && next(20) == 0) {
            const auto& node = nodes[next(nodes.size())];
            // The node drawn may have been deleted at an earlier step; it stays in nodes and its
            // plugs in plugs.
            if (node->alive) {
                ASSERT_TRUE(scene.deleteNode(node));
                model.erase(std::remove_if(model.begin(), model.end(),
                                           [&](const HostScene::Connection& c) {
                                               return c.source.node() == node || c.destination.node() == node;
                                           }),
                            model.end());
                // The deleted node's own record of its ends must be emptied too, not just the
                // scene's list.
                EXPECT_TRUE(node->connectionEnds.empty());
            }
        }
        check(step);
    }
    scene.clear();
    // The vector keeps the nodes in memory after the clear, and none may still list a connection
    // of the emptied scene.
    for (const auto& node : nodes) {
        EXPECT_TRUE(node->connectionEnds.empty()) << node->name;
    }
}

TEST(HostSceneTest, ConnectionsFollowAPlainListThroughChanges)
{
    // Five plugs on each of five nodes: 25 in all, with an array beside its own elements, so that
    // looking at or below a plug has something to find.
    FollowAPlainListThroughChanges(
        "objectSet", {"message", "dagSetMembers", "dagSetMembers[0]", "dagSetMembers[1]", "dnSetMembers[2]"});
}

// The scene keeps plugs of one and two levels in place and deeper ones
// whole: plugs of one to four levels, arrays with and without an index, at
// every depth.
TEST(HostSceneTest, ConnectionsOfPlugsOfAnyDepthFollowAPlainList)
{
    // The deepest texts pass through four levels, such as inputTarget[0], inputTargetGroup[1],
    // inputTargetItem[6000] and inputGeomTarget. The items 5000 and 6000 share all but one index,
    // so a comparison that skipped an index would mix them up.
    FollowAPlainListThroughChanges(
        "blendShape", {"message", "origin", "inputTarget", "inputTarget[1]", "inputTarget[0].baseWeights[2]",
                       "inputTarget[0].inputTargetGroup[1]", "inputTarget[0].inputTargetGroup[1].inputTargetItem",
                       "inputTarget[0].inputTargetGroup[1].inputTargetItem[6000]",
                       "inputTarget[0].inputTargetGroup[1].inputTargetItem[6000].inputGeomTarget",
                       "inputTarget[0].inputTargetGroup[1].inputTargetItem[5000].inputGeomTarget"});
}

// A node stores only the numbers that differ from what its plugs read as
// without one: a number set to the default, or set back to it, leaves no
// entry, and the plug still reads as set.
TEST(HostSceneTest, NumbersEqualToTheDefaultAreNotStored)
{
    HostScene scene;
    int code = 0;
    auto t = scene.createNode("transform", nullptr, "t", code);
    ASSERT_TRUE(t);
    auto plug = [&t](const char* text) {
        hoxa::HostPlugAddress out;
        EXPECT_TRUE(hoxa::HostPlugAddress::parse(t, text, out)) << text;
        return out;
    };
    // The rows run in order on one node: translateX is stored at 2.5, and the row that sets it
    // back to 0.0 must remove that entry. -0.0 equals 0.0 in a plain comparison but has another
    // sign, so it is stored. For scaleY the default is 1.0, so there 0.0 is the value that is
    // kept.
    struct Case
    {
        const char* plug;
        double value;
        bool stored;
    } cases[] = {{"translateX", 0.0, false},        {"translateX", 2.5, true},        {"translateX", 0.0, false},
                 {"translateX", -0.0, true},        {"scaleY", 1.0, false},           {"scaleY", 0.0, true},
                 {"maxTransLimitX", 1.0, false},    {"maxTransLimitX", 0.0, true},    {"minTransLimitX", -1.0, false},
                 {"minRotLimitZ", -6.283185307179586, false}, {"minTransXLimitEnable", 0.0, false},
                 {"minTransXLimitEnable", 1.0, true}, {"rotateOrder", 0.0, false},    {"visibility", 1.0, false}};
    for (const Case& c : cases) {
        const auto p = plug(c.plug);
        ASSERT_EQ(HStatus::kSuccess, scene.setValue(p, hoxa::HostValue::ofNumber(c.value))) << c.plug;
        EXPECT_EQ(c.stored, t->values.count(p.key()) == 1) << c.plug << " " << c.value;
        hoxa::HostValue read;
        ASSERT_TRUE(scene.getValue(p, read)) << c.plug;
        EXPECT_EQ(hoxa::HostValue::Kind::Number, read.kind()) << c.plug;
        EXPECT_EQ(c.value, read.number()) << c.plug;
        // The comparison before this one takes 0.0 and -0.0 as equal, so the sign is checked on
        // its own.
        EXPECT_EQ(std::signbit(c.value), std::signbit(read.number())) << c.plug << " " << c.value;
    }
    // Set back to their defaults, the plugs leave the node as if never set.
    for (const char* name : {"translateX", "scaleY", "maxTransLimitX", "minTransXLimitEnable"}) {
        hoxa::HostValue fallback;
        const auto p = plug(name);
        ASSERT_TRUE(p.attribute()->defaultValue.isNone() || p.attribute()->defaultValue.kind() == hoxa::HostValue::Kind::Number);
        // An attribute that states no default reads as 0.0.
        const double value = p.attribute()->defaultValue.isNone() ? 0.0 : p.attribute()->defaultValue.number();
        ASSERT_EQ(HStatus::kSuccess, scene.setValue(p, hoxa::HostValue::ofNumber(value))) << name;
    }
    EXPECT_TRUE(t->values.empty());
}

TEST(HostSceneTest, NamespacesFreeWhenTheirLastNodeLeaves)
{
    // leave is what happens to the one node in "rig"; removable tells whether the namespace can be
    // removed after it.
    struct Case
    {
        const char* how;
        std::function<void(HostScene&, const std::shared_ptr<hoxa::HostNode>&)> leave;
        bool removable;
    };
    const Case cases[] = {
        {"stays", [](HostScene&, const std::shared_ptr<hoxa::HostNode>&) {}, false},
        {"deleted", [](HostScene& s, const std::shared_ptr<hoxa::HostNode>& n) { s.deleteNode(n); }, true},
        {"renamed out", [](HostScene& s, const std::shared_ptr<hoxa::HostNode>& n) { s.rename(*n, ":hand"); }, true},
        {"named out as saved", [](HostScene& s, const std::shared_ptr<hoxa::HostNode>& n) { s.setName(*n, "hand"); },
         true},
        {"moved to a child namespace",
         [](HostScene& s, const std::shared_ptr<hoxa::HostNode>& n) {
             // The node leaves "rig" itself but stays below it, in "rig:arm", so "rig" must still
             // be refused.
             s.addNamespace("rig:arm");
             s.setName(*n, "rig:arm:hand");
         },
         false},
        {"cleared with the scene",
         [](HostScene& s, const std::shared_ptr<hoxa::HostNode>&) {
             s.clear();
             // Added again so that there is a "rig" to remove: a node count kept from before the
             // clear would wrongly refuse it.
             s.addNamespace("rig");
         },
         true},
    };
    for (const Case& c : cases) {
        HostScene scene;
        int code = 0;
        // Namespaces that sort either side of "rig:" are not below "rig".
        ASSERT_TRUE(scene.addNamespace("rig0") && scene.addNamespace("rigA") && scene.addNamespace("rig"));
        auto node = scene.createNode("transform", nullptr, "rig:hand", code);
        ASSERT_TRUE(node);
        // The refusal is checked first, so a removal that succeeds below is due to what leave did.
        EXPECT_FALSE(scene.removeNamespace("rig")) << c.how;
        c.leave(scene, node);
        EXPECT_EQ(c.removable, scene.removeNamespace("rig")) << c.how;
    }
}
