/*
 * Checks the order and filtering of walks over the DAG, the dependency graph, the scene's nodes
 * and a selection list. The fixture builds a small scene, and the tests add nodes and connections
 * to it. Most walks gather names into a vector that is compared whole, so a wrong order fails as
 * well as a missing or extra item. The last test uses no iterator; it checks which items a name,
 * path or plug text adds to a selection list.
 */
#include "HostTestFixture.h"

#include "api/HFnDependencyNode.h"
#include "api/HGlobal.h"
#include "api/HItDag.h"
#include "api/HItDependencyGraph.h"
#include "api/HItDependencyNodes.h"
#include "api/HItSelectionList.h"

using hoxa::HoxaTestHost;

class HIteratorTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // Each parent is created before its children, which name it in the third argument. The
        // paths are |a|j1|j2 and |b|camShape.
        HoxaTestHost::createNode("transform", "a");
        HoxaTestHost::createNode("joint", "j1", "a");
        HoxaTestHost::createNode("joint", "j2", "j1");
        HoxaTestHost::createNode("transform", "b");
        HoxaTestHost::createNode("camera", "camShape", "b");
    }
};

// Lists full paths in the order the iterator gives them. The root of the DAG shows up as an empty
// path when the filter is kInvalid, which holds nothing back here.
std::vector<std::string> walk(HItDag::TraversalType type, HFn::Type filter)
{
    std::vector<std::string> names;
    for (HItDag it(type, filter); !it.isDone(); it.next()) {
        HDagPath p;
        it.getPath(p);
        names.push_back(p.fullPathName().str());
    }
    return names;
}

TEST_F(HIteratorTest, DagWalksInBothOrdersWithFilters)
{
    EXPECT_EQ((std::vector<std::string>{"", "|a", "|a|j1", "|a|j1|j2", "|b", "|b|camShape"}),
              walk(HItDag::kDepthFirst, HFn::kInvalid));
    // Goes level by level: a and b come before any of their children, while the depth-first walk
    // finishes the subtree of a before it reaches b.
    EXPECT_EQ((std::vector<std::string>{"", "|a", "|b", "|a|j1", "|b|camShape", "|a|j1|j2"}),
              walk(HItDag::kBreadthFirst, HFn::kInvalid));
    EXPECT_EQ((std::vector<std::string>{"|a|j1", "|a|j1|j2"}), walk(HItDag::kDepthFirst, HFn::kJoint));
    // The transform filter lets joints through as well, but neither the root nor the camera shape.
    EXPECT_EQ((std::vector<std::string>{"|a", "|a|j1", "|a|j1|j2", "|b"}), walk(HItDag::kDepthFirst, HFn::kTransform));
    EXPECT_TRUE(walk(HItDag::kBreadthFirst, HFn::kIkHandle).empty());

    // The filter matters to the pruning: it makes the walk start at |a, where an unfiltered one
    // would start at the root. From |a, the next item after pruning is |b.
    HItDag it(HItDag::kDepthFirst, HFn::kTransform);
    it.prune();
    it.next();
    HDagPath p;
    it.getPath(p);
    EXPECT_STREQ("|b", p.fullPathName().asChar()) << "pruning skips the subtree of |a";
}

// Paths that stop leading to their node while a walk runs (a node deleted,
// a node moved under another parent) are skipped, with or without a type
// filter; the others come in the order the walk found them.
TEST_F(HIteratorTest, DagWalksSkipPathsThatStoppedLeadingToTheirNode)
{
    struct Case
    {
        HFn::Type filter;
        std::vector<std::string> expected;
    };
    // j1 lives on as |b|j1 but is in neither list: the walk had found it at |a|j1 and does not
    // pick up its new path.
    for (const Case& c : {Case{HFn::kInvalid, {"", "|a", "|b", "|b|camShape", "|c"}},
                          Case{HFn::kTransform, {"|a", "|b", "|c"}}}) {
        // Rebuilds the scene for each case, since the command below changes it and the second case
        // needs the joints back in place.
        HoxaTestHost::reset();
        SetUp();
        HoxaTestHost::createNode("transform", "c");
        std::vector<std::string> names;
        // Must be built before the command runs; built afterwards, it would walk the changed scene
        // and prove nothing about stale paths.
        HItDag it(HItDag::kDepthFirst, c.filter);
        // The joints go once the walk has started: j1 moves under b, j2 is deleted.
        ASSERT_TRUE(HGlobal::executeCommand("delete j2; parent j1 b", false, false));
        for (; !it.isDone(); it.next()) {
            HDagPath p;
            it.getPath(p);
            names.push_back(p.fullPathName().str());
        }
        EXPECT_EQ(c.expected, names) << c.filter;
    }
}

TEST_F(HIteratorTest, DependencyGraphFollowsConnectionsByDirection)
{
    HoxaTestHost::createNode("skinCluster", "skin");
    HoxaTestHost::createNode("dagPose", "pose");
    HoxaTestHost::connect("j1.worldMatrix[0]", "skin.matrix[0]");
    HoxaTestHost::connect("j1.message", "pose.members[0]");
    HoxaTestHost::connect("skin.envelope", "j2.tx");

    std::vector<std::string> down;
    HItDependencyGraph it(HoxaTestHost::node("j1"), HFn::kInvalid, HItDependencyGraph::kDownstream,
                          HItDependencyGraph::kBreadthFirst);
    for (; !it.isDone(); it.next()) {
        down.push_back(HFnDependencyNode(it.thisNode()).name().str());
    }
    // The start node comes first, then skin and pose, one connection away, then j2, which is
    // reached through skin. A depth-first walk would give j2 before pose.
    EXPECT_EQ((std::vector<std::string>{"j1", "skin", "pose", "j2"}), down);

    // The start node does not pass the filter, so the iterator already stands on pose, its only
    // match.
    HItDependencyGraph poses(HoxaTestHost::node("j1"), HFn::kDagPose);
    ASSERT_FALSE(poses.isDone());
    EXPECT_STREQ("pose", HFnDependencyNode(poses.thisNode()).name().asChar());
    EXPECT_TRUE(poses.next().error()) << "next fails at the end";

    // The filter limits what is returned, not what is crossed: the way from j2 up to j1 leads
    // through skin, which is no joint.
    HItDependencyGraph up(HoxaTestHost::node("j2"), HFn::kJoint, HItDependencyGraph::kUpstream);
    std::vector<std::string> ups;
    for (; !up.isDone(); up.next()) {
        ups.push_back(HFnDependencyNode(up.thisNode()).name().str());
    }
    EXPECT_EQ((std::vector<std::string>{"j2", "j1"}), ups);
}

TEST_F(HIteratorTest, NodeAndSelectionWalks)
{
    HoxaTestHost::createNode("skinCluster", "skin");
    std::vector<std::string> names;
    // A skinCluster is matched by the more general geometry filter type.
    for (HItDependencyNodes it(HFn::kGeometryFilter); !it.isDone(); it.next()) {
        names.push_back(HFnDependencyNode(it.thisNode()).name().str());
    }
    EXPECT_EQ(std::vector<std::string>{"skin"}, names);
    int all = 0;
    for (HItDependencyNodes it; !it.isDone(); it.next()) {
        ++all;
    }
    // Five nodes from the fixture plus skin; the root of the DAG is not counted.
    EXPECT_EQ(6, all);

    HSelectionList list;
    list.add("j*");
    list.add("skin");
    list.add("camShape");
    // "j*" adds two items, j1 and j2, and the other texts add one each.
    EXPECT_EQ(4u, list.length());
    std::vector<std::string> joints;
    for (HItSelectionList it(list, HFn::kJoint); !it.isDone(); it.next()) {
        HDagPath p;
        EXPECT_EQ(HStatus::kSuccess, it.getDagPath(p).statusCode());
        joints.push_back(p.partialPathName().str());
    }
    EXPECT_EQ((std::vector<std::string>{"j1", "j2"}), joints);
    HItSelectionList dg(list, HFn::kSkinClusterFilter);
    HDagPath none;
    EXPECT_TRUE(dg.getDagPath(none).error()) << "a DG node has no DAG path";
    EXPECT_EQ(HItSelectionList::kDNselectionItem, dg.itemType());
}

// Names and paths without wildcards find the same items as a pattern does:
// every node of the name in the order of the scene, a path's last name
// narrowed by its parents, plugs by their node, and a node by its new name
// once renamed (and no longer by its old one).
TEST_F(HIteratorTest, SelectionByExactNamesAndPaths)
{
    HoxaTestHost::createNode("transform", "leaf", "b");
    HoxaTestHost::createNode("transform", "leaf", "j1");
    // Writes each item in the first form it answers to: plug, DAG path, then plain node name. A
    // space follows each one, so the expected texts end in a space. A text that the list refuses
    // gives "(none)".
    auto items = [](const std::string& text) {
        HSelectionList list;
        if (!list.add(text.c_str())) {
            return std::string("(none)");
        }
        std::string joined;
        for (unsigned i = 0; i < list.length(); ++i) {
            HPlug plug;
            HDagPath path;
            if (list.getPlug(i, plug)) {
                joined += plug.name().str() + " ";
            } else if (list.getDagPath(i, path)) {
                joined += path.fullPathName().str() + " ";
            } else {
                HObject node;
                list.getDependNode(i, node);
                joined += HFnDependencyNode(node).name().str() + " ";
            }
        }
        return joined;
    };
    // Parents must adjoin: "j1|leaf" fits the end of |a|j1|leaf, but "a|leaf" fails because j1
    // stands between, and "|leaf" because no leaf sits at the root. Plugs come back with the short
    // attribute name, so translateX reads as tx. The name "skin" finds nothing because this test
    // does not create that node.
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"leaf", "|b|leaf |a|j1|leaf "},
        {"le?f", "|b|leaf |a|j1|leaf "},
        {"j1|leaf", "|a|j1|leaf "},
        {"|b|leaf", "|b|leaf "},
        {"a|leaf", "(none)"},
        {"|leaf", "(none)"},
        {"leaf.translateX", "b|leaf.tx j1|leaf.tx "},
        {"j1|leaf.tx", "j1|leaf.tx "},
        {"leaf.noSuchPlug", "(none)"},
        {"nothing", "(none)"},
        {"skin", "(none)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, items(c.text)) << c.text;
    }
    // Renaming the parent also changes the path of its child, so the leaf below must be found
    // under c and no longer under b.
    HFnDependencyNode(HoxaTestHost::node("b")).setName("c");
    EXPECT_EQ("|c|leaf ", items("c|leaf"));
    EXPECT_EQ("(none)", items("b|leaf"));
    EXPECT_EQ("(none)", items("b"));
}
