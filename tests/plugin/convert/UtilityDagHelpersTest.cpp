/*
 * Exercises the free helper functions that work directly on host nodes, plugs and scripts. The
 * tests build small node graphs through HoxaTestHost, call a helper and read the effect back from
 * the host or from the helper's out parameter. Two logs are shared with the code under test: the
 * error list, which is compared by its growth, and the record of executed scripts, which is
 * cleared before use. Expected numbers are written in the units the host stores, which can differ
 * from the units passed in.
 */
#include "../PluginTestHost.h"

#include "api/HFnAnimCurve.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnNumericAttribute.h"
#include "api/HFnUnitAttribute.h"
#include "convert/QmtHoxaDagHelpers.h"

#include <cmath>
#include <string>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

TEST_F(PluginTest, FailedStatusIsPrintedOnceOrTwiceWithALabel)
{
    // The counts are compared with this starting size, so messages already logged by the fixture
    // do not matter.
    const std::size_t before = Errors().size();
    DebugCheckStatus(HStatus(HStatus::kSuccess), "never");
    EXPECT_EQ(Errors().size(), before);
    DebugCheckStatus(HStatus(HStatus::kFailure), nullptr);
    EXPECT_EQ(Errors().size(), before + 1);
    // A label adds a message of its own: the null label above gave one entry, this call gives two,
    // hence before + 3 in total.
    DebugCheckStatus(HStatus(HStatus::kFailure), "Step");
    ASSERT_EQ(Errors().size(), before + 3);
    // rfind with position 0 can match only at the start, so this is a prefix test; text after the
    // label line is left open.
    EXPECT_EQ(Errors().back().rfind("Step \n \n", 0), 0u);
}

TEST_F(PluginTest, ShapesAndPathsByName)
{
    HoxaTestHost::createNode("transform", "group");
    HoxaTestHost::createNode("transform", "body", "group");
    HoxaTestHost::createNode("mesh", "bodyShape", "body");
    HoxaTestHost::createNode("mesh", "bodyShapeOrig", "body");
    // The intermediate flag takes this mesh out of the count. The body has two meshes and a child
    // transform below it, yet GetShapeChildrenCount must give 1.
    HoxaTestHost::setValue("bodyShapeOrig.intermediateObject", 1.0);
    HoxaTestHost::createNode("transform", "tip", "body");

    HDagPath path;
    ASSERT_TRUE(ExtractPath("|group|body", path));
    EXPECT_STREQ(path.fullPathName().asChar(), "|group|body");
    EXPECT_EQ(GetShapeChildrenCount(path), 1);
    ASSERT_TRUE(ExtractPath("tip", path));
    EXPECT_STREQ(path.fullPathName().asChar(), "|group|body|tip");
    EXPECT_EQ(GetShapeChildrenCount(path), 0);
    // A partial name is not a full one, and the reverse.
    EXPECT_FALSE(ExtractFullPath("body", path));
    EXPECT_FALSE(ExtractPartialPath("|group|body", path));
    EXPECT_FALSE(ExtractPath("nobody", path));
}

TEST_F(PluginTest, AttributeTriplesAndAnimatedTransforms)
{
    HoxaTestHost::createNode("transform", "box");
    HoxaTestHost::createNode("joint", "elbow");
    HFnTransform box(HoxaTestHost::node("box"));
    HFnTransform elbow(HoxaTestHost::node("elbow"));

    // The sevens make sure that the zeros below are written by the call: a plain transform must
    // give a zero orient, not leave the point as it was.
    HPoint point(7.0, 7.0, 7.0);
    GetHoxaJointOrient(box, point);
    EXPECT_EQ(point.x, 0.0);
    EXPECT_EQ(point.y, 0.0);
    EXPECT_EQ(point.z, 0.0);
    SetHoxaJointOrient(elbow, HPoint(0.1, 0.2, 0.3));
    GetHoxaJointOrient(elbow, point);
    EXPECT_EQ(point.z, 0.3);
    SetHoxaRotateAxis(box, HPoint(1.0, 2.0, 3.0));
    GetHoxaRotateAxis(box, point);
    EXPECT_EQ(point.y, 2.0);

    EXPECT_FALSE(IsTransformAnimated(box));
    // Being connected is not enough to count as animated: the curve drives scaleZ from its
    // creation, but the answer turns true only after the first key.
    HFnAnimCurve curve;
    HStatus status;
    curve.create(HoxaTestHost::plug("box.scaleZ"), nullptr, &status);
    ASSERT_TRUE(status);
    EXPECT_FALSE(IsTransformAnimated(box)); // a curve without keys
    curve.addKey(HTime(1.0), 2.0);
    EXPECT_TRUE(IsTransformAnimated(box));
}

TEST_F(PluginTest, ConnectionsAreBrokenFromEitherEnd)
{
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b");
    HoxaTestHost::createNode("joint", "c");
    HoxaTestHost::connect("a.translateX", "b.translateX");
    HoxaTestHost::connect("a.translateX", "c.translateX");

    // The plug feeds the joint and has no input of its own, so the joint's type id is found with
    // the flags false, true and not with true, false.
    EXPECT_TRUE(IsIDPlugged(HoxaTestHost::plug("a.translateX"), HFnDependencyNode(HoxaTestHost::node("c")).typeId(),
                            false, true));
    EXPECT_FALSE(IsIDPlugged(HoxaTestHost::plug("a.translateX"), HFnDependencyNode(HoxaTestHost::node("c")).typeId(),
                             true, false));
    EXPECT_TRUE(DisconnectAllSource(HoxaTestHost::plug("b.translateX")));
    EXPECT_FALSE(HoxaTestHost::plug("b.translateX").isConnected());
    // Having nothing to disconnect counts as success, so callers need not test for a connection
    // first.
    EXPECT_TRUE(DisconnectAllSource(HoxaTestHost::plug("b.translateX"))); // nothing left
    // Cutting the input of b must leave the other branch from a.translateX to c alone.
    EXPECT_TRUE(HoxaTestHost::plug("c.translateX").isConnected());
    EXPECT_TRUE(DisconnectAllDestination(HoxaTestHost::plug("a.translateX")));
    EXPECT_FALSE(HoxaTestHost::plug("a.translateX").isConnected());
}

TEST_F(PluginTest, DynamicAttributesAreMadeWithTheirUnitsAndLimits)
{
    HFnNumericAttribute numeric(CreateDoubleVectorAttribute("push", "psh", 1.5, -2.0, 4.0));
    EXPECT_EQ(numeric.unitType(), HFnNumericData::k3Double);
    HFnNumericAttribute flag(CreateBoolAttribute("lit", "lt", true));
    EXPECT_EQ(flag.unitType(), HFnNumericData::kBoolean);

    // Limits and default are passed in degrees but read back in radians: 90 becomes pi / 2 and the
    // maximum of 180 becomes pi.
    HFnUnitAttribute angle(CreateDegreeAttribute("bend", "bd", 90.0, -180.0, 180.0));
    EXPECT_EQ(angle.unitType(), HFnUnitAttribute::kAngle);
    double value = 0.0;
    angle.getDefault(value);
    EXPECT_DOUBLE_EQ(value, M_PI / 2.0);
    angle.getMax(value);
    EXPECT_DOUBLE_EQ(value, M_PI);
    HFnUnitAttribute length(CreateCentimeterAttribute("reach", "rc", 5.0, 0.0, 10.0));
    EXPECT_EQ(length.unitType(), HFnUnitAttribute::kDistance);
    HFnUnitAttribute time(CreateSecondAttribute("wait", "wt", 2.0, 0.0, 60.0));
    EXPECT_EQ(time.unitType(), HFnUnitAttribute::kTime);
    time.getDefault(value);
    EXPECT_DOUBLE_EQ(value, 2.0);

    HStringArray fields;
    fields.append("low");
    fields.append("high");
    HoxaTestHost::createNode("transform", "box");
    HFnDependencyNode box(HoxaTestHost::node("box"));
    // The last argument of CreateEnumAttribute is the default index, so the new attribute reads 1,
    // the position of "high", without being set.
    ASSERT_TRUE(box.addAttribute(CreateEnumAttribute("level", "lv", fields, 1)));
    EXPECT_EQ(HoxaTestHost::getNumber("box.level"), 1.0);
}

TEST_F(PluginTest, ScriptHelpers)
{
    // SpaceRemover appends to the result and does not clear it, so the prefix must survive while
    // leading, inner and trailing blanks go.
    HString result("kept:");
    SpaceRemover(HString("  two  blanks here "), result);
    EXPECT_STREQ(result.asChar(), "kept:twoblankshere");

    // Clearing the record first lets the test require exactly two scripts, one for each helper, in
    // call order.
    HoxaTestHost::clearExecutedScripts();
    BakeSelection(HTime(1.0, HTime::kFilm), HTime(24.0, HTime::kFilm));
    DeleteSelectedChannels();
    const std::vector<std::string> texts = HoxaTestHost::executedTexts();
    ASSERT_EQ(texts.size(), 2u);
    // The times appear as bare frame numbers in the range, and this command ends with a newline
    // while the delete command does not.
    EXPECT_EQ(texts[0], "bakeResults -simulation true -t \"1:24\"\n");
    EXPECT_EQ(texts[1], "delete -channels -unitlessAnimationCurves false -hierarchy 0 -controlPoints 0 -shape 0");
}

} // namespace
