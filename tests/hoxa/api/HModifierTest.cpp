/*
 * Checks that the dependency and DAG modifiers queue edits, apply them in doIt and take them back
 * in undoIt. Each test builds a small scene, queues operations and then reads the scene through
 * plugs, paths and function sets. Some errors come back from the queueing call itself, others are
 * looked for in the status of doIt.
 */
#include "HostTestFixture.h"

#include "api/HDagModifier.h"
#include "api/HDagPath.h"
#include "api/HFnDagNode.h"
#include "api/HFnDependencyNode.h"

using hoxa::HoxaTestHost;

class HModifierTest : public HostTest
{
};

TEST_F(HModifierTest, ConnectionsTakeEffectOnDoItAndUndo)
{
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b");
    HDGModifier mod;
    HPlug src = HoxaTestHost::plug("a.tx");
    HPlug dst = HoxaTestHost::plug("b.ty");
    ASSERT_EQ(HStatus::kSuccess, mod.connect(src, dst).statusCode());
    EXPECT_FALSE(dst.isConnected()) << "queued only";
    ASSERT_EQ(HStatus::kSuccess, mod.doIt().statusCode());
    EXPECT_TRUE(dst.isConnected());

    HDGModifier second;
    // The refusal is looked for in doIt, where this queued connection meets the one mod has
    // already made.
    second.connect(HoxaTestHost::plug("a.tz"), dst);
    EXPECT_TRUE(second.doIt().error()) << "one source per destination";

    // b.ty must end with no source at all, so a connection left over from the failed second
    // modifier would show here too.
    mod.undoIt();
    EXPECT_FALSE(dst.isConnected());
    EXPECT_TRUE(mod.connect(HPlug(), dst).error());
}

TEST_F(HModifierTest, RenameCreateDeleteAndReparent)
{
    HDagModifier dag;
    HStatus s;
    HObject t = dag.createNode("transform", HObject::kNullObj, &s);
    ASSERT_EQ(HStatus::kSuccess, s.statusCode());
    HObject joint = dag.createNode("joint", t, &s);
    HObject meshParent = dag.createNode("mesh", HObject::kNullObj, &s);
    EXPECT_EQ(HFn::kTransform, meshParent.apiType()) << "a shape at the top gets a transform";
    dag.renameNode(t, "hips");
    // With no new parent given the joint goes to the world, so its path shrinks from two nodes to
    // one.
    dag.reparentNode(joint);
    ASSERT_EQ(HStatus::kSuccess, dag.doIt().statusCode());
    EXPECT_STREQ("hips", HFnDependencyNode(t).name().asChar());
    HDagPath p;
    HDagPath::getAPathTo(joint, p);
    EXPECT_EQ(1u, p.length()) << "moved to the world";

    HDGModifier dg;
    HObject skin = dg.createNode("skinCluster", &s);
    EXPECT_EQ(HStatus::kSuccess, s.statusCode());
    dg.createNode("transform", &s);
    EXPECT_TRUE(s.error()) << "DAG types need the DAG modifier";
    dg.createNode("noSuchType", &s);
    EXPECT_TRUE(s.error());
    // skin is created and deleted in the same batch, and its handle must then give an empty name.
    dg.deleteNode(skin);
    dg.doIt();
    EXPECT_FALSE(HFnDependencyNode(skin, &s).name().length());

    HDagModifier back;
    back.reparentNode(joint, t);
    EXPECT_EQ(HStatus::kSuccess, back.doIt().statusCode());
    HDagModifier cycle;
    // joint is under t again after back has run, so this would close a loop.
    cycle.reparentNode(t, joint);
    EXPECT_TRUE(cycle.doIt().error()) << "a node cannot go under its own child";
}

TEST_F(HModifierTest, DoItFailsOnRequest)
{
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b");
    HDGModifier mod;
    mod.connect(HoxaTestHost::plug("a.tx"), HoxaTestHost::plug("b.tx"));
    // Makes the coming doIt fail, after which the queued connection must not exist.
    HoxaTestHost::failCall("HDGModifier::doIt", 1);
    EXPECT_TRUE(mod.doIt().error());
    EXPECT_FALSE(HoxaTestHost::plug("b.tx").isConnected());
}
