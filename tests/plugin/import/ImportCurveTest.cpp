/*
 * Compares animation curves in the host with the format curves they came from. Some tests key a
 * scene, import it and evaluate both sides at the same times; others hand a curve straight to the
 * importer's SetHoxaCurve or SetFCurve to reach single rules, such as those for empty curves,
 * locked attributes and quaternion rotation. FillCurve makes keys from a list of Key kinds, and
 * HostValue reads the host's side. An in-memory import rebuilds the scene, so a curve needed for
 * comparison is copied before it. Settings, recorded commands and injected failures are state
 * shared through the host and the settings object, which makes the order of the calls around them
 * matter.
 */
#include "ImportTestCurves.h"
#include "ImportTestScene.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "api/HFnAnimCurve.h"
#include "api/HGlobal.h"
#include "api/HPlug.h"
#include "api/HStringArray.h"
#include "api/HTime.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportTest;

// Radians in a degree, for comparing the format's rotations with the host's: 90 degrees becomes
// 1.5708.
constexpr double kDegree = 0.017453292519943295;

using importtest::Seconds;

// The curve of one channel of a node's property, made on demand.
VFCurve* ChannelCurve(VQmtProperty& property, const char* channel)
{
    // EXPECT is used since ASSERT cannot stand in a function that returns a value. Passing true
    // creates the curve node when the property has none, and the channel's curve is then taken
    // from the property.
    EXPECT_NE(property.GetVFCurveNode(true), nullptr);
    VFCurve* curve = property.GetVFCurve(channel);
    EXPECT_NE(curve, nullptr);
    return curve;
}

// The kinds of key that FillCurve can make. Their positions show up as numbers in the names of the
// pair cases: pair2x3 has Linear neighbours around Constant.
enum class Key
{
    Auto,
    UserBroken,
    Linear,
    Constant,
    ConstantNext,
    Weighted,
    WeightedBroken,
    Tcb,
};

// Keys of the given kinds, one per half second, with varied values.
void FillCurve(VFCurve& curve, const std::vector<Key>& kinds)
{
    // All edits of the keys stand between this call and KeyModifyEnd; every case of the switch
    // breaks rather than returns, so the end is reached.
    curve.KeyModifyBegin();
    const float values[] = {0.0f, 3.5f, -2.0f, 4.25f, 1.0f, -0.5f, 2.0f, 6.0f};
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Key i stands at 0.5 * i + 0.25 seconds, so four keys lie at 0.25, 0.75, 1.25 and 1.75.
        // The offset leaves room to evaluate from time 0 up to the first key. At 24 frames a
        // second 0.25 s is frame 6; at 30 it is frame 7.5, which only a half-frame step meets.
        const int index = curve.KeyAdd(Seconds(0.5 * static_cast<double>(i) + 0.25));
        // Lists longer than eight keys start over with the first value.
        const float value = values[i % 8];
        switch (kinds[i]) {
        case Key::Auto:
            curve.KeySet(index, Seconds(0.5 * static_cast<double>(i) + 0.25), value, kVFCURVE_INTERPOLATION_CUBIC,
                         kVFCURVE_TANGEANT_AUTO);
            break;
        case Key::UserBroken:
            // The two slopes differ, 3 and -5, where the Weighted kind passes 1.5 twice.
            curve.KeySet(index, Seconds(0.5 * static_cast<double>(i) + 0.25), value, kVFCURVE_INTERPOLATION_CUBIC,
                         kVFCURVE_TANGEANT_BREAK, 3.0f, -5.0f);
            break;
        case Key::Linear:
            curve.KeySet(index, Seconds(0.5 * static_cast<double>(i) + 0.25), value, kVFCURVE_INTERPOLATION_LINEAR);
            break;
        case Key::Constant:
            curve.KeySet(index, Seconds(0.5 * static_cast<double>(i) + 0.25), value, kVFCURVE_INTERPOLATION_CONSTANT);
            break;
        case Key::ConstantNext:
            curve.KeySet(index, Seconds(0.5 * static_cast<double>(i) + 0.25), value, kVFCURVE_INTERPOLATION_CONSTANT);
            // KeySet has no argument for the constant mode here, so the mode goes on the key by a
            // second call, after the key is set.
            curve.KeySetConstantMode(index, kVFCURVE_CONSTANT_NEXT);
            break;
        case Key::Weighted:
            // Equal slopes with unequal weights, 0.2 and 0.5. WeightedBroken has unequal slopes as
            // well, so a mix-up of the two sides would show in its curve.
            curve.KeySet(index, Seconds(0.5 * static_cast<double>(i) + 0.25), value, kVFCURVE_INTERPOLATION_CUBIC,
                         kVFCURVE_TANGEANT_USER, 1.5f, 1.5f, kVFCURVE_WEIGHTED_ALL, 0.2f, 0.5f);
            break;
        case Key::WeightedBroken:
            curve.KeySet(index, Seconds(0.5 * static_cast<double>(i) + 0.25), value, kVFCURVE_INTERPOLATION_CUBIC,
                         kVFCURVE_TANGEANT_BREAK, -2.0f, 4.0f, kVFCURVE_WEIGHTED_ALL, 0.25f, 0.4f);
            break;
        case Key::Tcb:
            // This kind is left out of the frame-by-frame test and has one of its own, because the
            // import resamples such curves instead of carrying over their keys.
            curve.KeySetTCB(index, Seconds(0.5 * static_cast<double>(i) + 0.25), value, 0.2f, -0.1f, 0.3f);
            break;
        }
    }
    curve.KeyModifyEnd();
}

// The host curve of an attribute evaluated at a time in seconds.
double HostValue(const std::string& plugText, double seconds)
{
    HStatus status;
    // Attaches to the curve that drives the plug; the status fails when there is none. The value
    // returned is in the host's units, radians for a rotation.
    HFnAnimCurve curve(HoxaTestHost::plug(plugText), &status);
    EXPECT_TRUE(status) << plugText;
    return curve.evaluate(HTime(seconds, HTime::kSeconds));
}

TEST_F(ImportTest, CurvesPlayInTheHostAsInTheFileAtEveryFrameAndHalfFrame)
{
    // One node of the scene. The same keys go on its X translation and its Y rotation, so each
    // case runs with and without the conversion of angles.
    struct Case
    {
        std::string name;
        std::vector<Key> keys;
        // The extrapolation both before and after the keys.
        unsigned int extrapolation = kVFCURVE_EXTRAPOLATION_CONST;
    };
    // A case's name becomes the node's name and later part of a plug such as held.translateX, so
    // it must be unique and valid in the host as it stands.
    std::vector<Case> cases = {
        {"autoKeys", {Key::Auto, Key::Auto, Key::Auto, Key::Auto}},
        {"single", {Key::Auto}},
        {"brokenUser", {Key::Auto, Key::UserBroken, Key::Auto, Key::UserBroken}},
        {"linearThenCubic", {Key::Linear, Key::Linear, Key::Auto, Key::Linear, Key::Auto}},
        {"held", {Key::Constant, Key::Auto, Key::Constant, Key::Linear, Key::Constant}},
        {"heldNext", {Key::ConstantNext, Key::Auto, Key::ConstantNext, Key::Constant}},
        {"weighted", {Key::Auto, Key::Weighted, Key::Weighted, Key::Auto}},
        {"mixed", {Key::Linear, Key::Weighted, Key::Constant, Key::UserBroken, Key::ConstantNext, Key::Auto}},
        {"heldNextLast", {Key::Auto, Key::Linear, Key::ConstantNext}, kVFCURVE_EXTRAPOLATION_KEEP_SLOPE},
        {"heldNextAfterCubic",
         {Key::ConstantNext, Key::UserBroken, Key::ConstantNext},
         kVFCURVE_EXTRAPOLATION_KEEP_SLOPE},
        {"heldLast", {Key::Linear, Key::Auto, Key::Constant}, kVFCURVE_EXTRAPOLATION_KEEP_SLOPE},
        {"heldNextBesideLinear",
         {Key::Linear, Key::ConstantNext, Key::Linear, Key::ConstantNext, Key::ConstantNext, Key::Linear},
         kVFCURVE_EXTRAPOLATION_KEEP_SLOPE},
        {"heldNextWeighted",
         {Key::Weighted, Key::ConstantNext, Key::Weighted, Key::UserBroken, Key::ConstantNext, Key::Weighted},
         kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION},
        {"heldNextBesideHeld",
         {Key::Constant, Key::ConstantNext, Key::Constant, Key::UserBroken, Key::ConstantNext},
         kVFCURVE_EXTRAPOLATION_KEEP_SLOPE},
    };
    // Every kind of key between keys of every kind and before them, its
    // two sides on segments of the neighbours' kinds: broken keys (their
    // own left and right slopes, weighted or not) beside held, linear,
    // auto and user keys, which keep their slopes past the curve's ends.
    const Key kinds[] = {Key::Auto,         Key::UserBroken, Key::Linear,        Key::Constant,
                         Key::ConstantNext, Key::Weighted,   Key::WeightedBroken};
    // Seven kinds by seven make 49 cases of four keys in the pattern neighbour, middle, neighbour,
    // middle. Each kind thus comes first in some curves and last in others, where its slope also
    // decides the extrapolation.
    for (Key neighbour : kinds)
        for (Key middle : kinds)
            cases.push_back(
                {"pair" + std::to_string(static_cast<int>(neighbour)) + "x" + std::to_string(static_cast<int>(middle)),
                 {neighbour, middle, neighbour, middle},
                 kVFCURVE_EXTRAPOLATION_KEEP_SLOPE});
    // The file's curves, kept to compare with: the import rebuilds its scene.
    std::vector<std::unique_ptr<VFCurve>> translations;
    std::vector<std::unique_ptr<VFCurve>> rotations;
    for (const Case& c : cases) {
        VQmtNode* node = AddNode(c.name.c_str());
        VFCurve* translation = ChannelCurve(node->LclTranslation, "X");
        FillCurve(*translation, c.keys);
        VFCurve* rotation = ChannelCurve(node->LclRotation, "Y");
        FillCurve(*rotation, c.keys);
        // Repeated for ever, as the plug-in writes host infinities.
        for (VFCurve* curve : {translation, rotation}) {
            curve->SetPreExtrapolation(c.extrapolation);
            curve->SetPostExtrapolation(c.extrapolation);
            curve->SetPreExtrapolationCount(~0UL);
            curve->SetPostExtrapolationCount(~0UL);
        }
        for (auto* list : {&translations, &rotations})
            list->push_back(std::make_unique<VFCurve>());
        // Copied once keys and extrapolation are both set, as the comparison also evaluates the
        // curve before its first key and after its last.
        translations.back()->CopyFrom(*translation, true);
        rotations.back()->CopyFrom(*rotation, true);
    }

    ASSERT_TRUE(ImportInMemory());

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string name = cases[i].name;
        // Every frame and half frame at 30 and 24 frames a second, from
        // before the first key to after the last.
        for (double rate : {30.0, 24.0})
            for (int step = -4; step <= 2 * static_cast<int>(rate) * 4; ++step) {
                // A step is half a frame. At rate 30 the steps run from -4 to 240, at 24 from -4
                // to 192, and both end at 4 s. The longest cases have six keys, the last at 2.75
                // s, so every curve is read well past its end.
                const double seconds = static_cast<double>(step) / (2.0 * rate);
                const double expected = translations[i]->Evaluate(Seconds(seconds));
                // The tolerance is 1e-6 for values up to 1 and grows with larger ones, 6e-6 at a
                // value of 6, since slopes kept past the ends lead to larger numbers.
                EXPECT_NEAR(HostValue(name + ".translateX", seconds), expected,
                            1e-6 * std::max(1.0, std::fabs(expected)))
                    << "translation at " << seconds;
                // The format curve holds degrees and the host's holds radians; without the factor
                // only the values at 0 would agree.
                const double expectedAngle = rotations[i]->Evaluate(Seconds(seconds)) * kDegree;
                EXPECT_NEAR(HostValue(name + ".rotateY", seconds), expectedAngle,
                            1e-6 * std::max(1.0, std::fabs(expectedAngle)))
                    << "rotation at " << seconds;
            }
    }
}

TEST_F(ImportTest, TcbCurvesAreResampledOnTheSamplingGrid)
{
    VQmtNode* node = AddNode("bouncy");
    VFCurve* curve = ChannelCurve(node->LclTranslation, "Y");
    // One auto key stands among the TCB keys: the whole curve is resampled, not just the segments
    // beside TCB keys.
    FillCurve(*curve, {Key::Tcb, Key::Tcb, Key::Auto, Key::Tcb});
    VFCurve kept;
    kept.CopyFrom(*curve, true);

    ASSERT_TRUE(ImportInMemory());

    HStatus status;
    HFnAnimCurve host(HoxaTestHost::plug("bouncy.translateY"), &status);
    ASSERT_TRUE(status);
    // Keys 0.25 s to 1.75 s: samples from 0.2333 s (the grid of 1/30 s) to
    // the first sample at or after the last key, each with the host's own
    // tangents.
    const unsigned int count = host.numKeys();
    // The samples are numbers 7 to 53 of the grid. The last key at 1.75 s falls on 52.5, so the
    // first sample not before it is 53, at 1.7667 s, and 53 - 7 + 1 = 47.
    ASSERT_EQ(count, 47u);
    for (unsigned int k = 0; k < count; ++k) {
        const double seconds = host.time(k).as(HTime::kSeconds);
        EXPECT_NEAR(seconds, (7.0 + k) / 30.0, 1e-9);
        EXPECT_NEAR(host.value(k), kept.Evaluate(Seconds(seconds)), 1e-6);
        EXPECT_EQ(host.inTangentType(k), HFnAnimCurve::kTangentGlobal);
        EXPECT_EQ(host.outTangentType(k), HFnAnimCurve::kTangentGlobal);
    }
}

} // namespace

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportTest;

HFnAnimCurve NewHostCurve(const char* plugText, HFnAnimCurve::AnimCurveType type)
{
    HFnAnimCurve curve;
    HStatus status;
    // Attaches a new curve of the given type to the plug. The function set returned still refers
    // to that curve, so a test can pass it to the importer and then read the result through it.
    curve.create(HoxaTestHost::plug(plugText), type, nullptr, &status);
    EXPECT_TRUE(status);
    return curve;
}

TEST_F(ImportTest, CurveTransferEdgeCases)
{
    HoxaTestHost::createNode("transform", "box");
    QmtHoxaImport importer(mManager);

    // An empty curve leaves one key at time 0 holding its default value,
    // converted like keys are.
    HFnAnimCurve spin = NewHostCurve("box.rotateZ", HFnAnimCurve::kAnimCurveTA);
    // Two keys already in the host curve, which the transfer must remove even though the format
    // curve has none to put in their place.
    spin.addKey(HTime(1.0, HTime::kSeconds), 0.5);
    spin.addKey(HTime(2.0, HTime::kSeconds), 0.7);
    VFCurve empty;
    empty.SetValue(90.0f);
    // The value is divided by the third argument, the degrees in a radian: 90 / 57.2958 = 1.5708.
    // SetFCurve further down multiplies by its factor instead.
    ASSERT_TRUE(importer.SetHoxaCurve(spin, empty, 57.29577951308232, 1.0, nullptr));
    ASSERT_EQ(spin.numKeys(), 1u);
    EXPECT_DOUBLE_EQ(spin.time(0).as(HTime::kSeconds), 0.0);
    EXPECT_NEAR(spin.value(0), 1.5707963267948966, 1e-12);

    // Keys at one time spread backwards; the format curve moves with them.
    HFnAnimCurve slide = NewHostCurve("box.translateX", HFnAnimCurve::kAnimCurveTL);
    VFCurve twin;
    VTime one;
    one.SetSecondDouble(1.0);
    twin.KeyAdd(one);
    twin.KeySet(0, one, 1.0f, kVFCURVE_INTERPOLATION_LINEAR);
    // Appends a copy of key 0 to the same curve, which gives two keys at exactly 1 s; the count
    // below makes sure that both exist before the transfer.
    twin.KeyAppend(one, &twin, 0);
    ASSERT_EQ(twin.KeyGetCount(), 2);
    ASSERT_TRUE(importer.SetHoxaCurve(slide, twin, 1.0, 1.0, nullptr));
    ASSERT_EQ(slide.numKeys(), 2u);
    // The last key keeps its time and the one before it moves back by about 0.00017 s, so the host
    // gets two distinct times in the same order.
    EXPECT_NEAR(slide.time(0).as(HTime::kSeconds), 1.0 - 0.00016666000010445714, 1e-9);
    EXPECT_NEAR(slide.time(1).as(HTime::kSeconds), 1.0, 1e-12);
    // The transfer changes the curve it is given, so a caller that needs the old times has to copy
    // the curve first.
    EXPECT_NEAR(twin.KeyGetTime(0).GetSecondDouble(), 1.0 - 0.00016666000010445714, 1e-9);

    // The constant form: one key at time 0 holding constant times factor.
    HoxaTestHost::createNode("transform", "held");
    ASSERT_TRUE(importer.SetFCurve(HoxaTestHost::plug("held.scaleY"), 2.0, 3.0));
    HStatus status;
    HFnAnimCurve constant(HoxaTestHost::plug("held.scaleY"), &status);
    ASSERT_TRUE(status);
    ASSERT_EQ(constant.numKeys(), 1u);
    EXPECT_DOUBLE_EQ(constant.value(0), 6.0);
}

TEST_F(ImportTest, LockedAttributesFollowTheOptionWhenNoDialogMayShow)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    // With the user interface off there is nobody to ask, so the LockedAttribute option alone
    // decides what happens to a locked plug.
    settings->SetBoolProp("Import|AdvOptGrp|UI|ShowUIMode", false);
    VFCurve curve;
    for (int i = 0; i < 2; ++i) {
        VTime time;
        time.SetSecondDouble(i);
        // KeyAdd returns the index that KeySet needs. The curve has linear keys of 0 at 0 s and 1
        // at 1 s.
        curve.KeySet(curve.KeyAdd(time), time, static_cast<float>(i), kVFCURVE_INTERPOLATION_LINEAR);
    }
    for (bool keepLocked : {false, true}) {
        SCOPED_TRACE(keepLocked);
        settings->SetBoolProp("Import|IncludeGrp|LockedAttribute", keepLocked);
        const std::string name = keepLocked ? "kept" : "opened";
        HoxaTestHost::createNode("transform", name);
        HPlug plug = HoxaTestHost::plug(name + ".translateY");
        plug.setLocked(true);
        QmtHoxaImport importer(mManager);
        const HStatus status = importer.SetHoxaCurve(plug, curve, HFnAnimCurve::kAnimCurveTL, 1.0, 1.0, nullptr);
        // With the option off, the plug is unlocked, stays so and gets its curve. With it on, the
        // call fails, the lock stays and no curve is attached.
        EXPECT_EQ(static_cast<bool>(status), !keepLocked);
        EXPECT_EQ(plug.isLocked(), keepLocked);
        HStatus attached;
        HFnAnimCurve host(plug, &attached);
        EXPECT_EQ(static_cast<bool>(attached), !keepLocked);
    }
    EXPECT_TRUE(HoxaTestHost::dialogQuestions().empty());
}

// The host's rotation interpolation of a curve, as its command answers.
std::string RotationInterpolation(const std::string& curve)
{
    HStringArray answer;
    EXPECT_TRUE(HGlobal::executeCommand(HString(("rotationInterpolation -q " + curve).c_str()), answer));
    // An empty answer becomes an empty string, which matches neither "quaternion" nor "none" and
    // so fails the caller's check.
    return answer.length() > 0 ? answer[0].asChar() : "";
}

int CountOfCommandsStartingWith(const std::string& start)
{
    int count = 0;
    for (const std::string& text : HoxaTestHost::executedTexts())
        count += text.rfind(start, 0) == 0;
    return count;
}

TEST_F(ImportTest, AQuaternionRotationCurveTakesTheFileKeysAsEulerAngles)
{
    // The host answers through the curve where it can; where that call
    // fails, one command asks. Either way the curve plays the keys as given.
    VFCurve keys;
    importtest::SetKeys(keys, {10.0f, 20.0f});
    for (const bool callFails : {false, true}) {
        SCOPED_TRACE(callFails);
        const std::string node = callFails ? "asked" : "answered";
        HoxaTestHost::createNode("transform", node);
        HFnAnimCurve host = NewHostCurve((node + ".rotateX").c_str(), HFnAnimCurve::kAnimCurveTA);
        const std::string curve = host.name().asChar();
        ASSERT_TRUE(HGlobal::executeCommand(HString(("rotationInterpolation -c quaternion " + curve).c_str())));
        ASSERT_EQ(RotationInterpolation(curve), "quaternion");
        // Setting up the curve and checking it have already run commands, one of them a query.
        // They are cleared here, or the counts below would include them.
        HoxaTestHost::clearExecutedScripts();
        if (callFails)
            HoxaTestHost::failCall("HFnAnimCurve::rotationInterpolation");

        QmtHoxaImport importer(mManager);
        ASSERT_TRUE(importer.SetHoxaCurve(host, keys, 1.0, 1.0, nullptr));
        // The injected failure ends here, before the test puts its own questions to the host.
        HoxaTestHost::clearFailures();

        // Counted before RotationInterpolation is called again, because that helper runs the same
        // query and would raise the count.
        EXPECT_EQ(CountOfCommandsStartingWith("rotationInterpolation -q"), callFails ? 1 : 0);
        EXPECT_EQ(CountOfCommandsStartingWith("rotationInterpolation -c none"), 1);
        EXPECT_EQ(RotationInterpolation(curve), "none");
        // Both factors are 1, so 10 and 20 must come through as they are, without a conversion to
        // radians.
        EXPECT_EQ(importtest::HostKeys(node + ".rotateX"), (std::vector<double>{10.0, 20.0}));
    }
}

std::string DriversOf(const std::string& plug)
{
    HStringArray answer;
    EXPECT_TRUE(HGlobal::executeCommand(HString(("setDrivenKeyframe -q -cd " + plug).c_str()), answer));
    // Gives the first driver that the host names. A plug without one answers "No drivers.", which
    // the test below compares as text.
    return answer.length() > 0 ? answer[0].asChar() : "";
}

TEST_F(ImportTest, DrivenKeysGiveWayToTheFileUnlessTheUserProtectsThem)
{
    // The option holds for the whole of an import; an importer used again
    // outside an import reads it anew.
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    HoxaTestHost::createNode("transform", "driver");
    for (const bool protect : {false, true}) {
        SCOPED_TRACE(protect);
        const std::string follower = protect ? "kept" : "replaced";
        HoxaTestHost::createNode("transform", follower);
        // Pairs of driver and follower values: translateY is 0 with the driver at 0, and 3 with it
        // at 1.
        HoxaTestHost::addDrivenKey("driver.translateX", follower + ".translateY", {{0.0, 0.0}, {1.0, 3.0}});
        // Each round destroys its scene after writing it, so the second round has to create a new
        // one.
        if (!mScene)
            mScene = VQmtScene::Create(mManager, "Scene");
        std::string take = "Take 001";
        ASSERT_TRUE(mScene->CreateTake(&take[0]));
        ASSERT_TRUE(mScene->SetCurrentTake(&take[0]));
        VQmtNode* node = AddNode(follower.c_str());
        importtest::SetKeys(*importtest::CurveOf(node->LclTranslation, "Y"), {5.0f, 6.0f});
        const std::string path = Write(protect ? "kept.qmt" : "replaced.qmt");
        // The scene is gone before the import starts, so the keys 5 and 6 can reach the host only
        // through the file.
        mScene->Destroy();
        mScene = nullptr;
        settings->SetBoolProp("Import|IncludeGrp|Animation|ProtectDrivenKeys", protect);

        QmtHoxaImport importer(mManager);
        ASSERT_TRUE(ImportFileWith(importer, path, true));

        const std::string plug = follower + ".translateY";
        HStatus status;
        HFnAnimCurve curve(HoxaTestHost::plug(plug), &status);
        ASSERT_TRUE(status);
        if (protect) {
            // This type takes the driver's value as its input, where kAnimCurveTL takes time. The
            // type therefore tells whether the driven key survived or the file's keys replaced it.
            EXPECT_EQ(curve.animCurveType(), HFnAnimCurve::kAnimCurveUL);
            EXPECT_EQ(DriversOf(plug), "driver.translateX");
            // Unprotected after the import, the same importer lets the keys in.
            settings->SetBoolProp("Import|IncludeGrp|Animation|ProtectDrivenKeys", false);
            VFCurve keys;
            importtest::SetKeys(keys, {7.0f, 8.0f});
            HPlug target = HoxaTestHost::plug(plug);
            // The same importer has just kept the driven key. If it held on to the option's value
            // from that import, these keys would be refused here as well.
            ASSERT_TRUE(importer.SetHoxaCurve(target, keys, HFnAnimCurve::kAnimCurveTL, 1.0, 1.0, nullptr));
            EXPECT_EQ(importtest::HostKeys(plug), (std::vector<double>{7.0, 8.0}));
        } else {
            EXPECT_EQ(curve.animCurveType(), HFnAnimCurve::kAnimCurveTL);
            EXPECT_EQ(importtest::HostKeys(plug), (std::vector<double>{5.0, 6.0}));
        }
        // Holds in both rounds: the import itself replaces the driven key in the first, and the
        // direct transfer after the import does so in the second.
        EXPECT_EQ(DriversOf(plug), "No drivers.");
    }
}

} // namespace
