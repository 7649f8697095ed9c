/*
 * Builds small DAGs through HoxaTestHost and checks what HDagPath reports on them: names,
 * instances, shapes, matrices and validity. Nodes are made by name, parents before children, then
 * looked up again with node() and turned into a path by getAPathTo. Several tests hold on to a
 * path while the scene changes beneath it, so the answers must follow the scene and not the moment
 * the path was taken.
 */
#include "HostTestFixture.h"

#include "api/HDagPath.h"
#include "api/HDagPathArray.h"
#include "api/HFnDagNode.h"
#include "api/HGlobal.h"

#include <functional>
#include <vector>

using hoxa::HoxaTestHost;

class HDagPathTest : public HostTest
{
};

TEST_F(HDagPathTest, ShapeUnderTwoTransformsHasTwoInstancePaths)
{
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b");
    HoxaTestHost::createNode("mesh", "shape", "a");
    // The shape now has two parents. Paths are numbered in the order the parents were added, so
    // the one through a is instance 0 and the one through b is instance 1.
    HoxaTestHost::addInstance("shape", "b");

    HDagPathArray paths;
    ASSERT_EQ(HStatus::kSuccess, HDagPath::getAllPathsTo(HoxaTestHost::node("shape"), paths).statusCode());
    ASSERT_EQ(2u, paths.length());
    EXPECT_STREQ("|a|shape", paths[0].fullPathName().asChar());
    EXPECT_STREQ("|b|shape", paths[1].fullPathName().asChar());
    EXPECT_EQ(0u, paths[0].instanceNumber());
    EXPECT_EQ(1u, paths[1].instanceNumber());
    EXPECT_TRUE(paths[1].isInstanced());
    // The bare name "shape" would fit both paths, so the partial name takes in one parent.
    EXPECT_STREQ("a|shape", paths[0].partialPathName().asChar());

    HDagPath one;
    // For an instanced node this gives the first of its paths.
    HDagPath::getAPathTo(HoxaTestHost::node("shape"), one);
    EXPECT_EQ(paths[0], one);
    // The transform comes from the path, not from the node: the same shape answers b when reached
    // through b.
    EXPECT_EQ(HoxaTestHost::node("b"), paths[1].transform());

    HFnDagNode fn(HoxaTestHost::node("shape"));
    EXPECT_EQ(2u, fn.parentCount());
    EXPECT_TRUE(fn.isInstanced(false));
    EXPECT_EQ(2u, fn.instanceCount(true));
}

TEST_F(HDagPathTest, NodesBelowAnInstanceAreInstancedIndirectly)
{
    // top is instanced under a and b; leaf below it has one parent and two
    // paths.
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b");
    HoxaTestHost::createNode("transform", "top", "a");
    HoxaTestHost::createNode("transform", "leaf", "top");
    HoxaTestHost::createNode("transform", "alone");
    HoxaTestHost::addInstance("top", "b");

    HFnDagNode leaf(HoxaTestHost::node("leaf"));
    // With false only the node's own parents count, and leaf has one. With true an instanced
    // ancestor counts as well, so top's two parents give leaf two instances.
    EXPECT_FALSE(leaf.isInstanced(false));
    EXPECT_TRUE(leaf.isInstanced(true));
    EXPECT_EQ(1u, leaf.instanceCount(false));
    EXPECT_EQ(2u, leaf.instanceCount(true));
    HDagPath path;
    ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node("leaf"), path));
    EXPECT_STREQ("|a|top|leaf", path.fullPathName().asChar());
    EXPECT_TRUE(path.isInstanced());

    HFnDagNode alone(HoxaTestHost::node("alone"));
    EXPECT_FALSE(alone.isInstanced(true));
    EXPECT_EQ(1u, alone.instanceCount(true));
    ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node("alone"), path));
    EXPECT_FALSE(path.isInstanced());
}

TEST_F(HDagPathTest, PartialNamesAreShortestUnique)
{
    HoxaTestHost::createNode("transform", "root1");
    HoxaTestHost::createNode("transform", "root2");
    HoxaTestHost::createNode("transform", "arm", "root1");
    HoxaTestHost::createNode("transform", "arm", "root2");
    // The parent is given by its full path because "arm" alone names two nodes.
    HoxaTestHost::createNode("transform", "hand", "|root1|arm");
    auto all = HoxaTestHost::paths("|root2|arm");
    ASSERT_EQ(1u, all.size());
    HDagPath arm2;
    HDagPath::getAPathTo(HoxaTestHost::node("|root2|arm"), arm2);
    EXPECT_STREQ("root2|arm", arm2.partialPathName().asChar());
    HDagPath hand;
    HDagPath::getAPathTo(HoxaTestHost::node("hand"), hand);
    EXPECT_STREQ("hand", hand.partialPathName().asChar());
    EXPECT_STREQ("|root1|arm|hand", hand.fullPathName().asChar());
    EXPECT_EQ(3u, hand.length());
    // Popping drops the last node and changes the path in place, leaving two of its three levels.
    hand.pop();
    EXPECT_STREQ("|root1|arm", hand.fullPathName().asChar());
}

// A transform answers for its first shape that is no intermediate object,
// and follows its shapes as they change.
TEST_F(HDagPathTest, TransformPathsAnswerForTheirFirstRealShape)
{
    HoxaTestHost::createNode("transform", "t");
    // A child transform comes before the shapes, and it must not be taken for one.
    HoxaTestHost::createNode("transform", "inner", "t");
    HoxaTestHost::createNode("camera", "hidden", "t");
    // This makes the camera an intermediate object, so it is passed over although it is the first
    // shape, and the light answers instead.
    HoxaTestHost::setValue("hidden.intermediateObject", 1);
    HoxaTestHost::createNode("spotLight", "light", "t");
    HoxaTestHost::createNode("mesh", "second", "t");
    HDagPath p;
    ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node("t"), p));
    EXPECT_TRUE(p.hasFn(HFn::kTransform));
    EXPECT_TRUE(p.hasFn(HFn::kSpotLight));
    EXPECT_FALSE(p.hasFn(HFn::kCamera));
    EXPECT_FALSE(p.hasFn(HFn::kMesh));

    // The same path object is asked again, so the answer has to come from the scene as it is now.
    HoxaTestHost::setValue("hidden.intermediateObject", 0);
    EXPECT_TRUE(p.hasFn(HFn::kCamera));
    EXPECT_FALSE(p.hasFn(HFn::kSpotLight));
    ASSERT_TRUE(HGlobal::deleteNode(HoxaTestHost::node("hidden")));
    ASSERT_TRUE(HGlobal::deleteNode(HoxaTestHost::node("light")));
    EXPECT_TRUE(p.hasFn(HFn::kMesh));
    HStatus status;
    ASSERT_TRUE(HGlobal::deleteNode(HoxaTestHost::node("t")));
    // Once its node is deleted, the path fails even for the type it had itself.
    EXPECT_FALSE(p.hasFn(HFn::kTransform, &status));
    EXPECT_EQ(HStatus::kInvalidParameter, status.statusCode());
}

TEST_F(HDagPathTest, TransformPathsAnswerForTheirShape)
{
    HoxaTestHost::createNode("transform", "lightT");
    HoxaTestHost::createNode("spotLight", "lightS", "lightT");
    HDagPath p;
    HDagPath::getAPathTo(HoxaTestHost::node("lightT"), p);
    // The path's own type stays that of the transform; only hasFn looks on to the shape below.
    EXPECT_EQ(HFn::kTransform, p.apiType());
    EXPECT_TRUE(p.hasFn(HFn::kSpotLight));
    EXPECT_TRUE(p.hasFn(HFn::kLight));
    EXPECT_TRUE(p.hasFn(HFn::kNonAmbientLight));
    EXPECT_FALSE(p.hasFn(HFn::kCamera));
    EXPECT_EQ(1u, p.childCount());
    // This extends p itself, and works here because lightT has exactly one shape.
    ASSERT_EQ(HStatus::kSuccess, p.extendToShape().statusCode());
    EXPECT_STREQ("|lightT|lightS", p.fullPathName().asChar());
    EXPECT_EQ(HoxaTestHost::node("lightT"), p.transform());

    HoxaTestHost::createNode("transform", "two");
    HoxaTestHost::createNode("mesh", "m1", "two");
    HoxaTestHost::createNode("mesh", "m2", "two");
    HDagPath q;
    HDagPath::getAPathTo(HoxaTestHost::node("two"), q);
    EXPECT_TRUE(q.extendToShape().error()) << "two shapes: no single one to extend to";
}

TEST_F(HDagPathTest, DeletingANodeInvalidatesItsPaths)
{
    HoxaTestHost::createNode("transform", "t");
    HoxaTestHost::createNode("transform", "c", "t");
    HDagPath p;
    HDagPath::getAPathTo(HoxaTestHost::node("c"), p);
    EXPECT_TRUE(p.isValid());
    // Deleting the parent takes c with it, so a path to c goes invalid without c being named.
    EXPECT_EQ(HStatus::kSuccess, HGlobal::deleteNode(HoxaTestHost::node("t")).statusCode());
    EXPECT_FALSE(p.isValid());
    HStatus s;
    EXPECT_STREQ("", p.fullPathName(&s).asChar());
    EXPECT_TRUE(s.error());
    EXPECT_FALSE(HDagPath().isValid());
}

TEST_F(HDagPathTest, InclusiveMatrixComposesTheHierarchy)
{
    HoxaTestHost::createNode("transform", "p");
    HoxaTestHost::createNode("transform", "c", "p");
    HoxaTestHost::setValue("p.translateX", 10.0);
    // A quarter turn of p carries c's offset (1, 0) to (0, 1). Adding p's own translation of 10 in
    // x puts c at (10, 1), read from row 3 of the matrix.
    HoxaTestHost::setValue("p.rotateZ", 3.14159265358979323846 / 2);
    HoxaTestHost::setValue("c.translateX", 1.0);
    HDagPath p;
    HDagPath::getAPathTo(HoxaTestHost::node("c"), p);
    HMatrix world = p.inclusiveMatrix();
    EXPECT_NEAR(10.0, world(3, 0), 1e-12);
    EXPECT_NEAR(1.0, world(3, 1), 1e-12);
    // The exclusive matrix leaves out c's own offset, so it is p's place in the world, (10, 0).
    HMatrix parent = p.exclusiveMatrix();
    EXPECT_NEAR(10.0, parent(3, 0), 1e-12);
    EXPECT_NEAR(0.0, parent(3, 1), 1e-12);
    EXPECT_TRUE((world * p.inclusiveMatrixInverse()).isEquivalent(HMatrix::identity, 1e-12));
}

// A path remembers that it was found valid; every change to the DAG that can
// make it invalid (or valid again) must be seen on the next question, just as
// a fresh path over the same nodes sees it.
TEST_F(HDagPathTest, ValidityFollowsEveryDagChange)
{
    // A failed ASSERT_TRUE returns from the lambda only, so the loop below still goes on to its
    // validity checks.
    auto run = [](const char* text) { ASSERT_TRUE(HGlobal::executeCommand(HString(text), false, true)) << text; };
    struct Change
    {
        const char* what;
        std::function<void()> apply;
        // Whether the path |a|t|c, taken before the change, holds after it.
        bool stillValid;
    };
    const std::vector<Change> changes = {
        {"an unrelated node added", [] { HoxaTestHost::createNode("transform", "other"); }, true},
        {"the leaf deleted", [] { HGlobal::deleteNode(HoxaTestHost::node("c")); }, false},
        {"an ancestor deleted", [] { HGlobal::deleteNode(HoxaTestHost::node("t")); }, false},
        {"an ancestor reparented", [] { HoxaTestHost::parent("t", "b"); }, false},
        {"the leaf moved to the world", [&] { run("parent -w c"); }, false},
        {"an ancestor instanced elsewhere", [] { HoxaTestHost::addInstance("t", "b"); }, true},
        {"the path's instance removed",
         [] {
             // The second parent is added first, so t lives on under b and only the path through a
             // is lost.
             HoxaTestHost::addInstance("t", "b");
             HFnDagNode(HoxaTestHost::node("a")).removeChild(HoxaTestHost::node("t"));
         },
         false},
        {"the other instance removed",
         [] {
             HoxaTestHost::addInstance("t", "b");
             HFnDagNode(HoxaTestHost::node("b")).removeChild(HoxaTestHost::node("t"));
         },
         true},
        {"an ancestor moved away and back",
         [] {
             // Validity has to come back too: between these two calls the path does not exist, yet
             // afterwards it is good again.
             HoxaTestHost::parent("t", "b");
             HoxaTestHost::parent("t", "a");
         },
         true},
        {"the leaf moved away and back",
         [&] {
             run("parent -w c");
             run("parent c t");
         },
         true},
        {"a new scene", [] { HoxaTestHost::reset(); }, false},
        {"a scene loaded", [] { ASSERT_TRUE(HoxaTestHost::load(HoxaTestHost::dump())); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Changes delete and move nodes, so each row starts from a scene of its own.
        HoxaTestHost::reset();
        HoxaTestHost::createNode("transform", "a");
        HoxaTestHost::createNode("transform", "b");
        HoxaTestHost::createNode("transform", "t", "a");
        HoxaTestHost::createNode("transform", "c", "t");
        HDagPath p;
        ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node("c"), p));
        // Asking before the change makes the path remember a valid answer. Without this the check
        // after the change could not catch a stale one.
        ASSERT_TRUE(p.isValid());
        ASSERT_TRUE(p.isValid()) << "asked twice without a change";
        change.apply();
        // A path built afresh from the same nodes has no earlier answer to lean on, so it serves
        // as the reference for p.
        const bool uncached = HDagPath::fromNodes(p.nodes()).isValid();
        EXPECT_EQ(uncached, p.isValid());
        EXPECT_EQ(change.stillValid, p.isValid());
    }
}

// A node made below the deepest level a path holds is refused with that
// reason, not made without a path; one level higher it is made with its
// path.
TEST_F(HDagPathTest, ANodeBelowTheDeepestPathIsRefusedWithTheBound)
{
    HObject parent;
    HFnDagNode fn;
    // The first parent is a null object, which puts the first node directly under the world. The
    // loop makes kMaxDepth - 1 levels, so the node made after it sits exactly at the bound.
    for (int i = 1; i < HFnDagNode::kMaxDepth; ++i) {
        HStatus status;
        parent = fn.create(HString("transform"), parent, &status);
        ASSERT_EQ(HStatus::kSuccess, status.statusCode()) << i;
    }
    HStatus status;
    const HObject deepest = fn.create(HString("transform"), parent, &status);
    ASSERT_EQ(HStatus::kSuccess, status.statusCode());
    HDagPath path;
    ASSERT_EQ(HStatus::kSuccess, HDagPath::getAPathTo(deepest, path).statusCode());
    EXPECT_EQ(static_cast<unsigned int>(HFnDagNode::kMaxDepth), path.length());

    const HObject below = fn.create(HString("transform"), deepest, &status);
    // The refusal must leave both a null object and a failed status, so a caller can notice it
    // either way.
    EXPECT_TRUE(below.isNull());
    EXPECT_EQ(HStatus::kInvalidParameter, status.statusCode());
    // The text spells the bound out as a number, while the checks above use kMaxDepth.
    EXPECT_STREQ("its parent is 10000 levels deep, the most the host holds", status.errorString().asChar());
}
