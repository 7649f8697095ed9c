/*
 * Builds small scenes in the test host and checks what sets report about their members through
 * HFnSet, HGlobal and HSelectionList. Members travel in selection lists: a test fills one by name
 * or by object, hands it to a set, and reads the members back into another. The tests also go the
 * other way, from a node to the sets that hold it, and follow both directions through nested sets,
 * removals and deletions. Steps within a test build on each other, so the expected counts depend
 * on their order.
 */
#include "HostTestFixture.h"

#include "api/HFnSet.h"
#include "api/HGlobal.h"
#include "api/HDagPath.h"
#include "api/HObjectArray.h"

#include <string>

using hoxa::HoxaTestHost;

class HFnSetTest : public HostTest
{
};

TEST_F(HFnSetTest, MembersRestrictionAndIntersection)
{
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b");
    HoxaTestHost::createNode("transform", "c");
    HSelectionList ab;
    ab.add("a");
    ab.add("b");
    HFnSet first;
    HStatus s;
    HObject set1 = first.create(ab, HFnSet::kNone, false, &s);
    ASSERT_EQ(HStatus::kSuccess, s.statusCode());
    EXPECT_EQ(HFn::kSet, set1.apiType());

    HSelectionList bc;
    bc.add("b");
    bc.add("c");
    HFnSet second;
    // kRenderableOnly decides the type of the node made: the same call with kNone gives a plain
    // kSet, this one a kShadingEngine that still answers to kSet.
    HObject shading = second.create(bc, HFnSet::kRenderableOnly);
    EXPECT_EQ(HFnSet::kRenderableOnly, second.restriction());
    EXPECT_TRUE(shading.hasFn(HFn::kSet));
    EXPECT_EQ(HFn::kShadingEngine, shading.apiType());

    HSelectionList common;
    ASSERT_EQ(HStatus::kSuccess, first.getIntersection(shading, common).statusCode());
    ASSERT_EQ(1u, common.length());
    HObject b;
    common.getDependNode(0, b);
    EXPECT_EQ(HoxaTestHost::node("b"), b);

    // "a" is already a member from create, so the count has to stay at 2 rather than grow to 3.
    first.addMember(HoxaTestHost::node("a"));
    HSelectionList members;
    first.getMembers(members, false);
    EXPECT_EQ(2u, members.length()) << "a member is listed once";
    first.removeMembers(ab);
    EXPECT_FALSE(first.isMember(HoxaTestHost::node("a")));

    // Flattening lists the members of member sets.
    first.addMember(shading);
    // The set now holds only the shading set, since "a" and "b" were removed. Flattened, that one
    // member becomes "b" and "c", so 2; unflattened it is 1. The list is reused, so these counts
    // also need getMembers to replace its old contents.
    first.getMembers(members, true);
    EXPECT_EQ(2u, members.length());
    first.getMembers(members, false);
    EXPECT_EQ(1u, members.length());

    HSelectionList justC;
    justC.add("c");
    HObjectArray sets;
    // Only direct membership counts here: the first set reaches "c" through the shading set, yet
    // the shading set alone is reported. HFnSet::setsHolding, by contrast, includes the outer
    // sets.
    HGlobal::getAssociatedSets(justC, sets);
    ASSERT_EQ(1u, sets.length());
    EXPECT_EQ(shading, sets[0]);

    HGlobal::deleteNode(HoxaTestHost::node("c"));
    second.getMembers(members, false);
    EXPECT_EQ(1u, members.length()) << "deleted nodes leave their sets";
}

// Texts naming components ("surface.cv[u][v]", "mesh.vtx[a:b]") add the
// components of the node's shape, as scripts name them; texts that name
// nothing add nothing.
TEST_F(HFnSetTest, ComponentTextsAddComponentsOfTheShape)
{
    HoxaTestHost::createNode("transform", "sheet");
    HoxaTestHost::createNode("nurbsSurface", "sheetShape", "sheet");
    HoxaTestHost::createNode("transform", "body");
    HoxaTestHost::createNode("mesh", "bodyShape", "body");
    struct Case
    {
        const char* text;
        int type;
        size_t elements;
    };
    for (const Case& c : {Case{"sheet.cv[1][2]", HFn::kSurfaceCVComponent, 1},
                          Case{"body.vtx[1:3]", HFn::kMeshVertComponent, 3},
                          Case{"body.f[0]", HFn::kMeshPolygonComponent, 1}}) {
        SCOPED_TRACE(c.text);
        HSelectionList list;
        ASSERT_EQ(HStatus::kSuccess, list.add(c.text).statusCode());
        ASSERT_EQ(1u, list.length());
        HDagPath path;
        HObject component;
        ASSERT_EQ(HStatus::kSuccess, list.getDagPath(0, path, component).statusCode());
        EXPECT_EQ(c.type, component.apiType());
        // The text names the transform, but the path must end at the shape below it, so the first
        // four letters choose which shape name to expect.
        EXPECT_EQ(std::string(c.text).substr(0, 4) == "shee" ? "sheetShape" : "bodyShape",
                  std::string(path.partialPathName().asChar()));
    }
    HSelectionList list;
    // Three ways to name nothing: an unknown node, a bracket left open, and an index that is not a
    // number. The shared list shows that a refused text leaves no entry behind.
    for (const char* text : {"nothing.cv[1][2]", "sheet.cv[1", "body.vtx[a]"})
        EXPECT_NE(HStatus::kSuccess, list.add(text).statusCode()) << text;
    EXPECT_EQ(0u, list.length());
}

// The sets holding a node are those with a member through it (the node, a
// path through it), directly or through a set they hold; a set lets go of
// the node when the member leaves, and a deleted set holds nothing.
TEST_F(HFnSetTest, SetsHoldingANodeFollowItsMembers)
{
    HoxaTestHost::createNode("transform", "group");
    HoxaTestHost::createNode("transform", "leaf", "group");
    HoxaTestHost::createNode("transform", "other");
    // Joins the set names with single blanks in the order returned, so each comparison checks the
    // order as well as the membership.
    auto holding = [](const char* name) {
        HObjectArray sets;
        EXPECT_EQ(HStatus::kSuccess, HFnSet::setsHolding(HoxaTestHost::node(name), sets).statusCode());
        std::string names;
        for (unsigned int i = 0; i < sets.length(); ++i)
            names += (names.empty() ? "" : " ") + std::string(HFnDependencyNode(sets[i]).name().asChar());
        return names;
    };
    HSelectionList leaf;
    leaf.add("leaf");
    HFnSet inner;
    const HObject innerSet = inner.create(leaf, HFnSet::kNone);
    HFnDependencyNode(innerSet).setName("inner");
    HFnSet outer;
    HSelectionList innerOnly;
    // Adds the set object itself, which makes the inner set a member of the outer one instead of
    // copying its members.
    innerOnly.add(innerSet);
    const HObject outerSet = outer.create(innerOnly, HFnSet::kNone);
    HFnDependencyNode(outerSet).setName("outer");
    EXPECT_EQ("inner outer", holding("leaf")) << "nearest first, then the set holding that set";
    EXPECT_EQ("inner outer", holding("group")) << "the member's path goes through its parent";
    EXPECT_EQ("", holding("other"));

    inner.addMember(HoxaTestHost::node("other"));
    EXPECT_EQ("inner outer", holding("other"));
    inner.removeMembers(leaf);
    EXPECT_EQ("", holding("leaf"));
    EXPECT_EQ("inner outer", holding("other"));
    // The outer set reached "other" only through the inner one, so deleting the inner set must
    // drop both from the answer.
    ASSERT_EQ(HStatus::kSuccess, HGlobal::deleteNode(innerSet).statusCode());
    EXPECT_EQ("", holding("other")) << "a deleted set holds nothing";
    HObjectArray none;
    EXPECT_EQ(HStatus::kInvalidParameter, HFnSet::setsHolding(HObject(), none).statusCode());
}
