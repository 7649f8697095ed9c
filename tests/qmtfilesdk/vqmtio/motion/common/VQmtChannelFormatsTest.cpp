#include "MarkerSceneFixture.h"

#include "SceneComparison.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "vqmtio/motion/brd/VNodeEntry.h"
#include "vqmtio/motion/brd/VQmtFileAscension.h"
#include "vqmtio/motion/brd/VQmtReaderAscension.h"
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"
#include "vqmtio/motion/vpm/VQmtReaderPuppeteer.h"
#include "vqmtio/motion/mov/VQmtReaderTidevaneMov.h"
#include "vqmtio/motion/brd/VQmtWriterAscension.h"
#include "vqmtio/motion/trc/VQmtWriterMotionAnalysisTrc.h"
#include "vqmtio/motion/vpm/VQmtWriterPuppeteer.h"
#include "vqmtio/motion/mov/VQmtWriterTidevaneMov.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Rigid bodies keyed at irregular times in translation, rotation and
// scaling (and occlusion for the markers among them); the files sample them
// at a standard rate, which their readers find again.
class ChannelFormatsTest : public MarkerSceneFixture
{
protected:
    // The constant key reducer drops keys of slow drifts within its
    // thresholds: the round trips compare every frame without it.
    void SetUp() override
    {
        MarkerSceneFixture::SetUp();
        mReducer = VFCURVE_GetUseConstantKeyReducer();
        VFCURVE_SetUseConstantKeyReducer(false);
    }
    void TearDown() override
    {
        VFCURVE_SetUseConstantKeyReducer(mReducer);
        MarkerSceneFixture::TearDown();
    }
    bool mReducer = false;

    static const int kRate = 30;
    // Frames written: the keys of BuildBodies span about 10 seconds.
    static const int kFrames = 300;

    // The time of key k of node n: irregular steps averaging 1/20 second.
    static VTime KeyTime(int n, int k)
    {
        VTime time;
        time.SetSecondDouble(k * 0.05 + 0.013 * std::sin(k * 1.7 + n));
        return time;
    }
    static VQmtVector4 Translation(int n, int k)
    {
        return VQmtVector4(12.5 * n + 20.0 * std::sin(k * 0.11), 90.0 + 7.0 * std::cos(k * 0.07 + n), -3.0 * k * 0.1);
    }
    static VQmtVector4 Rotation(int n, int k)
    {
        return VQmtVector4(40.0 * std::sin(k * 0.05 + n), 30.0 * std::cos(k * 0.04), 120.0 * std::sin(k * 0.03 - n));
    }
    static VQmtVector4 Scaling(int n, int k)
    {
        return VQmtVector4(1.0 + 0.25 * std::sin(k * 0.09 + n), 0.8, 1.2 + 0.1 * std::cos(k * 0.05));
    }
    // Marker n is occluded over frames 20 to 24 of every 50 when n is odd.
    static bool Occluded(int n, int frame) { return n % 2 == 1 && frame % 50 >= 20 && frame % 50 < 25; }
    static VTime Frame(int f) { return FrameTime(f, kRate); }

    void BuildBodies(int count, int keys, bool scaled, bool occlusion)
    {
        char take[] = "Take 001";
        scene->CreateTake(take);
        for (int n = 0; n < count; ++n) {
            VQmtNode* node = VQmtNode::Create(scene, ("Actor:Body" + std::to_string(n)).c_str());
            VQmtMarker* marker = VQmtMarker::Create(scene, "");
            marker->SetType(VQmtMarker::eOptical);
            node->SetNodeAttribute(marker);
            scene->GetRootNode()->AddChild(node);
            node->SetSelected(true);
            VQmtProperty* properties[3] = {&node->LclTranslation, &node->LclRotation, &node->LclScaling};
            for (int c = 0; c < (scaled ? 3 : 2); ++c) {
                ASSERT_NE(nullptr, properties[c]->GetVFCurveNode(true, take));
                const char* axes[3] = {"X", "Y", "Z"};
                for (int a = 0; a < 3; ++a) {
                    VFCurve* curve = properties[c]->GetVFCurve(axes[a], take);
                    ASSERT_NE(nullptr, curve);
                    for (int k = 0; k < keys; ++k) {
                        const VQmtVector4 value = c == 0 ? Translation(n, k) : c == 1 ? Rotation(n, k) : Scaling(n, k);
                        curve->KeyAppendFast(KeyTime(n, k), static_cast<float>(value[a]));
                    }
                }
            }
            if (occlusion) {
                ASSERT_NE(nullptr, marker->GetOcclusion()->GetVFCurveNode(true, take));
                VFCurve* curve = marker->GetOcclusion()->GetVFCurve(nullptr, take);
                for (int f = 0; f < kFrames; ++f) {
                    const int key = curve->KeyAppendFast(Frame(f), Occluded(n, f) ? 1.0f : 0.0f);
                    curve->KeySetInterpolation(key, kVFCURVE_INTERPOLATION_CONSTANT);
                }
            }
        }
        scene->SetCurrentTake(take);
    }

    // Every written node's global transform at every frame equals, within
    // tolerance, that of the read node at the same place in readScene's
    // group; frames for which skip says so are left out.
    void ExpectSameMotion(int count, int frames, double tolerance, bool (*skip)(int n, int f) = nullptr)
    {
        VQmtNode* group = ReferenceNode();
        ASSERT_NE(nullptr, group);
        ASSERT_EQ(count, group->GetChildCount());
        VQmtNode* root = scene->GetRootNode();
        for (int n = 0; n < count; ++n) {
            VQmtNode* written = root->GetChild(n);
            VQmtNode* read = group->GetChild(n);
            for (int f = 0; f < frames; ++f) {
                if (skip != nullptr && skip(n, f))
                    continue;
                const VQmtXMatrix expected = written->GetGlobalFromCurrentTake(Frame(f));
                const VQmtXMatrix actual = read->GetGlobalFromCurrentTake(Frame(f));
                for (int i = 0; i < 4; ++i) {
                    for (int j = 0; j < 4; ++j) {
                        // Rotation terms are below 1, translations up to 100.
                        const double scale = i == 3 ? 100.0 : 1.0;
                        ASSERT_NEAR(expected.Get(i, j), actual.Get(i, j), tolerance * scale)
                            << "node " << n << " frame " << f << " term " << i << j;
                    }
                }
            }
        }
    }

    static float OcclusionAt(VQmtNode* node, VTime time)
    {
        VFCurve* curve = node->GetMarker()->GetOcclusion()->GetVFCurve(nullptr);
        return curve != nullptr ? curve->Evaluate(time) : -1.0f;
    }

    // Reads path with reader; false with the error text in error.
    bool ReadWith(VQmtReader& reader, const std::string& path, std::string& error,
                  void (*adjust)(VQmtStreamOptions&) = nullptr)
    {
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
        const bool read = ReadFile(reader, path, adjust);
        error = read ? "" : reader.GetLastErrorString();
        return read;
    }
};

void GapsAsInvalid(VQmtStreamOptions& options)
{
    VMotionOptions::SetBool(options, "GAPS AS VALID DATA", false);
}

// ---- BRD ----------------------------------------------------------------------------------

TEST_F(ChannelFormatsTest, BrdRoundTripKeepsTranslationRotationAndOcclusion)
{
    BuildBodies(6, 200, false, true);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    VQmtWriterAscension writer(*manager);
    ASSERT_TRUE(WriteScene(writer, Path("bodies.brd"), 300, kRate, GapsAsInvalid)) << writer.GetLastErrorString();
    EXPECT_EQ(before, qmttest::DescribeScene(*scene));

    VQmtReaderAscension reader(*manager);
    std::string error;
    ASSERT_TRUE(ReadWith(reader, Path("bodies.brd"), error)) << error;
    VQmtNode* group = ReferenceNode();
    EXPECT_STREQ("BRD:reference", group->GetName());
    EXPECT_STREQ("Marker0", group->GetChild(0)->GetName());
    EXPECT_STREQ("Marker5", group->GetChild(5)->GetName());
    for (int n = 0; n < 6; ++n) {
        for (int f = 0; f < 300; ++f)
            ASSERT_EQ(Occluded(n, f) ? 1.0f : 0.0f, OcclusionAt(group->GetChild(n), Frame(f))) << n << " " << f;
    }
    // "%g" keeps six significant digits of positions and quaternions.
    ExpectSameMotion(6, 300, 2e-5, [](int n, int f) { return Occluded(n, f); });
}

TEST_F(ChannelFormatsTest, BrdRecordsReadAsTheFileSaysThem)
{
    // Node 2 has no record at frame 2; frame 3 of node 2 comes twice (the
    // later wins) and before frame 2's records; times 3 s + 500000 us.
    const std::string path = Put("few.brd", "\n"
                                             "1 2 P1 2 3 Q0 0 0 1 0 0\n"
                                             "1 -3 P 4 5 6 Q 0 0.7071068 0 0.7071068 0 0\n"
                                             "3 2 P9 9 9 Q0 0 0 1 3 500000\n"
                                             "3 2 P7 8 9 Q0 0 0 1 0 0 extra fields\n"
                                             "2 -3 P 1 1 1 Q 0 0 0 1 1 0\n"
                                             "3 -3 P 1 1 1 Q 0 0 0 1 0 0\n");
    VQmtReaderAscension reader(*manager);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    ASSERT_NE(nullptr, options);
    EXPECT_EQ(3, VMotionOptions::GetInt(*options, "FRAME COUNT"));
    // Frames 1 to 3 over the 3.5 seconds between the first and the last.
    EXPECT_NEAR(2.0 / 3.5, VMotionOptions::GetDouble(*options, "FRAME RATE"), 1e-9);
    readScene = VQmtScene::Create(manager, "Read");
    ASSERT_TRUE(reader.Read(readScene, options)) << reader.GetLastErrorString();
    options->Destroy();
    reader.FileClose();
    VQmtNode* group = ReferenceNode();
    ASSERT_EQ(2, group->GetChildCount());
    VQmtNode* minus = group->GetChild(0);
    VQmtNode* two = group->GetChild(1);
    EXPECT_STREQ("Marker-3", minus->GetName());
    EXPECT_STREQ("Marker2", two->GetName());
    const char* take = "few";
    VFCurve* x = two->LclTranslation.GetVFCurve("X", take);
    VFCurve* ry = minus->LclRotation.GetVFCurve("Y", take);
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, ry);
    // Frame 2 of node 2 is occluded and holds frame 1's values; frame 3 has
    // the later of its two lines.
    ASSERT_EQ(3, x->KeyGetCount());
    EXPECT_EQ(1.0f, x->KeyGetValue(1));
    EXPECT_EQ(7.0f, x->KeyGetValue(2));
    VFCurve* occlusion = two->GetMarker()->GetOcclusion()->GetVFCurve(nullptr, take);
    ASSERT_NE(nullptr, occlusion);
    EXPECT_EQ(1.0f, occlusion->KeyGetValue(1));
    EXPECT_EQ(0.0f, occlusion->KeyGetValue(2));
    EXPECT_NEAR(90.0, ry->KeyGetValue(0), 1e-3);
}

// The rate of a short take is found again from its record times, which
// keep whole microseconds: three frames at 120 a second, 62.108333 s in,
// span 16667 us (119.9976 frames a second, taken as 120); three at 30 from
// 0; a rate that no standard one is near stays as the times give it.
TEST_F(ChannelFormatsTest, BrdRatesOfShortTakesAreThoseOfTheirRecordTimes)
{
    struct Case
    {
        const char* times[3];
        double rate;
        bool standard;
    };
    const Case cases[] = {
        {{"62 108333", "62 116667", "62 125000"}, 120.0, true},
        {{"0 0", "0 33333.3", "0 66666.7"}, 30.0, true},
        {{"1 0", "1 17500", "1 35000"}, 2.0 / 0.035, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times[1]);
        std::string text;
        for (int f = 0; f < 3; ++f)
            text += std::to_string(f) + " 0 P " + std::to_string(f) + " 2 3 Q 0 0 0 1 " + c.times[f] + "\n";
        VQmtReaderAscension reader(*manager);
        ASSERT_TRUE(reader.FileOpen(Put("short.brd", text).c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        ASSERT_NE(nullptr, options) << reader.GetLastErrorString();
        EXPECT_NEAR(c.rate, VMotionOptions::GetDouble(*options, "FRAME RATE"), 1e-9);
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = VQmtScene::Create(manager, "Read");
        EXPECT_TRUE(reader.Read(readScene, options)) << reader.GetLastErrorString();
        options->Destroy();
        reader.FileClose();
        // A standard rate is the scene's too.
        const double sceneRate = VTime::GetFrameRate(readScene->GetGlobalTimeSettings()->GetTimeMode());
        if (c.standard) {
            EXPECT_EQ(c.rate, sceneRate);
        }
    }
}

// A node's records in any order become its frames in order, the last record
// of a frame kept, whatever order the frames are then asked for in: rising
// (as a read asks), falling, or by jumps, with one cursor throughout.
TEST(BrdNodeEntry, FramesInOrderTheLastRecordOfAFrameKept)
{
    // Frame numbers of the records in file order; x tells the records apart.
    const int frames[] = {5, 2, 9, 2, 7, 5, 5};
    VFrameEntries records;
    for (int i = 0; i < 7; ++i) {
        VFrameEntry record;
        record.mFrame = frames[i];
        record.mPosition = VQmtVector4(i, 0.0, 0.0);
        records.push_back(record);
    }
    VNodeEntry entry(4);
    entry.SetFrameEntries(records.data(), records.size());
    EXPECT_EQ(4, entry.GetFrameEntryCount());
    // Frame -> x of the record kept, -1 for none.
    const std::vector<std::pair<int, int>> kept = {{1, -1}, {2, 3}, {5, 6}, {6, -1}, {7, 4}, {9, 2}, {10, -1}};
    const std::vector<std::vector<size_t>> orders = {{0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {2, 6, 0, 5, 1, 4, 3}};
    for (const std::vector<size_t>& order : orders) {
        size_t cursor = 0;
        for (size_t i : order) {
            VQmtVector4 position;
            VQmtQuaternion rotation;
            const bool found = entry.FindFrameEntry(kept[i].first, position, rotation, cursor);
            EXPECT_EQ(kept[i].second >= 0, found) << "frame " << kept[i].first;
            if (found) {
                EXPECT_EQ(double(kept[i].second), position[0]) << "frame " << kept[i].first;
            }
        }
    }
}

TEST_F(ChannelFormatsTest, BrdBlankFilesAndGapsAsValidData)
{
    // Blank lines only: nothing says the file is a BRD file and a read
    // would bring nothing; it is refused with the reason.
    VQmtReaderAscension reader(*manager);
    const std::string blank = Put("blank.brd", "\n  \t\n\n");
    ASSERT_TRUE(reader.FileOpen(blank.c_str()));
    EXPECT_EQ(nullptr, reader.GetReadOptions(true));
    EXPECT_NE(std::string::npos, std::string(reader.GetLastErrorString()).find("not a BRD file: the file is empty"))
        << reader.GetLastErrorString();
    reader.FileClose();

    // As GetWriteOptions offers, an occluded marker has no line (marker 1
    // is hidden at 5 of the 60 frames); with "GAPS AS VALID DATA" on,
    // occluded markers have their lines too.
    BuildBodies(2, 60, false, true);
    VQmtWriterAscension writer(*manager);
    ASSERT_TRUE(WriteScene(writer, Path("gaps.brd"), 60, kRate)) << writer.GetLastErrorString();
    const std::string gaps = Load(Path("gaps.brd"));
    EXPECT_EQ(115, std::count(gaps.begin(), gaps.end(), '\n'));
    ASSERT_TRUE(WriteScene(writer, Path("all.brd"), 60, kRate, [](VQmtStreamOptions& options) {
        VMotionOptions::SetBool(options, "GAPS AS VALID DATA", true);
    })) << writer.GetLastErrorString();
    const std::string text = Load(Path("all.brd"));
    EXPECT_EQ(120, std::count(text.begin(), text.end(), '\n'));
    EXPECT_TRUE(writer.GetWarnings().empty());
}

TEST_F(ChannelFormatsTest, BrdQuaternionsBecomeEulerAngles)
{
    struct Case
    {
        VQmtQuaternion q;
        VQmtVector4 euler;
    };
    const Case cases[] = {
        {VQmtQuaternion(0, 0.7071068, 0, 0.7071068), VQmtVector4(0, 90, 0)},
        {VQmtQuaternion(0, 0, 0, 0), VQmtVector4(0, 0, 0)},
        {VQmtQuaternion(0, 0, 0, 2), VQmtVector4(0, 0, 0)},
        {VQmtQuaternion(std::sin(0.25), 0, 0, std::cos(0.25)), VQmtVector4(28.64788975654116, 0, 0)},
        {VQmtQuaternion(0, -0.7071068, 0, 0.7071068), VQmtVector4(0, -90, 0)},
    };
    for (const Case& c : cases) {
        const VQmtVector4 euler = VQmtReaderAscension::QuaternionToEuler(c.q);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.euler[k], euler[k], 1e-4) << c.q[0] << " " << c.q[1] << " " << c.q[2] << " " << c.q[3];
    }
}

TEST_F(ChannelFormatsTest, BrdTimesPrintAsSecondsAndMicroseconds)
{
    VQmtFileAscension file;
    const std::string path = Path("times.brd");
    ASSERT_TRUE(file.Open(path.c_str(), "w"));
    VTime time;
    time.SetSecondDouble(2.5);
    EXPECT_TRUE(file.PrintLine(0, 1, VQmtVector4(1, 2, 3), VQmtQuaternion(0, 0, 0, 1), time));
    time.SetSecondDouble(-1.5);
    EXPECT_TRUE(file.PrintLine(1, 1, VQmtVector4(1, 2, 3), VQmtQuaternion(0, 0, 0, 1), time));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ("0\t1\tP\t1\t2\t3\tQ\t0\t0\t0\t1\t2\t500000\n"
              "1\t1\tP\t1\t2\t3\tQ\t0\t0\t0\t1\t-1\t-500000\n",
              Load(path));
}

// ---- VPM ----------------------------------------------------------------------------------

TEST_F(ChannelFormatsTest, VpmRoundTripKeepsTranslationRotationAndScaling)
{
    BuildBodies(5, 200, true, false);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    VQmtWriterPuppeteer writer(*manager);
    ASSERT_TRUE(WriteScene(writer, Path("bodies.vpm"), 300, kRate)) << writer.GetLastErrorString();
    EXPECT_EQ(before, qmttest::DescribeScene(*scene));
    const std::string text = Load(Path("bodies.vpm"));
    EXPECT_EQ(0u, text.find("Segment:\tBody0\nFrames:\t300\nFrame Time:\t0.0333333\nXTRAN\t")) << text.substr(0, 80);

    VQmtReaderPuppeteer reader(*manager);
    std::string error;
    ASSERT_TRUE(ReadWith(reader, Path("bodies.vpm"), error)) << error;
    EXPECT_STREQ("VPM:reference", ReferenceNode()->GetName());
    EXPECT_STREQ("Body4", ReferenceNode()->GetChild(4)->GetName());
    EXPECT_TRUE(reader.GetWarnings().GetLen() == 0) << reader.GetWarnings().Buffer();
    ExpectSameMotion(5, 300, 5e-5);
}

const char* const kVpmSegments = "segment:\tA\nFrames:\t3\nFrame Time:\t0.04\nXTRAN YTRAN\nINCHES INCHES\n"
                                 "1 2 3 10 20 30 50 100 200\n2 0 0 0 0 0 100 100 100\n3 0 0 0 0 0 100 100 100\n"
                                 "Segment: B\nFrames: 2\nFrame Time: 0.04\nnames\nunits\n"
                                 "4 0 0 0 0 0 100 100 100\n5 0 0 0 0 0 100 100 100\n";

TEST_F(ChannelFormatsTest, VpmSegmentsReadWithUnitsAndLimits)
{
    VQmtReaderPuppeteer reader(*manager);
    std::string error;
    ASSERT_TRUE(ReadWith(reader, Put("two.vpm", kVpmSegments), error)) << error;
    VQmtNode* group = ReferenceNode();
    ASSERT_EQ(2, group->GetChildCount());
    VQmtNode* a = group->GetChild(0);
    VFCurve* x = a->LclTranslation.GetVFCurve("X", "two");
    VFCurve* sx = a->LclScaling.GetVFCurve("X", "two");
    VFCurve* sz = a->LclScaling.GetVFCurve("Z", "two");
    ASSERT_NE(nullptr, x);
    EXPECT_FLOAT_EQ(2.54f, x->KeyGetValue(0));
    EXPECT_FLOAT_EQ(0.5f, sx->KeyGetValue(0));
    EXPECT_FLOAT_EQ(2.0f, sz->KeyGetValue(0));
    // 0.04 seconds a frame: the standard 25 frames a second.
    EXPECT_EQ(VTime::kTicksPerSecond / 25, x->KeyGetTime(1).Get());

    // At most "FRAME COUNT" frames a segment; the next still reads.
    ASSERT_TRUE(ReadWith(reader, Put("two.vpm", kVpmSegments), error,
                         [](VQmtStreamOptions& o) { VMotionOptions::SetInt(o, "FRAME COUNT", 1); }))
        << error;
    ASSERT_EQ(2, ReferenceNode()->GetChildCount());
    VFCurve* bx = ReferenceNode()->GetChild(1)->LclTranslation.GetVFCurve("X", "two");
    ASSERT_EQ(1, bx->KeyGetCount());
    EXPECT_FLOAT_EQ(4 * 2.54f, bx->KeyGetValue(0));
}

TEST_F(ChannelFormatsTest, VpmBrokenSegmentsEndTheReadOrFailIt)
{
    // The second segment runs short: the first stays and a warning says so.
    const std::string shortSecond = std::string(kVpmSegments).substr(0, std::string(kVpmSegments).size() - 24);
    VQmtReaderPuppeteer reader(*manager);
    std::string error;
    ASSERT_TRUE(ReadWith(reader, Put("short.vpm", shortSecond), error)) << error;
    EXPECT_EQ(1, ReferenceNode()->GetChildCount());
    EXPECT_NE(nullptr, std::strstr(reader.GetWarnings().Buffer(), "were not read")) << reader.GetWarnings().Buffer();

    // A broken first segment, or two segments of one name, fail the read and
    // leave the scene as it was.
    const std::string twice = std::string(kVpmSegments) + "Segment: A\nFrames: 0\nFrame Time: 1\nn\nu\n";
    const std::string cases[] = {"Segment: A\nFrames: 1\nFrame  Time: 0.04\nn\nu\n1 2 3 4 5 6 7 8 9\n",
                                 "Segment: A\nFrames: 1\nFrame Time: 0\nn\nu\n1 2 3 4 5 6 7 8 9\n",
                                 "Segment: A\nFrames: 1\nFrame Time: 0.04\nn\nu\n1 2 3 4 5 6 7 8\n",
                                 "Segment: A\nFrames: 2000000000\nFrame Time: 0.04\nn\nu\n1 2 3 4 5 6 7 8 9\n",
                                 twice};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        VQmtReaderPuppeteer hostile(*manager);
        const std::string path = Put("hostile.vpm", text);
        ASSERT_TRUE(hostile.FileOpen(path.c_str()));
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(manager, "");
        VMotionOptions::SetInt(*options, "FRAME COUNT", 2000000000);
        EXPECT_FALSE(hostile.Read(target, options));
        EXPECT_NE(nullptr, std::strstr(hostile.GetLastErrorString(), "File is corrupted"));
        EXPECT_EQ(0, target->GetRootNode()->GetChildCount());
        options->Destroy();
        target->Destroy();
    }
}

// ---- MOV ----------------------------------------------------------------------------------

TEST_F(ChannelFormatsTest, MovRoundTripKeepsChannelsKeyedAtIrregularTimes)
{
    BuildBodies(4, 200, true, false);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    VQmtWriterTidevaneMov writer(*manager);
    ASSERT_TRUE(WriteScene(writer, Path("bodies.mov"), 300, kRate)) << writer.GetLastErrorString();
    EXPECT_EQ(before, qmttest::DescribeScene(*scene));
    // Times read back as the same doubles: 1/30 is written whole.
    const std::string text = Load(Path("bodies.mov"));
    const size_t second = text.find('\n') + 1;
    EXPECT_EQ(1.0 / 30.0, std::strtod(text.c_str() + second, nullptr)) << text.substr(second, 30);

    VQmtReaderTidevaneMov reader(*manager);
    std::string error;
    ASSERT_TRUE(ReadWith(reader, Path("bodies.mov"), error)) << error;
    EXPECT_STREQ("MOV:reference", ReferenceNode()->GetName());
    EXPECT_STREQ("Marker3", ReferenceNode()->GetChild(3)->GetName());
    ExpectSameMotion(4, 300, 5e-5);
}

TEST_F(ChannelFormatsTest, MovRatesAndRowsAsTheTableSaysThem)
{
    struct Case
    {
        const char* text;
        double rate;
        double start;
        int frames;
    };
    const Case cases[] = {
        {"0 1\n0.5 1\n0.75 1\n", 3.0, 0.0, 3},
        {"0.1 1\n0.1 2\n0.2 3\n", 10.0, 0.1, 2},
        {"0 1\n0.04 1\n0.08 1\n", 25.0, 0.0, 3},
        // Equal times past the first are one frame, not a division by zero.
        {"0 1\n0.5 1\n0.5 2\n1 1\n", 2.0, 0.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VQmtReaderTidevaneMov reader(*manager);
        const std::string path = Put("rate.mov", c.text);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        ASSERT_NE(nullptr, options);
        EXPECT_NEAR(c.rate, VMotionOptions::GetDouble(*options, "FRAME RATE"), 1e-9);
        EXPECT_NEAR(c.start, VMotionOptions::GetTime(*options, "START").GetSecondDouble(), 1e-9);
        EXPECT_EQ(c.frames, VMotionOptions::GetInt(*options, "FRAME COUNT"));
        options->Destroy();
    }

    // A row of the time of the row before replaces it, with a warning.
    VQmtReaderTidevaneMov reader(*manager);
    std::string error;
    auto translationOnly = [](VQmtStreamOptions& o) {
        VMotionOptions::SetBool(o, "ROTATION", false);
        VMotionOptions::SetBool(o, "SCALING", false);
    };
    ASSERT_TRUE(ReadWith(reader, Put("rows.mov", "0 1 2 3\n0.5 4 5 6\n0.5 7 8 9\n1 7 7 7\n"), error, translationOnly))
        << error;
    EXPECT_NE(nullptr, std::strstr(reader.GetWarnings().Buffer(), "1 rows")) << reader.GetWarnings().Buffer();
    ASSERT_EQ(1, ReferenceNode()->GetChildCount());
    VQmtNode* marker = ReferenceNode()->GetChild(0);
    EXPECT_STREQ("Marker0", marker->GetName());
    VFCurve* y = marker->LclTranslation.GetVFCurve("Y", "rows");
    ASSERT_NE(nullptr, y);
    ASSERT_EQ(3, y->KeyGetCount());
    const float expected[3] = {2, 8, 7};
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(expected[f], y->KeyGetValue(f)) << f;
    EXPECT_EQ(nullptr, marker->LclRotation.GetVFCurve("X", "rows"));
    // A field that is no number is no 0: the file is refused with it.
    VQmtReaderTidevaneMov words(*manager);
    EXPECT_FALSE(ReadWith(words, Put("word.mov", "0 1 2 3\n1.5 1 x 9\n"), error));
    EXPECT_NE(std::string::npos, error.find("\"x\" is not a number (line 2)")) << error;
}

TEST_F(ChannelFormatsTest, MovRowsOtherThanTheFirstRowsLengthAreRefusedWithTheirLine)
{
    // A row is as long as the first: a shorter one is cut (a file cut in the
    // middle of a line), and no value of it becomes 0 or NaN.
    struct Case
    {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"0 0 0 6 1 2 3 1 1 1\n1 0 0 6 4\n",
         "a row holds 5 numbers where the first row holds 10: the row is cut short (line 2)"},
        {"0 1 2 3\n0.5 4 5 6\n\n1 7\n",
         "a row holds 2 numbers where the first row holds 4: the row is cut short (line 4)"},
        {"0 1 2 3\n0.5 1 x 9\n", "\"x\" is not a number (line 2)"},
        {"0 1 2 3\n0.5 1 2 3 4\n", "a row holds more numbers than the 4 of the first row (line 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = Put("cut.mov", c.text);
        VQmtReaderTidevaneMov reader(*manager);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        EXPECT_EQ(nullptr, reader.GetReadOptions(true));
        EXPECT_EQ(std::string("File is corrupted: ") + c.reason, reader.GetLastErrorString());
        // Read with options of the caller's fails the same way, the scene
        // untouched.
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(manager, "");
        VMotionOptions::SetInt(*options, "FRAME COUNT", 5);
        VMotionOptions::SetBool(*options, "TRANSLATION", true);
        EXPECT_FALSE(reader.Read(target, options));
        EXPECT_EQ(std::string("File is corrupted: ") + c.reason, reader.GetLastErrorString());
        EXPECT_EQ(0, target->GetRootNode()->GetChildCount());
        options->Destroy();
        target->Destroy();
    }

    // A file that the writer wrote, cut in the middle of its last row.
    VQmtWriterTidevaneMov writer(*manager);
    BuildBodies(2, 20, true, false);
    ASSERT_TRUE(WriteScene(writer, Path("whole.mov"), 4, kRate)) << writer.GetLastErrorString();
    const std::string whole = Load(Path("whole.mov"));
    const size_t last = whole.rfind('\n', whole.size() - 2);
    ASSERT_NE(std::string::npos, last);
    VQmtReaderTidevaneMov reader(*manager);
    std::string error;
    EXPECT_FALSE(ReadWith(reader, Put("half.mov", whole.substr(0, last + (whole.size() - last) / 2)), error));
    EXPECT_NE(std::string::npos, error.find("the row is cut short (line 4)")) << error;
}

// A file cut inside the last field of its last row looks whole but for
// the line end it lacks: it reads, and says so (a MOV cut inside its first
// row has no other row to be measured against).
TEST_F(ChannelFormatsTest, ALastRowWithoutItsLineEndIsSaid)
{
    struct Case
    {
        const char* file;
        std::string text;
        std::function<VQmtReader*()> reader;
        int line;
    };
    VQmtSdkManager& m = *manager;
    const Case cases[] = {
        {"one.mov", "0 1 2 3.1", [&] { return new VQmtReaderTidevaneMov(m); }, 1},
        {"two.mov", "0 1 2 3\n0.5 4 5 6", [&] { return new VQmtReaderTidevaneMov(m); }, 2},
        {"cut.brd", "1 2 P1 2 3 Q0 0 0 1 0 0\n1 2 P1 2 3 Q0 0 0 1 1 0", [&] { return new VQmtReaderAscension(m); }, 2},
        {"cut.vpm", "Segment: A\nFrames: 2\nFrame Time: 0.04\nXTRAN\nINCHES\n1 2 3 4 5 6 7 8 9\n1 2 3 4 5 6 7 8 9",
         [&] { return new VQmtReaderPuppeteer(m); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        std::unique_ptr<VQmtReader> reader(c.reader());
        ASSERT_TRUE(ReadWith(*reader, Put(c.file, c.text), error)) << error;
        VString warnings;
        reader->GetMessage(warnings);
        EXPECT_EQ("The last row (line " + std::to_string(c.line) +
                      ") ends without a line end, as a row cut inside its last field does: it was read as it "
                      "stands.\n",
                  std::string(warnings.Buffer()));
        // With its line end the same rows read without a word.
        reader->ClearMessage();
        ASSERT_TRUE(ReadWith(*reader, Put(c.file, c.text + "\n"), error)) << error;
        reader->GetMessage(warnings);
        EXPECT_EQ("", std::string(warnings.Buffer()));
    }
}

TEST_F(ChannelFormatsTest, MovChannelSwitchesAndEmptyScenes)
{
    // All channels on: W = 9 columns a node, so four columns make none.
    VQmtReaderTidevaneMov reader(*manager);
    std::string error;
    ASSERT_TRUE(ReadWith(reader, Put("none.mov", "0 1 2 3\n0.5 4 5 6\n"), error)) << error;
    EXPECT_EQ(0, ReferenceNode()->GetChildCount());
    EXPECT_FALSE(ReadWith(reader, Put("none.mov", "0 1 2 3\n"), error, [](VQmtStreamOptions& o) {
        for (const char* name : {"TRANSLATION", "ROTATION", "SCALING"})
            VMotionOptions::SetBool(o, name, false);
    }));
    EXPECT_EQ("No animation to import.", error);

    // No selected node and no marker: nothing to write, and no file; every
    // channel off: nothing written either.
    VQmtWriterTidevaneMov writer(*manager);
    EXPECT_FALSE(WriteScene(writer, Path("empty.mov"), 2, kRate));
    EXPECT_NE(std::string(writer.GetLastErrorString()).find("the scene holds no markers"), std::string::npos)
        << writer.GetLastErrorString();
    EXPECT_FALSE(Exists(Path("empty.mov")));
    EXPECT_FALSE(WriteScene(writer, Path("off.mov"), 2, kRate, [](VQmtStreamOptions& o) {
        for (const char* name : {"TRANSLATION", "ROTATION", "SCALING"})
            VMotionOptions::SetBool(o, name, false);
    }));
    EXPECT_STREQ("No animation to export.", writer.GetLastErrorString());
    EXPECT_FALSE(Exists(Path("off.mov")));
}

// ---- All three ----------------------------------------------------------------------------

TEST_F(ChannelFormatsTest, HostileFilesEndWithAClearError)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"lower.brd", "1 1 p 1 2 3 Q 0 0 0 1 0 0\n"},
        {"noq.brd", "1 1 P 1 2 3 0 0 0 1 0 0\n"},
        {"short.brd", "1 1 P 1 2 3 Q 0 0 0 1 0\n"},
        {"span.brd", "-2000000000 1 P 1 2 3 Q 0 0 0 1 0 0\n2000000000 1 P 1 2 3 Q 0 0 0 1 1 0\n"},
        {"time.brd", "1 1 P 1 2 3 Q 0 0 0 1 1e300 0\n"},
        {"nan.brd", "1 1 P 1 2 3 Q 0 0 0 1 nan 0\n"},
        {"word.mov", "time x y z\n0 1 2 3\n"},
        {"empty.mov", "\n \n"},
        {"header.vpm", "Frames: 3\n"},
        {"name.vpm", "Segment:\nFrames: 3\nFrame Time: 0.1\n"},
        {"negative.vpm", "Segment: A\nFrames: -1\nFrame Time: 0.1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Put(c.name, c.text);
        const std::string extension = std::string(c.name).substr(std::string(c.name).size() - 3);
        VQmtReaderAscension brd(*manager);
        VQmtReaderPuppeteer vpm(*manager);
        VQmtReaderTidevaneMov mov(*manager);
        VQmtReader& reader = extension == "brd" ? static_cast<VQmtReader&>(brd)
                             : extension == "vpm" ? static_cast<VQmtReader&>(vpm)
                                                  : static_cast<VQmtReader&>(mov);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        EXPECT_EQ(nullptr, reader.GetReadOptions(true));
        EXPECT_EQ(0, reader.GetLastErrorID());
        EXPECT_NE(nullptr, std::strstr(reader.GetLastErrorString(), "File is corrupted")) << reader.GetLastErrorString();
        // Read with options of its own fails the same way, the scene untouched.
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(manager, "");
        VMotionOptions::SetInt(*options, "FRAME COUNT", 5);
        VMotionOptions::SetBool(*options, "TRANSLATION", true);
        EXPECT_FALSE(reader.Read(target, options));
        EXPECT_EQ(0, target->GetRootNode()->GetChildCount());
        options->Destroy();
        target->Destroy();
    }

    // A first time beyond reach gives no options; read with options of the
    // caller's, the times are not used.
    VQmtReaderTidevaneMov mov(*manager);
    ASSERT_TRUE(mov.FileOpen(Put("far.mov", "1e300 1 2 3\n").c_str()));
    EXPECT_EQ(nullptr, mov.GetReadOptions(true));
    EXPECT_NE(nullptr, std::strstr(mov.GetLastErrorString(), "File is corrupted"));

    // The options are outside input too: a frame count far beyond the file.
    const std::string path = Put("one.brd", "0 0 P 1 2 3 Q 0 0 0 1 0 0\n");
    VQmtReaderAscension reader(*manager);
    std::string error;
    EXPECT_FALSE(ReadWith(reader, path, error,
                          [](VQmtStreamOptions& o) { VMotionOptions::SetInt(o, "FRAME COUNT", 2000000000); }));
    EXPECT_NE(std::string::npos, error.find("File is corrupted")) << error;
}

TEST_F(ChannelFormatsTest, WritersReportFailedWritesAndKeepTheTarget)
{
    BuildBodies(3, 100, true, true);
    VQmtWriterAscension brd(*manager);
    VQmtWriterPuppeteer vpm(*manager);
    VQmtWriterTidevaneMov mov(*manager);
    VQmtWriter* writers[3] = {&brd, &vpm, &mov};
    for (VQmtWriter* writer : writers) {
        const std::string path = Put("target.out", "old content");
        {
            FileSizeLimit limit(4096);
            EXPECT_FALSE(WriteScene(*writer, path, 300, kRate));
        }
        EXPECT_NE(nullptr, std::strstr(writer->GetLastErrorString(), "File not created")) << writer->GetLastErrorString();
        EXPECT_EQ("old content", Load(path));
        EXPECT_FALSE(writer->FileCreate(Path("no/such/folder/x").c_str()));
        // The file and the system's reason.
        EXPECT_EQ("Cannot open file \"" + Path("no/such/folder/x") + "\" for writing: could not create \"" +
                      Path("no/such/folder/x") + "\": No such file or directory",
                  std::string(writer->GetLastErrorString()));
        EXPECT_FALSE(writer->IsFileOpen());
    }
}

TEST_F(ChannelFormatsTest, FromGlobalPositionWritesRelativeToTheFoundRoot)
{
    // Root -> Parent (moved, turned, not selected) -> Child -> Grandchild,
    // the last two selected: written from Child, whose own transform counts
    // as identity.
    VQmtNode* parent = VQmtNode::Create(scene, "Parent");
    VQmtNode* child = VQmtNode::Create(scene, "Child");
    VQmtNode* grandchild = VQmtNode::Create(scene, "Grandchild");
    scene->GetRootNode()->AddChild(parent);
    parent->AddChild(child);
    child->AddChild(grandchild);
    parent->LclTranslation.Set(qmtVectorTemplate3<double>(10.0, 0.0, 0.0));
    parent->LclRotation.Set(qmtVectorTemplate3<double>(0.0, 0.0, 90.0));
    child->LclTranslation.Set(qmtVectorTemplate3<double>(1.0, 2.0, 3.0));
    grandchild->LclTranslation.Set(qmtVectorTemplate3<double>(0.0, 5.0, 0.0));
    child->SetSelected(true);
    grandchild->SetSelected(true);
    const auto translationOnly = [](VQmtStreamOptions& o) {
        VMotionOptions::SetBool(o, "ROTATION", false);
        VMotionOptions::SetBool(o, "SCALING", false);
    };
    VQmtWriterTidevaneMov writer(*manager);
    ASSERT_TRUE(WriteScene(writer, Path("relative.mov"), 1, kRate, [](VQmtStreamOptions& o) {
        VMotionOptions::SetBool(o, "ROTATION", false);
        VMotionOptions::SetBool(o, "SCALING", false);
        VMotionOptions::SetBool(o, "FROM GLOBAL POSITION", true);
    }));
    EXPECT_EQ("0\t0\t0\t0\t0\t5\t0\t\n", Load(Path("relative.mov")));
    // Without it, the global positions: the parent turns Child's offset.
    ASSERT_TRUE(WriteScene(writer, Path("global.mov"), 1, kRate, translationOnly));
    double values[7] = {};
    ASSERT_EQ(7, std::sscanf(Load(Path("global.mov")).c_str(), "%lf %lf %lf %lf %lf %lf %lf", &values[0],
                             &values[1], &values[2], &values[3], &values[4], &values[5], &values[6]));
    const double expected[7] = {0, 8, 1, 3, 3, 1, 3};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(expected[i], values[i], 1e-5) << i;

    // The marker writers sample the same way.
    VQmtWriterMotionAnalysisTrc trc(*manager);
    ASSERT_TRUE(WriteScene(trc, Path("relative.trc"), 1, kRate, [](VQmtStreamOptions& o) {
        VMotionOptions::SetBool(o, "FROM GLOBAL POSITION", true);
    }));
    VQmtReaderMotionAnalysisTrc reader(*manager);
    std::string error;
    ASSERT_TRUE(ReadWith(reader, Path("relative.trc"), error)) << error;
    ASSERT_EQ(2, ReferenceNode()->GetChildCount());
    const Key key = KeyAt(ReferenceNode()->GetChild(1), "relative", 0);
    EXPECT_NEAR(0.0, key.x, 1e-4);
    EXPECT_NEAR(5.0, key.y, 1e-4);
    EXPECT_NEAR(0.0, key.z, 1e-4);
}

TEST_F(ChannelFormatsTest, WrittenFilesAreTheSameForTheSameScene)
{
    BuildBodies(3, 100, true, true);
    VQmtWriterAscension brd(*manager);
    VQmtWriterPuppeteer vpm(*manager);
    VQmtWriterTidevaneMov mov(*manager);
    VQmtWriter* writers[3] = {&brd, &vpm, &mov};
    for (VQmtWriter* writer : writers) {
        ASSERT_TRUE(WriteScene(*writer, Path("a"), 50, kRate));
        ASSERT_TRUE(WriteScene(*writer, Path("b"), 50, kRate));
        EXPECT_FALSE(Load(Path("a")).empty());
        EXPECT_EQ(Load(Path("a")), Load(Path("b")));
    }
}

// The fuzz target's seeds are valid files of their formats.
TEST_F(ChannelFormatsTest, FuzzSeedsReadAsFiles)
{
    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/../seeds/channel/";
    VQmtReaderAscension brd(*manager);
    VQmtReaderPuppeteer vpm(*manager);
    VQmtReaderTidevaneMov mov(*manager);
    struct Case
    {
        VQmtReader* reader;
        const char* name;
        int nodes;
    };
    const Case cases[] = {{&brd, "rigid.brd", 2}, {&vpm, "rigid.vpm", 2}, {&mov, "rigid.mov", 1}};
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(ReadWith(*c.reader, seeds + c.name, error)) << c.name << " " << error;
        EXPECT_EQ(c.nodes, ReferenceNode()->GetChildCount()) << c.name;
    }
    // The MOV seed repeats a time: its later row wins, with a warning.
    EXPECT_NE(nullptr, std::strstr(mov.GetWarnings().Buffer(), "1 rows")) << mov.GetWarnings().Buffer();
}

} // namespace
