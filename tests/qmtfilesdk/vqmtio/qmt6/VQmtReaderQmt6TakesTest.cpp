/*
 * Tests how takes come back when a scene written as a version 6 file is read again: their curves,
 * layers, time warps, spans, thumbnails and the current take. Each test builds a scene through the
 * writer fixture, writes it to a file and reads that file into a fresh scene, which it then
 * examines. Several tests change the reader's options between opening the file and reading it,
 * since take selection, import offsets and merging are requested there. Key times are compared as
 * raw time values, with the expected side computed by the same helper that placed the keys.
 */
#include "Qmt6ReadBack.h"
#include "Qmt6WriterFixture.h"

#include "SceneComparison.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtTakeInfo.h"
#include "base/containers/VSet.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtThumbnail.h"
#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {
// Counts at 30 frames a second, so frame 10 is 0.3333 s and negative frames give times before
// zero. Tests use it both to place keys and to state what they expect, so the two sides go through
// the same rounding and can be compared exactly.
VTime Frames(int frames)
{
    VTime time;
    time.SetSecondDouble(frames / 30.0);
    return time;
}

// Keys on every child channel of the curve node (or on its own curve); the
// keys differ in value, interpolation, tangents and weights so that a
// field lost on the way shows.
void AddKeys(VFCurveNode* node, std::initializer_list<int> frames, float base)
{
    // The fatal assertions need a void function and leave only this helper, not the test that
    // called it. What the test does next still runs after such a failure.
    ASSERT_NE(node, nullptr);
    const int children = node->GetCount();
    // A node without children, such as a time warp, still gets one pass, which takes the node's
    // own curve instead of a child's.
    for (int c = 0; c < (children > 0 ? children : 1); ++c) {
        VFCurve* curve = children > 0 ? node->Get(c)->FCurveGet() : node->FCurveGet();
        ASSERT_NE(curve, nullptr);
        // Channels start 10 apart so that swapped channels would show. With base 1 the first key
        // of the three channels of a translation is 1, 11 and 21.
        float value = base + 10.0f * c;
        int n = 0;
        for (int frame : frames) {
            const int index = curve->KeyAdd(Frames(frame));
            // The first key is cubic, the second linear, the third constant, and so on in turn.
            // Frames {0, 10, 20} with base 1 give the first channel 1.0 cubic, 2.5 linear and 4.0
            // constant; a two-key list never reaches the constant kind.
            if (n % 3 == 0)
                curve->KeySet(index, Frames(frame), value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER,
                              0.25f * (c + 1), -0.5f, kVFCURVE_WEIGHTED_RIGHT, 0.2f, 0.3333f);
            else if (n % 3 == 1)
                curve->KeySet(index, Frames(frame), value, kVFCURVE_INTERPOLATION_LINEAR);
            else
                curve->KeySet(index, Frames(frame), value, kVFCURVE_INTERPOLATION_CONSTANT);
            value += 1.5f;
            ++n;
        }
        // The two sides get different extrapolations, and only the post side gets a count, so that
        // mixing up the sides or dropping the count shows too.
        curve->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_REPETITION);
        curve->SetPostExtrapolationCount(3);
        curve->SetPostExtrapolation(kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
    }
}

class ReaderQmt6TakesTest : public Qmt6WriterFixture
{
protected:
    // The scene takes the name as a mutable char pointer, so a literal can't be handed over
    // directly; the copy gives it a writable, null-terminated buffer that lives for the length of
    // the call.
    void CreateTake(const char* name)
    {
        std::string copy(name);
        ASSERT_TRUE(scene->CreateTake(&copy[0]));
    }
};
} // namespace

// Builds one scene that uses most take features at once and leaves the mode-by-mode writing,
// reading and comparing to ExpectRoundTrip. The walk and the run get the same structure with
// different values, so keys that end up in the wrong take are noticed.
TEST_F(ReaderQmt6TakesTest, TwoTakesWithLayersAndATimeWarpReadBackEqualInEveryMode)
{
    VQmtNode* hips = AddNode("Hips");
    VQmtNode* arm = AddNode("Arm", hips);
    AddNode("Still", hips);
    VQmtProperty bend = VQmtProperty::Create(arm, "Bend", DTDouble, "Bend");
    bend.ModifyFlag(QmtPropertyFlags::eUser, true);
    bend.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
    arm->QuaternionInterpolate.Set(true);
    // The space and the tab are there on purpose: a take name holding white space has to survive
    // in text files as well as in binary ones.
    const char* const walk = "Walk Cycle\t2";
    CreateTake(walk);
    CreateTake("Run");
    VQmtThumbnail* thumbnail = VQmtThumbnail::Create(manager, "");
    thumbnail->SetDataFormat(VQmtThumbnail::eRGBA_32);
    thumbnail->SetSize(VQmtThumbnail::e64x64);
    std::vector<unsigned char> image(thumbnail->GetSizeInBytes());
    // The cast keeps the low eight bits, so byte 37 holds 259 - 256 = 3. As 7 and 256 share no
    // factor, the pattern repeats only after 256 bytes, which makes shifted or reordered pixels
    // visible.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(thumbnail->SetThumbnailImage(image.data()));
    for (const char* take : {walk, "Run"}) {
        // This compares pointers, not text. It works because the loop's list holds the very
        // pointer stored in walk; a second literal with the same text might not compare equal.
        const float base = take == walk ? 1.0f : 7.0f;
        VFCurveNode* translation = hips->LclTranslation.GetVFCurveNode(true, take);
        AddKeys(translation, {0, 10, 20}, base);
        AddKeys(hips->LclRotation.GetVFCurveNode(true, take), {0, 4, 9}, base + 2.0f);
        // The arm's rotation interpolates as a quaternion, the hips' as Euler angles.
        AddKeys(arm->LclRotation.GetVFCurveNode(true, take), {2, 5, 8}, base + 5.0f);
        VFCurveNode* scaling = arm->LclScaling.GetVFCurveNode(true, take);
        AddKeys(scaling, {1, 3}, 1.0f);
        // These keys lie well past the local span set below, which stops at frame 50, so keys
        // outside a take's span have to be kept as well.
        AddKeys(bend.GetVFCurveNode(true, take), {100, 110, 120}, base * 0.5f);
        // An additive layer on the translation, a multiplicative one on the
        // scaling.
        VFCurveNode* add = translation->LayerCreate(2, false);
        ASSERT_NE(add, nullptr);
        AddKeys(add, {5, 15}, 0.25f);
        VFCurveNode* mult = scaling->LayerCreate(5, false);
        ASSERT_NE(mult, nullptr);
        AddKeys(mult, {2, 6}, 2.0f);

        VQmtTakeInfo info;
        info.mName = take;
        info.mDescription = take == walk ? "slow" : "fast";
        info.mLocalTimeSpan = VTimeSpan(Frames(-5), Frames(50));
        info.mReferenceTimeSpan = VTimeSpan(Frames(0), Frames(40));
        info.AddLayer("Breath", 2);
        info.AddLayer("Sway", 5);
        info.mCurrentLayer = 5;
        // Only the run gets a thumbnail, so the file holds one take with an image and one without.
        if (take != walk)
            info.SetTakeThumbnail(thumbnail);
        ASSERT_TRUE(scene->SetTakeInfo(info));
    }
    // A time warp of the walk, used by the arm's rotation.
    VSet* warps = scene->AddTakeTimeWarpSet(walk);
    ASSERT_NE(warps, nullptr);
    // The warp node has no children, only the curve set on the next line, so AddKeys takes its
    // fallback to the node's own curve. That curve must be set first, or AddKeys stops at its null
    // check.
    VFCurveNode* warp = VFCurveNodeCreate("Warp", static_cast<VDataType*>(nullptr));
    warp->FCurveSet(VFCurveCreate(), true);
    AddKeys(warp, {0, 30}, 0.0f);
    warp->ReferenceAdd(); // the set's hold
    warps->Add(3, reinterpret_cast<VSet::ValueType>(warp));
    // The false argument asks for the existing curve node without creating one; AddKeys filled it
    // in the loop above, so it is there to take the warp.
    arm->LclRotation.GetVFCurveNode(false, walk)->TimeWarpSet(warp);
    std::string current("Run");
    ASSERT_TRUE(scene->SetCurrentTake(&current[0]));

    qmt6test::ExpectRoundTrip(
        *manager, *scene,
        [&](VQmtWriterQmt6::EExportMode mode, const char* name) {
            // Returns the path written, or an empty string when writing failed.
            const std::string path = Path(name);
            return WriteFile(scene, path, mode) ? path : std::string();
        },
        [&](VQmtScene& target) {
            // Checks the current take and the thumbnail explicitly, pixel bytes included, on top
            // of the scene comparison. The size is asserted before the bytes because std::equal
            // reads as many bytes from the thumbnail as the original image holds.
            EXPECT_STREQ("Run", target.GetCurrentTakeName());
            const VQmtTakeInfo* run = target.GetTakeInfo(VString("Run"));
            ASSERT_NE(run, nullptr);
            const VQmtThumbnail* read = run->GetTakeThumbnail();
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(VQmtThumbnail::eRGBA_32, read->GetDataFormat());
            ASSERT_EQ(image.size(), read->GetSizeInBytes());
            EXPECT_TRUE(std::equal(image.begin(), image.end(), read->GetThumbnailImage()));
        });
}

// The options list the file's takes; a take the caller unselects is not
// read, and a current take the file does not hold falls back to the first.
TEST_F(ReaderQmt6TakesTest, OnlySelectedTakesAreReadAndTheCurrentTakeFallsBackToTheFirst)
{
    VQmtNode* hips = AddNode("Hips");
    CreateTake("Walk");
    CreateTake("Run");
    AddKeys(hips->LclTranslation.GetVFCurveNode(true, "Walk"), {0, 10}, 1.0f);
    AddKeys(hips->LclTranslation.GetVFCurveNode(true, "Run"), {0, 5}, 2.0f);
    for (const char* take : {"Walk", "Run"}) {
        VQmtTakeInfo info;
        info.mName = take;
        ASSERT_TRUE(scene->SetTakeInfo(info));
    }
    // No take of this name is created here, and the summary is expected to list only the two
    // takes, so the file's current take can't be found among them.
    std::string current("Default");
    ASSERT_TRUE(scene->SetCurrentTake(&current[0]));
    const std::string path = Path("takes.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));

    VQmtReaderQmt6 reader(*manager, nullptr);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    VQmtStreamOptionsQmtReader* options = static_cast<VQmtStreamOptionsQmtReader*>(reader.GetReadOptions(true));
    ASSERT_NE(options, nullptr);
    VQmtFileSummaryInfo& summary = options->GetSummaryInfo();
    ASSERT_EQ(2, summary.GetTakeInfoCount());
    VString chosen;
    options->GetOption("CURRENT TAKE NAME").Get(&chosen, eQmtString);
    EXPECT_STREQ(summary.GetTakeInfo(0)->mName.Buffer(), chosen.Buffer());
    // Walk stays selected and Run is switched off. The checks after the read look for Run in two
    // places, the curve nodes and the take infos, and it must be missing from both.
    for (int i = 0; i < summary.GetTakeInfoCount(); ++i)
        summary.GetTakeInfo(i)->mSelect = summary.GetTakeInfo(i)->mName != VString("Run");

    VQmtScene* target = VQmtScene::Create(manager, "Scene");
    EXPECT_TRUE(reader.Read(target, options));
    options->Destroy();
    reader.FileClose();
    // The child count is tested first so that an empty scene ends in a failed assertion instead of
    // a request for a child that isn't there.
    VQmtNode* read = target->GetRootNode()->GetChildCount() > 0 ? target->GetRootNode()->GetChild(0) : nullptr;
    ASSERT_NE(read, nullptr);
    EXPECT_NE(nullptr, read->LclTranslation.GetVFCurveNode(false, "Walk"));
    EXPECT_EQ(nullptr, read->LclTranslation.GetVFCurveNode(false, "Run"));
    EXPECT_EQ(nullptr, target->GetTakeInfo(VString("Run")));
    EXPECT_STREQ(chosen.Buffer(), target->GetCurrentTakeName());
    target->Destroy();
}

namespace {
// Reads the file after letting adjust change the options.
VQmtScene* ReadAdjusted(VQmtSdkManager& manager, const std::string& path,
                        const std::function<void(VQmtStreamOptionsQmtReader&)>& adjust)
{
    VQmtReaderQmt6 reader(manager, nullptr);
    if (!reader.FileOpen(path.c_str()))
        return nullptr;
    auto* options = static_cast<VQmtStreamOptionsQmtReader*>(reader.GetReadOptions(true));
    if (options == nullptr)
        return nullptr;
    adjust(*options);
    VQmtScene* target = VQmtScene::Create(&manager, "Scene");
    EXPECT_TRUE(reader.Read(target, options));
    options->Destroy();
    reader.FileClose();
    return target;
}

// Gives the key times of the node's own curve in curve order, as raw time values. A null node or
// one without a curve gives an empty list, so callers check the size before they index into it.
std::vector<long long> KeyTimes(VFCurveNode* node)
{
    std::vector<long long> times;
    VFCurve* curve = node != nullptr ? node->FCurveGet() : nullptr;
    for (int i = 0; curve != nullptr && i < curve->KeyGetCount(); ++i)
        times.push_back(curve->KeyGetTime(i).Get());
    return times;
}
} // namespace

// Import-offset mode 1 shifts by the offset itself (none for 0); any other
// mode moves the take's first key to the offset, and its local span with it.
TEST_F(ReaderQmt6TakesTest, TakesAreShiftedToTheirImportOffset)
{
    VQmtNode* hips = AddNode("Hips");
    CreateTake("Walk");
    AddKeys(hips->LclTranslation.GetVFCurveNode(true, "Walk"), {10, 20}, 1.0f);
    VQmtTakeInfo walk;
    walk.mName = "Walk";
    // The span covers exactly the two keys, so after any shift its start and the first key are
    // expected at the same frame.
    walk.mLocalTimeSpan = VTimeSpan(Frames(10), Frames(20));
    ASSERT_TRUE(scene->SetTakeInfo(walk));
    const std::string path = Path("shift.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));

    struct Case
    {
        int mMode;
        int mOffsetFrames;
        int mFirstKey;
    };
    // With keys at 10 and 20, mode 1 with offset 5 adds 5 and gives 15 and 25. Mode 0 with offset
    // 3 moves the first key from 10 to 3, a shift of -7, and gives 3 and 13. The distance of 10
    // frames stays in every case.
    for (const Case& c : {Case{1, 0, 10}, Case{1, 5, 15}, Case{0, 0, 0}, Case{0, 3, 3}}) {
        SCOPED_TRACE(std::to_string(c.mMode) + " " + std::to_string(c.mOffsetFrames));
        VQmtScene* target = ReadAdjusted(*manager, path, [&](VQmtStreamOptionsQmtReader& options) {
            VQmtTakeInfo* info = options.GetSummaryInfo().GetTakeInfo(0);
            ASSERT_NE(info, nullptr);
            info->mImportOffsetType = c.mMode;
            info->mImportOffset = Frames(c.mOffsetFrames);
        });
        ASSERT_NE(target, nullptr);
        VQmtNode* read = target->GetRootNode()->GetChild(0);
        const std::vector<long long> times = KeyTimes(read->LclTranslation.GetVFCurveNode(false, "Walk")->Get(0));
        ASSERT_EQ(2u, times.size());
        EXPECT_EQ(Frames(c.mFirstKey).Get(), times[0]);
        EXPECT_EQ(Frames(c.mFirstKey + 10).Get(), times[1]);
        const VQmtTakeInfo* info = target->GetTakeInfo(VString("Walk"));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Frames(c.mFirstKey).Get(), info->mLocalTimeSpan.GetStart().Get());
        target->Destroy();
    }
}

// With merging asked, a channel's time warp is baked into its children:
// cubic keys at every plot period from the warp's start up to, not
// including, its stop; the channel keeps no warp.
TEST_F(ReaderQmt6TakesTest, MergingBakesATimeWarpIntoTheChannelsKeys)
{
    VQmtNode* hips = AddNode("Hips");
    CreateTake("Walk");
    VFCurveNode* translation = hips->LclTranslation.GetVFCurveNode(true, "Walk");
    AddKeys(translation, {0, 30}, 1.0f);
    VQmtTakeInfo walk;
    walk.mName = "Walk";
    ASSERT_TRUE(scene->SetTakeInfo(walk));
    VSet* warps = scene->AddTakeTimeWarpSet("Walk");
    VFCurveNode* warp = VFCurveNodeCreate("Warp", static_cast<VDataType*>(nullptr));
    warp->FCurveSet(VFCurveCreate(), true);
    VFCurve* warpCurve = warp->FCurveGet();
    // Each key's value is its own time in seconds: 0 at frame 0 and about 0.1333 at frame 4. The
    // warp stops at frame 4 while the channel's keys reach frame 30, which shows that the baked
    // range follows the warp and not the channel.
    for (int frame : {0, 4})
        warpCurve->KeySet(warpCurve->KeyAdd(Frames(frame)), Frames(frame), frame / 30.0f,
                          kVFCURVE_INTERPOLATION_LINEAR);
    warp->ReferenceAdd(); // the set's hold
    warps->Add(1, reinterpret_cast<VSet::ValueType>(warp));
    translation->TimeWarpSet(warp);
    const std::string path = Path("merge.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));

    // The unmerged pass is the control: the same file must give back its two keys and an attached
    // warp when the option is off.
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "as read");
        VQmtScene* target = ReadAdjusted(*manager, path, [&](VQmtStreamOptionsQmtReader& options) {
            options.GetOption("MERGE LAYER AND TIMEWARP").Set(&merge, eQmtBool);
        });
        ASSERT_NE(target, nullptr);
        VFCurveNode* read = target->GetRootNode()->GetChild(0)->LclTranslation.GetVFCurveNode(false, "Walk");
        ASSERT_NE(read, nullptr);
        // Baked into the keys, the warp is no longer attached: it would warp
        // the baked keys a second time.
        EXPECT_EQ(merge, read->TimeWarpGet() == nullptr);
        const std::vector<long long> times = KeyTimes(read->Get(0));
        if (!merge) {
            EXPECT_EQ((std::vector<long long>{Frames(0).Get(), Frames(30).Get()}), times);
        } else {
            const long long period = VFCURVE_GetPlotPeriod().Get();
            // The period divides below, and front and back need a non-empty list, so both
            // conditions are fatal.
            ASSERT_GT(period, 0);
            ASSERT_FALSE(times.empty());
            EXPECT_EQ(0, times.front());
            EXPECT_LT(times.back(), Frames(4).Get());
            // Division rounded up counts the multiples of the period from 0 to just before the
            // stop. With a stop of 10 and a period of 4 it gives 13 / 4 = 3 keys, at 0, 4 and 8;
            // with a stop of 8 it gives 11 / 4 = 2, at 0 and 4, as the stop itself gets no key.
            EXPECT_EQ(static_cast<size_t>((Frames(4).Get() + period - 1) / period), times.size());
            EXPECT_EQ(kVFCURVE_INTERPOLATION_CUBIC, read->Get(0)->FCurveGet()->KeyGetInterpolation(0));
        }
        target->Destroy();
    }
}

// A take without description and a take whose spans are zero are written
// with the spans the writer works out; every form of the file gives back
// every take, with its keys and those spans.
TEST_F(ReaderQmt6TakesTest, EveryTakeWrittenReadsBackWithTheSameSpansInEveryForm)
{
    VQmtNode* hips = AddNode("Hips");
    // The three takes differ in what is known about them: Described gets its own spans, Bare gets
    // no take info from the test, and Zero gets an info whose spans are left at their defaults.
    CreateTake("Described");
    CreateTake("Bare");
    CreateTake("Zero");
    AddKeys(hips->LclTranslation.GetVFCurveNode(true, "Described"), {0, 10}, 1.0f);
    AddKeys(hips->LclTranslation.GetVFCurveNode(true, "Bare"), {3, 12}, 2.0f);
    AddKeys(hips->LclRotation.GetVFCurveNode(true, "Zero"), {10, 20}, 3.0f);
    VQmtTakeInfo described;
    described.mName = "Described";
    described.mDescription = "kept";
    described.mLocalTimeSpan = VTimeSpan(Frames(-5), Frames(50));
    described.mReferenceTimeSpan = VTimeSpan(Frames(0), Frames(40));
    ASSERT_TRUE(scene->SetTakeInfo(described));
    VQmtTakeInfo zero;
    zero.mName = "Zero";
    ASSERT_TRUE(scene->SetTakeInfo(zero));
    std::string current("Bare");
    ASSERT_TRUE(scene->SetCurrentTake(&current[0]));

    // The scenes stay alive past the loop because they are compared with one another at the end.
    std::vector<VQmtScene*> read;
    for (const auto& [mode, name] :
         {std::pair{VQmtWriterQmt6::eASCII, "ascii.qmt"}, std::pair{VQmtWriterQmt6::eBINARY, "binary.qmt"},
          std::pair{VQmtWriterQmt6::eENCRYPTED, "encrypted.qmt"}}) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        ASSERT_TRUE(WriteFile(scene, path, mode));
        read.push_back(VQmtScene::Create(manager, "Read"));
        ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, path, read.back()));
        VQmtScene& target = *read.back();
        for (const char* take : {"Described", "Bare", "Zero"}) {
            SCOPED_TRACE(take);
            const VQmtTakeInfo* info = target.GetTakeInfo(VString(take));
            ASSERT_NE(info, nullptr);
            VQmtNode* node = nullptr;
            for (int i = 0; i < target.GetNodeCount(); ++i) {
                if (std::string(target.GetNode(i)->GetName()) == "Hips")
                    node = target.GetNode(i);
            }
            ASSERT_NE(node, nullptr);
            // Zero was keyed on the rotation and the other two on the translation, so the property
            // to look at depends on the take.
            VQmtProperty animated = std::string(take) == "Zero" ? node->LclRotation : node->LclTranslation;
            VFCurveNode* keys = animated.GetVFCurveNode(false, take);
            ASSERT_NE(keys, nullptr) << "the take's keys are read";
            ASSERT_GT(keys->GetCount(), 0);
            EXPECT_EQ(2, keys->Get(0)->FCurveGet()->KeyGetCount());
        }
        // The start is the -5 that was set, not the 0 of the first key: spans given by the scene
        // aren't replaced by those of the keys.
        EXPECT_EQ(Frames(-5).Get(), target.GetTakeInfo(VString("Described"))->mLocalTimeSpan.GetStart().Get());
        EXPECT_EQ("kept", std::string(target.GetTakeInfo(VString("Described"))->mDescription));
        // Without a span of their own, a take's spans are those of its keys.
        for (const auto& [take, first, last] : {std::tuple{"Bare", 3, 12}, std::tuple{"Zero", 10, 20}}) {
            const VQmtTakeInfo* info = target.GetTakeInfo(VString(take));
            EXPECT_EQ(Frames(first).Get(), info->mLocalTimeSpan.GetStart().Get()) << take;
            EXPECT_EQ(Frames(last).Get(), info->mLocalTimeSpan.GetStop().Get()) << take;
            EXPECT_EQ(Frames(first).Get(), info->mReferenceTimeSpan.GetStart().Get()) << take;
            EXPECT_EQ(Frames(last).Get(), info->mReferenceTimeSpan.GetStop().Get()) << take;
        }
    }
    // The three forms give the same scene.
    ASSERT_EQ(3u, read.size());
    // The comparison returns a text that is empty when the scenes match, so a failure prints the
    // differences. Binary and encrypted are each held against ASCII, which covers all three forms.
    EXPECT_EQ("", qmttest::CompareScenes(*read[0], *read[1])) << "ASCII and binary";
    EXPECT_EQ("", qmttest::CompareScenes(*read[0], *read[2])) << "ASCII and encrypted";
    for (VQmtScene* target : read)
        target->Destroy();
}
