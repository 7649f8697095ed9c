#include "api/HAnimControl.h"
#include "api/HDGModifier.h"
#include "api/HDoubleArray.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnDoubleArrayData.h"
#include "api/HFnTransform.h"
#include "api/HGlobal.h"
#include "api/HStringArray.h"
#include "host/HostAnimCurve.h"
#include "host/HostNode.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

using hoxa::HoxaTestHost;

namespace {

class HFnAnimCurveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
        HoxaTestHost::createNode("transform", "t");
    }
    void TearDown() override { HoxaTestHost::reset(); }

    // Keys (0 s, 0) and (1 s, 10) on t.translateX with the given tangents.
    static HFnAnimCurve twoKeys(HFnAnimCurve::TangentType in, HFnAnimCurve::TangentType out)
    {
        HFnAnimCurve curve;
        HStatus s;
        curve.create(HoxaTestHost::plug("t.translateX"), nullptr, &s);
        EXPECT_TRUE(s);
        curve.addKey(HTime(0.0, HTime::kSeconds), 0.0, in, out, &s);
        EXPECT_TRUE(s);
        curve.addKey(HTime(1.0, HTime::kSeconds), 10.0, in, out, &s);
        EXPECT_TRUE(s);
        return curve;
    }

    static double at(double seconds, const HFnAnimCurve& curve)
    {
        return curve.evaluate(HTime(seconds, HTime::kSeconds));
    }
};

} // namespace

TEST_F(HFnAnimCurveTest, LinearCurveDrivesTranslateAtTheCurrentTime)
{
    HFnAnimCurve curve = twoKeys(HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    EXPECT_EQ(HFnAnimCurve::kAnimCurveTL, curve.animCurveType());
    EXPECT_STREQ("t_translateX", curve.name().asChar());

    ASSERT_TRUE(HAnimControl::setCurrentTime(HTime(0.5, HTime::kSeconds)));
    EXPECT_DOUBLE_EQ(5.0, HoxaTestHost::getNumber("t.translateX"));
    HFnTransform t(HoxaTestHost::node("t"));
    EXPECT_DOUBLE_EQ(5.0, t.translation(HSpace::kTransform).x);
    HAnimControl::setCurrentTime(HTime(0.25, HTime::kSeconds));
    EXPECT_DOUBLE_EQ(2.5, HoxaTestHost::getNumber("t.translateX"));

    // The plug finds its curve; a rotation gets an angular curve.
    HStatus s;
    HFnAnimCurve again(HoxaTestHost::plug("t.translateX"), &s);
    ASSERT_TRUE(s);
    EXPECT_EQ(2u, again.numKeys());
    HFnAnimCurve rot;
    rot.create(HoxaTestHost::plug("t.rotateY"), nullptr, &s);
    EXPECT_EQ(HFnAnimCurve::kAnimCurveTA, rot.animCurveType());
    HFnAnimCurve scale;
    scale.create(HoxaTestHost::plug("t.scaleZ"), nullptr, &s);
    EXPECT_EQ(HFnAnimCurve::kAnimCurveTU, scale.animCurveType());
}

TEST_F(HFnAnimCurveTest, TangentTypesShapeTheSegment)
{
    struct Case
    {
        HFnAnimCurve::TangentType type;
        double atQuarter;
    };
    const Case cases[] = {
        {HFnAnimCurve::kTangentLinear, 2.5}, {HFnAnimCurve::kTangentFlat, 1.5625},
        {HFnAnimCurve::kTangentStep, 0.0},   {HFnAnimCurve::kTangentStepNext, 10.0},
        {HFnAnimCurve::kTangentSmooth, 2.5}, {HFnAnimCurve::kTangentPlateau, 1.5625},
    };
    for (const auto& c : cases) {
        HoxaTestHost::reset();
        HoxaTestHost::createNode("transform", "t");
        HFnAnimCurve curve = twoKeys(c.type, c.type);
        EXPECT_NEAR(c.atQuarter, at(0.25, curve), 1e-12) << c.type;
        EXPECT_DOUBLE_EQ(0.0, at(0.0, curve)) << c.type;
        EXPECT_DOUBLE_EQ(10.0, at(1.0, curve)) << c.type;
        EXPECT_EQ(c.type, curve.inTangentType(1));
        EXPECT_EQ(c.type, curve.outTangentType(0));
    }
}

TEST_F(HFnAnimCurveTest, InfinityTypesOutsideTheKeys)
{
    struct Case
    {
        HFnAnimCurve::InfinityType type;
        double before; // at -0.25 s
        double after;  // at 1.25 s
    };
    const Case cases[] = {
        {HFnAnimCurve::kConstant, 0.0, 10.0}, {HFnAnimCurve::kLinear, -2.5, 12.5},
        {HFnAnimCurve::kCycle, 7.5, 2.5},     {HFnAnimCurve::kCycleRelative, -2.5, 12.5},
        {HFnAnimCurve::kOscillate, 2.5, 7.5},
    };
    HFnAnimCurve curve = twoKeys(HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    for (const auto& c : cases) {
        ASSERT_TRUE(curve.setPreInfinityType(c.type));
        ASSERT_TRUE(curve.setPostInfinityType(c.type));
        EXPECT_EQ(c.type, curve.preInfinityType());
        EXPECT_EQ(c.type, curve.postInfinityType());
        EXPECT_NEAR(c.before, at(-0.25, curve), 1e-12) << c.type;
        EXPECT_NEAR(c.after, at(1.25, curve), 1e-12) << c.type;
    }
    EXPECT_NEAR(2.5, at(2.25, curve), 1e-12); // oscillate: the next cycle runs forward again
    EXPECT_EQ(HStatus::kInvalidParameter,
              curve.setPostInfinityType(static_cast<HFnAnimCurve::InfinityType>(2)).statusCode());
}

TEST_F(HFnAnimCurveTest, FixedTangentsLockingAndWeights)
{
    HFnAnimCurve curve = twoKeys(HFnAnimCurve::kTangentFlat, HFnAnimCurve::kTangentFlat);
    ASSERT_TRUE(curve.tangentsLocked(0));
    ASSERT_TRUE(curve.setTangent(0, 1.0f, 20.0f, false));
    EXPECT_EQ(HFnAnimCurve::kTangentFixed, curve.outTangentType(0));
    EXPECT_EQ(HFnAnimCurve::kTangentFixed, curve.inTangentType(0)); // locked: the in side follows
    float x = 0, y = 0;
    ASSERT_TRUE(curve.getTangent(0, x, y, true));
    EXPECT_FLOAT_EQ(20.0f, y / x);
    double unweighted = at(0.25, curve);
    EXPECT_GT(unweighted, 2.5);

    // Weighted with tangent vectors spanning the segment: the same curve.
    ASSERT_TRUE(curve.setIsWeighted(true));
    EXPECT_TRUE(curve.isWeighted());
    ASSERT_TRUE(curve.setTangent(1, 1.0f, 0.0f, true));
    EXPECT_NEAR(unweighted, at(0.25, curve), 1e-9);
    // A longer out tangent pulls the curve up further.
    ASSERT_TRUE(curve.setTangentsLocked(0, false));
    ASSERT_TRUE(curve.setTangent(0, 2.0f, 40.0f, false));
    EXPECT_GT(at(0.25, curve), unweighted);
    ASSERT_TRUE(curve.getTangent(0, x, y, true));
    EXPECT_FLOAT_EQ(20.0f, y); // the unlocked in side kept its vector

    HAngle angle;
    double weight = 0;
    ASSERT_TRUE(curve.setTangent(1, HAngle(0.5, HAngle::kRadians), 0.2, false));
    ASSERT_TRUE(curve.getTangent(1, angle, weight, false));
    EXPECT_NEAR(0.5, angle.as(HAngle::kRadians), 1e-6);
    EXPECT_NEAR(0.2, weight, 1e-6);
    EXPECT_EQ(HStatus::kInvalidParameter, curve.setTangent(0, 0.0f, 1.0f, true).statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, curve.setTangent(5, 1.0f, 1.0f, true).statusCode());
}

TEST_F(HFnAnimCurveTest, KeysByInputEditingAndErrors)
{
    HFnAnimCurve curve = twoKeys(HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    HStatus s;
    EXPECT_EQ(1u, curve.addKey(HTime(0.5, HTime::kSeconds), 1.0, HFnAnimCurve::kTangentLinear,
                               HFnAnimCurve::kTangentLinear, &s));
    EXPECT_EQ(3u, curve.numKeys());
    unsigned index = 9;
    EXPECT_TRUE(curve.find(HTime(0.5, HTime::kSeconds), index));
    EXPECT_EQ(1u, index);
    EXPECT_EQ(HStatus::kInvalidParameter, curve.setTime(1, HTime(1.5, HTime::kSeconds)).statusCode());
    ASSERT_TRUE(curve.setTime(1, HTime(0.75, HTime::kSeconds)));
    ASSERT_TRUE(curve.setValue(1, 4.0));
    EXPECT_DOUBLE_EQ(0.75, curve.time(1).as(HTime::kSeconds));
    EXPECT_DOUBLE_EQ(4.0, at(0.75, curve));
    ASSERT_TRUE(curve.remove(1));
    EXPECT_EQ(2u, curve.numKeys());
    EXPECT_EQ(HStatus::kInvalidParameter, curve.remove(2).statusCode());
    curve.value(7, &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());

    // A driven plug takes no second curve; an undriven plug has none.
    HFnAnimCurve other;
    other.create(HoxaTestHost::plug("t.translateX"), nullptr, &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    HFnAnimCurve none(HoxaTestHost::plug("t.translateY"), &s);
    EXPECT_EQ(HStatus::kNotFound, s.statusCode());
}

TEST_F(HFnAnimCurveTest, DrivenKeysFollowTheirInputPlug)
{
    HoxaTestHost::createNode("transform", "driver");
    HFnAnimCurve curve;
    HStatus s;
    curve.create(HoxaTestHost::plug("t.scaleX"), HFnAnimCurve::kAnimCurveUU, nullptr, &s);
    ASSERT_TRUE(s);
    EXPECT_TRUE(curve.isUnitlessInput());
    curve.addKey(0.0, 1.0, HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear, &s);
    curve.addKey(2.0, 3.0, HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear, &s);
    HoxaTestHost::connect("driver.translateY", curve.name().asChar() + std::string(".input"));
    HoxaTestHost::setValue("driver.translateY", 1.0);
    EXPECT_DOUBLE_EQ(2.0, HoxaTestHost::getNumber("t.scaleX"));
    double v = 0;
    ASSERT_TRUE(curve.evaluate(0.5, v));
    EXPECT_DOUBLE_EQ(1.5, v);
    // A time key on a driven curve is refused.
    curve.addKey(HTime(1.0, HTime::kSeconds), 0.0, HFnAnimCurve::kTangentGlobal, HFnAnimCurve::kTangentGlobal, &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
}

TEST_F(HFnAnimCurveTest, KeysSurviveTheSceneText)
{
    twoKeys(HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentStep);
    std::string text = HoxaTestHost::dump();
    HoxaTestHost::reset();
    std::string error;
    ASSERT_TRUE(HoxaTestHost::load(text, &error)) << error;
    HFnAnimCurve curve(HoxaTestHost::plug("t.translateX"));
    ASSERT_EQ(2u, curve.numKeys());
    EXPECT_EQ(HFnAnimCurve::kTangentStep, curve.outTangentType(0));
    EXPECT_DOUBLE_EQ(0.0, at(0.5, curve));

    // A damaged key array keeps the keys that are in order and whole;
    // unknown tangent codes read as clamped.
    const double damaged[] = {1, 1, 2, 99, 1, 0, 1, 0, 1, 1, 0, 5, 2, 2, 1, 0, 1, 0, 1, 1, 3};
    HObject data = HFnDoubleArrayData().create(HDoubleArray(damaged, 21));
    ASSERT_TRUE(curve.findPlug(HString("keys")).setValue(data));
    ASSERT_EQ(1u, curve.numKeys());
    EXPECT_EQ(HFnAnimCurve::kTangentClamped, curve.outTangentType(0));
    EXPECT_DOUBLE_EQ(1.0, at(5.0, curve));
}

TEST_F(HFnAnimCurveTest, KeptCurveIsReadAgainWhateverChangesItsStoredValues)
{
    // A curve read twice without a change is decoded once; reads after a
    // change by any road see the change.
    HFnAnimCurve curve = twoKeys(HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    const auto& scene = hoxa::HostSession::instance().scene();
    const auto node = std::dynamic_pointer_cast<hoxa::HostNode>(HoxaTestHost::node("t_translateX").impl());
    ASSERT_TRUE(node);
    const auto first = hoxa::HostAnimCurve::loadKept(scene, node);
    EXPECT_EQ(first, hoxa::HostAnimCurve::loadKept(scene, node));
    ASSERT_EQ(2u, first->keys.size());

    // Through the function set, through a plain plug write, and through
    // a connection whose source changes.
    ASSERT_TRUE(curve.setValue(1, 20.0));
    EXPECT_DOUBLE_EQ(20.0, curve.value(1));
    EXPECT_DOUBLE_EQ(20.0, hoxa::HostAnimCurve::loadKept(scene, node)->keys[1].value);
    HoxaTestHost::setValue("t_translateX.postInfinity", HFnAnimCurve::kLinear);
    EXPECT_EQ(HFnAnimCurve::kLinear, curve.postInfinityType());
    EXPECT_NEAR(30.0, at(1.5, curve), 1e-12);
    HoxaTestHost::createNode("transform", "d");
    HoxaTestHost::addAttributes("d", "inf/inf:long");
    HoxaTestHost::connect("d.inf", "t_translateX.preInfinity");
    EXPECT_EQ(HFnAnimCurve::kConstant, curve.preInfinityType());
    HoxaTestHost::setValue("d.inf", HFnAnimCurve::kLinear);
    EXPECT_EQ(HFnAnimCurve::kLinear, curve.preInfinityType());
    EXPECT_NEAR(-10.0, at(-0.5, curve), 1e-12);

    // A new scene with a curve of the same name and as many changes.
    HoxaTestHost::reset();
    HoxaTestHost::createNode("transform", "t");
    HFnAnimCurve again = twoKeys(HFnAnimCurve::kTangentStep, HFnAnimCurve::kTangentStep);
    EXPECT_DOUBLE_EQ(10.0, again.value(1));
    EXPECT_EQ(HFnAnimCurve::kConstant, again.postInfinityType());
    EXPECT_DOUBLE_EQ(0.0, at(0.5, again));
}

namespace {

// The values the curve's "keys" plug gives when read as a value.
std::vector<double> keysPlugValues(const HFnAnimCurve& curve)
{
    HObject data;
    EXPECT_TRUE(curve.findPlug(HString("keys")).getValue(data));
    HDoubleArray numbers = HFnDoubleArrayData(data).array();
    std::vector<double> out;
    for (unsigned i = 0; i < numbers.length(); ++i)
        out.push_back(numbers[i]);
    return out;
}

} // namespace

TEST_F(HFnAnimCurveTest, InfinitiesSetOnALiveCurveLeaveItsKeysWhereTheyLive)
{
    // An import sets both infinities of every curve it keys: the keys stay
    // in the live curve instead of being written to the "keys" plug, and
    // every reader still sees the curve with its infinities and weighting.
    HFnAnimCurve curve = twoKeys(HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    const auto node = std::dynamic_pointer_cast<hoxa::HostNode>(HoxaTestHost::node("t_translateX").impl());
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->liveCurveAhead);
    ASSERT_TRUE(curve.setPreInfinityType(HFnAnimCurve::kLinear));
    ASSERT_TRUE(curve.setPostInfinityType(HFnAnimCurve::kCycle));
    ASSERT_TRUE(curve.setIsWeighted(true));
    ASSERT_TRUE(curve.setIsWeighted(false));
    EXPECT_TRUE(node->liveCurve);
    EXPECT_TRUE(node->liveCurveAhead);
    EXPECT_EQ(0u, node->values.count("keys"));
    // The weighting set back to its default is not stored.
    EXPECT_EQ(0u, node->values.count("weightedTangents"));
    EXPECT_EQ(HFnAnimCurve::kLinear, curve.preInfinityType());
    EXPECT_EQ(HFnAnimCurve::kCycle, curve.postInfinityType());
    EXPECT_FALSE(curve.isWeighted());
    EXPECT_DOUBLE_EQ(-10.0, at(-1.0, curve));
    EXPECT_DOUBLE_EQ(5.0, at(1.5, curve));

    // Read from its plugs, the curve is the same.
    const std::vector<double> plugged = keysPlugValues(curve);
    ASSERT_EQ(20u, plugged.size());
    EXPECT_DOUBLE_EQ(10.0, plugged[11]);
    const hoxa::HostAnimCurve stored = hoxa::HostAnimCurve::load(hoxa::HostSession::instance().scene(), node);
    ASSERT_EQ(2u, stored.keys.size());
    EXPECT_EQ(hoxa::HostAnimCurve::kLinearInfinity, stored.preInfinity);
    EXPECT_EQ(hoxa::HostAnimCurve::kCycle, stored.postInfinity);
    EXPECT_FALSE(stored.weighted);

    // Back to constant: nothing stored, and the live curve agrees.
    ASSERT_TRUE(curve.setPreInfinityType(HFnAnimCurve::kConstant));
    EXPECT_EQ(0u, node->values.count("preInfinity"));
    EXPECT_DOUBLE_EQ(0.0, at(-1.0, curve));
}

TEST_F(HFnAnimCurveTest, KeysChangedInPlaceReachThePlugsWhenRead)
{
    // Keys added and edited through the function set live in the node; the
    // "keys" plug, the scene text, an evaluation and an undo snapshot all
    // see every change.
    HFnAnimCurve curve = twoKeys(HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    const auto node = std::dynamic_pointer_cast<hoxa::HostNode>(HoxaTestHost::node("t_translateX").impl());
    ASSERT_TRUE(node);
    for (int k = 2; k < 50; ++k) {
        HStatus s;
        curve.addKey(HTime(double(k), HTime::kSeconds), 10.0 * k, HFnAnimCurve::kTangentLinear,
                     HFnAnimCurve::kTangentLinear, &s);
        ASSERT_TRUE(s);
    }
    ASSERT_TRUE(curve.setValue(3, 7.0));
    EXPECT_TRUE(node->liveCurveAhead);
    EXPECT_DOUBLE_EQ(23.5, at(3.5, curve));
    const std::vector<double> plugged = keysPlugValues(curve);
    ASSERT_EQ(500u, plugged.size());
    EXPECT_DOUBLE_EQ(7.0, plugged[3 * 10 + 1]);
    EXPECT_DOUBLE_EQ(49.0, plugged[49 * 10]);
    EXPECT_FALSE(node->liveCurveAhead);
    // Plugs the keys do not change are not written.
    EXPECT_EQ(0u, node->values.count("preInfinity"));
    EXPECT_EQ(0u, node->values.count("weightedTangents"));

    ASSERT_TRUE(curve.remove(0));
    const std::string text = HoxaTestHost::dump();
    ASSERT_TRUE(curve.remove(0));
    ASSERT_EQ(48u, curve.numKeys());
    EXPECT_DOUBLE_EQ(7.0, curve.value(1));

    // A plug value set from outside replaces the curve.
    const double one[] = {0.5, 3.0, 2, 2, 1, 0, 1, 0, 1, 1};
    HFnAnimCurve other(HoxaTestHost::node("t_translateX"));
    ASSERT_TRUE(other.findPlug(HString("keys")).setValue(HFnDoubleArrayData().create(HDoubleArray(one, 10))));
    ASSERT_EQ(1u, curve.numKeys());
    EXPECT_DOUBLE_EQ(3.0, curve.value(0));
    for (int k = 1; k < 48; ++k)
        curve.addKey(HTime(double(k), HTime::kSeconds), 7.0, HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    ASSERT_EQ(48u, curve.numKeys());

    // An undoable change of another curve plug keeps the keys changed in
    // place before it and after it.
    HDGModifier modifier;
    ASSERT_TRUE(modifier.newPlugValueInt(curve.findPlug(HString("preInfinity")), HFnAnimCurve::kLinear));
    ASSERT_TRUE(modifier.doIt());
    EXPECT_EQ(HFnAnimCurve::kLinear, curve.preInfinityType());
    ASSERT_TRUE(curve.setValue(1, 9.0));
    ASSERT_TRUE(modifier.undoIt());
    EXPECT_EQ(HFnAnimCurve::kConstant, curve.preInfinityType());
    ASSERT_EQ(48u, curve.numKeys());
    EXPECT_DOUBLE_EQ(9.0, curve.value(1));

    // A lock on another plug of the curve leaves its keys free.
    ASSERT_TRUE(curve.findPlug(HString("postInfinity")).setLocked(true));
    ASSERT_TRUE(curve.setValue(1, 9.5));
    EXPECT_DOUBLE_EQ(9.5, curve.value(1));

    // A locked plug refuses the change and keeps the keys.
    ASSERT_TRUE(curve.findPlug(HString("keys")).setLocked(true));
    HStatus refused;
    curve.addKey(HTime(60.0, HTime::kSeconds), 1.0, HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear,
                 &refused);
    EXPECT_EQ(HStatus::kFailure, refused.statusCode());
    EXPECT_EQ(HStatus::kInvalidParameter, curve.setValue(999, 1.0).statusCode());
    EXPECT_EQ(48u, curve.numKeys());
    EXPECT_EQ(480u, keysPlugValues(curve).size());

    // The scene text taken before holds the keys of that moment.
    HoxaTestHost::reset();
    std::string error;
    ASSERT_TRUE(HoxaTestHost::load(text, &error)) << error;
    HFnAnimCurve loaded(HoxaTestHost::node("t_translateX"));
    ASSERT_EQ(49u, loaded.numKeys());
    EXPECT_DOUBLE_EQ(7.0, loaded.value(2));
}

// The function set answers a curve's rotation interpolation as the query
// command does, through every setting of it; it fails where the command
// cannot run (no script engine that keeps the setting) or on a node that
// is no curve.
TEST_F(HFnAnimCurveTest, RotationInterpolationAnswersAsTheQueryCommand)
{
    HFnAnimCurve curve;
    curve.create(HoxaTestHost::plug("t.rotateX"));
    std::string name = curve.name().asChar();
    auto query = [&] {
        HStringArray answer;
        EXPECT_TRUE(HGlobal::executeCommand(HString(("rotationInterpolation -q " + name).c_str()), answer, false,
                                            false));
        return answer.length() == 1 ? std::string(answer[0].asChar()) : std::string("(no answer)");
    };
    struct Step
    {
        const char* command;
        const char* mode;
    };
    for (const Step& step : {Step{nullptr, "none"}, Step{"rotationInterpolation -c quaternion ", "quaternion"},
                             Step{"rotationInterpolation -c euler t.rotateX", "euler"},
                             Step{"rotationInterpolation -c quaternionSlerp ", "quaternionSlerp"}}) {
        if (step.command != nullptr) {
            std::string text = step.command;
            if (text.back() == ' ')
                text += name;
            ASSERT_TRUE(HGlobal::executeCommand(HString(text.c_str()), false, false)) << text;
        }
        HStatus status;
        EXPECT_STREQ(step.mode, curve.rotationInterpolation(&status).asChar());
        EXPECT_TRUE(status) << step.mode;
        EXPECT_EQ(step.mode, query());
    }
    // The setting stays with the curve through a rename.
    name = curve.setName("spinCurve").asChar();
    EXPECT_STREQ("quaternionSlerp", curve.rotationInterpolation().asChar());
    EXPECT_EQ("quaternionSlerp", query());

    HStatus notACurve;
    EXPECT_STREQ("", HFnAnimCurve(HoxaTestHost::node("t")).rotationInterpolation(&notACurve).asChar());
    EXPECT_EQ(HStatus::kInvalidParameter, notACurve.statusCode());

    HoxaTestHost::failCall("HFnAnimCurve::rotationInterpolation", 1);
    HStatus failed;
    EXPECT_STREQ("", curve.rotationInterpolation(&failed).asChar());
    EXPECT_EQ(HStatus::kFailure, failed.statusCode());

    // The host's own command runner keeps no such setting; an engine
    // installed afresh starts with none.
    hoxa::HostSession::instance().setScriptEngine(nullptr);
    HStatus noEngine;
    EXPECT_STREQ("", curve.rotationInterpolation(&noEngine).asChar());
    EXPECT_EQ(HStatus::kFailure, noEngine.statusCode());
    hoxa::HxlScriptEngine::install();
    EXPECT_STREQ("none", curve.rotationInterpolation().asChar());
    EXPECT_EQ("none", query());
}

namespace {

// Every key read at once agrees with the per-key getters, field by field.
void ExpectKeysAsTheGettersAnswer(const HFnAnimCurve& curve)
{
    std::vector<HFnAnimCurve::KeyInfo> keys(3); // emptied by the read
    ASSERT_TRUE(curve.getKeys(keys));
    ASSERT_EQ(curve.numKeys(), keys.size());
    for (unsigned i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        const HFnAnimCurve::KeyInfo& key = keys[i];
        EXPECT_EQ(curve.time(i).unit(), key.time.unit());
        EXPECT_EQ(curve.time(i).value(), key.time.value());
        EXPECT_EQ(curve.time(i).as(HTime::kSeconds), key.seconds);
        EXPECT_EQ(curve.value(i), key.value);
        EXPECT_EQ(curve.inTangentType(i), key.inType);
        EXPECT_EQ(curve.outTangentType(i), key.outType);
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_TRUE(curve.getTangent(i, x, y, true));
        EXPECT_EQ(x, key.inX);
        EXPECT_EQ(y, key.inY);
        ASSERT_TRUE(curve.getTangent(i, x, y, false));
        EXPECT_EQ(x, key.outX);
        EXPECT_EQ(y, key.outY);
        EXPECT_EQ(curve.tangentsLocked(i), key.tangentsLocked);
        EXPECT_EQ(curve.weightsLocked(i), key.weightsLocked);
    }
}

} // namespace

TEST_F(HFnAnimCurveTest, AllKeysReadAtOnceAnswerAsEachKeyIsAskedAfterEveryEdit)
{
    // Every tangent kind, at times that are no whole frames of the
    // interface's unit.
    HFnAnimCurve curve;
    HStatus s;
    curve.create(HoxaTestHost::plug("t.rotateY"), nullptr, &s);
    ASSERT_TRUE(s);
    for (int kind = HFnAnimCurve::kTangentGlobal; kind <= HFnAnimCurve::kTangentStepNext; ++kind) {
        const auto tangent = static_cast<HFnAnimCurve::TangentType>(kind);
        const auto other = static_cast<HFnAnimCurve::TangentType>(HFnAnimCurve::kTangentStepNext - kind);
        curve.addKey(HTime(0.37 * kind - 0.5, HTime::kSeconds), 1.5 * kind * kind - 4.0, tangent, other, &s);
        ASSERT_TRUE(s);
    }
    ExpectKeysAsTheGettersAnswer(curve);

    // Fixed, unlocked and weighted tangents; keys moved, changed and removed.
    ASSERT_TRUE(curve.setTangent(2, 0.25f, -3.0f, false));
    ASSERT_TRUE(curve.setTangentsLocked(4, false));
    ASSERT_TRUE(curve.setTangent(4, 0.5f, 2.0f, true));
    ASSERT_TRUE(curve.setWeightsLocked(5, false));
    ASSERT_TRUE(curve.setIsWeighted(true));
    ASSERT_TRUE(curve.setTime(3, HTime(0.7, HTime::kSeconds)));
    ASSERT_TRUE(curve.setValue(6, -11.0));
    ASSERT_TRUE(curve.remove(0));
    ExpectKeysAsTheGettersAnswer(curve);

    // An undone change and keys set on the plug from outside.
    HDGModifier modifier;
    ASSERT_TRUE(modifier.newPlugValueInt(curve.findPlug(HString("weightedTangents")), 0));
    ASSERT_TRUE(modifier.doIt());
    ExpectKeysAsTheGettersAnswer(curve);
    ASSERT_TRUE(modifier.undoIt());
    ExpectKeysAsTheGettersAnswer(curve);
    const double one[] = {0.5, 3.0, 1, 6, 0.2, 0.4, 1, 0, 0, 1};
    ASSERT_TRUE(curve.findPlug(HString("keys")).setValue(HFnDoubleArrayData().create(HDoubleArray(one, 10))));
    ExpectKeysAsTheGettersAnswer(curve);

    // A driven key reads the same way; a curve without keys gives none.
    HoxaTestHost::createNode("transform", "driver");
    HFnAnimCurve driven;
    driven.create(HoxaTestHost::plug("t.scaleX"), HFnAnimCurve::kAnimCurveUU, nullptr, &s);
    ASSERT_TRUE(s);
    std::vector<HFnAnimCurve::KeyInfo> keys(2);
    ASSERT_TRUE(driven.getKeys(keys));
    EXPECT_TRUE(keys.empty());
    driven.addKey(0.25, 1.0, HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentClamped, &s);
    driven.addKey(2.0, 3.0, HFnAnimCurve::kTangentSmooth, HFnAnimCurve::kTangentLinear, &s);
    HoxaTestHost::connect("driver.translateY", driven.name().asChar() + std::string(".input"));
    ExpectKeysAsTheGettersAnswer(driven);

    // No curve: refused, and nothing is handed back.
    HFnAnimCurve none;
    keys.resize(2);
    EXPECT_FALSE(none.getKeys(keys));
    EXPECT_TRUE(keys.empty());
}

// Key times read at once match the single-key getters in every interface
// unit, seconds included: lengths that are no powers of two round on the
// way to the unit and back.
TEST_F(HFnAnimCurveTest, AllKeysReadAtOnceMatchTheGettersInEveryInterfaceUnit)
{
    HFnAnimCurve curve;
    HStatus s;
    curve.create(HoxaTestHost::plug("t.translateZ"), nullptr, &s);
    ASSERT_TRUE(s);
    const double seconds[] = {-0.3, 0.1, 1.0 / 3.0, 0.7, 2.9, 1234.567};
    for (int k = 0; k < 6; ++k)
        curve.addKey(HTime(seconds[k], HTime::kSeconds), k, HFnAnimCurve::kTangentLinear,
                     HFnAnimCurve::kTangentLinear, &s);
    const HTime::Unit units[] = {HTime::kFilm,    HTime::kNTSCFrame, HTime::kGames,  HTime::kShowScan,
                                 HTime::kSeconds, HTime::kMilliseconds, HTime::kHours, HTime::k6000FPS};
    for (HTime::Unit unit : units) {
        SCOPED_TRACE(unit);
        HTime::setUIUnit(unit);
        ExpectKeysAsTheGettersAnswer(curve);
    }
    HTime::setUIUnit(HTime::kFilm);
}

// Each curve type is known by its type, and its input counts as connected
// only when a connection feeds the input itself.
TEST_F(HFnAnimCurveTest, CurveTypesAndWhatFeedsTheirInput)
{
    HoxaTestHost::createNode("transform", "driver");
    const char* const plugs[] = {"t.translateX", "t.translateY", "t.translateZ", "t.rotateX",
                                 "t.rotateY",    "t.rotateZ",    "t.scaleX",     "t.scaleY"};
    for (int type = HFnAnimCurve::kAnimCurveTA; type <= HFnAnimCurve::kAnimCurveUU; ++type) {
        SCOPED_TRACE(type);
        HFnAnimCurve curve;
        HStatus s;
        curve.create(HoxaTestHost::plug(plugs[type]), static_cast<HFnAnimCurve::AnimCurveType>(type), nullptr, &s);
        ASSERT_TRUE(s);
        EXPECT_EQ(curve.animCurveType(), type);
        EXPECT_EQ(curve.isUnitlessInput(), type >= HFnAnimCurve::kAnimCurveUA);
        EXPECT_EQ(curve.isTimeInput(), type <= HFnAnimCurve::kAnimCurveTU);
        const std::string name = curve.name().asChar();
        // The output feeding a plug and another plug fed: no input yet.
        HoxaTestHost::connect("driver.visibility", name + ".caching");
        EXPECT_FALSE(curve.isInputConnected(&s));
        EXPECT_TRUE(s);
        HoxaTestHost::connect("driver.translateY", name + ".input");
        EXPECT_TRUE(curve.isInputConnected(&s));
        EXPECT_TRUE(s);
    }
    HFnAnimCurve none;
    HStatus s;
    EXPECT_FALSE(none.isInputConnected(&s));
    EXPECT_FALSE(s);
    EXPECT_EQ(none.animCurveType(), HFnAnimCurve::kAnimCurveUnknown);
}
