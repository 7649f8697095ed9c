/*
 * Builds small scenes in the file library's own classes, imports them into the test host and
 * compares the host's plugs with the values put in. Most tests go through the fixture, which
 * imports the scene from memory or writes it to a file first; others run the import and export
 * commands, or call QmtHoxaImport directly to reach a single step. The helpers at the top write
 * keys to a curve, read keys back from a plug and pick out executed commands. The host is reached
 * through static calls, so interface units and the list of executed commands carry over between
 * the rounds of a loop, and tests reset units or compare counts for that reason.
 */
#include "ImportReportTest.h"
#include "ImportTestScene.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "api/HAngle.h"
#include "api/HAnimControl.h"
#include "api/HDagPath.h"
#include "api/HDistance.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnTransform.h"
#include "api/HTime.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtSystemUnit.h"
#include "base/math/VPLRotationOrder.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtImporter.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportReportTest;
using importtest::ImportTest;

using importtest::Seconds;

// Linear keys at 0, 1, 2... seconds with the given values.
void SetKeys(VFCurve& curve, const std::vector<float>& values)
{
    // The begin and end calls must bracket all the edits. KeyAdd returns the index that KeySet
    // then fills, so each key is made and set in one step. With no values the loop does nothing
    // and the curve stays without keys.
    curve.KeyModifyBegin();
    for (size_t i = 0; i < values.size(); ++i) {
        const VTime time = Seconds(static_cast<double>(i));
        curve.KeySet(curve.KeyAdd(time), time, values[i], kVFCURVE_INTERPOLATION_LINEAR);
    }
    curve.KeyModifyEnd();
}

// Asks for the property's curve node with the create flag set before fetching the curve, so a
// property that was never animated can be keyed too. The check is an EXPECT because ASSERT cannot
// be used in a function that returns a value; a null curve is therefore still returned, and a
// caller that dereferences it directly relies on the channel existing.
VFCurve* CurveOf(VQmtProperty& property, const char* channel = nullptr)
{
    EXPECT_NE(property.GetVFCurveNode(true), nullptr);
    return property.GetVFCurve(channel);
}

// Returns the key values in the host's internal units, so rotations would come back in radians.
// The status is tested before numKeys on every pass, which means a plug without a curve gives an
// empty list, the same result as a curve without keys.
std::vector<double> HostKeys(const std::string& plugText)
{
    HStatus status;
    HFnAnimCurve curve(HoxaTestHost::plug(plugText), &status);
    std::vector<double> values;
    for (unsigned int i = 0; status && i < curve.numKeys(); ++i)
        values.push_back(curve.value(i));
    return values;
}

// Keeps the order in which the host ran the commands, so back() is the latest match. The list
// covers everything run so far, not just the last import.
std::vector<std::string> CommandsStartingWith(const std::string& start)
{
    // Searching backwards from position 0 can only match at the very start of the text, which
    // makes this a prefix test that does not scan the rest of a long command.
    std::vector<std::string> found;
    for (const std::string& text : HoxaTestHost::executedTexts())
        if (text.rfind(start, 0) == 0)
            found.push_back(text);
    return found;
}

// Visibility becomes strictly 0 or 1. A value of 0.5 counts as visible, while 0.000005 is close
// enough to zero to count as hidden and -1 is hidden as well, so the five keys arrive as 0, 1, 1,
// 0, 0. The same rule turns the unkeyed 0.5 of "half" into 1.
TEST_F(ImportTest, VisibilityIsOnOrOffAndOddKeysAreReported)
{
    VQmtNode* blink = AddNode("ns:blink");
    SetKeys(*CurveOf(blink->Visibility), {0.0f, 0.5f, 1.0f, 0.000005f, -1.0f});
    VQmtNode* half = AddNode("half");
    half->Visibility.Set(0.5);
    VQmtNode* hidden = AddNode("hidden");
    hidden->Visibility.Set(0.0);
    // The curve exists but has no keys. The static value 0 must still reach the host, and no keys
    // may appear on the plug.
    SetKeys(*CurveOf(hidden->Visibility), {});

    ASSERT_TRUE(ImportInMemory());

    EXPECT_EQ(HostKeys("ns:blink.visibility"), (std::vector<double>{0.0, 1.0, 1.0, 0.0, 0.0}));
    HStatus status;
    HFnAnimCurve curve(HoxaTestHost::plug("ns:blink.visibility"), &status);
    ASSERT_TRUE(status);
    // Each key holds its value until the next one.
    for (unsigned int k = 0; k + 1 < curve.numKeys(); ++k)
        EXPECT_EQ(curve.outTangentType(k), HFnAnimCurve::kTangentStep) << k;
    // At 1.9 seconds the key at 1 second still applies; its 0.5 in the file was already turned
    // into 1.
    EXPECT_DOUBLE_EQ(curve.evaluate(HTime(1.9, HTime::kSeconds)), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("half.visibility"), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("hidden.visibility"), 0.0);
    EXPECT_TRUE(HostKeys("hidden.visibility").empty());
}

// The file gives reach as a percentage and the host takes a fraction: 50 becomes 0.5, and the keys
// 0, 100, 40 become 0, 1, 0.4. The pivot offsets pass through unscaled, sign included.
TEST_F(ImportTest, EffectorReachIsAFractionAndItsPivotIsSet)
{
    VQmtNode* node = AddNode("wrist");
    VQmtMarker* marker = VQmtMarker::Create(mScene, "");
    marker->SetType(VQmtMarker::eIK_Effector);
    marker->SetDefaultIKReachTranslation(50.0);
    marker->SetDefaultIKReachRotation(25.0);
    marker->SetIKPivot(VQmtVector4(1.0, -2.0, 3.5));
    node->SetNodeAttribute(marker);
    VQmtProperty* reach = marker->GetIKReachTranslation();
    ASSERT_NE(reach, nullptr);
    SetKeys(*CurveOf(*reach), {0.0f, 100.0f, 40.0f});
    // A standard marker gets none of it.
    VQmtNode* other = AddNode("plainMarker");
    other->SetNodeAttribute(VQmtMarker::Create(mScene, ""));

    ASSERT_TRUE(ImportInMemory());

    // The comparison is exact, so the division by 100 has to happen in double precision. A 0.4
    // rounded to float and widened again would differ from the double 0.4 and fail here.
    EXPECT_EQ(HostKeys("wrist.reachTranslation"), (std::vector<double>{0.0, 1.0, 0.4}));
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("wrist.reachRotation"), 0.25);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("wrist.pivotOffsetX"), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("wrist.pivotOffsetY"), -2.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("wrist.pivotOffsetZ"), 3.5);
}

TEST_F(ImportTest, EveryNodeKeepsItsKeysAndTheTimelineSpansThemAll)
{
    // Keys at their own times on a chain of nodes, the deepest keyed
    // latest, and on a camera's group above its camera (which takes the
    // group's animation once more): the import frees each node's keys in
    // the read scene once the host holds them, and the timeline still spans
    // every key of the file.
    struct Keyed
    {
        const char* name;
        const char* parent;
        int property; // 0 translation, 1 rotation, 2 scaling
        const char* channel;
        const char* plug;
        // Times in seconds, matched by index with the values below; the loops run over the length
        // of times, so both lists must be equally long.
        std::vector<double> times;
        std::vector<float> values;
    };
    // Parents must come before their children, because each row looks up its parent among the
    // nodes already added. The earliest key of all is knee's at 0.5 seconds and the latest is
    // toe's at 4.25, and neither lies on the first node, so a timeline taken from one node alone
    // would be wrong.
    const Keyed keyed[] = {
        {"hip", nullptr, 0, "X", "hip.translateX", {1.0, 2.0, 3.0}, {0.0f, 4.0f, -2.0f}},
        {"knee", "hip", 1, "Y", "knee.rotateY", {0.5, 2.5}, {10.0f, -20.0f}},
        {"toe", "knee", 2, "Z", "toe.scaleZ", {3.5, 4.25}, {1.0f, 2.0f}},
        {"crane", nullptr, 0, "Y", "crane.translateY", {0.75, 1.5}, {7.0f, 9.0f}},
    };
    // The take calls are handed a pointer to a writable buffer, hence a std::string and &take[0]
    // instead of a literal. The take is created and made current before any curve is requested,
    // since the curves below are asked for without naming a take.
    std::string take = "Walk";
    ASSERT_TRUE(mScene->CreateTake(&take[0]));
    VQmtTakeInfo info;
    info.mName = take.c_str();
    ASSERT_TRUE(mScene->SetTakeInfo(info));
    ASSERT_TRUE(mScene->SetCurrentTake(&take[0]));
    for (const Keyed& k : keyed) {
        // The search is recursive because a parent may itself be nested: knee sits below hip when
        // toe looks for it.
        VQmtNode* node = AddNode(k.name, k.parent ? mScene->GetRootNode()->FindChild(k.parent, true) : nullptr);
        VQmtProperty& property = k.property == 0 ? node->LclTranslation
                                                 : (k.property == 1 ? node->LclRotation : node->LclScaling);
        VFCurve* curve = CurveOf(property, k.channel);
        ASSERT_NE(curve, nullptr) << k.name;
        curve->KeyModifyBegin();
        for (size_t i = 0; i < k.times.size(); ++i) {
            const VTime time = Seconds(k.times[i]);
            curve->KeySet(curve->KeyAdd(time), time, k.values[i], kVFCURVE_INTERPOLATION_LINEAR);
        }
        curve->KeyModifyEnd();
    }
    // The crane was added straight under the root, so a search without recursion finds it. The
    // camera below it shares the crane's animation during import, which is what makes early
    // freeing of the crane's keys risky.
    VQmtNode* lens = AddNode("lens", mScene->GetRootNode()->FindChild("crane"));
    lens->SetNodeAttribute(VQmtCamera::Create(mScene, ""));
    lens->SetTarget(AddNode("spot"));
    const std::string path = Write();
    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Import|IncludeGrp|Animation|TimeLine", true);
    // Starts the host with a range of 0 to 10 seconds, which matches neither expected bound. Had
    // the import left the timeline alone, both checks at the end would fail.
    HAnimControl::setMinTime(HTime(0.0, HTime::kSeconds));
    HAnimControl::setMaxTime(HTime(10.0, HTime::kSeconds));
    // The file's current take is the scene's, "Walk".
    ASSERT_TRUE(ImportFile(path, true));

    const double radians = M_PI / 180.0;
    for (const Keyed& k : keyed) {
        SCOPED_TRACE(k.name);
        HStatus status;
        HFnAnimCurve curve(HoxaTestHost::plug(k.plug), &status);
        ASSERT_TRUE(status);
        ASSERT_EQ(curve.numKeys(), k.times.size());
        for (unsigned int i = 0; i < curve.numKeys(); ++i) {
            EXPECT_NEAR(curve.time(i).as(HTime::kSeconds), k.times[i], 1e-6) << i;
            // Only rotations change unit on the way: knee's key of 10 degrees is held as about
            // 0.1745 radians, while translations and scalings keep their numbers.
            EXPECT_NEAR(curve.value(i), k.property == 1 ? k.values[i] * radians : k.values[i], 1e-6) << i;
        }
    }
    EXPECT_NEAR(HAnimControl::minTime().as(HTime::kSeconds), 0.5, 1e-6);
    EXPECT_NEAR(HAnimControl::maxTime().as(HTime::kSeconds), 4.25, 1e-6);
}

// A limit is governed by two switches, one for the whole kind (rotation, scaling, translation) and
// one for each side of each axis. The kind's switch decides whether anything is written at all;
// the axis switches are then copied to the host's enable plugs.
TEST_F(ImportTest, ActiveLimitsAreWrittenAxisByAxis)
{
    struct Case
    {
        const char* name;
        bool minActive;
        bool maxActive;
        // The pair expected on the host, in degrees. When just one side is on and the range is
        // reversed, the side that is off takes the value of the active one: with minimum 30 on and
        // maximum 10 off, both become 30. With both sides on, the reversed pair 30 and 10 is
        // written as it stands.
        double writtenMin;
        double writtenMax;
    };
    // Minimum 30 above maximum 10 on x.
    const Case cases[] = {
        {"maxOff", true, false, 30.0, 30.0},
        {"minOff", false, true, 10.0, 10.0},
        {"bothOn", true, true, 30.0, 10.0},
    };
    for (const Case& c : cases) {
        VQmtNode* node = AddNode(c.name);
        VQmtNodeLimits* limits = node->GetLimits();
        limits->SetRotationLimitActive(true);
        limits->mRotationLimits.SetLimitMin(VQmtVector4(30.0, 0.0, 0.0));
        limits->mRotationLimits.SetLimitMax(VQmtVector4(10.0, 0.0, 0.0));
        limits->mRotationLimits.SetLimitMinActive(c.minActive, false, false);
        limits->mRotationLimits.SetLimitMaxActive(c.maxActive, false, false);
    }
    // Only the z maximum is switched on, yet the values of all axes are expected on the host. Here
    // every minimum lies below its maximum, so no side has to be moved to fit the other.
    VQmtNode* scaled = AddNode("scaledOnly");
    scaled->GetLimits()->SetScalingLimitActive(true);
    scaled->GetLimits()->mScalingLimits.SetLimitMin(VQmtVector4(0.5, 0.25, 0.125));
    scaled->GetLimits()->mScalingLimits.SetLimitMax(VQmtVector4(2.0, 3.0, 4.0));
    scaled->GetLimits()->mScalingLimits.SetLimitMaxActive(false, false, true);
    // The axis switches are on but the kind's own switch is not, so neither the 5.0 values nor the
    // enable flags may arrive, and the host keeps its -1 limits.
    VQmtNode* none = AddNode("inactive");
    none->GetLimits()->mTranslationLimits.SetLimitMinActive(true, true, true);
    none->GetLimits()->mTranslationLimits.SetLimitMin(VQmtVector4(5.0, 5.0, 5.0));

    ASSERT_TRUE(ImportInMemory());

    // The limits reach the nodes' plugs, in radians, without a script per
    // node.
    EXPECT_TRUE(CommandsStartingWith("transformLimits").empty());
    const double radians = M_PI / 180.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".minRotLimitX"), c.writtenMin * radians);
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".maxRotLimitX"), c.writtenMax * radians);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minRotXLimitEnable"), c.minActive ? 1.0 : 0.0);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".maxRotXLimitEnable"), c.maxActive ? 1.0 : 0.0);
        // The other axes take the file's zero range, switched off.
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minRotLimitY"), 0.0);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".maxRotLimitZ"), 0.0);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minRotYLimitEnable"), 0.0);
        // Kinds that are not active keep the host's own limits.
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minScaleLimitX"), -1.0);
    }
    const double scaleMin[3] = {0.5, 0.25, 0.125};
    const double scaleMax[3] = {2.0, 3.0, 4.0};
    const char* const axes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        const std::string axis = axes[a];
        EXPECT_EQ(HoxaTestHost::getNumber("scaledOnly.minScaleLimit" + axis), scaleMin[a]) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("scaledOnly.maxScaleLimit" + axis), scaleMax[a]) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("scaledOnly.maxScale" + axis + "LimitEnable"), a == 2 ? 1.0 : 0.0) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("scaledOnly.minRot" + axis + "LimitEnable"), 0.0) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("inactive.minTransLimit" + axis), -1.0) << axis;
        EXPECT_EQ(HoxaTestHost::getNumber("inactive.minTrans" + axis + "LimitEnable"), 0.0) << axis;
    }
    // Rotation was never switched on for this node, so the host's own minimum of one negative full
    // turn remains.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("scaledOnly.minRotLimitX"), -2.0 * M_PI);
}

// Limits that hold some of the file's values outside them (the host keeps
// those values at the limits) are said once, naming the joints and the
// largest change of each kind; values within the limits, limits that are
// off and values that are not numbers are not counted.
TEST_F(ImportReportTest, ValuesBeyondTheLimitsAreSaidOnceWithTheLargestChange)
{
    // Leaves the rotation kind active in every case and lets "on" control just the x axis. A node
    // made with "on" false therefore tests that the axis switches alone are enough to leave it out
    // of the report.
    auto limitRotationX = [](VQmtNode* node, double minimum, double maximum, bool on) {
        VQmtNodeLimits* limits = node->GetLimits();
        limits->SetRotationLimitActive(true);
        limits->mRotationLimits.SetLimitMin(VQmtVector4(minimum, 0.0, 0.0));
        limits->mRotationLimits.SetLimitMax(VQmtVector4(maximum, 0.0, 0.0));
        limits->mRotationLimits.SetLimitMinActive(on, false, false);
        limits->mRotationLimits.SetLimitMaxActive(on, false, false);
    };
    // The hand's key of 14 is 4 degrees beyond its maximum and -12.5 is 2.5 beyond its minimum, so
    // 4 is the change to report.
    VQmtNode* hand = AddNode("hand");
    limitRotationX(hand, -10.0, 10.0, true);
    SetKeys(*CurveOf(hand->LclRotation, "X"), {5.0f, 14.0f, -12.5f});
    // These keys lie exactly on the limits, which counts as within them, and the third is not a
    // number. The finger must not be named in the report.
    VQmtNode* finger = AddNode("finger", hand);
    limitRotationX(finger, -10.0, 10.0, true);
    SetKeys(*CurveOf(finger->LclRotation, "X"), {-10.0f, 10.0f, std::nanf("")});
    VQmtNode* loose = AddNode("loose");
    limitRotationX(loose, -10.0, 10.0, false);
    SetKeys(*CurveOf(loose->LclRotation, "X"), {45.0f});
    // A translation the take holds all along, above its maximum.
    VQmtNode* wrist = AddNode("wrist", hand);
    VQmtNodeLimits* limits = wrist->GetLimits();
    limits->SetTranslationLimitActive(true);
    limits->mTranslationLimits.SetLimitMax(VQmtVector4(0.0, 1.0, 0.0));
    limits->mTranslationLimits.SetLimitMaxActive(false, true, false);
    // Sets the curve's value without adding a key. The 1.5 lies 0.5 above the maximum of 1, which
    // is the translation change the report gives.
    CurveOf(wrist->LclTranslation, "Y")->SetValue(1.5f);

    ASSERT_TRUE(ImportInMemory());

    // Two nodes are affected, but the message may appear just once and has to list both, with one
    // largest change for translation and one for rotation.
    EXPECT_EQ(LogCount("hold values of the file's animation outside them"), 1) << Log();
    EXPECT_EQ(LogCount("hand, wrist; the largest change 0.5 (translation), translate Y of wrist; the largest change "
                       "4 degrees, rotate X of hand"),
              1)
        << Log();
}

// Translation and rotation limits on x, y and z as a file gives them; the
// node's translation equals some of the translation limits.
const double kTranslationMin[3] = {-1.5, 0.25, -0.0};
const double kTranslationMax[3] = {2.0, 3.0, 0.5};
const double kRotationMin[3] = {-45.0, -90.0, 0.0};
const double kRotationMax[3] = {45.0, 180.0, 1.0};

// Translation x and y are placed on their maxima, 2 and 3, so a test can work out how lengths were
// scaled from the host's translateX alone. Each switch call leaves a different axis off, or a
// different side, so swapped axes or swapped minimum and maximum would show. ExpectFileLimits
// repeats this pattern as conditions on the axis index; the two must be changed together.
void SetFileLimits(VQmtNode& node)
{
    node.LclTranslation.Set(qmtVectorTemplate3<double>(kTranslationMax[0], kTranslationMax[1], kTranslationMin[0]));
    node.LclRotation.Set(qmtVectorTemplate3<double>(30.0, 0.0, 0.0));
    VQmtNodeLimits* limits = node.GetLimits();
    limits->SetTranslationLimitActive(true);
    limits->mTranslationLimits.SetLimitMin(VQmtVector4(kTranslationMin[0], kTranslationMin[1], kTranslationMin[2]));
    limits->mTranslationLimits.SetLimitMax(VQmtVector4(kTranslationMax[0], kTranslationMax[1], kTranslationMax[2]));
    limits->mTranslationLimits.SetLimitMinActive(true, false, true);
    limits->mTranslationLimits.SetLimitMaxActive(true, true, false);
    limits->SetRotationLimitActive(true);
    limits->mRotationLimits.SetLimitMin(VQmtVector4(kRotationMin[0], kRotationMin[1], kRotationMin[2]));
    limits->mRotationLimits.SetLimitMax(VQmtVector4(kRotationMax[0], kRotationMax[1], kRotationMax[2]));
    limits->mRotationLimits.SetLimitMinActive(true, true, false);
    limits->mRotationLimits.SetLimitMaxActive(true, false, true);
}

// The host holds the limits of SetFileLimits in radians, and the
// translation limits in the units of its translation: lengthScale host
// centimetres per length of the file.
void ExpectFileLimits(const std::string& name, double lengthScale)
{
    const char* const axes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        const std::string axis = axes[a];
        SCOPED_TRACE(name + " " + axis);
        // Values are checked on the sides that are off as well. No range here is reversed, so they
        // arrive unchanged apart from the unit: the y minimum, which is off, is still 0.25 times
        // the scale.
        EXPECT_NEAR(HoxaTestHost::getNumber(name + ".minTransLimit" + axis), kTranslationMin[a] * lengthScale, 1e-9);
        EXPECT_NEAR(HoxaTestHost::getNumber(name + ".maxTransLimit" + axis), kTranslationMax[a] * lengthScale, 1e-9);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minTrans" + axis + "LimitEnable"), a == 1 ? 0.0 : 1.0);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".maxTrans" + axis + "LimitEnable"), a == 2 ? 0.0 : 1.0);
        EXPECT_NEAR(HoxaTestHost::getNumber(name + ".minRotLimit" + axis), kRotationMin[a] * M_PI / 180.0, 1e-12);
        EXPECT_NEAR(HoxaTestHost::getNumber(name + ".maxRotLimit" + axis), kRotationMax[a] * M_PI / 180.0, 1e-12);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".minRot" + axis + "LimitEnable"), a == 2 ? 0.0 : 1.0);
        EXPECT_EQ(HoxaTestHost::getNumber(name + ".maxRot" + axis + "LimitEnable"), a == 1 ? 0.0 : 1.0);
    }
    // A file's negative zero is stored as the host's zero.
    EXPECT_FALSE(std::signbit(HoxaTestHost::getNumber(name + ".minTransLimitZ")));
}

// Files in centimetres and metres imported with the import command under
// several interface units: the limits are the file's angles, and lengths
// that the scene's unit conversion scaled as it scaled the node's
// translation, whatever units the interface shows.
TEST_F(ImportTest, LimitsKeepTheFileAnglesAndLengthsInEveryInterfaceUnit)
{
    struct Case
    {
        const char* angle;
        const char* linear;
        double interfaceUnit; // centimetres per length of the interface
        double fileUnit;      // and of the file
    };
    const Case cases[] = {{"deg", "cm", 1.0, 1.0},    {"rad", "cm", 1.0, 1.0},    {"deg", "m", 100.0, 1.0},
                          {"rad", "m", 100.0, 100.0}, {"rad", "in", 2.54, 2.54},  {"min", "mm", 0.1, 1.0},
                          {"deg", "cm", 1.0, 100.0},  {"sec", "ft", 30.48, 30.48}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.angle) + " " + c.linear + " " + std::to_string(c.fileUnit));
        // The first round uses the fixture's scene. Later rounds find the pointer null, because
        // each round destroys its scene once the file is written, and create a fresh one so that
        // nothing from the previous file is left in it.
        if (!mScene)
            mScene = VQmtScene::Create(mManager, "Scene");
        mScene->GetGlobalSettings()->SetSystemUnit(VQmtSystemUnit(c.fileUnit));
        SetFileLimits(*AddNode("limited"));
        const std::string file = Write(("limits" + std::to_string(index++) + ".qmt").c_str());
        mScene->Destroy();
        mScene = nullptr;

        // Clears the host so that "limited" can only come from the file just written, and not from
        // the round before.
        ASSERT_TRUE(Run("file -new"));
        ASSERT_TRUE(Run(std::string("currentUnit -angle ") + c.angle + " -linear " + c.linear));
        std::string result;
        ASSERT_TRUE(Run("QMTImport -f \"" + file + "\"", &result));
        EXPECT_EQ(result, "Success");

        // The translation x equals the file's maximum x.
        const double lengthScale = HoxaTestHost::getNumber("limited.translateX") / kTranslationMax[0];
        // The scale is measured from the node's translation and then used for its limits, which
        // ties the two together. For a file in inches translateX becomes 5.08, so the scale is
        // 2.54 and the x minimum of -1.5 must arrive as -3.81. A scale of zero would make the
        // limit checks meaningless, hence this test first.
        EXPECT_GT(lengthScale, 0.0);
        EXPECT_NEAR(HoxaTestHost::getNumber("limited.translateY"), kTranslationMax[1] * lengthScale, 1e-9);
        EXPECT_NEAR(HoxaTestHost::getNumber("limited.rotateX"), 30.0 * M_PI / 180.0, 1e-12);
        ExpectFileLimits("limited", lengthScale);
        // Lengths arrive in their true size, whatever the interface shows.
        EXPECT_NEAR(lengthScale, c.fileUnit, 1e-9);
        EXPECT_TRUE(CommandsStartingWith("transformLimits").empty());
    }
}

// Limits that the transform's plugs refuse go through the limits command,
// in the interface's units, and arrive as the same radians and
// centimetres; a limit that is no number is reported and sets nothing.
TEST_F(ImportTest, LimitsThroughTheLimitsCommandArriveTheSame)
{
    struct Case
    {
        HAngle::Unit angle;
        HDistance::Unit linear;
    };
    const Case cases[] = {{HAngle::kDegrees, HDistance::kCentimeters},
                          {HAngle::kRadians, HDistance::kMeters},
                          {HAngle::kAngMinutes, HDistance::kInches},
                          {HAngle::kRadians, HDistance::kFeet}};
    // The importer is called directly, without the command and its unit conversion, so the
    // expected length scale below is 1.
    QmtHoxaImport importer(mManager);
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "scripted" + std::to_string(index++);
        SCOPED_TRACE(name);
        HoxaTestHost::createNode("transform", name);
        HDagPath path;
        HDagPath::getAPathTo(HoxaTestHost::node(name), path);
        // The cast is unchecked and relies on the fixture's manager creating its nodes as
        // QmtHoxaNode.
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(AddNode(name.c_str()));
        node->SetDagPath(&path);
        SetFileLimits(*node);
        ASSERT_TRUE(HAngle::setUIUnit(c.angle));
        ASSERT_TRUE(HDistance::setUIUnit(c.linear));
        // Commands from earlier rounds are still in the list, so the count is taken just before
        // the call and must grow by exactly one.
        const size_t before = CommandsStartingWith("transformLimits").size();
        // Makes a plug write fail so that the import has to fall back to the command. It is armed
        // after the set-up, right before the call under test, so that the failure falls on a
        // limit.
        HoxaTestHost::failCall("HPlug::setValue", 1);
        HFnTransform transform(path);
        importer.ImportLimits(transform, *node);
        // The interface units outlast the test's own objects, so they are put back at once, before
        // any check that could leave the loop early.
        HAngle::setUIUnit(HAngle::kDegrees);
        HDistance::setUIUnit(HDistance::kCentimeters);

        EXPECT_EQ(CommandsStartingWith("transformLimits").size(), before + 1);
        ExpectFileLimits(name, 1.0);
    }

    HoxaTestHost::createNode("transform", "broken");
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node("broken"), path);
    QmtHoxaNode* broken = static_cast<QmtHoxaNode*>(AddNode("broken"));
    broken->SetDagPath(&path);
    broken->GetLimits()->SetRotationLimitActive(true);
    // Only y is not a number; x is a valid 10 degrees. No failure is armed here: the bad value by
    // itself has to lead to the command and the error.
    broken->GetLimits()->mRotationLimits.SetLimitMax(VQmtVector4(10.0, std::nan(""), 0.0));
    ASSERT_TRUE(HAngle::setUIUnit(HAngle::kRadians));
    HFnTransform transform(path);
    importer.ImportLimits(transform, *broken);
    HAngle::setUIUnit(HAngle::kDegrees);
    // All three axes keep the host's own maximum of a full turn. The valid x limit is not applied
    // either, since the command sets everything or nothing.
    for (const char* axis : {"X", "Y", "Z"})
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(std::string("broken.maxRotLimit") + axis), 2.0 * M_PI) << axis;
    const std::vector<std::string> commands = CommandsStartingWith("transformLimits");
    ASSERT_FALSE(commands.empty());
    EXPECT_NE(commands.back().find("broken"), std::string::npos);
    // The valid maximum of x is in the interface's radians.
    const size_t rx = commands.back().find(" -rx ");
    ASSERT_NE(rx, std::string::npos) << commands.back();
    // Both start at -1, a value that neither check below accepts, so a number that was not read
    // cannot pass as a result.
    double rxMin = -1.0;
    double rxMax = -1.0;
    ASSERT_EQ(std::sscanf(commands.back().c_str() + rx, " -rx %lf %lf", &rxMin, &rxMax), 2) << commands.back();
    EXPECT_EQ(rxMin, 0.0);
    EXPECT_NEAR(rxMax, 10.0 * M_PI / 180.0, 1e-15);
    bool reported = false;
    for (const std::string& text : HoxaTestHost::messages(hoxa::HostSession::MessageKind::Error))
        reported = reported || text.find("invalid limits") != std::string::npos;
    EXPECT_TRUE(reported);
}

// A host transform's limits written with the export command and imported
// into an empty scene under the same interface units. The file holds
// degrees, lengths of the scale of the node's translation, and zeros for
// the limits that are off. The host gets its radians and centimetres back,
// its scaling limits unchanged.
TEST_F(ImportTest, LimitsComeBackFromAFileInEveryInterfaceUnit)
{
    // Plug, internal value and whether it is on. The translation's x and y
    // are the minimum limits of x and y.
    struct Limit
    {
        const char* value;
        double internal;
        const char* enable;
        bool on;
    };
    // Values are in the host's internal radians and centimetres. Those that are off are
    // deliberately not zero (-1, 7 and 2), so the zeros expected in the file show that the export
    // dropped them.
    const Limit limits[] = {
        {"minRotLimitX", -M_PI / 6.0, "minRotXLimitEnable", true},
        {"maxRotLimitX", M_PI / 3.0, "maxRotXLimitEnable", true},
        {"minRotLimitZ", -1.0, "minRotZLimitEnable", false},
        {"maxRotLimitZ", M_PI / 2.0, "maxRotZLimitEnable", true},
        {"minTransLimitX", -3.0, "minTransXLimitEnable", true},
        {"maxTransLimitX", 7.0, "maxTransXLimitEnable", false},
        {"minTransLimitY", -2.0, "minTransYLimitEnable", true},
        {"maxTransLimitY", 4.0, "maxTransYLimitEnable", true},
        {"minScaleLimitZ", 0.5, "minScaleZLimitEnable", true},
        {"maxScaleLimitZ", 2.0, "maxScaleZLimitEnable", false},
    };
    const char* const units[][2] = {{"deg", "cm"}, {"rad", "cm"}, {"rad", "m"}, {"min", "in"}};
    const std::string file = mFolder + "/limits.qmt";
    mFiles.push_back(file);
    // The commands make and destroy scenes of their own.
    mScene->Destroy();
    mScene = nullptr;
    for (const auto& unit : units) {
        const std::string setUnits = std::string("currentUnit -angle ") + unit[0] + " -linear " + unit[1];
        SCOPED_TRACE(setUnits);
        ASSERT_TRUE(Run("file -new"));
        ASSERT_TRUE(Run(setUnits));
        HoxaTestHost::createNode("transform", "hinge");
        // Translation x and y equal the minimum limits, so the file's limits can be compared with
        // its translation without knowing which length unit the export wrote.
        HoxaTestHost::setValue("hinge.translateX", -3.0);
        HoxaTestHost::setValue("hinge.translateY", -2.0);
        for (const Limit& limit : limits) {
            HoxaTestHost::setValue(std::string("hinge.") + limit.value, limit.internal);
            HoxaTestHost::setValue(std::string("hinge.") + limit.enable, limit.on ? 1.0 : 0.0);
        }
        std::string result;
        ASSERT_TRUE(Run("QMTExport -f \"" + file + "\"", &result));
        ASSERT_EQ(result, "Success");

        // Reads the exported file with the library alone, so a mistake in the export cannot be
        // hidden by an opposite one in the import.
        VQmtImporter* reader = VQmtImporter::Create(mManager, "");
        VQmtScene* read = VQmtScene::Create(mManager, "ReadBack");
        ASSERT_TRUE(reader->Initialize(file.c_str()) && reader->Import(read, nullptr));
        reader->Destroy();
        VQmtNode* hinge = nullptr;
        for (int i = 0; i < read->GetNodeCount(); ++i)
            if (std::string(read->GetNode(i)->GetName()) == "hinge")
                hinge = read->GetNode(i);
        ASSERT_NE(hinge, nullptr);
        qmtVectorTemplate3<double> translation;
        hinge->LclTranslation.Get(&translation, eQmtDouble3);
        const VQmtNodeLimits* held = hinge->GetLimits();
        const VQmtVector4 rotationMin = held->mRotationLimits.GetLimitMin();
        const VQmtVector4 rotationMax = held->mRotationLimits.GetLimitMax();
        const VQmtVector4 translationMin = held->mTranslationLimits.GetLimitMin();
        const VQmtVector4 translationMax = held->mTranslationLimits.GetLimitMax();
        EXPECT_NEAR(rotationMin[0], -30.0, 1e-9);
        EXPECT_NEAR(rotationMax[0], 60.0, 1e-9);
        EXPECT_NEAR(rotationMax[2], 90.0, 1e-9);
        EXPECT_EQ(rotationMin[2], 0.0);
        // Guards the comparisons that follow: if the translation had been lost, zero limits would
        // match a zero translation.
        EXPECT_NE(translation[0], 0.0);
        EXPECT_NEAR(translationMin[0], translation[0], 1e-9);
        EXPECT_NEAR(translationMin[1], translation[1], 1e-9);
        // The y maximum is 4 and the translation is -2, so the ratio is -2 in any length unit.
        EXPECT_NEAR(translationMax[1], -2.0 * translation[1], 1e-9);
        EXPECT_EQ(translationMax[0], 0.0);
        EXPECT_NEAR(held->mScalingLimits.GetLimitMin()[2], 0.5, 1e-12);
        EXPECT_EQ(held->mScalingLimits.GetLimitMax()[2], 0.0);
        read->Destroy();

        // Removes the exported "hinge", so the plugs read below can only have been filled by the
        // import.
        ASSERT_TRUE(Run("file -new"));
        ASSERT_TRUE(Run(setUnits));
        ASSERT_TRUE(Run("QMTImport -f \"" + file + "\"", &result));
        ASSERT_EQ(result, "Success");
        // The file is in centimetres: nothing is scaled.
        EXPECT_EQ(HoxaTestHost::getNumber("hinge.translateX"), -3.0);
        EXPECT_EQ(HoxaTestHost::getNumber("hinge.scaleX"), 1.0);
        for (const Limit& limit : limits) {
            SCOPED_TRACE(limit.value);
            EXPECT_EQ(HoxaTestHost::getNumber(std::string("hinge.") + limit.enable), limit.on ? 1.0 : 0.0);
            // The file holds zero for a limit that is off, so its former value cannot come back
            // and only its switch is compared.
            if (!limit.on)
                continue;
            // The tolerance is relative to the value, which suits limits from 0.5 to 4 alike. A
            // limit of zero added to the table would have to match exactly.
            EXPECT_NEAR(HoxaTestHost::getNumber(std::string("hinge.") + limit.value), limit.internal,
                        1e-9 * std::fabs(limit.internal));
        }
    }
}

// The host numbers its orders differently from the file's list: the cyclic ones xyz, yzx, zxy are
// 0 to 2, then come xzy, yxz, zyx as 3 to 5. All six are tested because a plain cast of the file's
// value could be right for some and wrong for others.
TEST_F(ImportTest, RotationOrderAndJointSettingsReachTheHost)
{
    struct Case
    {
        const char* name;
        ERotationOrder order;
        double hostCode; // the host's rotateOrder value (its code less one)
    };
    const Case cases[] = {{"xyz", eEULER_XYZ, 0}, {"xzy", eEULER_XZY, 3}, {"yzx", eEULER_YZX, 1},
                          {"yxz", eEULER_YXZ, 4}, {"zxy", eEULER_ZXY, 2}, {"zyx", eEULER_ZYX, 5}};
    for (const Case& c : cases) {
        VQmtNode* node = AddNode(c.name);
        node->SetRotationOrder(VQmtNode::eSourcePivotSet, c.order);
        node->SetRotationActive(true);
    }
    // The limb attribute marks the node as a joint. Its preferred angle is converted from degrees
    // to radians, 90 becoming half of pi, whereas stiffness is a plain number and is copied.
    VQmtNode* joint = AddNode("bent");
    VQmtSkeleton* skeleton = VQmtSkeleton::Create(mScene, "");
    skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
    joint->SetNodeAttribute(skeleton);
    joint->PreferedAngleY.Set(90.0);
    joint->RotationStiffnessX.Set(0.25);
    joint->MinDampRangeZ.Set(45.0);

    ASSERT_TRUE(ImportInMemory());

    for (const Case& c : cases)
        EXPECT_EQ(HoxaTestHost::getNumber(std::string(c.name) + ".rotateOrder"), c.hostCode) << c.name;
    EXPECT_NEAR(HoxaTestHost::getNumber("bent.preferredAngleY"), 1.5707963267948966, 1e-15);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("bent.stiffnessX"), 0.25);
}

// Calls SetDefaultGeometry directly and reads back the global rotation and scaling it stores on
// the file's node. Both cases are ones where splitting a matrix into rotation and scale has no
// single obvious answer.
TEST_F(ImportTest, DefaultTransformRecordsTheGlobalTransform)
{
    QmtHoxaImport importer(mManager);
    struct Case
    {
        const char* name;
        qmtVectorTemplate3<double> parentScale;
        qmtVectorTemplate3<double> rotation;
        VgeRVector globalRotation;
        VgeSVector globalScaling;
    };
    // In the mirrored case the global matrix has the diagonal -1, 1, 1. Taking all three scales as
    // -1 leaves the diagonal 1, -1, -1 for the rotation, which is a half turn about x, hence the
    // expected 180 degrees.
    const Case cases[] = {
        // The gimbal branch: Y at 90 takes X from row 1.
        {"gimbal", {1.0, 1.0, 1.0}, {0.0, 90.0, 0.0}, VgeRVector(0.0, 90.0, 0.0), VgeSVector(1.0, 1.0, 1.0)},
        // A mirrored parent makes every global scale negative.
        {"mirrored", {-1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}, VgeRVector(180.0, 0.0, 0.0), VgeSVector(-1.0, -1.0, -1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(AddNode((std::string(c.name) + "Parent").c_str()));
        // The parent is never passed through SetDefaultGeometry, so its global scaling is set by
        // hand for the child to build on.
        parent->SetGlobalScaling(VgeSVector(c.parentScale[0], c.parentScale[1], c.parentScale[2]));
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(AddNode(c.name, parent));
        node->LclTranslation.Set(qmtVectorTemplate3<double>(1.0, 2.0, 3.0));
        node->LclRotation.Set(c.rotation);
        HFnTransform transform;
        transform.create();
        importer.SetDefaultGeometry(*node, transform);
        for (int i = 0; i < 3; ++i) {
            // Angles a turn apart are the same angle.
            EXPECT_NEAR(std::remainder(node->GetGlobalRotation()[i] - c.globalRotation[i], 360.0), 0.0, 1e-9) << i;
            EXPECT_NEAR(node->GetGlobalScaling()[i], c.globalScaling[i], 1e-12) << i;
        }
    }
}

} // namespace
