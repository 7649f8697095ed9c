/*
 * Checks HFnTransform on transforms and joints by comparing what it reads and writes with the
 * plugs of the same node. Matrices are the main measure: the local and world matrix plugs have to
 * agree with the matrices composed from the function set's own values. Further tests cover pivots,
 * rotation orders, segment scale compensation and the 24 kinds of limits. The last ones provoke
 * failures through locked plugs, injected call failures and deleted nodes, and check both the
 * status and what was left in the plugs. Angles are in radians throughout.
 */
#include "api/HDagPath.h"
#include "api/HFnMatrixData.h"
#include "api/HFnTransform.h"
#include "api/HGlobal.h"
#include "api/HTransformationMatrix.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using hoxa::HoxaTestHost;

namespace {

const double kPi = 3.14159265358979323846;

// The host's scene is shared static state, so it is reset both before and after each test; this
// lets the tests reuse short node names such as "t" and "n".
class HFnTransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
    }
    void TearDown() override { HoxaTestHost::reset(); }

    // A matrix plug yields a data object, which HFnMatrixData unpacks. A failed read is recorded
    // as a test failure here, but the call still goes on and returns a matrix.
    static HMatrix plugMatrix(const std::string& text)
    {
        HObject data;
        EXPECT_TRUE(HoxaTestHost::plug(text).getValue(data));
        return HFnMatrixData(data).matrix();
    }

    static HDagPath pathOf(const std::string& name)
    {
        HDagPath path;
        HDagPath::getAPathTo(HoxaTestHost::node(name), path);
        return path;
    }

    // Points are rows multiplied from the left, so in a product the matrix written first acts
    // first: local times parent gives world.
    static HPoint apply(const HPoint& p, const HMatrix& m) { return p * m; }
};

void expectPoint(const HPoint& expected, const HPoint& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-9);
    EXPECT_NEAR(expected.y, actual.y, 1e-9);
    EXPECT_NEAR(expected.z, actual.z, 1e-9);
}

// A joint under a transform, both with every component that shapes the
// local matrix set to something other than its neutral value.
void buildRig()
{
    HoxaTestHost::createNode("transform", "root");
    HoxaTestHost::createNode("joint", "bone", "root");
    HFnTransform root(HoxaTestHost::node("root"));
    // An ASSERT in this helper leaves only buildRig, not the test that called it, so a test would
    // go on with a half-built rig after a failure.
    ASSERT_TRUE(root.setTranslation(HVector(1, 2, 3), HSpace::kTransform));
    double rootRot[3] = {0.3, -0.2, 0.5};
    ASSERT_TRUE(root.setRotation(rootRot, HTransformationMatrix::kZXY));
    // The scale is the same on all axes on purpose of the decomposition test: with the turned bone
    // below it, an uneven scale would put shear into the world matrix, which could not be rebuilt
    // without shear.
    double rootScale[3] = {2, 2, 2};
    ASSERT_TRUE(root.setScale(rootScale));
    ASSERT_TRUE(root.setRotatePivot(HPoint(0.5, -1, 2), HSpace::kTransform, false));
    ASSERT_TRUE(root.setRotatePivotTranslation(HVector(0.1, 0.2, 0.3), HSpace::kTransform));
    ASSERT_TRUE(root.setScalePivot(HPoint(-1, 0.25, 1), HSpace::kTransform, false));
    ASSERT_TRUE(root.setScalePivotTranslation(HVector(0.4, 0, -0.4), HSpace::kTransform));
    ASSERT_TRUE(root.setRotateOrientation(HEulerRotation(0.1, 0.7, -0.3).asQuaternion(), HSpace::kTransform, false));

    HFnTransform bone(HoxaTestHost::node("bone"));
    ASSERT_TRUE(bone.setTranslation(HVector(4, 0, 0), HSpace::kTransform));
    double boneRot[3] = {0.25, 0.5, -0.75};
    ASSERT_TRUE(bone.setRotation(boneRot, HTransformationMatrix::kYXZ));
    // These joint values go in through their plugs, so later comparisons also show that the
    // function set picks up values it did not write itself.
    HoxaTestHost::setValue("bone.rotateAxisX", 0.2);
    HoxaTestHost::setValue("bone.jointOrientY", 0.9);
    HoxaTestHost::setValue("bone.jointOrientZ", -0.4);
}

} // namespace

TEST_F(HFnTransformTest, WorldMatrixAgreesBetweenPlugsFunctionSetAndPath)
{
    buildRig();
    HFnTransform root(HoxaTestHost::node("root"));
    HFnTransform bone(HoxaTestHost::node("bone"));
    // Child first, then parent, as points multiply from the left. The bone has only one ancestor,
    // so two factors make up its whole world matrix.
    HMatrix throughSets = bone.transformation().asMatrix() * root.transformation().asMatrix();
    HMatrix throughPlug = plugMatrix("bone.worldMatrix[0]");
    EXPECT_TRUE(throughSets.isEquivalent(throughPlug, 1e-9));
    EXPECT_TRUE(pathOf("bone").inclusiveMatrix().isEquivalent(throughPlug, 1e-9));
    EXPECT_TRUE(plugMatrix("bone.matrix").isEquivalent(bone.transformation().asMatrix(), 1e-9));
    EXPECT_TRUE(plugMatrix("bone.parentMatrix[0]").isEquivalent(plugMatrix("root.worldMatrix[0]"), 1e-9));

    // Decomposed (no pivots, no shear) and composed again it is the same.
    HTransformationMatrix back(throughPlug);
    EXPECT_TRUE(back.asMatrix().isEquivalent(throughPlug, 1e-9));
    double s[3];
    back.getScale(s, HSpace::kTransform);
    // The bone has no scale of its own, so the world scale is the root's 2 on each axis.
    for (double v : s) {
        EXPECT_NEAR(2.0, v, 1e-9);
    }
    // Row 3 of the matrix holds the translation, so element (3, 0) is its x part.
    EXPECT_NEAR(throughPlug(3, 0), back.getTranslation(HSpace::kTransform).x, 1e-12);
}

TEST_F(HFnTransformTest, PivotsRotateAxisAndOrientMoveTheRightPoints)
{
    HoxaTestHost::createNode("transform", "t");
    HFnTransform t(HoxaTestHost::node("t"));
    double quarterZ[3] = {0, 0, kPi / 2};
    t.setRotation(quarterZ, HTransformationMatrix::kXYZ);
    t.setRotatePivot(HPoint(1, 0, 0), HSpace::kTransform, false);
    HMatrix m = plugMatrix("t.matrix");
    expectPoint(HPoint(1, 0, 0), apply(HPoint(1, 0, 0), m)); // the pivot stays
    // Seen from the pivot (1, 0, 0) the origin lies at (-1, 0, 0). A quarter turn about z takes
    // that to (0, -1, 0), and adding the pivot back gives (1, -1, 0).
    expectPoint(HPoint(1, -1, 0), apply(HPoint(0, 0, 0), m));

    // Scale about the scale pivot, and its translation after it.
    HoxaTestHost::createNode("transform", "s");
    HFnTransform s(HoxaTestHost::node("s"));
    double two[3] = {2, 2, 2};
    s.setScale(two);
    s.setScalePivot(HPoint(1, 1, 1), HSpace::kTransform, false);
    s.setScalePivotTranslation(HVector(0, 0, 5), HSpace::kTransform);
    // The tested point is the scale pivot itself, so doubling leaves it at (1, 1, 1). The pivot
    // translation then adds 5 in z without being scaled.
    expectPoint(HPoint(1, 1, 6), apply(HPoint(1, 1, 1), plugMatrix("s.matrix")));

    // Rotate axis turns first, the joint orientation last.
    HoxaTestHost::createNode("joint", "j");
    HoxaTestHost::setValue("j.rotateAxisZ", kPi / 2);
    HoxaTestHost::setValue("j.rotateX", kPi / 2);
    // The order shows in the result: the rotate axis takes x to y, then rotateX takes y to z. The
    // other way round, the point would stay on x first and end at (0, 1, 0).
    expectPoint(HPoint(0, 0, 1), apply(HPoint(1, 0, 0), plugMatrix("j.matrix")));
    HoxaTestHost::setValue("j.rotateAxisZ", 0);
    HoxaTestHost::setValue("j.jointOrientZ", kPi / 2);
    // Here rotateX takes (0, 0, 1) to (0, -1, 0), and the orientation's quarter turn about z takes
    // that to (1, 0, 0). Applied first, the orientation would leave the z axis alone and the point
    // would end at (0, -1, 0).
    expectPoint(HPoint(1, 0, 0), apply(HPoint(0, 0, 1), plugMatrix("j.matrix")));
}

TEST_F(HFnTransformTest, BalancedChangesKeepTheNodeInPlace)
{
    buildRig();
    HFnTransform bone(HoxaTestHost::node("bone"));
    HMatrix before = plugMatrix("bone.worldMatrix[0]");

    // The last argument asks for balance: the pivot changes, and other values of the node make up
    // for it so that the world matrix stays the same.
    ASSERT_TRUE(bone.setRotatePivot(HPoint(1, 2, -1), HSpace::kTransform, true));
    EXPECT_TRUE(plugMatrix("bone.worldMatrix[0]").isEquivalent(before, 1e-9));
    // A scale other than 1 is needed for the next step to show anything, because moving the scale
    // pivot of an unscaled node has no effect. The scale does change the matrix, so the reference
    // is taken again after it.
    double sc[3] = {3, 2, 1};
    bone.setScale(sc);
    before = plugMatrix("bone.worldMatrix[0]");
    ASSERT_TRUE(bone.setScalePivot(HPoint(-2, 0.5, 3), HSpace::kTransform, true));
    EXPECT_TRUE(plugMatrix("bone.worldMatrix[0]").isEquivalent(before, 1e-9));
    ASSERT_TRUE(bone.setRotateOrientation(HEulerRotation(0.4, 0, 1).asQuaternion(), HSpace::kTransform, true));
    EXPECT_TRUE(plugMatrix("bone.worldMatrix[0]").isEquivalent(before, 1e-9));
    // With balance the angles are expressed anew for the other order; keeping the old numbers
    // would give a different rotation.
    ASSERT_TRUE(bone.setRotationOrder(HTransformationMatrix::kZYX, true));
    EXPECT_EQ(HTransformationMatrix::kZYX, bone.rotationOrder());
    EXPECT_TRUE(plugMatrix("bone.worldMatrix[0]").isEquivalent(before, 1e-9));

    // Without balance the node moves.
    ASSERT_TRUE(bone.setRotatePivot(HPoint(5, 5, 5), HSpace::kTransform, false));
    // The looser tolerance makes the check stricter here: the matrices must differ by more than
    // 1e-6, not just by rounding.
    EXPECT_FALSE(plugMatrix("bone.worldMatrix[0]").isEquivalent(before, 1e-6));
    ASSERT_TRUE(bone.setRotationOrder(HTransformationMatrix::kXYZ, false));
    EXPECT_EQ(HTransformationMatrix::kXYZ, bone.rotationOrder());
}

TEST_F(HFnTransformTest, TransformationRoundTripsAndQuaternionKeepsOrder)
{
    buildRig();
    HFnTransform bone(HoxaTestHost::node("bone"));
    HTransformationMatrix saved = bone.transformation();
    HMatrix local = plugMatrix("bone.matrix");

    HoxaTestHost::createNode("joint", "copy");
    HFnTransform copy(HoxaTestHost::node("copy"));
    ASSERT_TRUE(copy.set(saved));
    EXPECT_TRUE(plugMatrix("copy.matrix").isEquivalent(local, 1e-9));
    // The joint orientation arrives as its own value and is not folded into the rotation, which
    // equal matrices alone would not show.
    EXPECT_NEAR(0.9, HoxaTestHost::getNumber("copy.jointOrientY"), 1e-9);
    EXPECT_EQ(HTransformationMatrix::kYXZ, copy.rotationOrder());

    double x, y, z, w;
    ASSERT_TRUE(bone.getRotationQuaternion(x, y, z, w));
    double zero[3] = {0, 0, 0};
    // copy.set already gave the copy the bone's angles, so they are cleared first; otherwise the
    // checks below would pass even if the quaternion were never written.
    copy.setRotation(zero, HTransformationMatrix::kYXZ);
    ASSERT_TRUE(copy.setRotationQuaternion(x, y, z, w));
    EXPECT_EQ(HTransformationMatrix::kYXZ, copy.rotationOrder());
    // The quaternion covers the rotation alone, without rotate axis or joint orientation. Turned
    // back into angles in the kept order kYXZ, it gives the bone's 0.25 and -0.75 again.
    EXPECT_NEAR(0.25, HoxaTestHost::getNumber("copy.rotateX"), 1e-9);
    EXPECT_NEAR(-0.75, HoxaTestHost::getNumber("copy.rotateZ"), 1e-9);
    // A quaternion of zero length stands for no rotation, and kLast is not a usable order, so both
    // are refused.
    EXPECT_EQ(HStatus::kInvalidParameter, copy.setRotationQuaternion(0, 0, 0, 0).statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, copy.setRotation(zero, HTransformationMatrix::kLast).statusCode());
}

TEST_F(HFnTransformTest, SegmentScaleCompensationUndoesTheParentScaleWhenConnected)
{
    HoxaTestHost::createNode("joint", "upper");
    HoxaTestHost::createNode("joint", "lower", "upper");
    HoxaTestHost::setValue("upper.scaleX", 2);
    HoxaTestHost::setValue("upper.scaleY", 2);
    HoxaTestHost::setValue("upper.scaleZ", 2);
    HoxaTestHost::setValue("lower.translateX", 3);
    // Not connected: the child inherits the scale.
    EXPECT_NEAR(2.0, plugMatrix("lower.worldMatrix[0]")(0, 0), 1e-12);

    // Compensation needs this connection, through which the child learns its parent's scale. It
    // then cancels that scale for the child's own axes, but the offset is still measured in the
    // scaled parent: 3 * 2 = 6.
    HoxaTestHost::connect("upper.scale", "lower.inverseScale");
    HMatrix world = plugMatrix("lower.worldMatrix[0]");
    EXPECT_NEAR(1.0, world(0, 0), 1e-12);
    EXPECT_NEAR(6.0, world(3, 0), 1e-12); // the offset is still scaled

    // The connection stays in place; switching the attribute off is enough to bring the inherited
    // scale back.
    HoxaTestHost::setValue("lower.segmentScaleCompensate", 0);
    EXPECT_NEAR(2.0, plugMatrix("lower.worldMatrix[0]")(0, 0), 1e-12);
}

TEST_F(HFnTransformTest, LimitsByKind)
{
    HoxaTestHost::createNode("transform", "t");
    HFnTransform t(HoxaTestHost::node("t"));
    // Each kind gets its own value and even kinds are switched on, so a mix-up between two kinds
    // shows in the second loop. That loop runs only after all writes, to catch a kind overwritten
    // by a later one.
    for (int kind = 0; kind < 24; ++kind) {
        auto k = static_cast<HFnTransform::LimitType>(kind);
        EXPECT_FALSE(t.isLimited(k)) << kind;
        ASSERT_TRUE(t.setLimit(k, kind * 0.5)) << kind;
        ASSERT_TRUE(t.enableLimit(k, kind % 2 == 0)) << kind;
    }
    for (int kind = 0; kind < 24; ++kind) {
        auto k = static_cast<HFnTransform::LimitType>(kind);
        EXPECT_EQ(kind % 2 == 0, t.isLimited(k)) << kind;
        EXPECT_DOUBLE_EQ(kind * 0.5, t.limitValue(k)) << kind;
    }
    // Ties kinds to plugs by value: 10.0 was written for kind 20 and 6.5 for kind 13. Kind 13 is
    // odd and thus switched off, yet its value is stored and readable.
    EXPECT_DOUBLE_EQ(10.0, HoxaTestHost::getNumber("t.minTransLimitY"));
    EXPECT_DOUBLE_EQ(6.5, HoxaTestHost::getNumber("t.maxRotLimitX"));

    HStatus s;
    // Valid kinds run from 0 to 23, so 24 and -1 are the nearest values outside at either end.
    t.limitValue(static_cast<HFnTransform::LimitType>(24), &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, t.setLimit(static_cast<HFnTransform::LimitType>(-1), 0).statusCode());
}

TEST_F(HFnTransformTest, LimitsReadTogetherAnswerAsEachKindAlone)
{
    HoxaTestHost::createNode("transform", "t");
    HoxaTestHost::createNode("transform", "driver");
    HoxaTestHost::addAttributes("driver", "on/on:bool;limit/lim:double");
    HoxaTestHost::setValue("driver.on", 1);
    HoxaTestHost::setValue("driver.limit", 7.25);
    HFnTransform t(HoxaTestHost::node("t"));
    for (int kind = 0; kind < 24; kind += 3) {
        auto k = static_cast<HFnTransform::LimitType>(kind);
        ASSERT_TRUE(t.setLimit(k, kind * 0.5 + 1)) << kind;
        ASSERT_TRUE(t.enableLimit(k, true)) << kind;
    }
    // An enable and a value driven through connections, and one kind
    // limited with its value left at the default.
    HoxaTestHost::connect("driver.on", "t.maxRotYLimitEnable");
    HoxaTestHost::connect("driver.limit", "t.maxRotLimitY");
    // This limit gets a driven value but stays switched off, so it must count as not limited and
    // its value must not be handed out.
    HoxaTestHost::connect("driver.limit", "t.maxTransLimitX");
    ASSERT_TRUE(t.enableLimit(HFnTransform::kScaleMaxZ, true));

    HFnTransform::LimitType kinds[24];
    for (int kind = 0; kind < 24; ++kind)
        kinds[kind] = static_cast<HFnTransform::LimitType>(kind);
    bool limited[24];
    double values[24];
    // The -99 marks entries that readLimits did not touch: it writes a value only for a kind that
    // is limited, so callers must look at the flag before using the value.
    std::fill(values, values + 24, -99.0);
    t.readLimits(kinds, 24, limited, values);
    for (int kind = 0; kind < 24; ++kind) {
        EXPECT_EQ(t.isLimited(kinds[kind]), limited[kind]) << kind;
        EXPECT_DOUBLE_EQ(limited[kind] ? t.limitValue(kinds[kind]) : -99.0, values[kind]) << kind;
    }
    EXPECT_TRUE(limited[HFnTransform::kRotateMaxY]);
    EXPECT_DOUBLE_EQ(7.25, values[HFnTransform::kRotateMaxY]);
    EXPECT_FALSE(limited[HFnTransform::kTranslateMaxX]);
    EXPECT_TRUE(limited[HFnTransform::kScaleMaxZ]);
    // Nothing was written for this value, so 1 is the attribute's default.
    EXPECT_DOUBLE_EQ(1.0, values[HFnTransform::kScaleMaxZ]);

    // A kind out of range and a deleted node are limited nowhere.
    const HFnTransform::LimitType outside[2] = {HFnTransform::kScaleMinX, static_cast<HFnTransform::LimitType>(24)};
    t.readLimits(outside, 2, limited, values);
    EXPECT_TRUE(limited[0]);
    EXPECT_FALSE(limited[1]);
    ASSERT_TRUE(HGlobal::deleteNode(HoxaTestHost::node("t")));
    // The mark is set again because the earlier reads filled this entry. On a deleted node the
    // flag is written as false while the value stays as it was.
    values[0] = -99.0;
    t.readLimits(kinds, 1, limited, values);
    EXPECT_FALSE(limited[0]);
    EXPECT_DOUBLE_EQ(-99.0, values[0]);
    EXPECT_FALSE(t.isLimited(kinds[0]));
}

TEST_F(HFnTransformTest, ValuesReadTogetherAreThoseOfTheirPlugs)
{
    HoxaTestHost::createNode("transform", "driver");
    HoxaTestHost::setValue("driver.rotateX", 0.5);
    HoxaTestHost::setValue("driver.rotateZ", -0.25);
    for (const char* type : {"transform", "joint"}) {
        SCOPED_TRACE(type);
        // Both rounds use the name "n", which works because the node is deleted at the end of each
        // round.
        HoxaTestHost::createNode(type, "n");
        const std::vector<std::pair<std::string, double>> stored = {
            {"n.translateX", 1},       {"n.translateY", 2},          {"n.translateZ", 3},
            {"n.scaleX", 2},           {"n.scaleZ", 0.5},            {"n.shearY", 0.1},
            {"n.rotatePivotX", 4},     {"n.rotatePivotTranslateZ", 5}, {"n.scalePivotY", 6},
            {"n.scalePivotTranslateX", 7}, {"n.rotateAxisY", 0.3},     {"n.rotateOrder", 4}};
        for (const auto& value : stored)
            HoxaTestHost::setValue(value.first, value.second);
        // The rotation comes through a connection of the compound.
        HoxaTestHost::connect("driver.rotate", "n.rotate");
        if (std::string(type) == "joint")
            HoxaTestHost::setValue("n.jointOrientX", 0.2);

        HFnTransform fn(HoxaTestHost::node("n"));
        HStatus s;
        const HTransformationMatrix m = fn.transformation(&s);
        ASSERT_TRUE(s);
        const HVector t = m.getTranslation(HSpace::kTransform);
        EXPECT_DOUBLE_EQ(1, t.x);
        EXPECT_DOUBLE_EQ(3, t.z);
        double angles[3];
        HTransformationMatrix::RotationOrder order;
        ASSERT_TRUE(fn.getRotation(angles, order));
        // The plug was set to the number 4, and that has to come back as kYXZ both from
        // getRotation and from rotationOrder.
        EXPECT_EQ(HTransformationMatrix::kYXZ, order);
        EXPECT_EQ(HTransformationMatrix::kYXZ, fn.rotationOrder());
        EXPECT_DOUBLE_EQ(0.5, angles[0]);
        EXPECT_DOUBLE_EQ(-0.25, angles[2]);
        EXPECT_TRUE(m.asMatrix().isEquivalent(plugMatrix("n.matrix"), 1e-9));
        EXPECT_DOUBLE_EQ(4, fn.rotatePivot(HSpace::kTransform).x);
        EXPECT_DOUBLE_EQ(5, fn.rotatePivotTranslation(HSpace::kTransform).z);
        EXPECT_DOUBLE_EQ(6, m.scalePivot(HSpace::kTransform).y);
        EXPECT_DOUBLE_EQ(7, m.scalePivotTranslation(HSpace::kTransform).x);

        // A deleted node reads as nothing.
        ASSERT_TRUE(HGlobal::deleteNode(HoxaTestHost::node("n")));
        // The function set was attached before the deletion and is used on purpose afterwards:
        // each read must report kInvalidParameter, and the order reads as kInvalid.
        fn.transformation(&s);
        EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
        EXPECT_EQ(HStatus::kInvalidParameter, fn.getRotation(angles, order).statusCode());
        EXPECT_EQ(HTransformationMatrix::kInvalid, fn.rotationOrder(&s));
        EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
        fn.rotatePivot(HSpace::kTransform, &s);
        EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    }
}

TEST_F(HFnTransformTest, AFailedReadFailsTheValueItIsPartOf)
{
    HoxaTestHost::createNode("transform", "n");
    HoxaTestHost::setValue("n.rotateY", 0.75);
    HFnTransform fn(HoxaTestHost::node("n"));
    double angles[3] = {9, 9, 9};
    HTransformationMatrix::RotationOrder order;
    // Each value read together with others can still fail on its own.
    HoxaTestHost::failCall("HPlug::getValue", 1);
    EXPECT_EQ(HStatus::kFailure, fn.getRotation(angles, order).statusCode());
    HoxaTestHost::failCall("HPlug::getValue", 1);
    EXPECT_EQ(HStatus::kFailure, fn.getScale(angles).statusCode());
    HoxaTestHost::clearFailures();
    ASSERT_TRUE(fn.getRotation(angles, order));
    EXPECT_DOUBLE_EQ(0.75, angles[1]);
}

TEST_F(HFnTransformTest, WritesStopAtTheFirstRefusedPlug)
{
    HoxaTestHost::createNode("transform", "n");
    HoxaTestHost::createNode("transform", "other");
    HFnTransform fn(HoxaTestHost::node("n"));
    // A lock on another node's plug leaves this node's writes alone.
    HoxaTestHost::plug("other.ty").setLocked(true);
    ASSERT_TRUE(fn.setTranslation(HVector(1, 2, 3), HSpace::kTransform));
    EXPECT_EQ(3.0, HoxaTestHost::getNumber("n.tz"));

    // The children of a triple are written in turn up to the refused one.
    HoxaTestHost::plug("n.ty").setLocked(true);
    // A failed write is not undone: x already holds 4, while y and z keep 2 and 3 from the earlier
    // call. Callers must expect a partly written triple.
    EXPECT_EQ(HStatus::kFailure, fn.setTranslation(HVector(4, 5, 6), HSpace::kTransform).statusCode());
    EXPECT_EQ(4.0, HoxaTestHost::getNumber("n.tx"));
    EXPECT_EQ(2.0, HoxaTestHost::getNumber("n.ty"));
    EXPECT_EQ(3.0, HoxaTestHost::getNumber("n.tz"));
    // A locked parent refuses its first child already.
    HoxaTestHost::plug("n.scale").setLocked(true);
    const double scale[3] = {2, 2, 2};
    EXPECT_EQ(HStatus::kFailure, fn.setScale(scale).statusCode());
    EXPECT_EQ(1.0, HoxaTestHost::getNumber("n.sx"));

    // A failing write of the order leaves the angles unwritten.
    const double angles[3] = {0.5, 0.25, 0.125};
    HoxaTestHost::plug("n.rotateOrder").setLocked(true);
    // The rotation order is written before the angles, so a refused order stops the call before
    // any angle changes. Angles stored under the wrong order would mean another rotation.
    EXPECT_EQ(HStatus::kFailure, fn.setRotation(angles, HTransformationMatrix::kZYX).statusCode());
    EXPECT_EQ(0.0, HoxaTestHost::getNumber("n.rx"));
    EXPECT_EQ(HStatus::kFailure, fn.setRotationOrder(HTransformationMatrix::kZYX, false).statusCode());
    HoxaTestHost::plug("n.rotateOrder").setLocked(false);
    HoxaTestHost::failCall("HPlug::setValue", 1);
    EXPECT_EQ(HStatus::kFailure, fn.setRotation(angles, HTransformationMatrix::kZYX).statusCode());
    EXPECT_EQ(HTransformationMatrix::kXYZ, fn.rotationOrder());
    EXPECT_EQ(0.0, HoxaTestHost::getNumber("n.rx"));
    // This succeeds without clearing failures first, since the injected one was used up by the
    // call before.
    ASSERT_TRUE(fn.setRotation(angles, HTransformationMatrix::kZYX));
    EXPECT_EQ(HTransformationMatrix::kZYX, fn.rotationOrder());
    EXPECT_EQ(0.125, HoxaTestHost::getNumber("n.rz"));

    // Limits: a locked value or switch refuses, the other is written.
    HoxaTestHost::plug("n.minTransLimitX").setLocked(true);
    EXPECT_EQ(HStatus::kFailure, fn.setLimit(HFnTransform::kTranslateMinX, -1).statusCode());
    // The limit's value and its switch are separate plugs, so the lock on the value does not keep
    // the switch from being set.
    ASSERT_TRUE(fn.enableLimit(HFnTransform::kTranslateMinX, true));
    EXPECT_TRUE(fn.isLimited(HFnTransform::kTranslateMinX));
    HoxaTestHost::failCall("HPlug::setValue", 1);
    EXPECT_EQ(HStatus::kFailure, fn.enableLimit(HFnTransform::kTranslateMinX, false).statusCode());
    // The refused write leaves the switch as it was, still on.
    EXPECT_TRUE(fn.isLimited(HFnTransform::kTranslateMinX));
    HoxaTestHost::clearFailures();

    // A deleted node takes no write.
    ASSERT_TRUE(HGlobal::deleteNode(HoxaTestHost::node("n")));
    // A deleted node is told apart from a locked plug by the status: kInvalidParameter here,
    // kFailure for the refused writes above.
    EXPECT_EQ(HStatus::kInvalidParameter, fn.setTranslation(HVector(7, 8, 9), HSpace::kTransform).statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, fn.setLimit(HFnTransform::kTranslateMaxX, 1).statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, fn.enableLimit(HFnTransform::kTranslateMaxX, true).statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, fn.setRotation(angles, HTransformationMatrix::kXYZ).statusCode());
}

TEST_F(HFnTransformTest, AttachesToTransformsAndJointsOnly)
{
    HoxaTestHost::createNode("transform", "t");
    HoxaTestHost::createNode("joint", "j");
    HoxaTestHost::createNode("mesh", "m", "t");
    HStatus s;
    HFnTransform a(HoxaTestHost::node("j"), &s);
    EXPECT_TRUE(s);
    HFnTransform b(HoxaTestHost::node("m"), &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    // The refused attachment leaves the function set without a transform to work on, so a later
    // read fails too instead of returning a usable value.
    b.translation(HSpace::kTransform, &s);
    EXPECT_FALSE(s);

    HFnTransform made;
    // The node passed in becomes the parent, and the function set is attached to the new
    // transform, ready for use without another call.
    HObject node = made.create(HoxaTestHost::node("t"), &s);
    ASSERT_TRUE(s);
    EXPECT_EQ(node, made.object());
    EXPECT_EQ(1u, made.parentCount());
    EXPECT_EQ(HoxaTestHost::node("t"), made.parent(0));
}
