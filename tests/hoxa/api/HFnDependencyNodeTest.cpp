/*
 * Tests the dependency-node function set: what it attaches to, how it names nodes, and how it
 * lists, adds and removes attributes. Attribute indices cover the node type's own attributes first
 * and the added ones after them, so the tests take the static count at run time and work upwards
 * from it. All nodes live in the one scene of the test host, which means that a name used earlier
 * in a test affects the names given later.
 */
#include "HostTestFixture.h"

#include "api/HFnDagNode.h"
#include "api/HFnCompoundAttribute.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnNumericAttribute.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"

#include <vector>

using hoxa::HoxaTestHost;

class HFnDependencyNodeTest : public HostTest
{
};

TEST_F(HFnDependencyNodeTest, AttachesOnlyToNodes)
{
    HStatus s;
    // A refused object leaves an empty function set that can still be called: name gives an empty
    // string and reports the error again.
    HFnDependencyNode none(HObject(), &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    EXPECT_STREQ("", none.name(&s).asChar());
    EXPECT_TRUE(s.error());
    HFnNumericAttribute attr;
    HObject a = attr.create("speed", "spd", HFnNumericData::kDouble);
    HFnDependencyNode onAttribute(a, &s);
    EXPECT_TRUE(s.error());
    HFnDagNode dag(HoxaTestHost::createNode("skinCluster", "sc"), &s);
    EXPECT_TRUE(s.error()) << "a DG node is no DAG node";
}

TEST_F(HFnDependencyNodeTest, SetNameMakesNamesUniqueAndValid)
{
    HFnDependencyNode a(HoxaTestHost::createNode("skinCluster", "skin"));
    HFnDependencyNode b(HoxaTestHost::createNode("skinCluster"));
    // Created without a name, so the type name with a number is used.
    EXPECT_STREQ("skinCluster1", b.name().asChar());
    // The name skin belongs to a, so b becomes skin1. The node created on the next line finds both
    // taken and becomes skin2.
    EXPECT_STREQ("skin1", b.setName("skin").asChar());
    EXPECT_STREQ("skin2", HFnDependencyNode(HoxaTestHost::createNode("skinCluster", "skin")).name().asChar());
    // Unfit characters are mended where possible: a space turns into an underscore, and a leading
    // digit gets an underscore put before it.
    EXPECT_STREQ("my_node", a.setName("my node").asChar());
    EXPECT_STREQ("_9lives", a.setName("9lives").asChar());
    HStatus s;
    // A name with nothing usable in it is refused instead of becoming underscores, and the node
    // keeps the name it had.
    a.setName("***", false, &s);
    EXPECT_TRUE(s.error());
    EXPECT_STREQ("_9lives", a.name().asChar());

    // DAG nodes may share a name under different parents.
    HoxaTestHost::createNode("transform", "p1");
    HoxaTestHost::createNode("transform", "p2");
    HFnDependencyNode c1(HoxaTestHost::createNode("transform", "c", "p1"));
    HFnDependencyNode c2(HoxaTestHost::createNode("transform", "c", "p2"));
    EXPECT_STREQ("c", c2.name().asChar());
    // The name c is now held by a node under p1 and one under p2, so it no longer picks out a
    // single node. Only a sibling forces a change: a second c under p2 becomes c1.
    EXPECT_FALSE(c2.hasUniqueName());
    EXPECT_STREQ("c1", HFnDependencyNode(HoxaTestHost::createNode("transform", "c", "p2")).name().asChar());
}

TEST_F(HFnDependencyNodeTest, NamespacesInNames)
{
    HFnDependencyNode n(HoxaTestHost::createNode("transform", "t"));
    HStatus s;
    n.setName("rig:t", false, &s);
    EXPECT_TRUE(s.error()) << "unknown namespace without createNamespace";
    // The flag lets the call create the namespace on the way. The refused call before it must not
    // have made it, or this line would prove nothing about the flag.
    EXPECT_STREQ("rig:t", n.setName("rig:t", true).asChar());
    EXPECT_STREQ("rig", n.parentNamespace().asChar());
    EXPECT_TRUE(hoxa::HostSession::instance().scene().namespaceExists("rig"));
}

TEST_F(HFnDependencyNodeTest, DynamicAttributesAndTheirClass)
{
    HFnDependencyNode fn(HoxaTestHost::createNode("transform", "t"));
    // Taken before anything is added, so it is also the index that the first added attribute gets.
    unsigned int staticCount = fn.attributeCount();
    EXPECT_GT(staticCount, 20u);
    HFnNumericAttribute na;
    HObject speed = na.create("speed", "spd", HFnNumericData::kDouble, 1.5);
    ASSERT_EQ(HStatus::kSuccess, fn.addAttribute(speed).statusCode());
    EXPECT_EQ(staticCount + 1, fn.attributeCount());
    EXPECT_EQ(HFnDependencyNode::kLocalDynamicAttr, fn.attributeClass(speed));
    EXPECT_EQ(HFnDependencyNode::kNormalAttr, fn.attributeClass(fn.attribute("translateX")));
    EXPECT_EQ(speed, fn.attribute(staticCount));
    EXPECT_DOUBLE_EQ(1.5, fn.findPlug("spd").asDouble());

    // A name the node already has is refused with code 3.
    HObject clash = na.create("translateX", "tx2", HFnNumericData::kDouble);
    EXPECT_EQ(HStatus::kInvalidParameter, fn.addAttribute(clash).statusCode());
    HObject shortClash = na.create("other", "spd", HFnNumericData::kDouble);
    EXPECT_EQ(3, fn.addAttribute(shortClash).statusCode());
    // A refused attribute belongs to no node and can still be deleted by itself.
    EXPECT_EQ(HStatus::kSuccess, HGlobal::deleteNode(clash).statusCode());

    HoxaTestHost::createNode("transform", "src");
    // Gives the attribute an incoming connection, so that removing it has to drop the connection
    // as well; otherwise the scene would keep one that leads to a plug that is gone.
    HoxaTestHost::connect("src.tx", "t.speed");
    EXPECT_EQ(HStatus::kSuccess, fn.removeAttribute(speed).statusCode());
    EXPECT_FALSE(fn.hasAttribute("speed"));
    EXPECT_TRUE(fn.findPlug("speed").isNull());
    EXPECT_TRUE(hoxa::HostSession::instance().scene().connections().empty());
    EXPECT_TRUE(fn.removeAttribute(fn.attribute("translateX")).error()) << "static attributes stay";
}

// Indices past the static attributes walk the dynamic trees in order, each
// compound followed by its children; every one of them, nested ones too, is
// local dynamic on its own node and foreign to another node, through adds
// and removals.
TEST_F(HFnDependencyNodeTest, DynamicTreesAreIndexedInOrderThroughAddsAndRemovals)
{
    HFnDependencyNode fn(HoxaTestHost::createNode("transform", "t"));
    HFnDependencyNode other(HoxaTestHost::createNode("transform", "u"));
    const unsigned int statics = fn.attributeCount();
    HFnNumericAttribute numeric;
    HFnCompoundAttribute compound;
    const HObject first = numeric.create("first", "fst", HFnNumericData::kDouble);
    const HObject group = compound.create("group", "grp");
    const HObject alpha = numeric.create("alpha", "alp", HFnNumericData::kDouble);
    const HObject beta = numeric.create("beta", "bet", HFnNumericData::kDouble);
    // The children join the compound before the node gets it, so adding group brings them along:
    // three adds below give five new indices.
    ASSERT_TRUE(compound.addChild(alpha));
    ASSERT_TRUE(compound.addChild(beta));
    const HObject last = numeric.create("last", "lst", HFnNumericData::kDouble);
    for (const HObject& a : {first, group, last})
        ASSERT_EQ(HStatus::kSuccess, fn.addAttribute(a).statusCode());

    // Compares the whole dynamic range with the given order, by index, by class and by plug. It
    // captures by reference and so sees the node as it is at each call. A failing ASSERT in here
    // leaves only the lambda, not the test.
    auto expectOrder = [&](const std::vector<HObject>& dynamics) {
        ASSERT_EQ(statics + dynamics.size(), fn.attributeCount());
        for (size_t i = 0; i < dynamics.size(); ++i) {
            HStatus status;
            EXPECT_EQ(dynamics[i], fn.attribute(statics + static_cast<unsigned int>(i), &status)) << i;
            EXPECT_TRUE(status) << i;
            EXPECT_EQ(HFnDependencyNode::kLocalDynamicAttr, fn.attributeClass(dynamics[i])) << i;
            HStatus foreign;
            // The other node has the same type but not these attributes, so both the class and the
            // status must say no.
            EXPECT_EQ(HFnDependencyNode::kInvalidAttr, other.attributeClass(dynamics[i], &foreign)) << i;
            EXPECT_FALSE(foreign) << i;
            EXPECT_FALSE(fn.findPlug(dynamics[i]).isNull()) << i;
            EXPECT_TRUE(other.findPlug(dynamics[i]).isNull()) << i;
        }
        HStatus past;
        // One past the end: with five dynamics this is statics + 5, which must give a null object
        // and an error.
        EXPECT_TRUE(fn.attribute(statics + static_cast<unsigned int>(dynamics.size()), &past).isNull());
        EXPECT_FALSE(past);
    };
    expectOrder({first, group, alpha, beta, last});
    EXPECT_EQ(HFnDependencyNode::kNormalAttr, fn.attributeClass(fn.attribute("translateX")));

    // Removing the compound takes alpha and beta with it, and last moves down from statics + 4 to
    // statics + 1.
    ASSERT_EQ(HStatus::kSuccess, fn.removeAttribute(group).statusCode());
    expectOrder({first, last});
    HStatus removed;
    // The handle to beta is still held here, but the node must no longer claim the attribute.
    EXPECT_EQ(HFnDependencyNode::kInvalidAttr, fn.attributeClass(beta, &removed));
    EXPECT_FALSE(removed);
}

// Every index below the static count is of the node's type; from it on
// every attribute is one added to the node, on node types with and without
// added attributes.
TEST_F(HFnDependencyNodeTest, StaticAttributesComeBeforeEveryAddedOne)
{
    HFnDependencyNode transform(HoxaTestHost::createNode("transform", "t"));
    HFnDependencyNode joint(HoxaTestHost::createNode("joint", "j"));
    HFnDependencyNode curve(HoxaTestHost::createNode("animCurveTL", "c"));
    // Gives t five attributes: speed, tint and the three children of tint. The joint gets none,
    // which covers the case where the static count equals the full count.
    HoxaTestHost::addAttributes("t", "speed/spd:double;tint/tnt:float3");
    HoxaTestHost::addAttributes("c", "note/nt:string");
    for (HFnDependencyNode* fn : {&transform, &joint, &curve}) {
        HStatus status;
        const unsigned int statics = fn->staticAttributeCount(&status);
        ASSERT_TRUE(status);
        const unsigned int count = fn->attributeCount();
        ASSERT_LE(statics, count);
        for (unsigned int i = 0; i < count; ++i) {
            const HFnDependencyNode::HAttrClass expected =
                i < statics ? HFnDependencyNode::kNormalAttr : HFnDependencyNode::kLocalDynamicAttr;
            EXPECT_EQ(expected, fn->attributeClass(fn->attribute(i))) << fn->name().asChar() << " " << i;
        }
    }
    EXPECT_EQ(transform.staticAttributeCount() + 5, transform.attributeCount());
    EXPECT_EQ(joint.staticAttributeCount(), joint.attributeCount());

    // The function set outlives its node. Afterwards it has to answer 0 with an error and not
    // repeat the count it gave before.
    ASSERT_TRUE(HGlobal::deleteNode(HoxaTestHost::node("t")));
    HStatus gone;
    EXPECT_EQ(0u, transform.staticAttributeCount(&gone));
    EXPECT_EQ(HStatus::kInvalidParameter, gone.statusCode());
}

TEST_F(HFnDependencyNodeTest, TypeIdsAndConnections)
{
    HFnDependencyNode t(HoxaTestHost::createNode("transform", "t"));
    HFnDependencyNode j(HoxaTestHost::createNode("joint", "j"));
    EXPECT_NE(t.typeId(), j.typeId());
    // The id belongs to the type, so two transforms share it while a joint has another.
    EXPECT_EQ(t.typeId(), HFnDependencyNode(HoxaTestHost::createNode("transform")).typeId());
    EXPECT_STREQ("joint", j.typeName().asChar());
    // A joint passes as a transform for hasFn, while apiType names its exact kind. Code that
    // compares apiType with kTransform would miss joints.
    EXPECT_TRUE(HoxaTestHost::node("j").hasFn(HFn::kTransform));
    EXPECT_EQ(HFn::kJoint, HoxaTestHost::node("j").apiType());
    HoxaTestHost::connect("t.scale", "j.inverseScale");
    HPlugArray plugs;
    EXPECT_EQ(HStatus::kSuccess, j.getConnections(plugs).statusCode());
    ASSERT_EQ(1u, plugs.length());
    // getConnections gives the plug on the asked node, not the source t.scale at the other end,
    // and names it by its short name.
    EXPECT_STREQ("j.is", plugs[0].name().asChar());
}
