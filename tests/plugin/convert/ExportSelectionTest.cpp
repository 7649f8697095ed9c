/*
 * Builds small node graphs in the test host and checks which nodes AddRequiredNodesToSelection
 * gathers for one picked node. The function fills two lists, one with the whole closure to export
 * and one with the picked node's ancestors. Names turns a list into node names in list order, so
 * the comparisons also fix the order in which nodes are added.
 */
#include "../PluginTestHost.h"

#include "api/HFnDependencyNode.h"
#include "api/HSelectionList.h"
#include "convert/QmtHoxaExportSelection.h"

#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

// Keeps the list's order and any duplicates, so a node added twice would show up as an extra name.
std::vector<std::string> Names(const HSelectionList& list)
{
    std::vector<std::string> names;
    for (unsigned int i = 0; i < list.length(); ++i) {
        HObject node;
        list.getDependNode(i, node);
        names.push_back(HFnDependencyNode(node).name().asChar());
    }
    return names;
}

TEST_F(PluginTest, SelectionClosureTakesAncestorsSubtreeAndHistory)
{
    HoxaTestHost::createNode("transform", "top");
    HoxaTestHost::createNode("transform", "group", "top");
    HoxaTestHost::createNode("transform", "body", "group");
    HoxaTestHost::createNode("mesh", "bodyShape", "body");
    HoxaTestHost::createNode("nurbsCurve", "bodyCurve", "body");
    // Upstream: a driver whose own input is driven again.
    HoxaTestHost::createNode("transform", "driver");
    HoxaTestHost::createNode("transform", "driverChild", "driver");
    HoxaTestHost::createNode("transform", "source");
    HoxaTestHost::connect("driver.translateX", "body.translateX");
    HoxaTestHost::connect("source.rotateZ", "driver.rotateZ");
    // Downstream of the selection: not taken.
    HoxaTestHost::createNode("transform", "follower");
    HoxaTestHost::connect("body.scaleX", "follower.scaleX");

    HSelectionList exportList;
    HSelectionList parents;
    AddRequiredNodesToSelection(HoxaTestHost::node("body"), exportList, parents);
    // The order is ancestors from the nearest upwards, the node itself, its shapes, then what
    // feeds it. driverChild comes along because an upstream node brings its subtree, and source
    // because the walk goes on from driver to driver's own input.
    const std::vector<std::string> expected = {"group",     "top",    "body",        "bodyShape",
                                               "bodyCurve", "driver", "driverChild", "source"};
    EXPECT_EQ(Names(exportList), expected);
    EXPECT_EQ(Names(parents), (std::vector<std::string>{"group", "top"}));

    // Selecting it again adds nothing.
    AddRequiredNodesToSelection(HoxaTestHost::node("body"), exportList, parents);
    EXPECT_EQ(Names(exportList), expected);

    // A top-level node without children or inputs: itself only; the world
    // is never taken.
    HoxaTestHost::createNode("transform", "loner");
    HSelectionList alone;
    HSelectionList none;
    AddRequiredNodesToSelection(HoxaTestHost::node("loner"), alone, none);
    EXPECT_EQ(Names(alone), std::vector<std::string>{"loner"});
    EXPECT_EQ(none.length(), 0u);
    // What feeds a selected node comes in, not the reverse.
    HSelectionList follower;
    AddRequiredNodesToSelection(HoxaTestHost::node("follower"), follower, none);
    // follower is fed by body, so it takes the eight nodes of body's closure plus itself, nine in
    // all.
    EXPECT_EQ(follower.length(), expected.size() + 1);
}

TEST_F(PluginTest, InstancedShapesBringTheirOtherParents)
{
    HoxaTestHost::createNode("transform", "left");
    HoxaTestHost::createNode("transform", "right");
    HoxaTestHost::createNode("mesh", "wheel", "left");
    HoxaTestHost::addInstance("wheel", "right");
    HSelectionList exportList;
    HSelectionList parents;
    AddRequiredNodesToSelection(HoxaTestHost::node("left"), exportList, parents);
    // wheel is a child of both transforms, so picking left reaches the shape and, through it,
    // right. right is no ancestor of left, which is why it joins the export list while the parents
    // list stays empty.
    EXPECT_EQ(Names(exportList), (std::vector<std::string>{"left", "wheel", "right"}));
    EXPECT_EQ(parents.length(), 0u);
}

} // namespace
