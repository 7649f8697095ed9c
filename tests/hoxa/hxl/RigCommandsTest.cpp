/*
 * Checks rigging commands of the script language, namely transform limits, constraints and baking,
 * by running script text and then reading the scene back. Values are set by one route and often
 * read by another: a script sets a limit and HoxaTestHost reads the stored attribute, or the
 * reverse, which exposes unit conversions that two script calls could cancel out. The fixture
 * resets the host before installing the engine and then builds a small scene that the tests
 * extend. Its run helper expects success and hands back the value, while fails expects nothing and
 * just tells whether the script was refused.
 */
#include "api/HFnAnimCurve.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using hoxa::HoxaTestHost;

namespace {

class RigCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
        engine = &hoxa::HxlScriptEngine::install();
        // The scene the tests share: knee is a child of hip, and ball is a separate transform
        // without limits, constraints or connections.
        run("createNode joint -n hip; createNode joint -n knee -p hip; createNode transform -n ball");
    }
    void TearDown() override { HoxaTestHost::reset(); }

    // Uses EXPECT, not ASSERT, since a gtest ASSERT cannot return from a function with a result.
    // After a failed script the test therefore goes on with whatever the value holds.
    hoxa::HxlValue run(const std::string& text)
    {
        hoxa::HxlValue result;
        const auto& errors = engine->interpreter().errors();
        EXPECT_TRUE(engine->interpreter().run(text, result)) << text << "\n" << (errors.empty() ? "" : errors.back());
        return result;
    }
    // Records no test failure itself, so the caller has to wrap it in an expectation. The reason
    // stays readable through the interpreter's errors.
    bool fails(const std::string& text)
    {
        hoxa::HxlValue result;
        return !engine->interpreter().run(text, result);
    }

    hoxa::HxlScriptEngine* engine = nullptr;
};

} // namespace

TEST_F(RigCommandsTest, TransformLimitsByAxis)
{
    // Limits and their switches are separate pairs, lower first: here the lower limit 10 is on and
    // the upper limit 30 is off, yet both values are kept. The path "|hip" and the plain name
    // "hip" reach the same node.
    run("transformLimits -rx 10 30 -erx 1 0 \"|hip\"");
    run("transformLimits -ty -2 2.5 -ety 0 1 \"|hip\"");
    auto rotation = run("transformLimits -q -rx |hip").asFloatArray();
    ASSERT_EQ(2u, rotation.size());
    EXPECT_NEAR(10.0, rotation[0], 1e-9);
    EXPECT_NEAR(30.0, rotation[1], 1e-9);
    EXPECT_EQ(run("transformLimits -q -erx |hip").asIntArray(), (std::vector<int>{1, 0}));
    EXPECT_EQ(run("transformLimits -q -ty hip").asFloatArray(), (std::vector<double>{-2, 2.5}));
    EXPECT_EQ(run("transformLimits -q -ety hip").asIntArray(), (std::vector<int>{0, 1}));
    // Stored in radians inside.
    EXPECT_NEAR(0.5235987755982988, HoxaTestHost::getNumber("hip.maxRotLimitX"), 1e-12);
    EXPECT_EQ(1.0, HoxaTestHost::getNumber("hip.minRotXLimitEnable"));
    EXPECT_TRUE(fails("transformLimits -rx 0 1 nothing"));
    // Without a named object the command falls back on the selection. An empty selection is an
    // error, while the selected ball below answers for itself with both scale switches off.
    run("select -cl");
    EXPECT_TRUE(fails("transformLimits -q -sx"));
    run("select -r ball");
    EXPECT_EQ(run("transformLimits -q -esx").asIntArray(), (std::vector<int>{0, 0}));
}

// The command reads and answers its numbers in the interface's units (as
// setAttr and getAttr do); the transform keeps radians and centimetres.
TEST_F(RigCommandsTest, TransformLimitsAreInTheInterfaceUnits)
{
    // One pair of interface units, with the factors that turn one unit into the radians and
    // centimetres stored on the node.
    struct Case
    {
        const char* angle;
        const char* linear;
        double radiansPerUnit;
        double centimetresPerUnit;
    };
    // A minute is a sixtieth of a degree and a second a sixtieth of that, hence the extra 60 and
    // 3600 in the divisors.
    const Case cases[] = {{"deg", "cm", M_PI / 180.0, 1.0},
                          {"rad", "cm", 1.0, 1.0},
                          {"rad", "m", 1.0, 100.0},
                          {"deg", "in", M_PI / 180.0, 2.54},
                          {"min", "mm", M_PI / (180.0 * 60.0), 0.1},
                          {"sec", "km", M_PI / (180.0 * 3600.0), 1e5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.angle) + " " + c.linear);
        // The units change before the limits are set, because the numbers are read in the units
        // current at that time. With deg and in, an upper rotation of 1.25 is stored as about
        // 0.0218 radians and a lower translation of -2 as -5.08 cm.
        run(std::string("currentUnit -angle ") + c.angle + " -linear " + c.linear);
        run("transformLimits -rx -0.5 1.25 -erx 1 1 -tz -2 3 -etz 1 0 -sy 0.5 4 -esy 0 1 ball");
        EXPECT_NEAR(HoxaTestHost::getNumber("ball.minRotLimitX"), -0.5 * c.radiansPerUnit, 1e-12);
        EXPECT_NEAR(HoxaTestHost::getNumber("ball.maxRotLimitX"), 1.25 * c.radiansPerUnit, 1e-12);
        EXPECT_NEAR(HoxaTestHost::getNumber("ball.minTransLimitZ"), -2.0 * c.centimetresPerUnit, 1e-9);
        EXPECT_NEAR(HoxaTestHost::getNumber("ball.maxTransLimitZ"), 3.0 * c.centimetresPerUnit, 1e-9);
        // Scale has no unit, so it must pass through unchanged and is compared exactly.
        EXPECT_EQ(HoxaTestHost::getNumber("ball.minScaleLimitY"), 0.5);
        EXPECT_EQ(HoxaTestHost::getNumber("ball.maxScaleLimitY"), 4.0);
        const auto rotation = run("transformLimits -q -rx ball").asFloatArray();
        ASSERT_EQ(rotation.size(), 2u);
        EXPECT_NEAR(rotation[0], -0.5, 1e-9);
        EXPECT_NEAR(rotation[1], 1.25, 1e-9);
        const auto translation = run("transformLimits -q -tz ball").asFloatArray();
        ASSERT_EQ(translation.size(), 2u);
        EXPECT_NEAR(translation[0], -2.0, 1e-9);
        EXPECT_NEAR(translation[1], 3.0, 1e-9);
        // Internal values read back in the interface's units.
        HoxaTestHost::setValue("ball.maxRotLimitY", M_PI / 2.0);
        // A quarter turn written in radians reads back as 90 in degrees but 324000 in seconds of
        // arc. Numbers that large need the wider tolerance.
        EXPECT_NEAR(run("transformLimits -q -ry ball").asFloatArray().at(1), M_PI / 2.0 / c.radiansPerUnit, 1e-6);
    }
}

TEST_F(RigCommandsTest, ConstraintQueriesIncludePoleVectors)
{
    run("createNode ikHandle -n handle; createNode poleVectorConstraint -n handle_poleVectorConstraint1 -p handle");
    // The query names the constrained handle, not the constraint node, and finds the constraint
    // below it. The aim query on the same handle must not count the pole vector.
    EXPECT_EQ(1, run("size(`poleVectorConstraint -q handle`)").asInt());
    EXPECT_EQ(0, run("size(`aimConstraint -q handle`)").asInt());
    // The pole vector keeps the pivot of the chain.
    run("setAttr handle_poleVectorConstraint1.constraintRotatePivotX 2");
    EXPECT_EQ(2.0, run("getAttr handle_poleVectorConstraint1.constraintRotatePivotX").asFloat());
    // Queries of one constraint node: its world-up object and targets.
    run("createNode aimConstraint -n aim -p ball; createNode transform -n up; createNode transform -n goal");
    EXPECT_TRUE(run("aimConstraint -query -worldUpObject aim").asStringArray().empty());
    run("aimConstraint -edit -worldUpObject up aim");
    EXPECT_EQ(run("aimConstraint -query -worldUpObject aim").asStringArray(), std::vector<std::string>{"up"});
    // Connects to element 2 with 0 and 1 unused, so the target list has to go by the connected
    // elements instead of counting from 0.
    run("connectAttr goal.parentMatrix[0] aim.target[2].targetParentMatrix");
    EXPECT_EQ(run("aimConstraint -q -tl aim").asStringArray(), std::vector<std::string>{"goal"});
    // ball is the transform that the constraint node sits under. This query wants the constraint
    // node itself.
    EXPECT_TRUE(fails("aimConstraint -q -worldUpObject ball"));
    run("createNode pairBlend -n blend; setAttr blend.weight 0.25");
    EXPECT_EQ(0.25, run("getAttr blend.weight").asFloat());
    EXPECT_EQ(0, run("getAttr blend.rotInterpolation").asInt());
    run("createNode parentConstraint -n pc -p ball; setAttr pc.target[0].targetRotateOrder 2; setAttr pc.interpType 2");
    EXPECT_EQ(2, run("getAttr pc.target[0].targetRotateOrder").asInt());
}

TEST_F(RigCommandsTest, BakeResultsReplacesDriversWithCurves)
{
    // hip.translateX drives the ball at a constant 3, so each baked frame samples the same value.
    run("connectAttr hip.translateX ball.translateY; setAttr hip.translateX 3");
    // The line break between the time range and the object must read as a blank, not as the end of
    // the command.
    run("bakeResults -simulation true -t \"1:3\"\n ball");
    auto drivers = run("listConnections ball.translateY").asStringArray();
    ASSERT_EQ(1u, drivers.size());
    HObject curve = HoxaTestHost::node(drivers[0]);
    EXPECT_EQ(HFn::kAnimCurveTimeToDistance, curve.apiType());
    // The range includes both ends: frames 1, 2 and 3 give three keys.
    EXPECT_EQ(3u, HFnAnimCurve(curve).numKeys());
    // Moving the old driver proves that it is cut off: the ball keeps the baked 3 and does not
    // follow to 7.
    run("setAttr hip.translateX 7");
    EXPECT_EQ(3.0, run("getAttr ball.translateY").asFloat());
    // Undriven channels stay as they are.
    EXPECT_TRUE(run("listConnections ball.translateX").asStringArray().empty());
    // A range that runs backwards and one that is not made of numbers are both refused.
    EXPECT_TRUE(fails("bakeResults -t \"3:1\" ball"));
    EXPECT_TRUE(fails("bakeResults -t \"a:b\" ball"));
}

// Baking counts its samples and keys against the script's memory budget and
// its sampling against the steps; too much is refused with the reason
// before the scene changes.
TEST_F(RigCommandsTest, BakingIsBoundedByTheScriptBudgets)
{
    run("connectAttr hip.translateX ball.translateY; setAttr hip.translateX 3");
    // The limits belong to the interpreter and stay set until changed, so the test puts each one
    // back before going on.
    hoxa::HxlInterpreter& hxl = engine->interpreter();
    // One channel over 100,000 frames: some 9 MB of samples and keys.
    hxl.setValueLimit(hxl.valueBytes() + (1u << 20));
    EXPECT_TRUE(fails("bakeResults -t \"1:100000\" ball"));
    EXPECT_NE(hxl.errors().back().find("cannot bake 1 channel over 100000 frames: out of memory"), std::string::npos)
        << hxl.errors().back();
    // Memory is restored before the step limit is lowered, so the next refusal can come from the
    // steps alone: 20,000 frames against 10,000 steps.
    hxl.setValueLimit(hoxa::HxlInterpreter::kMaxValueBytes);
    hxl.setStepLimit(10000);
    EXPECT_TRUE(fails("bakeResults -t \"1:20000\" ball"));
    EXPECT_NE(hxl.errors().back().find("cannot bake 1 channel over 20000 frames: the script ran too long"),
              std::string::npos)
        << hxl.errors().back();
    hxl.setStepLimit(hoxa::HxlInterpreter::kDefaultStepLimit);
    // The connection from hip and the current time are as they were, so neither refused bake got
    // as far as replacing the driver or leaving the time moved.
    EXPECT_EQ(run("listConnections ball.translateY").asStringArray(), std::vector<std::string>{"hip"});
    EXPECT_DOUBLE_EQ(run("currentTime -q").asFloat(), 1.0);
}

TEST_F(RigCommandsTest, ConstraintsKeepAnOffsetPolarityAndARestPosition)
{
    run("createNode pointConstraint -n pc; createNode parentConstraint -n pa; createNode orientConstraint -n oc; "
        "createNode aimConstraint -n ac; createNode poleVectorConstraint -n pv");
    EXPECT_EQ(1.0, run("getAttr pc.constraintOffsetPolarity").asFloat());
    EXPECT_EQ(1.0, run("getAttr pv.constraintOffsetPolarity").asFloat()) << "a kind of point constraint";
    // Written by the long name and read by the short one, cop, so both must lead to the same
    // attribute. The loop below does the same with erp.
    run("setAttr pc.constraintOffsetPolarity -1");
    EXPECT_EQ(-1.0, run("getAttr pc.cop").asFloat());
    for (const char* node : {"pc", "pa", "oc", "ac"}) {
        const std::string name(node);
        EXPECT_EQ(0, run("getAttr " + name + ".enableRestPosition").asInt()) << name;
        run("setAttr " + name + ".erp 1");
        EXPECT_EQ(1, run("getAttr " + name + ".enableRestPosition").asInt()) << name;
    }
    // The first two calls set single components. The last sets all three through the short name of
    // the compound, so restTranslateZ must read 3.
    run("setAttr pa.restTranslateY 2; setAttr pa.restRotateZ 0.5; setAttr pc.rst -type double3 1 2 3");
    EXPECT_EQ(2.0, run("getAttr pa.restTranslateY").asFloat());
    EXPECT_EQ(0.5, run("getAttr pa.restRotateZ").asFloat());
    EXPECT_EQ(3.0, run("getAttr pc.restTranslateZ").asFloat());
    EXPECT_TRUE(fails("getAttr oc.restTranslateX")) << "an orient constraint rests its rotation only";
}
