/*
 * Exercises QmtHoxaExportBake, which samples plugs that no curve drives directly and copies those
 * that have their own curve. Tests build host nodes, bind them to export nodes, queue plugs
 * through BakeAnimationBegin or QueuePlugIfBaked, run BakeAnimationSample over a frame range and
 * then read the keys from a caller's curve or from the node's channels. Queuing has to come before
 * sampling, and sampling before the fill calls, because samples hold keys only after they are
 * evaluated. The time unit, the export settings, the injected failures and the recorded warnings
 * are shared state, so tests set or clear them around the step that reads them.
 */
#include "AnimationTestHost.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HAnimControl.h"
#include "api/HFnTransform.h"
#include "base/containers/VCharPtrSet.h"
#include "animation/curvenode/VFCurveNode.h"
#include "export/QmtHoxaExportCameraInfo.h"
#include "export/animation/QmtHoxaExportBake.h"
#include "export/animation/QmtHoxaSample.h"
#include "vqmtio/VQmtIOSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using animtest::AnimationTest;
using hoxa::HoxaTestHost;
using T = HFnAnimCurve::TangentType;
const T kLinear = HFnAnimCurve::kTangentLinear;

// Supplies a bake object built on the test's manager and camera set, with the host running at 24
// frames per second. Tests that use another frame rate change the unit themselves.
class BakeTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the bake below is built on Manager(). The unit is
        // also set before the bake exists, so construction and sampling start from film frames.
        AnimationTest::SetUp();
        HTime::setUIUnit(HTime::kFilm);
        mBake = std::make_unique<QmtHoxaExportBake>(mCameras, Manager());
    }
    void TearDown() override
    {
        // The bake is released before the base class takes down the manager it was constructed
        // with.
        mBake.reset();
        AnimationTest::TearDown();
    }
    // "name.translateX" follows "nameDriver.translateX", which a curve
    // animates: something to bake.
    void MakeDriven(const std::string& name, double slope)
    {
        // The follower is fed by another transform's plug and not by a curve, which is what makes
        // it a candidate for baking. The driver's plug has a curve of its own and is left out of
        // the queue.
        HoxaTestHost::createNode("transform", name + "Driver");
        HoxaTestHost::createNode("transform", name);
        // Keys are placed in seconds, so the value at t seconds is slope * t up to 10 seconds.
        // With slope 2.0, film frame 4 gives 2.0 * 4 / 24 = 0.333.
        MakeCurve(name + "Driver.translateX", {{0.0, 0.0, kLinear, kLinear}, {10.0, 10.0 * slope, kLinear, kLinear}});
        HoxaTestHost::connect(name + "Driver.translateX", name + ".translateX");
    }
    // Builds the expected key time at 24 frames per second, matching the film unit from SetUp, so
    // key times can be compared for exact equality.
    static VTime Frame(int frame)
    {
        VTime time;
        time.SetTime(0, 0, 0, frame, 0, VTime::eMode24);
        return time;
    }

    // Declared before mBake, so it outlives the bake during destruction. Cameras added after SetUp
    // are still found by the bake, which the walk test relies on.
    VCharPtrSet mCameras{20};
    std::unique_ptr<QmtHoxaExportBake> mBake;
};

// Runs the full cycle of begin, sample, fill and end. The fill calls return 2 when keys come from
// samples, 1 when they are copied from the plug's own curve and 0 when there is nothing to write.
TEST_F(BakeTest, SampledPlugsGetAKeyAtEveryFrameAndTheBakeIsReported)
{
    MakeDriven("arm", 2.0);
    MakeDriven("leg", -1.0);
    Bind("arm");
    Bind("leg");
    // Frame 5 lies inside the sampled range but is not one of the sampled frames 1, 4, 7 and 10. A
    // current time left on the last sample would therefore show up in the check after sampling.
    HAnimControl::setCurrentTime(HTime(5.0, HTime::kFilm));
    mBake->BakeAnimationBegin(Root());
    ASSERT_EQ(mBake->GetSampleCount(), 2) << "the two followers' translateX, not their drivers";
    // Step 3 from 1 to 10 visits four frames with the stop frame included. Two queued plugs at
    // four frames give the 8 evaluations in the report.
    mBake->BakeAnimationSample(1, 10, 3);
    EXPECT_EQ(HAnimControl::currentTime().as(HTime::kFilm), 5.0) << "the current time is put back";
    EXPECT_EQ(Details(63), std::vector<std::string>{"2 attributes had complex animation. Complex animation was "
                                                    "exported as baked curves. (8 evaluations done)"});

    // A curve from VFCurveCreate belongs to the caller, so it is destroyed by hand after its
    // checks.
    VFCurve* curve = VFCurveCreate();
    HPlug arm = HoxaTestHost::plug("arm.translateX");
    ASSERT_EQ(mBake->FillInScaledFCurve(arm, *curve, 0.5), 2);
    ASSERT_EQ(curve->KeyGetCount(), 4);
    const int frames[] = {1, 4, 7, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(curve->KeyGetTime(i), Frame(frames[i]));
        // The scale applies to the values and not to the times. At frame 4 the plug reads 2.0 * 4
        // / 24 = 0.333, and the scale of 0.5 makes the key 0.167.
        EXPECT_NEAR(curve->KeyGetValue(i), 0.5 * 2.0 * frames[i] / 24.0, 1e-6) << "frame " << frames[i];
    }
    // The default comes from the restored current time, frame 5, and not from a sampled key: 0.5 *
    // 2.0 * 5 / 24 = 0.208.
    EXPECT_NEAR(curve->GetValue(), 0.5 * 2.0 * 5.0 / 24.0, 1e-6) << "default: the current value, scaled";
    curve->Destroy();

    // The driver has its own curve: copied, not baked.
    curve = VFCurveCreate();
    HPlug driver = HoxaTestHost::plug("armDriver.translateX");
    // The two keys are those MakeDriven put on the driver. A baked result would have had four, one
    // for each sampled frame.
    EXPECT_EQ(mBake->FillInFCurve(driver, *curve), 1);
    EXPECT_EQ(curve->KeyGetCount(), 2);
    curve->Destroy();

    // A plug neither animated nor queued gives nothing.
    curve = VFCurveCreate();
    HPlug still = HoxaTestHost::plug("arm.translateY");
    EXPECT_EQ(mBake->FillInFCurve(still, *curve), 0);
    EXPECT_EQ(curve->KeyGetCount(), 0);
    curve->Destroy();

    // Ending the bake drops the queue together with its samples, so a plug that was baked a moment
    // ago no longer resolves to one. Sample pointers must not be kept past this call.
    mBake->BakeAnimationEnd();
    EXPECT_EQ(mBake->GetSampleCount(), 0);
    EXPECT_EQ(mBake->BakedSampleForPlug(arm), nullptr);
}

// Runs one queued plug through ranges and steps that succeed, fail to read, are empty or are
// refused, and compares the reported text with the number of keys left in the sample.
TEST_F(BakeTest, ReportsCountFramesAndFailures)
{
    // One sampling run: the range passed to BakeAnimationSample, whether value reads are made to
    // fail, the expected report text and the expected key count in the sample's curve.
    struct Case
    {
        int start, stop, step;
        bool failReads;
        const char* detail; // null: nothing reported
        int keys;
    };
    // The range is inclusive, so 1 to 30 by 1 makes 30 evaluations and 30 keys. Failed reads still
    // count as evaluations but add no key. A start after the stop is a valid empty run with 0
    // evaluations, whereas a step below 1 is refused with its own message.
    const Case cases[] = {
        {1, 30, 1, false,
         "1 attribute had complex animation. Complex animation was exported as baked curves. (30 evaluations done)",
         30},
        {1, 10, 1, true,
         "1 attribute had complex animation. Complex animation was exported as baked curves. (10 evaluations "
         "done, 10 attributes failed to evaluate)",
         0},
        {10, 1, 1, false,
         "1 attribute had complex animation. Complex animation was exported as baked curves. (0 evaluations done)", 0},
        {1, 10, 0, false,
         "1 attribute had complex animation. Complex animation was not baked: the frame step 0 is below 1.", 0},
        {1, 10, -2, false,
         "1 attribute had complex animation. Complex animation was not baked: the frame step -2 is below 1.", 0},
    };
    int made = 0;
    for (const Case& c : cases) {
        // The warning log is recreated for each case, so Details(63) holds only this case's report
        // and can be compared with a one-element list.
        VQmtHoxaWarning::Destroy(Manager());
        VQmtHoxaWarning::Create(Manager(), VString("qmthoxalog.txt"), VString("Export: scene.qmt"));
        // A fresh node name for each case keeps the plugs apart, since nodes from earlier cases
        // stay in the scene.
        const std::string name = "part" + std::to_string(++made);
        MakeDriven(name, 1.0);
        // A bake local to the case starts with an empty queue, which keeps the evaluation counts
        // at one plug. The fixture's mBake stays unused until the empty-queue check after the
        // loop.
        QmtHoxaExportBake bake(mCameras, Manager());
        HPlug plug = HoxaTestHost::plug(name + ".translateX");
        ASSERT_TRUE(bake.QueuePlugIfBaked(plug));
        // The failure is armed only after the plug is queued, so it affects the reads made while
        // sampling and not the decision to queue.
        if (c.failReads)
            HoxaTestHost::failCall("HPlug::getValue");
        bake.BakeAnimationSample(c.start, c.stop, c.step);
        HoxaTestHost::clearFailures();
        EXPECT_EQ(Details(63), std::vector<std::string>{c.detail}) << "case " << made;
        // The sample exists even when nothing was evaluated, because queuing creates it. Its curve
        // is then simply empty.
        EXPECT_EQ(bake.BakedSampleForPlug(plug)->GetCurve().KeyGetCount(), c.keys) << "case " << made;
        bake.Clear();
    }

    // Nothing queued: nothing reported.
    VQmtHoxaWarning::Destroy(Manager());
    VQmtHoxaWarning::Create(Manager(), VString("qmthoxalog.txt"), VString("Export: scene.qmt"));
    // This range would give 10 evaluations for a queued plug. With an empty queue, no message
    // appears, not even one with a count of zero.
    mBake->BakeAnimationSample(1, 10, 1);
    EXPECT_FALSE(Reported(63));
}

// Checks which source a transform channel is filled from, and that key reduction works on the
// exported curve while the stored sample stays complete.
TEST_F(BakeTest, TransformChannelsPreferSamplesAndReducedSamplesKeepTheirKeys)
{
    MakeDriven("hand", 0.0); // a constant value: the reducer leaves the first and last keys
    HoxaTestHost::createNode("transform", "finger");
    MakeCurve("finger.translateX", {{0.0, 1.0, kLinear, kLinear}, {1.0, 2.0, kLinear, kLinear}});
    HPlug hand = HoxaTestHost::plug("hand.translateX");
    HPlug finger = HoxaTestHost::plug("finger.translateX");
    // The finger's own curve is also queued by hand: the transform pass
    // takes the samples, the curve fill the curve.
    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed",
                                                 true);
    // The reduction setting is read when the plug is queued and kept with its sample. It is
    // switched off again before sampling and applying, yet the hand's curve still comes out
    // reduced.
    ASSERT_TRUE(mBake->QueuePlugIfBaked(hand));
    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed",
                                                 false);
    EXPECT_FALSE(mBake->QueuePlugIfBaked(finger)) << "a plug with its own curve is not baked";
    // Frames 0 to 24 inclusive give 25 keys, the count the sample must still hold after the node's
    // curve has been reduced to 2.
    mBake->BakeAnimationSample(0, 24, 1);

    QmtHoxaNode* node = Bind("hand");
    // The result 2 means the channel was filled from the baked sample. The finger below returns 1,
    // because its keys come from its own curve.
    EXPECT_EQ(mBake->ApplyTransformAnimation(HFnTransform(HoxaTestHost::node("hand")), eHoxaPlugTranslateX, *node, "T",
                                             "X", 1.0),
              2);
    VFCurve* reduced = node->LclTranslation.GetVFCurve("X");
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->KeyGetCount(), 2) << "reduced to the first and last keys";
    EXPECT_EQ(mBake->BakedSampleForPlug(hand)->GetCurve().KeyGetCount(), 25) << "the sample keeps every key";

    QmtHoxaNode* fingerNode = Bind("finger");
    EXPECT_EQ(mBake->ApplyTransformAnimation(HFnTransform(HoxaTestHost::node("finger")), eHoxaPlugTranslateX,
                                             *fingerNode, "T", "X", 2.0),
              1);
    VFCurve* copied = fingerNode->LclTranslation.GetVFCurve("X");
    ASSERT_NE(copied, nullptr);
    // The second key has the value 2.0 on the host, and the scale of 2.0 passed above makes it
    // 4.0.
    EXPECT_FLOAT_EQ(copied->KeyGetValue(1), 4.0f);
}

// The bake was built while the unit was film, so this shows that BakeAnimationBegin picks up a
// later unit change and does not keep the one from construction.
TEST_F(BakeTest, TheTimeUnitIsReadAtEveryBake)
{
    MakeDriven("clock", 1.0);
    // The change has to precede BakeAnimationBegin, which is where the unit is read. At 30 frames
    // per second frame 3 falls at 3 / 30 = 0.1 seconds; with the film unit it would be 3 / 24 =
    // 0.125.
    HTime::setUIUnit(HTime::kNTSCFrame);
    mBake->BakeAnimationBegin(Root()); // nothing bound: only the unit is read
    HPlug plug = HoxaTestHost::plug("clock.translateX");
    ASSERT_TRUE(mBake->QueuePlugIfBaked(plug));
    mBake->BakeAnimationSample(0, 3, 1);
    // The reference points into the sample held by the bake, so it is valid only while the plug
    // stays queued.
    const VFCurve& curve = mBake->BakedSampleForPlug(plug)->GetCurve();
    ASSERT_EQ(curve.KeyGetCount(), 4);
    EXPECT_NEAR(curve.KeyGetTime(3).GetSecondDouble(), 0.1, 1e-12);
    // The driver has slope 1.0, so the value equals the time in seconds. This shows that the plug
    // was evaluated at the same 0.1 seconds at which the key was written.
    EXPECT_NEAR(curve.KeyGetValue(3), 0.1, 1e-6);
    // The unit is global to the host, so it is put back to the fixture's value.
    HTime::setUIUnit(HTime::kFilm);
}

// Checks what BakeAnimationBegin collects by itself: cameras from the camera set, and lights, user
// attributes and transform channels from the tree of bound nodes.
TEST_F(BakeTest, TheWalkQueuesCamerasLightsUserAttributesAndChildrenOfUnboundNodes)
{
    // Each followed attribute follows a curve-animated driver.
    HoxaTestHost::createNode("transform", "driver");
    MakeCurve("driver.translateX", {{0.0, 1.0, kLinear, kLinear}, {1.0, 2.0, kLinear, kLinear}});
    HoxaTestHost::createNode("transform", "cam");
    HoxaTestHost::createNode("camera", "camShape", "cam");
    HoxaTestHost::connect("driver.translateX", "camShape.focalLength");
    HoxaTestHost::createNode("transform", "lamp");
    HoxaTestHost::createNode("pointLight", "lampShape", "lamp");
    HoxaTestHost::connect("driver.translateX", "lampShape.intensity");
    HoxaTestHost::createNode("transform", "box");
    // Two user attributes, of which only the first is connected. The second proves that being a
    // user attribute is not enough to be queued.
    HoxaTestHost::addAttributes("box", "amount/amt:double;still/stl:double");
    HoxaTestHost::connect("driver.translateX", "box.amount");
    HoxaTestHost::createNode("transform", "group");
    HoxaTestHost::createNode("transform", "inner", "group");
    HoxaTestHost::connect("driver.translateX", "inner.visibility");

    QmtHoxaExportCameraInfo camera;
    // The camera reaches the bake through this entry and not through the tree, as camShape is not
    // bound to a node.
    camera.mCamera = HoxaTestHost::node("camShape");
    // The set stores only the address of the local object, so that object has to stay alive while
    // the walk reads the camera.
    mCameras.Add("|cam", reinterpret_cast<uintptr_t>(&camera));
    Bind("lampShape");
    Bind("box");
    // A node without a host counterpart has no plugs to examine, but the walk must still go down
    // into it. If it stopped here, inner.visibility would be missed and the count would be 3.
    QmtHoxaNode* group = Manager()->CreateQmtHoxaNode("group", nullptr); // stands for no host node
    Root().AddChild(group);
    Bind("inner", group);

    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed",
                                                 true);
    // The reduction setting is on only during this call, so the flags checked below are those
    // captured when the plugs were queued.
    mBake->BakeAnimationBegin(Root());
    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed",
                                                 false);
    EXPECT_EQ(mBake->GetSampleCount(), 4);
    struct Expected
    {
        const char* plug;
        bool reduce;
    };
    // With the setting on, the light, the user attribute and the visibility are marked for
    // reduction. The focal length is not, so the camera's samples keep their full set of keys.
    for (const Expected& e : {Expected{"camShape.focalLength", false}, Expected{"lampShape.intensity", true},
                              Expected{"box.amount", true}, Expected{"inner.visibility", true}}) {
        QmtHoxaSample* sample = mBake->BakedSampleForPlug(HoxaTestHost::plug(e.plug));
        ASSERT_NE(sample, nullptr) << e.plug;
        EXPECT_EQ(sample->GetReduce(), e.reduce) << e.plug;
    }
    EXPECT_FALSE(mBake->IsPlugQueuedForBake(HoxaTestHost::plug("box.still")));
}

// A rotation curve marked as quaternion either keeps its keys and has the curve node flagged, or
// is resampled into plain keys without the flag, depending on the export option.
TEST_F(BakeTest, QuaternionCurvesAreKeptOrResampledAsAsked)
{
    // A rate of 10 samples per second over the one-second curves gives 11 keys, counting both
    // ends. That is easy to tell apart from the 3 original keys.
    VQmtIOSettings::IOSettingsRef()->SetDoubleProp(
        "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", 10.0);
    // Pairs an option value with the expected key count and quaternion flag. The two outcomes
    // exclude each other: flagged curves keep 3 keys and resampled ones have 11.
    struct Case
    {
        int option;
        int keys;
        bool quaternion;
    };
    int made = 0;
    for (const Case& c : {Case{0, 3, true}, Case{1, 11, false}, Case{2, 11, false}}) {
        const std::string name = "spin" + std::to_string(++made);
        HoxaTestHost::createNode("transform", name);
        const HObject curve =
            MakeCurve(name + ".rotateZ",
                      {{0.0, 0.0, kLinear, kLinear}, {0.5, 1.0, kLinear, kLinear}, {1.0, 0.0, kLinear, kLinear}});
        // The interpolation is set by command on the curve node, so the command needs the curve's
        // name and not the transform's.
        ASSERT_TRUE(
            Run("rotationInterpolation -c quaternion " + std::string(HFnDependencyNode(curve).name().asChar())));
        VQmtIOSettings::IOSettingsRef()->SetEnumProp("Export|IncludeGrp|Animation|Quaternion", c.option);
        QmtHoxaNode* node = Bind(name);
        EXPECT_EQ(mBake->ApplyTransformAnimation(HFnTransform(HoxaTestHost::node(name)), eHoxaPlugRotateZ, *node, "R",
                                                 "Z", 1.0),
                  1);
        VFCurve* copy = node->LclRotation.GetVFCurve("Z");
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->KeyGetCount(), c.keys) << "option " << c.option;
        EXPECT_EQ(node->LclRotation.GetVFCurveNode()->GetUseQuaternion(), c.quaternion) << "option " << c.option;
    }
}

// The host keeps the rotation interpolation per curve: a transform whose
// rotation curves differ gets each curve's own answer. The curve's function
// set gives it without a command; where it cannot, from one query for the
// three when they share the answers, and from one query per curve without
// them.
TEST_F(BakeTest, EachRotationCurveGetsItsOwnInterpolationFromOneQuery)
{
    VQmtIOSettings::IOSettingsRef()->SetDoubleProp(
        "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", 10.0);
    VQmtIOSettings::IOSettingsRef()->SetEnumProp("Export|IncludeGrp|Animation|Quaternion", 2);
    const std::vector<animtest::HostKey> three = {
        {0.0, 0.0, kLinear, kLinear}, {0.5, 1.0, kLinear, kLinear}, {1.0, 0.0, kLinear, kLinear}};
    // Describes how the answer can be obtained: whether the three calls share one
    // RotationInterpolations object, whether the function set answers, and how many query commands
    // should then run.
    struct Case
    {
        const char* name;
        bool shared;
        bool functionSetAnswers;
        size_t queries;
    };
    for (const Case& c : {Case{"turnShared", true, false, 1}, Case{"turnAlone", false, false, 3},
                          Case{"turnSharedAnswered", true, true, 0}, Case{"turnAloneAnswered", false, true, 0}}) {
        // Failures stay armed across iterations, so they are cleared before each case decides
        // whether to arm its own.
        HoxaTestHost::clearFailures();
        if (!c.functionSetAnswers)
            HoxaTestHost::failCall("HFnAnimCurve::rotationInterpolation");
        const std::string name = c.name;
        HoxaTestHost::createNode("transform", name);
        // Y and Z are resampled quaternion curves, X keeps its keys.
        for (const char* axis : {"X", "Y", "Z"}) {
            const HObject curve = MakeCurve(name + ".rotate" + axis, three);
            // X is left unmarked so that an answer from one curve applied to the whole transform
            // would show, either as 11 keys on X or as 3 on Y or Z.
            if (std::string(axis) != "X") {
                ASSERT_TRUE(Run("rotationInterpolation -c quaternion " +
                                std::string(HFnDependencyNode(curve).name().asChar())));
            }
        }
        QmtHoxaNode* node = Bind(name);
        const HFnTransform transform(HoxaTestHost::node(name));
        // Created once per transform and handed to the three calls in the shared cases, so the
        // first query can also serve the later axes. Without it, each call has to ask for itself.
        QmtHoxaExportBake::RotationInterpolations rotations(transform);
        // Clearing the record here leaves out the commands that marked the curves, so only scripts
        // run while applying the channels are counted.
        HoxaTestHost::clearExecutedScripts();
        const eHoxaPlugId ids[] = {eHoxaPlugRotateX, eHoxaPlugRotateY, eHoxaPlugRotateZ};
        const char* const axes[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(mBake->ApplyTransformAnimation(transform, ids[i], *node, "R", axes[i], 1.0,
                                                     c.shared ? &rotations : nullptr),
                      1)
                << name << " " << axes[i];
        size_t queries = 0;
        for (const std::string& text : HoxaTestHost::executedTexts())
            queries += text.rfind("rotationInterpolation -q", 0) == 0 ? 1 : 0;
        EXPECT_EQ(queries, c.queries) << name;
        // The key counts are the same in the four cases. Sharing changes how many queries run, not
        // the result for X, Y or Z.
        const int keys[] = {3, 11, 11};
        for (int i = 0; i < 3; ++i) {
            VFCurve* copy = node->LclRotation.GetVFCurve(axes[i]);
            ASSERT_NE(copy, nullptr) << name << " " << axes[i];
            EXPECT_EQ(copy->KeyGetCount(), keys[i]) << name << " " << axes[i];
        }
    }
    HoxaTestHost::clearFailures();
}

// Quaternion interpolation belongs to rotations: a translation curve marked
// so keeps its keys, whatever the option asks of rotations.
TEST_F(BakeTest, QuaternionMarkOnATranslationCurveLeavesItsKeys)
{
    HoxaTestHost::createNode("transform", "slide");
    const HObject curve =
        MakeCurve("slide.translateX",
                  {{0.0, 0.0, kLinear, kLinear}, {0.5, 1.0, kLinear, kLinear}, {1.0, 0.0, kLinear, kLinear}});
    ASSERT_TRUE(Run("rotationInterpolation -c quaternion " + std::string(HFnDependencyNode(curve).name().asChar())));
    // Option 2 resamples a rotation curve marked this way, as the rotation test shows with 11
    // keys, so 3 keys here mean the mark was not acted on for a translation.
    VQmtIOSettings::IOSettingsRef()->SetEnumProp("Export|IncludeGrp|Animation|Quaternion", 2);
    QmtHoxaNode* node = Bind("slide");
    EXPECT_EQ(mBake->ApplyTransformAnimation(HFnTransform(HoxaTestHost::node("slide")), eHoxaPlugTranslateX, *node,
                                             "T", "X", 1.0),
              1);
    VFCurve* copy = node->LclTranslation.GetVFCurve("X");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->KeyGetCount(), 3);
    EXPECT_FALSE(node->LclTranslation.GetVFCurveNode()->GetUseQuaternion());
}

// A keyed channel lands in the node's own curve with the host's times and
// values, scaled; applying it again replaces the keys; slow tangents are
// resampled; a curve without keys leaves no curve on the node.
TEST_F(BakeTest, TransformCurvesLandInTheNodesCurveOnceAndEmptyOnesLeaveNone)
{
    const T slow = HFnAnimCurve::kTangentSlow;
    // One channel to export: its host keys, how many times it is applied, the expected return
    // value and the expected key count.
    struct Case
    {
        const char* name;
        std::vector<animtest::HostKey> keys;
        int applications;
        int result;
        int keyCount; // -1: the node gets no curve
    };
    VQmtIOSettings::IOSettingsRef()->SetDoubleProp(
        "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", 10.0);
    const std::vector<animtest::HostKey> three = {
        {0.0, 1.0, kLinear, kLinear}, {0.5, 2.0, kLinear, kLinear}, {1.0, -3.0, kLinear, kLinear}};
    // Applying twice must still leave 3 keys and not 6. The slow tangents span one second at 10
    // samples per second, which gives 11 keys. A curve without keys returns 0.
    const Case cases[] = {
        {"once", three, 1, 1, 3},
        {"twice", three, 2, 1, 3},
        {"resampled", {{0.0, 0.0, slow, slow}, {1.0, 1.0, slow, slow}}, 1, 1, 11},
        {"empty", {}, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoxaTestHost::createNode("transform", c.name);
        MakeCurve(std::string(c.name) + ".translateY", c.keys);
        QmtHoxaNode* node = Bind(c.name);
        for (int i = 0; i < c.applications; ++i)
            EXPECT_EQ(mBake->ApplyTransformAnimation(HFnTransform(HoxaTestHost::node(c.name)), eHoxaPlugTranslateY,
                                                     *node, "T", "Y", 2.0),
                      c.result);
        if (c.keyCount < 0) {
            // The check is on the curve node itself, as even an empty curve left on the channel
            // would count as animation created for nothing.
            EXPECT_EQ(node->LclTranslation.GetVFCurveNode(), nullptr);
            continue;
        }
        VFCurve* curve = node->LclTranslation.GetVFCurve("Y");
        ASSERT_NE(curve, nullptr);
        ASSERT_EQ(curve->KeyGetCount(), c.keyCount);
        // The resampled case has new key times, so its keys cannot be matched one to one with the
        // host keys in three.
        if (c.keyCount != 3)
            continue;
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(curve->KeyGetTime(k).GetSecondDouble(), three[k].seconds);
            // Only the values are scaled, for example -3.0 to -6.0, while the times above must
            // match the host's exactly.
            EXPECT_FLOAT_EQ(curve->KeyGetValue(k), static_cast<float>(2.0 * three[k].value));
        }
    }
}

// The channels of one transform are copied one after another in place:
// each node curve gets exactly the keys, slopes, weights and infinities that
// a fresh copy of its own host curve gets, whatever was copied before it; an
// unanimated channel between them gets nothing, a curve driving two channels
// gives both its keys, and a driven key is left out.
TEST_F(BakeTest, EachTransformChannelGetsItsOwnCurvesKeysWhateverWasCopiedBefore)
{
    const T fixed = HFnAnimCurve::kTangentFixed;
    const T flat = HFnAnimCurve::kTangentFlat;
    const T step = HFnAnimCurve::kTangentStep;
    const T smooth = HFnAnimCurve::kTangentSmooth;
    HoxaTestHost::createNode("transform", "arm");
    HoxaTestHost::createNode("transform", "driver");
    // Six keys with mixed tangents, a negative first time and uneven spacing, so that data left
    // over from this copy would be visible in the two-key curve copied after it.
    HFnAnimCurve weighted(MakeCurve("arm.translateX", {{-0.25, 1.0, smooth, fixed},
                                                        {0.5, 4.0, fixed, kLinear},
                                                        {0.9, -2.0, kLinear, flat},
                                                        {1.3, 0.5, flat, step},
                                                        {2.0, 3.0, step, smooth},
                                                        {2.6, 2.0, smooth, HFnAnimCurve::kTangentClamped}}));
    ASSERT_TRUE(weighted.setIsWeighted(true));
    ASSERT_TRUE(weighted.setTangentsLocked(1, false));
    ASSERT_TRUE(weighted.setTangent(1, 0.2f, 3.0f, false));
    ASSERT_TRUE(weighted.setTangent(0, 0.4f, -1.0f, false));
    ASSERT_TRUE(weighted.setPreInfinityType(HFnAnimCurve::kOscillate));
    ASSERT_TRUE(weighted.setPostInfinityType(HFnAnimCurve::kLinear));
    HFnAnimCurve shortOne(MakeCurve("arm.translateZ", {{0.0, 5.0, step, step}, {1.0, 6.0, kLinear, kLinear}}));
    ASSERT_TRUE(shortOne.setPostInfinityType(HFnAnimCurve::kCycle));
    HFnAnimCurve driven;
    // This curve takes a plain number as input and not time. Its keys have no place on a time
    // line, so the channel must return 0.
    driven.create(HoxaTestHost::plug("arm.scaleY"), HFnAnimCurve::kAnimCurveUU);
    driven.addKey(0.0, 1.0, kLinear, kLinear);
    driven.addKey(1.0, 2.0, kLinear, kLinear);
    HoxaTestHost::connect("driver.translateY", driven.name().asChar() + std::string(".input"));
    // One curve driving two channels.
    HoxaTestHost::connect(weighted.name().asChar() + std::string(".output"), "arm.scaleZ");

    QmtHoxaNode* node = Bind("arm");
    const HFnTransform transform(HoxaTestHost::node("arm"));
    // The order matters: the long weighted curve comes first, then an unanimated channel, the
    // short curve and the driven one. The weighted curve is copied again last to show that the
    // copies between have not altered its result.
    EXPECT_EQ(mBake->ApplyTransformAnimation(transform, eHoxaPlugTranslateX, *node, "T", "X", 2.0), 1);
    EXPECT_EQ(mBake->ApplyTransformAnimation(transform, eHoxaPlugTranslateY, *node, "T", "Y", 2.0), 0);
    EXPECT_EQ(mBake->ApplyTransformAnimation(transform, eHoxaPlugTranslateZ, *node, "T", "Z", 2.0), 1);
    EXPECT_EQ(mBake->ApplyTransformAnimation(transform, eHoxaPlugScaleY, *node, "S", "Y", 1.0), 0);
    EXPECT_EQ(mBake->ApplyTransformAnimation(transform, eHoxaPlugScaleZ, *node, "S", "Z", 2.0), 1);
    EXPECT_EQ(Details(73).size(), 1u);
    VFCurve* drivenScale = node->LclScaling.GetVFCurve("Y");
    // Either no curve or an empty one is accepted; what must not appear is a key carried over from
    // the channels copied before.
    EXPECT_TRUE(drivenScale == nullptr || drivenScale->KeyGetCount() == 0);
    VFCurve* unanimated = node->LclTranslation.GetVFCurve("Y");
    EXPECT_TRUE(unanimated == nullptr || unanimated->KeyGetCount() == 0);

    struct Channel
    {
        VQmtProperty property;
        const char* component;
        HFnAnimCurve* curve;
    };
    // The weighted curve is listed twice because it drives both translateX and scaleZ, and both
    // were applied with the scale 2.0.
    Channel channels[] = {{node->LclTranslation, "X", &weighted},
                                {node->LclTranslation, "Z", &shortOne},
                                {node->LclScaling, "Z", &weighted}};
    for (Channel& channel : channels) {
        SCOPED_TRACE(channel.component);
        VFCurve* copied = channel.property.GetVFCurve(channel.component);
        ASSERT_NE(copied, nullptr);
        // The reference copy goes into a new curve through SetFCurve with the same scale, so
        // nothing from an earlier channel can be in it.
        VFCurve* fresh = VFCurveCreate();
        mBake->SetFCurve(*channel.curve, *fresh, 2.0);
        ASSERT_EQ(copied->KeyGetCount(), static_cast<int>(channel.curve->numKeys()));
        ASSERT_EQ(copied->KeyGetCount(), fresh->KeyGetCount());
        EXPECT_EQ(copied->GetPreExtrapolation(), fresh->GetPreExtrapolation());
        EXPECT_EQ(copied->GetPostExtrapolation(), fresh->GetPostExtrapolation());
        for (int k = 0; k < copied->KeyGetCount(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(copied->KeyGetTime(k).Get(), fresh->KeyGetTime(k).Get());
            // Exact equality is intended, since both copies come from the same host key and scale,
            // and a difference would mean that the earlier copies had an effect.
            EXPECT_EQ(copied->KeyGetValue(k), fresh->KeyGetValue(k));
            EXPECT_EQ(copied->KeyGetInterpolation(k), fresh->KeyGetInterpolation(k));
            EXPECT_EQ(copied->KeyGetTangeantMode(k), fresh->KeyGetTangeantMode(k));
            EXPECT_EQ(copied->KeyGetTangeantWeightMode(k), fresh->KeyGetTangeantWeightMode(k));
            for (EVFCurveDataIndex data : {eVFCURVE_RIGHT_SLOPE, eVFCURVE_NEXT_LEFT_SLOPE, eVFCURVE_RIGHT_WEIGHT,
                                           eVFCURVE_NEXT_LEFT_WEIGHT})
                EXPECT_EQ(copied->KeyGetDataFloat(k, data), fresh->KeyGetDataFloat(k, data)) << data;
            // The comparison with the host curve catches what the two copies could get wrong in
            // the same way, such as a shifted time or a missing scale.
            EXPECT_DOUBLE_EQ(copied->KeyGetTime(k).GetSecondDouble(),
                             channel.curve->time(static_cast<unsigned>(k)).as(HTime::kSeconds));
            EXPECT_FLOAT_EQ(copied->KeyGetValue(k),
                            static_cast<float>(2.0 * channel.curve->value(static_cast<unsigned>(k))));
        }
        fresh->Destroy();
    }
}

} // namespace
