/*
 * Tests how nodes of a scene that was read in are paired with nodes already in the host. A small
 * read scene and a host scene are built side by side, the matcher runs over them, and the read
 * nodes are inspected for their merged flag, host path, shape and attribute names. The sorted
 * arrays and clash tables, which look up nodes by name and list the names that occur more than
 * once, are tested on their own first. Both scenes must be complete before a table is built or the
 * matcher is applied.
 */
#include "../PluginTestHost.h"

#include "api/HDagPath.h"
#include "api/HFnDagNode.h"
#include "core/QmtHoxaDagPathSortedArray.h"
#include "core/QmtHoxaMergeNodeMatcher.h"
#include "core/QmtHoxaNameClashTable.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "core/QmtHoxaVQmtNodeSortedArray.h"
#include "core/QmtNameClashTable.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/graph/VQmtPath.h"
#include "scene/graph/VQmtScene.h"

namespace {

using hoxa::HoxaTestHost;

// The name may be a full path such as "|Body|Arm", which is needed where several host nodes share
// a short name.
HDagPath PathOf(const char* name)
{
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node(name), path);
    return path;
}

// Turns a missing path into readable text, so an unmatched node makes a comparison fail with a
// message instead of dereferencing null.
std::string PathName(const HDagPath* path)
{
    return path != nullptr ? path->fullPathName().asChar() : "(none)";
}

// A read scene built by hand: nodes under the scene's root, or under a
// node already made.
class MergeNodeMatcherTest : public plugintest::PluginTest
{
protected:
    // The base fixture has to be set up first, because the manager is fetched and the scene
    // created on it afterwards.
    void SetUp() override
    {
        PluginTest::SetUp();
        manager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        scene = VQmtScene::Create(manager, "read");
    }
    // The manager is reset before the base fixture tears down, the reverse of the order in SetUp.
    void TearDown() override
    {
        manager->Reset();
        PluginTest::TearDown();
    }
    // Without a parent the node goes under the scene's root. Children are appended in call order,
    // and the clash table test relies on that order. The cast is unchecked and counts on nodes
    // created in this scene being QmtHoxaNode objects.
    QmtHoxaNode* Read(const char* name, VQmtNode* parent = nullptr)
    {
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(VQmtNode::Create(scene, name));
        (parent != nullptr ? parent : scene->GetRootNode())->AddChild(node);
        return node;
    }
    void Host(const char* type, const char* name, const char* parent = "")
    {
        HoxaTestHost::createNode(type, name, parent);
    }

    QmtHoxaSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
};

// Adding b, a, b must give a, b, b, with the two equal names still in the order they came. Find
// then returns the first of them, so the result does not depend on where a search happens to land.
TEST_F(MergeNodeMatcherTest, SortedArraysKeepEqualNamesInTheOrderAdded)
{
    QmtHoxaVQmtNodeSortedArray nodes;
    QmtHoxaNode* firstB = Read("b");
    QmtHoxaNode* a = Read("a");
    QmtHoxaNode* secondB = Read("b");
    for (VQmtNode* node : {static_cast<VQmtNode*>(firstB), static_cast<VQmtNode*>(a), static_cast<VQmtNode*>(secondB)})
        nodes.Add(node);
    ASSERT_EQ(nodes.GetCount(), 3);
    EXPECT_EQ(nodes.GetAt(0), a);
    EXPECT_EQ(nodes.GetAt(1), firstB);
    EXPECT_EQ(nodes.GetAt(2), secondB);
    EXPECT_EQ(nodes.Find("b"), firstB);
    EXPECT_EQ(nodes.Find("c"), nullptr);
    // An empty name is a valid query that finds nothing.
    EXPECT_EQ(nodes.Find(""), nullptr);

    Host("transform", "b");
    Host("transform", "a");
    // The paths are added in reverse order of their names, so the lookup works only if the array
    // puts them in order itself.
    QmtHoxaDagPathSortedArray paths;
    paths.Add("b", PathOf("b"));
    paths.Add("a", PathOf("a"));
    ASSERT_NE(paths.Find("b"), nullptr);
    EXPECT_EQ(PathName(paths.Find("b")), "|b");
    EXPECT_EQ(paths.Find("z"), nullptr);
}

TEST_F(MergeNodeMatcherTest, ClashTablesListEveryNodeOfASharedName)
{
    QmtHoxaNode* body = Read("Body");
    QmtHoxaNode* leg = Read("Leg");
    QmtHoxaNode* armOfBody = Read("Arm", body);
    QmtHoxaNode* armOfLeg = Read("Arm", leg);
    QmtHoxaNode* third = Read("Arm");
    // Five read nodes carry three names, and just "Arm" occurs more than once, so the table holds
    // a single record. "Body" has none, which is why its lookup below returns null.
    QmtNameClashTable table(scene->GetRootNode());
    EXPECT_EQ(table.GetCount(), 1);
    QmtNameClashTable::Clash* arms = table.Find("Arm");
    ASSERT_NE(arms, nullptr);
    // Depth first, a node before its children, children in order.
    ASSERT_EQ(arms->mNodes.GetCount(), 3);
    EXPECT_EQ(arms->mNodes.GetAt(0), armOfBody);
    EXPECT_EQ(arms->mNodes.GetAt(1), armOfLeg);
    EXPECT_EQ(arms->mNodes.GetAt(2), third);
    EXPECT_EQ(table.Find("Body"), nullptr);

    Host("transform", "Body");
    Host("transform", "Leg");
    Host("transform", "Arm", "Body");
    Host("transform", "Arm", "Leg");
    // A record is opened when a name turns up for the second time, here at Leg's Arm, so that path
    // comes before Body's. The order therefore differs from the read scene's table above, and
    // callers cannot assume the two agree.
    QmtHoxaNameClashTable hostTable(HFn::kTransform);
    QmtHoxaNameClashTable::Clash* hostArms = hostTable.Find("Arm");
    ASSERT_NE(hostArms, nullptr);
    ASSERT_EQ(hostArms->mPaths.GetCount(), 2);
    // The path that opened the record first, then the earlier one.
    EXPECT_EQ(PathName(hostArms->mPaths.GetAt(0)), "|Leg|Arm");
    EXPECT_EQ(PathName(hostArms->mPaths.GetAt(1)), "|Body|Arm");
}

TEST_F(MergeNodeMatcherTest, PathsAreEquivalentByTheirAncestorsNames)
{
    QmtHoxaNode* body = Read("Body");
    QmtHoxaNode* arm = Read("Arm", body);
    Host("transform", "Body");
    Host("transform", "ns:Body");
    Host("transform", "Leg");
    Host("transform", "Elbow", "Body");
    HoxaTestHost::createNode("transform", "Arm", "|Body");
    HoxaTestHost::createNode("transform", "Arm", "|ns:Body");
    HoxaTestHost::createNode("transform", "Arm", "|Leg");
    HoxaTestHost::createNode("transform", "Arm", "|Body|Elbow");
    struct Case
    {
        const char* host;
        bool equivalent;
    };
    // A namespace on an ancestor is disregarded, so "ns:Body" counts as "Body". A different
    // ancestor name fails, and so does an extra level, even though "|Body|Elbow|Arm" starts and
    // ends with the right names.
    const Case cases[] = {{"|Body|Arm", true}, {"|ns:Body|Arm", true}, {"|Leg|Arm", false}, {"|Body|Elbow|Arm", false}};
    QmtHoxaMergeNodeMatcher matcher;
    VQmtPath readPath(arm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        HDagPath path = PathOf(c.host);
        // One call takes a path built in advance, the other starts from the read node. Both have
        // to give the same answer.
        EXPECT_EQ(matcher.ComparePath(readPath, path), c.equivalent);
        EXPECT_EQ(matcher.FindPathEquivalent(arm, path), c.equivalent);
    }
}

TEST_F(MergeNodeMatcherTest, HostNodesFindTheirReadNodesByNameAndAncestors)
{
    QmtHoxaNode* body = Read("Body");
    QmtHoxaNode* leg = Read("Leg");
    QmtHoxaNode* armOfBody = Read("Arm", body);
    QmtHoxaNode* armOfLeg = Read("Arm", leg);
    QmtHoxaNode* lonely = Read("Lonely");
    Host("transform", "Body");
    Host("transform", "Arm", "Body");
    Host("transform", "Extra");

    QmtHoxaMergeNodeMatcher matcher;
    // Add mode changes nothing.
    EXPECT_TRUE(matcher.Apply(scene, scene->GetRootNode(), 0, true));
    EXPECT_FALSE(armOfBody->mIsMerged);
    EXPECT_EQ(body->GetDagPath(), nullptr);

    // "Body" is unique on both sides. "Arm" occurs twice in the read scene and once in the host,
    // so the name alone cannot decide and the ancestor "Body" picks the right one.
    EXPECT_TRUE(matcher.Apply(scene, scene->GetRootNode(), 0, false));
    EXPECT_TRUE(body->mIsMerged);
    EXPECT_EQ(PathName(body->GetDagPath()), "|Body");
    EXPECT_TRUE(armOfBody->mIsMerged);
    EXPECT_EQ(PathName(armOfBody->GetDagPath()), "|Body|Arm");
    // Nodes without a host counterpart, and the host node without a read
    // one, are left alone.
    EXPECT_FALSE(armOfLeg->mIsMerged);
    EXPECT_FALSE(leg->mIsMerged);
    EXPECT_FALSE(lonely->mIsMerged);
    EXPECT_TRUE(HoxaTestHost::node("Extra").isNull() == false);
}

TEST_F(MergeNodeMatcherTest, UniqueNamesAreFoundThroughTheSceneOnceAndByNamespace)
{
    QmtHoxaNode* spaced = Read("ns:Arm");
    // This is the one difference that matters between the two namespaced nodes. Both have the same
    // full name as a host node, but only this one also records the namespace, and only this one is
    // matched.
    spaced->SetNameSpace("ns");
    QmtHoxaNode* wrongSpace = Read("other:Leg");
    // This node sits directly under the root, while its host counterparts lie under A and B. The
    // ancestors agree with neither, so a match can come only from the name being unique in the
    // read scene.
    QmtHoxaNode* shared = Read("Hand");
    hoxa::HostSession::instance().scene().addNamespace("ns");
    hoxa::HostSession::instance().scene().addNamespace("other");
    Host("transform", "ns:Arm");
    Host("transform", "other:Leg");
    Host("transform", "A");
    Host("transform", "B");
    Host("transform", "Hand", "A");
    HoxaTestHost::createNode("transform", "Hand", "|B");

    QmtHoxaMergeNodeMatcher matcher;
    matcher.Apply(scene, scene->GetRootNode(), 0, false);
    EXPECT_EQ(PathName(spaced->GetDagPath()), "|ns:Arm");
    // The read node keeps no namespace of its own: the host's differs.
    EXPECT_FALSE(wrongSpace->mIsMerged);
    // Two host nodes find the same read node through the scene: the first
    // one met keeps it.
    EXPECT_EQ(PathName(shared->GetDagPath()), "|A|Hand");
}

TEST_F(MergeNodeMatcherTest, CamerasGetTheirShapeAndUserPropertiesTheirAttributes)
{
    QmtHoxaNode* shot = Read("shot");
    // The node attribute is what makes the matcher look for a shape and for user attributes;
    // "plain" below gets none.
    shot->SetNodeAttribute(VQmtCamera::Create(manager, "shotCamera"));
    struct Property
    {
        const char* label;
        VQmtDataType* type;
    };
    const Property properties[] = {{"Hit Points", &DTDouble}, {"Speed", &DTDouble}, {"Mood", &DTBool}};
    // The flag marks these as user properties, the kind whose host attribute names are looked up.
    // The label contains a space, which appears as an underscore in the host: "Hit Points" is
    // sought as "Hit_Points", then with a number added.
    for (const Property& p : properties) {
        VQmtProperty property = VQmtProperty::Create(shot, p.label, *p.type, p.label);
        property.ModifyFlag(QmtPropertyFlags::eUser, true);
    }
    QmtHoxaNode* plain = Read("plain");
    VQmtProperty::Create(plain, "Hit Points", DTDouble, "Hit Points").ModifyFlag(QmtPropertyFlags::eUser, true);

    Host("transform", "shot");
    Host("camera", "shotShape", "shot");
    Host("transform", "plain");
    // Only the numbered name exists for Hit Points; Speed exists with a
    // type that does not fit, so no numbered name is tried for it.
    HoxaTestHost::addAttributes("shot", "Hit_Points2/hp2:double;Speed/spd:string;Speed1/sp1:double;Mood/md:bool");
    // The attribute fits by name and type here, so the missing result at the end is due to the
    // absent node attribute and not to a failed search.
    HoxaTestHost::addAttributes("plain", "Hit_Points/hp:double");

    QmtHoxaMergeNodeMatcher matcher;
    matcher.Apply(scene, scene->GetRootNode(), 0, false);
    ASSERT_TRUE(shot->mIsMerged);
    ASSERT_NE(shot->GetShapeObject(), nullptr);
    EXPECT_EQ(std::string(HFnDagNode(*shot->GetShapeObject()).name().asChar()), "shotShape");
    ASSERT_NE(shot->GetUserPropertyName("Hit Points"), nullptr);
    EXPECT_STREQ(shot->GetUserPropertyName("Hit Points")->Buffer(), "Hit_Points2");
    EXPECT_EQ(shot->GetUserPropertyName("Speed"), nullptr);
    // Mood has a host attribute with its own name and a fitting type, so it is recorded without a
    // number.
    ASSERT_NE(shot->GetUserPropertyName("Mood"), nullptr);
    EXPECT_STREQ(shot->GetUserPropertyName("Mood")->Buffer(), "Mood");
    // A matched node without a node attribute gets neither.
    EXPECT_TRUE(plain->mIsMerged);
    EXPECT_EQ(plain->GetShapeObject(), nullptr);
    EXPECT_EQ(plain->GetUserPropertyName("Hit Points"), nullptr);
}

TEST_F(MergeNodeMatcherTest, ManagerKeepsOneMatcher)
{
    QmtHoxaMergeNodeMatcher* matcher = manager->CreateQmtHoxaMergeNodeMatcher();
    // A second request returns the existing matcher, so callers share one object and must not
    // treat it as their own.
    EXPECT_EQ(manager->CreateQmtHoxaMergeNodeMatcher(), matcher);
    EXPECT_EQ(matcher->GetOwner(), nullptr);
    // This one lives on the stack and was not made by the manager, which must refuse it rather
    // than destroy an object it does not hold.
    QmtHoxaMergeNodeMatcher other;
    EXPECT_FALSE(manager->DestroyQmtHoxaMergeNodeMatcher(&other));
    EXPECT_TRUE(manager->DestroyQmtHoxaMergeNodeMatcher(matcher));
    // After the first destroy the manager no longer holds a matcher, so the same pointer is now
    // turned down like a foreign one.
    EXPECT_FALSE(manager->DestroyQmtHoxaMergeNodeMatcher(matcher));
}

} // namespace
