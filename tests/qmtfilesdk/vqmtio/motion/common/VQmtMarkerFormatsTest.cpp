/*
 * These tests write a generated marker scene to motion files, read the files back and compare the
 * result, and they also feed hand-written TRC and AOA text to the readers. BuildScene fills the
 * fixture's scene, WriteScene runs a writer on it, and ReadFile leaves its result in readScene,
 * which ReferenceNode and KeyAt then look into. Because readScene is shared, loops that read
 * repeatedly destroy it and clear the pointer before the next read. The take read back carries the
 * file's base name, so "walk.trc" is looked up as "walk". Where a reader or writer refuses, the
 * tests check the error and that nothing was left behind in the scene or the target file.
 */
#include "MarkerSceneFixture.h"

#include "SceneComparison.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "vqmtio/motion/trc/VQmtFileMotionAnalysisTrc.h"
#include "vqmtio/motion/aoa/VQmtReaderAdaptiveOptics.h"
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"
#include "vqmtio/motion/aoa/VQmtWriterAdaptiveOptics.h"
#include "vqmtio/motion/brd/VQmtReaderAscension.h"
#include "vqmtio/motion/c3d/VQmtReaderVicon.h"
#include "vqmtio/motion/brd/VQmtWriterAscension.h"
#include "vqmtio/motion/trc/VQmtWriterMotionAnalysisTrc.h"
#include "vqmtio/motion/vpm/VQmtReaderPuppeteer.h"
#include "vqmtio/motion/vpm/VQmtWriterPuppeteer.h"
#include "vqmtio/motion/mov/VQmtReaderTidevaneMov.h"
#include "vqmtio/motion/mov/VQmtWriterTidevaneMov.h"
#include "vqmtio/motion/c3d/VQmtWriterVicon.h"

#include <functional>
#include <memory>

#include <string>

namespace {

// Adds nothing to the fixture: the scenes, the manager and the helpers come from
// MarkerSceneFixture, and this name groups the tests under one suite.
class MarkerFormatsTest : public MarkerSceneFixture
{
};

// Three frames of two declared markers, with one irregularity per row: row 1 leaves the second
// marker empty, row 2 carries a third triple beyond the declared two, and row 3 leaves the first
// marker empty. Several tests edit a copy by searching for exact pieces such as "\tMM\t",
// "Unnamed3" or the tail of row 1, so changing a tab or a blank here makes those searches miss.
const char* const kSmallTrc = "PathFileType\t4\t(X/Y/Z)\twalk.trc\n"
                              "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\t"
                              "OrigNumFrames\n"
                              "120.00\t120.00\t3\t2\tMM\t120.00\t241\t3\n"
                              "Frame#\tTime\tLeft Knee\t\t\tUnnamed3\t\t\t\n"
                              "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\t\n"
                              "\n"
                              "1\t0.000\t10.0\t20.0\t30.0\t\t\t\t \n"
                              "2\t0.008\t11.0\t21.0\t31.0\t0\t0\t0\t5\t6\t7 \n"
                              "3\t0.016\t\t\t\t1.0\t2.0\t3.0 \n";

TEST_F(MarkerFormatsTest, TrcRoundTripKeepsNamesPositionsAndGaps)
{
    BuildScene(40, 500, 120.0);
    // The description is taken before the write, because comparing it afterwards is what shows
    // that sampling 500 frames left no trace in the scene.
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    VQmtWriterMotionAnalysisTrc writer(*manager);
    ASSERT_TRUE(WriteScene(writer, Path("walk.trc"), 500, 120.0)) << writer.GetLastErrorString();
    // Writing sampled the scene and left it as it was.
    EXPECT_EQ(before, qmttest::DescribeScene(*scene));
    VQmtReaderMotionAnalysisTrc reader(*manager);
    ASSERT_TRUE(ReadFile(reader, Path("walk.trc"))) << reader.GetLastErrorString();
    EXPECT_STREQ("TRC:optical", ReferenceNode()->GetName());
    // The tolerance is in centimetres. TRC holds millimetres with five decimals, so the digits of
    // the file stay well below 1e-4 and the gaps come back from empty fields.
    ExpectRoundTrip("walk", 40, 500, 1e-4);
}

TEST_F(MarkerFormatsTest, AoaAndMcdRoundTripKeepPositionsAndGaps)
{
    BuildScene(40, 500, 60.0);
    for (bool mcd : {false, true}) {
        const std::string path = Path(mcd ? "walk.mcd" : "walk.aoa");
        // The same flag goes to the writer and the reader and picks the MCD or the AOA flavour of
        // one implementation, so the two must agree within a pass.
        VQmtWriterAdaptiveOptics writer(*manager, mcd);
        ASSERT_TRUE(WriteScene(writer, path, 500, 60.0)) << writer.GetLastErrorString();
        VQmtReaderAdaptiveOptics reader(*manager, mcd);
        // The second pass would otherwise lose the pointer to the first pass's scene; clearing it
        // also keeps a failed read from being checked against the old result.
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
        ASSERT_TRUE(ReadFile(reader, path)) << reader.GetLastErrorString();
        EXPECT_STREQ(mcd ? "MCD:optical" : "AOA:optical", ReferenceNode()->GetName());
        // Neither flavour stores marker names, so the first marker comes back under a numbered
        // name instead of the one it had in the scene.
        EXPECT_STREQ("Marker1", ReferenceNode()->GetChild(0)->GetName());
        // Gaps are written as 0 0 0, which reads back as a gap; %g keeps six
        // significant digits.
        ExpectRoundTrip("walk", 40, 500, 1e-2, false, true);
    }
}

// A marker seen exactly at the origin stays a sample through AOA and MCD,
// whose gaps are 0 0 0: it is written as -0 -0 -0. M0 is at the origin at
// frames 2 and 3, M3 hidden at frames 21 to 25.
TEST_F(MarkerFormatsTest, AoaAndMcdKeepAMarkerAtTheOriginApartFromAGap)
{
    BuildScene(4, 30, 30.0);
    // M0 is the first child of the root, and its keys are edited by index below; this relies on
    // BuildScene having set one key per frame from frame 0.
    VQmtNode* m0 = scene->GetRootNode()->GetChild(0);
    for (const char* axis : {"X", "Y", "Z"}) {
        VFCurve* curve = m0->LclTranslation.GetVFCurve(axis, "Take 001");
        ASSERT_NE(nullptr, curve);
        // Y gets a negative zero and X and Z a positive one, so the writer has to treat both signs
        // as the origin and write the same "-0" for each.
        for (int f : {2, 3})
            curve->KeySetValue(f, axis[0] == 'Y' ? -0.0f : 0.0f);
    }
    for (bool mcd : {false, true}) {
        SCOPED_TRACE(mcd ? "MCD" : "AOA");
        const std::string path = Path(mcd ? "origin.mcd" : "origin.aoa");
        VQmtWriterAdaptiveOptics writer(*manager, mcd);
        ASSERT_TRUE(WriteScene(writer, path, 30, 30.0)) << writer.GetLastErrorString();
        // Said once: a reader that takes any zero for the gap reads the
        // origin's samples as gaps (after the names the file cannot hold).
        ASSERT_EQ(writer.GetWarnings().size(), 2u);
        // Warning 0 is about the names; warning 1 is the one for the origin. Its count of 2 stands
        // for frames 2 and 3 counted from 0, and the first of them is named as frame 3 because the
        // message counts from 1.
        const std::string warning = writer.GetWarnings()[1];
        EXPECT_EQ(warning.rfind("2 samples of markers seen at the origin (the first of marker ", 0), 0u) << warning;
        EXPECT_NE(warning.find("M0\" at frame 3, from 1) written as -0 -0 -0, apart from a gap's 0 0 0"), std::string::npos)
            << warning;
        EXPECT_NE(warning.find(std::string("the gap of ") + (mcd ? "MCD" : "AOA") + " files reads them as gaps."),
                  std::string::npos)
            << warning;
        const std::string text = Load(path);
        // Frame 3 (from 1) begins after the header and two frames of four.
        size_t at = 0;
        // Each turn moves to the start of the next line. Nine lines are skipped, one header and
        // two frames of four markers, so the position ends on the tenth line, which is M0 in the
        // third frame. The nine characters compared include the line end, so a longer number could
        // not pass.
        for (int line = 0; line < 1 + 2 * 4; ++line)
            at = text.find('\n', at) + 1;
        EXPECT_EQ("-0 -0 -0\n", text.substr(at, 9));
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
        VQmtReaderAdaptiveOptics reader(*manager, mcd);
        ASSERT_TRUE(ReadFile(reader, path)) << reader.GetLastErrorString();
        // Frames 1 and 4 are ordinary neighbours of the two origin samples. The four must read as
        // seen, and the neighbours must keep their own positions, which shows that the zeros were
        // neither taken for a gap nor spread to other frames.
        for (int f : {1, 2, 3, 4}) {
            const Key key = KeyAt(ReferenceNode()->GetChild(0), "origin", f);
            const bool origin = f == 2 || f == 3;
            EXPECT_EQ(0.0, key.occluded) << f;
            EXPECT_NEAR(origin ? 0.0 : Position(0, f)[0], key.x, 1e-3) << f;
            EXPECT_NEAR(origin ? 0.0 : Position(0, f)[1], key.y, 1e-3) << f;
        }
        // The range starts before M3's gap and ends after it, so both edges are checked: real gaps
        // must still read as occluded in a file that also holds origin samples.
        for (int f = 19; f < 27; ++f)
            EXPECT_EQ(Occluded(3, f) ? 1.0 : 0.0, KeyAt(ReferenceNode()->GetChild(3), "origin", f).occluded) << f;
    }
}

// A scene marker without a name is written under the name the host gives
// one, said, by every writer of a format that holds names; it reads back
// so.
TEST_F(MarkerFormatsTest, AMarkerWithoutANameIsWrittenNamedAsTheHostNamesOne)
{
    BuildScene(3, 4, 30.0);
    scene->GetRootNode()->GetChild(0)->SetName("");
    // The third marker already holds the first name the numbering would give, so the unnamed one
    // has to become "locator2". Without this line the test would not show that a generated name
    // avoids those in use.
    scene->GetRootNode()->GetChild(2)->SetName("locator1");
    VQmtSdkManager& m = *manager;
    struct Case
    {
        const char* file;
        // The writers and readers have different types and each case needs a fresh pair, so the
        // table holds functions that make them. They return owning raw pointers, which the loop
        // puts into unique_ptr at once.
        std::function<VQmtWriter*()> writer;
        std::function<VQmtReader*()> reader;
    } cases[] = {
        {"unnamed.trc", [&] { return new VQmtWriterMotionAnalysisTrc(m); },
         [&] { return new VQmtReaderMotionAnalysisTrc(m); }},
        {"unnamed.c3d", [&] { return new VQmtWriterVicon(m); }, [&] { return new VQmtReaderVicon(m); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<VQmtWriter> writer(c.writer());
        ASSERT_TRUE(WriteScene(*writer, Path(c.file), 4, 30.0)) << writer->GetLastErrorString();
        // The whole list is compared, so a second warning would fail the test as much as a missing
        // one. Child 0 of the root is "marker 1" here because the message counts from 1.
        EXPECT_EQ(writer->GetWarnings(), (std::vector<std::string>{"1 marker has no name in the scene and was named "
                                                                   "by kind and number: marker 1 (from 1) is "
                                                                   "\"locator2\"."}));
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
        std::unique_ptr<VQmtReader> reader(c.reader());
        ASSERT_TRUE(ReadFile(*reader, Path(c.file))) << reader->GetLastErrorString();
        ASSERT_EQ(3, ReferenceNode()->GetChildCount());
        EXPECT_STREQ("locator2", ReferenceNode()->GetChild(0)->GetName());
        // The named markers keep their names and their order; the renaming touches the one that
        // had none.
        EXPECT_STREQ("M1", ReferenceNode()->GetChild(1)->GetName());
        EXPECT_STREQ("locator1", ReferenceNode()->GetChild(2)->GetName());
    }
}

// A marker's gap is kept by every format that can hold one (TRC and C3D
// leave the sample empty, AOA and MCD write it as 0 0 0, BRD leaves the
// record out) and reads back as a gap, without a warning of gaps (AOA and
// MCD say the names they hold not); a format without
// gaps (VPM, MOV) writes the positions and says once how many gaps it wrote
// so and where the first is. Marker M3 is hidden at frames 21 to 25.
TEST_F(MarkerFormatsTest, GapsAreKeptWhereTheFormatHoldsThemAndCountedWhereNot)
{
    BuildScene(8, 60, 30.0);
    struct Case
    {
        const char* mFile;
        std::function<VQmtWriter*()> mWriter;
        std::function<VQmtReader*()> mReader; // null: not read back
        // An empty text means that no warning is expected, which is a claim in itself and not a
        // check left out.
        std::string mWarning;
    };
    VQmtSdkManager& m = *manager;
    const Case cases[] = {
        {"gaps.trc", [&] { return new VQmtWriterMotionAnalysisTrc(m); },
         [&] { return new VQmtReaderMotionAnalysisTrc(m); }, ""},
        {"gaps.c3d", [&] { return new VQmtWriterVicon(m); }, [&] { return new VQmtReaderVicon(m); }, ""},
        {"gaps.aoa", [&] { return new VQmtWriterAdaptiveOptics(m, false); },
         [&] { return new VQmtReaderAdaptiveOptics(m, false); },
         "8 marker names are not kept: AOA files hold no names, and a read names the markers Marker1, Marker2, "
         "...: \"M0\" reads back as \"Marker1\"."},
        {"gaps.mcd", [&] { return new VQmtWriterAdaptiveOptics(m, true); },
         [&] { return new VQmtReaderAdaptiveOptics(m, true); },
         "8 marker names are not kept: MCD files hold no names, and a read names the markers Marker1, Marker2, "
         "...: \"M0\" reads back as \"Marker1\"."},
        {"gaps.brd", [&] { return new VQmtWriterAscension(m); }, [&] { return new VQmtReaderAscension(m); }, ""},
        {"gaps.vpm", [&] { return new VQmtWriterPuppeteer(m); }, nullptr,
         "5 marker gaps cannot be kept: a VPM file has no gaps, so they are written as positions (the first \"M3\" "
         "at frame 21)."},
        {"gaps.mov", [&] { return new VQmtWriterTidevaneMov(m); }, nullptr,
         "5 marker gaps cannot be kept: a MOV file has no gaps, so they are written as positions (the first \"M3\" "
         "at frame 21)."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mFile);
        std::unique_ptr<VQmtWriter> writer(test.mWriter());
        ASSERT_TRUE(WriteScene(*writer, Path(test.mFile), 60, 30.0)) << writer->GetLastErrorString();
        // An empty text becomes an empty list, not a list holding one empty string; the latter
        // would never equal the warnings of a writer that said nothing.
        const std::vector<std::string> expected =
            test.mWarning.empty() ? std::vector<std::string>() : std::vector<std::string>{test.mWarning};
        EXPECT_EQ(writer->GetWarnings(), expected);
        // VPM and MOV hold positions in place of the gaps, so there is no occlusion to look for
        // after a read and the case ends with its warning.
        if (!test.mReader)
            continue;
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
        std::unique_ptr<VQmtReader> reader(test.mReader());
        ASSERT_TRUE(ReadFile(*reader, Path(test.mFile))) << reader->GetLastErrorString();
        VQmtNode* reference = ReferenceNode();
        ASSERT_NE(reference, nullptr);
        ASSERT_EQ(reference->GetChildCount(), 8);
        // The occlusion at each frame's time, from the first frame's (readers
        // may key it sparsely).
        auto occluded = [&](int marker, int f) {
            VQmtNode* node = reference->GetChild(marker);
            VFCurve* x = node->LclTranslation.GetVFCurve("X", "gaps");
            VFCurve* o = node->GetMarker()->GetOcclusion()->GetVFCurve(nullptr, "gaps");
            // Frame times are counted from the first X key, so the check does not depend on where
            // a reader starts the take. If a curve is missing or has no key the result is -1,
            // which matches neither 0 nor 1, so the expectation fails with a value instead of the
            // test dereferencing null.
            return x != nullptr && o != nullptr && x->KeyGetCount() > 0
                       ? o->Evaluate(x->KeyGetTime(0) + FrameTime(f, 30.0))
                       : -1.0f;
        };
        // The frames run from before the gap to after it, so a gap that is shifted by one frame or
        // ends late is caught as well as one that is missing.
        for (int f = 18; f < 27; ++f)
            EXPECT_EQ(occluded(3, f), Occluded(3, f) ? 1.0f : 0.0f) << f;
        // Marker 2 is seen while its neighbour M3 is hidden, so the gap must stay with its own
        // marker.
        EXPECT_EQ(occluded(2, 22), 0.0f);
    }
}

// Every marker and channel writer's file reads back at the rate it was
// written at, frame for frame: as many frames, one period apart, each with
// its own positions, and the scene at that rate.
TEST_F(MarkerFormatsTest, EveryWrittenFileReadsBackAtItsRate)
{
    struct Format
    {
        const char* mExtension;
        std::function<VQmtWriter*()> mWriter;
        std::function<VQmtReader*()> mReader;
        double mTolerance; // centimetres: what the format's digits keep
    };
    VQmtSdkManager& m = *manager;
    // Seven formats at five rates make 35 round trips. The tolerance belongs to the format because
    // the files keep different numbers of digits: 1e-4 for TRC, 1e-3 for C3D and 1e-2 for the
    // rest.
    const Format formats[] = {
        {"trc", [&] { return new VQmtWriterMotionAnalysisTrc(m); }, [&] { return new VQmtReaderMotionAnalysisTrc(m); },
         1e-4},
        {"c3d", [&] { return new VQmtWriterVicon(m); }, [&] { return new VQmtReaderVicon(m); }, 1e-3},
        {"aoa", [&] { return new VQmtWriterAdaptiveOptics(m, false); },
         [&] { return new VQmtReaderAdaptiveOptics(m, false); }, 1e-2},
        {"mcd", [&] { return new VQmtWriterAdaptiveOptics(m, true); },
         [&] { return new VQmtReaderAdaptiveOptics(m, true); }, 1e-2},
        {"brd", [&] { return new VQmtWriterAscension(m); }, [&] { return new VQmtReaderAscension(m); }, 1e-2},
        {"vpm", [&] { return new VQmtWriterPuppeteer(m); }, [&] { return new VQmtReaderPuppeteer(m); }, 1e-2},
        {"mov", [&] { return new VQmtWriterTidevaneMov(m); }, [&] { return new VQmtReaderTidevaneMov(m); }, 1e-2},
    };
    const int kFrames = 5;
    for (double rate : {24.0, 30.0, 60.0, 100.0, 120.0}) {
        // BuildScene adds its markers to the scene it finds, so each rate starts from a new, empty
        // scene; otherwise the second rate would have six markers and the count of three below
        // would fail.
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        BuildScene(3, kFrames, rate);
        for (const Format& format : formats) {
            SCOPED_TRACE(std::string(format.mExtension) + " at " + std::to_string(rate));
            const std::string path = Path(std::string("rate.") + format.mExtension);
            std::unique_ptr<VQmtWriter> writer(format.mWriter());
            ASSERT_TRUE(WriteScene(*writer, path, kFrames, rate)) << writer->GetLastErrorString();
            if (readScene != nullptr)
                readScene->Destroy();
            readScene = nullptr;
            std::unique_ptr<VQmtReader> reader(format.mReader());
            ASSERT_TRUE(ReadFile(*reader, path)) << reader->GetLastErrorString();
            // Compared exactly, since the scene's time mode has to stand for the very rate written
            // and not for one close to it.
            EXPECT_EQ(rate, VTime::GetFrameRate(readScene->GetGlobalTimeSettings()->GetTimeMode()));
            const VQmtTakeInfo* info = readScene->GetTakeInfo(VString("rate"));
            ASSERT_NE(nullptr, info);
            EXPECT_EQ(FrameTime(0, rate), info->mLocalTimeSpan.GetStart());
            // The span ends at the time of the last sample, not one period later: five frames at
            // 24 a second stop at 4/24 seconds, not 5/24.
            EXPECT_EQ(FrameTime(kFrames - 1, rate), info->mLocalTimeSpan.GetStop());
            VQmtNode* reference = ReferenceNode();
            ASSERT_NE(nullptr, reference);
            ASSERT_EQ(3, reference->GetChildCount());
            for (int marker = 0; marker < 3; ++marker) {
                VQmtNode* node = reference->GetChild(marker);
                const char* axes[3] = {"X", "Y", "Z"};
                for (int k = 0; k < 3; ++k) {
                    VFCurve* curve = node->LclTranslation.GetVFCurve(axes[k], "rate");
                    ASSERT_NE(nullptr, curve);
                    // The curve is evaluated at the time of each frame and not read by key index,
                    // so a take with the right values at the wrong spacing fails too.
                    for (int f = 0; f < kFrames; ++f)
                        EXPECT_NEAR(Position(marker, f)[k], curve->Evaluate(FrameTime(f, rate)), format.mTolerance)
                            << "marker " << marker << " axis " << axes[k] << " frame " << f;
                }
            }
        }
    }
}

TEST_F(MarkerFormatsTest, TrcFileIsReadAsTheHeaderSays)
{
    VQmtReaderMotionAnalysisTrc reader(*manager);
    ASSERT_TRUE(ReadFile(reader, Put("walk.trc", kSmallTrc))) << reader.GetLastErrorString();
    VQmtNode* reference = ReferenceNode();
    ASSERT_NE(nullptr, reference);
    // Two named markers and one unnamed one from the extra marker of frame 2.
    ASSERT_EQ(3, reference->GetChildCount());
    // A named column keeps its name, blanks included. "Unnamed3" counts as unnamed and is numbered
    // by its place among the markers, so the second marker becomes "*Unnamed_2" although the file
    // says 3.
    EXPECT_STREQ("Left Knee", reference->GetChild(0)->GetName());
    EXPECT_STREQ("*Unnamed_2", reference->GetChild(1)->GetName());
    EXPECT_STREQ("*Unnamed_3", reference->GetChild(2)->GetName());
    VQmtNode* knee = reference->GetChild(0);
    // Millimetres to centimetres; the take starts at 240 / 120 seconds.
    Key key = KeyAt(knee, "walk", 1);
    EXPECT_NEAR(1.1, key.x, 1e-6);
    EXPECT_EQ(0.0, key.occluded);
    VFCurve* x = knee->LclTranslation.GetVFCurve("X", "walk");
    // The header's OrigDataStartFrame is 241 counted from 1, so 240 frames lie before it, and at
    // 120 a second they take 2 seconds. The Time column, which starts at 0.000, does not set the
    // start.
    EXPECT_EQ(2.0, x->KeyGetTime(0).GetSecondDouble());
    // An occluded marker takes the last valid position.
    key = KeyAt(knee, "walk", 2);
    EXPECT_EQ(1.0, key.occluded);
    EXPECT_NEAR(1.1, key.x, 1e-6);
    // Zero is a seen position in TRC.
    key = KeyAt(reference->GetChild(1), "walk", 1);
    EXPECT_EQ(0.0, key.occluded);
    EXPECT_EQ(0.0, key.x);
    // In the first row this marker's three fields are empty, which is a gap, while the three zeros
    // of the second row just above are a position. Emptiness decides in TRC, not the value.
    key = KeyAt(reference->GetChild(1), "walk", 0);
    EXPECT_EQ(1.0, key.occluded);
    // The first row has no third triple at all, and a marker that appears later counts as occluded
    // there. In the second row its X of 5 mm gives 0.5 cm.
    key = KeyAt(reference->GetChild(2), "walk", 0);
    EXPECT_EQ(1.0, key.occluded);
    key = KeyAt(reference->GetChild(2), "walk", 1);
    EXPECT_NEAR(0.5, key.x, 1e-6);
}

TEST_F(MarkerFormatsTest, TrcFrameLinesEndAtTheEndOfAMarker)
{
    // Frame 1's second marker, occluded, as the writer ends it, without the
    // last blank, and cut after one or two of its numbers.
    struct Case
    {
        const char* to;
        // The first two endings leave the marker's fields empty, with and without the closing
        // blank, and mean a gap. The other three hold one or two of its numbers, which cannot be
        // told from a line that was cut, so the read is refused and no position is guessed.
        const char* reason; // none: the file reads, the marker occluded
    } cases[] = {
        {"30.0\t\t\t\t \n", nullptr},
        {"30.0\t\t\t\n", nullptr},
        {"30.0\t5\t6\n", "frame 1 (from 1) ends inside marker 2: the line is cut short (line 7)"},
        {"30.0\t5\n", "frame 1 (from 1) ends inside marker 2: the line is cut short (line 7)"},
        {"30.0\t5\t\n", "frame 1 (from 1) ends inside marker 2: the line is cut short (line 7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = kSmallTrc;
        const char* from = "30.0\t\t\t\t \n";
        // Works on a fresh copy in each pass. The searched tail occurs once in the sample, at the
        // end of the first frame row, so rows 2 and 3 stay valid and the outcome depends on this
        // one line.
        text.replace(text.find(from), std::strlen(from), c.to);
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
        VQmtReaderMotionAnalysisTrc reader(*manager);
        const bool read = ReadFile(reader, Put("cut.trc", text));
        EXPECT_EQ(c.reason == nullptr, read) << reader.GetLastErrorString();
        if (c.reason != nullptr) {
            EXPECT_EQ(std::string("File is corrupted: ") + c.reason, reader.GetLastErrorString());
            EXPECT_EQ(0, readScene->GetRootNode()->GetChildCount());
        } else if (read) {
            EXPECT_EQ(1.0, KeyAt(ReferenceNode()->GetChild(1), "cut", 0).occluded);
        }
    }
}

TEST_F(MarkerFormatsTest, TrcHeadersThatAreRefused)
{
    struct Case
    {
        const char* from;
        const char* to;
        // A version other than 4, an unknown unit and a data rate of 0 are refused. Metres are
        // accepted, so the last case shows that the unit is looked up and not merely required to
        // be MM.
        bool reads;
    } cases[] = {
        {"PathFileType\t4", "PathFileType\t5", false},
        {"\tMM\t", "\tin\t", false},
        {"120.00\t120.00\t3", "0\t120.00\t3", false},
        {"\tMM\t", "\tm\t", true},
    };
    for (const Case& c : cases) {
        std::string text = kSmallTrc;
        text.replace(text.find(c.from), std::strlen(c.from), c.to);
        VQmtReaderMotionAnalysisTrc reader(*manager);
        ASSERT_TRUE(reader.FileOpen(Put("case.trc", text).c_str()));
        // The header is judged when the options are asked for, before a scene is involved: null
        // means refused, with the reason left in the reader. Options that are returned belong to
        // the caller and have to be destroyed.
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        EXPECT_EQ(c.reads, options != nullptr) << c.to;
        if (options != nullptr)
            options->Destroy();
        else
            EXPECT_EQ(VQmtReader::eFileCorrupted, reader.GetLastErrorID());
    }
}

TEST_F(MarkerFormatsTest, TrcWriterTextAndStartFrame)
{
    VQmtFileMotionAnalysisTrc file;
    const std::string path = Path("w.trc");
    ASSERT_TRUE(file.Open(path.c_str(), "w"));
    VTime start;
    start.SetSecondDouble(1.25);
    // The start of 1.25 seconds at 120 frames a second is frame 150, and the header counts from 1,
    // which gives the 151 expected below.
    file.PrintHeader(2, start, 1, 120.0, 1.0);
    std::vector<VString> names{VString("A"), VString("B")};
    file.PrintAnimationHeader(names);
    // The fourth component is the occlusion. The first sample is seen and written in millimetres,
    // so 1.5 cm becomes 15.00000; the second is occluded, so its coordinates of 1 are left out and
    // three empty fields and the closing blank stand in for them.
    const VQmtVector4 samples[2] = {VQmtVector4(1.5, -2.25, 10.0, 0.0), VQmtVector4(1.0, 1.0, 1.0, 1.0)};
    file.PrintAnimationFrame(samples, 2, start, 1);
    // The file is closed before it is loaded, so that buffered text has reached the disk, and the
    // result of closing is checked because a late write error can show up there.
    ASSERT_TRUE(file.Close());
    EXPECT_EQ("PathFileType\t4\t(X/Y/Z)\tVelstro\t\n"
              "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\t\n"
              "120.00\t120.00\t1\t2\tmm\t120.00\t151\t1\t\n"
              "Frame#\tTime\tA\t\t\tB\t\t\t\n"
              "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\t\n"
              "\n"
              "1\t1.250\t15.00000\t-22.50000\t100.00000\t\t\t \n",
              Load(path));
}

TEST_F(MarkerFormatsTest, AFailedReadLeavesTheSceneAsItWas)
{
    // No frame row at all: a take cut short keeps the rows it has, but
    // this file has none.
    std::string truncated = kSmallTrc;
    truncated.erase(truncated.find("1\t0.000"));
    std::string duplicate = kSmallTrc;
    // The 8 is the length of "Unnamed3". The name line then holds "Left Knee" twice, which is
    // refused unless renaming is asked for.
    duplicate.replace(duplicate.find("Unnamed3"), 8, "Left Knee");
    const std::string aoaShort = "frames = 2 markers = 2 Hz = 30\n1 2 3\n4 5 6\n7 8 9\n";
    const std::string aoaBadLine = "frames = 1 markers = 2 Hz = 30\n1 2 3\n4 5\n";
    struct Case
    {
        std::string name, text, reason;
    } cases[] = {{"a.trc", truncated, "the file ends before frame 1 (from 1)"},
                 {"b.trc", duplicate, "Duplicate names found in b.trc"},
                 {"c.aoa", aoaShort, "the file ends before marker 2 of frame 2 (from 1) (line 4)"},
                 {"d.aoa", aoaBadLine, "marker 2 of frame 1 (from 1) needs three numbers (line 3)"}};
    for (const Case& c : cases) {
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
        VQmtReaderMotionAnalysisTrc trc(*manager);
        VQmtReaderAdaptiveOptics aoa(*manager, false);
        // The last letter of the file name picks the reader: "a.trc" ends in c and "c.aoa" in a. A
        // new case has to keep to these two extensions.
        VQmtReader& reader = c.name.back() == 'c' ? static_cast<VQmtReader&>(trc) : aoa;
        EXPECT_FALSE(ReadFile(reader, Put(c.name, c.text))) << c.name;
        EXPECT_EQ(VQmtReader::eFileCorrupted, reader.GetLastErrorID()) << c.name;
        EXPECT_NE(std::string::npos, std::string(reader.GetLastErrorString()).find(c.reason))
            << c.name << ": " << reader.GetLastErrorString();
        EXPECT_EQ(0, readScene->GetRootNode()->GetChildCount()) << c.name;
    }
    // Duplicates read when renaming is asked for.
    VQmtReaderMotionAnalysisTrc reader(*manager);
    ASSERT_TRUE(ReadFile(reader, Put("b.trc", duplicate), [](VQmtStreamOptions& options) {
        VMotionOptions::SetBool(options, "RENAME DUPLICATE NAMES", true);
    }));
    VQmtNode* reference = ReferenceNode();
    ASSERT_NE(nullptr, reference);
    // The test asks that the two names differ and leaves open how the reader makes them so.
    EXPECT_STRNE(reference->GetChild(0)->GetName(), reference->GetChild(1)->GetName());
}

TEST_F(MarkerFormatsTest, AoaZeroIsOccludedAndHeadersAreChecked)
{
    VQmtReaderAdaptiveOptics reader(*manager, false);
    // Shows what the reader tolerates: a line before the header, header words in other letter
    // cases, and text after the third number of a row.
    ASSERT_TRUE(ReadFile(reader, Put("z.aoa", "junk line\nFrames = 2 MARKERS = 1 hz = 30\n1.5 2 3 extra\n0 0 0\n")));
    VQmtNode* marker = ReferenceNode()->GetChild(0);
    Key key = KeyAt(marker, "z", 1);
    EXPECT_EQ(1.0, key.occluded);
    // The occluded frame holds the position of the last seen one, 1.5 from frame 0, and not the
    // zeros in the file. AOA numbers are taken over without a change of unit.
    EXPECT_EQ(1.5, key.x);
    struct Bad
    {
        const char* text;
        const char* reason;
    } bad[] = {
        {"frames = 2 markers = 1 Hz = 0\n0 0 0\n", "the frame rate 0 (Hz) is no rate a take runs at: a rate is a "
                                                   "number above 0 and at most 1000000 frames a second (line 1)"},
        {"frames = 2 markers = 1 Hz = 1e9\n0 0 0\n", "the frame rate 1e+09 (Hz) is no rate a take runs at"},
        {"nothing here\n", "not an AOA file: no header line"},
        {"frames = 2 markers = 1 Hz\x01\x02\x03\n", "not an AOA file: the file holds bytes that are no text"}};
    // Each text fails while the header is read, so asking for options is enough. The reasons are
    // searched for as parts of the message, which is why the second can stop before the
    // explanation of the limit.
    for (const Bad& b : bad) {
        VQmtReaderAdaptiveOptics other(*manager, false);
        ASSERT_TRUE(other.FileOpen(Put("bad.aoa", b.text).c_str()));
        EXPECT_EQ(nullptr, other.GetReadOptions(true)) << b.text;
        EXPECT_NE(std::string::npos, std::string(other.GetLastErrorString()).find(b.reason))
            << other.GetLastErrorString();
    }
}

TEST_F(MarkerFormatsTest, AoaMarkerCountMayBeNamedNummarkers)
{
    // The format's public description names the count "nummarkers".
    VQmtReaderAdaptiveOptics reader(*manager, false);
    ASSERT_TRUE(ReadFile(reader, Put("n.aoa", "frames = 2 nummarkers = 2 Hz = 60\n1 2 3\n4 5 6\n7 8 9\n1 1 1\n")));
    VQmtNode* reference = ReferenceNode();
    ASSERT_NE(nullptr, reference);
    ASSERT_EQ(2, reference->GetChildCount());
    // Rows run frame by frame with the markers in order inside a frame. Rows 1 and 2 are frame 0
    // and rows 3 and 4 are frame 1, so marker 0 has "7 8 9" there and marker 1 has "1 1 1".
    EXPECT_EQ(7.0, KeyAt(reference->GetChild(0), "n", 1).x);
    EXPECT_EQ(1.0, KeyAt(reference->GetChild(1), "n", 1).z);
}

TEST_F(MarkerFormatsTest, WriteErrorsAreReportedAndTheTargetKept)
{
    BuildScene(40, 500, 60.0);
    // The target already exists with known content, so that a failed write can be shown to have
    // kept it.
    const std::string path = Put("walk.trc", "old");
    VQmtWriterMotionAnalysisTrc writer(*manager);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    VQmtStreamOptions* options = writer.GetWriteOptions();
    static_cast<VQmtStreamOptionsMotionWriter*>(options)->SetTimeMode(VTime::eModeDefault, 60.0);
    VMotionOptions::SetInt(*options, "FRAME COUNT", 500);
    {
        // The limit covers just the write. A row has three tabs for each of the 40 markers, so 500
        // rows need over 60000 bytes for the tabs alone, and the write must run into 4096 before
        // it is done.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(writer.Write(scene, options));
    }
    EXPECT_EQ(VQmtWriter::eFileNotCreated, writer.GetLastErrorID());
    EXPECT_NE(nullptr, std::strstr(writer.GetLastErrorString(), "walk.trc"));
    EXPECT_EQ("old", Load(path));
    options->Destroy();
    // A folder that does not exist cannot be written to.
    VQmtWriterMotionAnalysisTrc other(*manager);
    EXPECT_FALSE(other.FileCreate(Path("none/x.trc").c_str()));
    EXPECT_EQ(VQmtWriter::eFileNotOpened, other.GetLastErrorID());
}

// Counts of up to two billion frames and markers in a few bytes: a read
// that honoured them could not finish within the test's timeout, so the test
// needs no clock to show they are refused.
TEST_F(MarkerFormatsTest, HostileCountsAreRefused)
{
    // The counts are large in different ways: both at once, many markers with 100000 empty lines
    // that could pass for rows, and one marker at a tiny rate. In the last, 2000000000 frames at
    // 0.000000001 a second would last 2e18 seconds, more than a long long count of time ticks can
    // hold.
    const std::string huge[] = {
        "frames = 2000000000 markers = 2000000000 Hz = 30\n1 2 3\n",
        "frames = 2000000000 markers = 100000 Hz = 30\n" + std::string(100000, '\n'),
        "frames = 2000000000 markers = 1 Hz = 0.000000001\n1 2 3\n",
    };
    for (const std::string& text : huge) {
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
        VQmtReaderAdaptiveOptics reader(*manager, false);
        EXPECT_FALSE(ReadFile(reader, Put("h.aoa", text)));
        // The test accepts a read that left no scene as well as one that left an empty scene;
        // either way no node was made.
        EXPECT_EQ(0, readScene != nullptr ? readScene->GetRootNode()->GetChildCount() : 0);
    }
}

} // namespace

namespace {

TEST_F(MarkerFormatsTest, TrcTimeCodeFileMovesTheTakeWhenAllowed)
{
    const std::string path = Put("walk.trc", kSmallTrc);
    struct Case
    {
        const char* text;
        bool ask;
        double start; // seconds
    } cases[] = {
        {"01:00:00:00\nSMPTE\n30\n", false, 2.0}, // the user would be asked: not read
        {"01:00:00:00\nSMPTE\n30\n", true, 3600.0},
        {"00:00:10:30\nEBU\n25\n", true, 2.0},    // EBU frames run to 24
        {"00:00:10:12\nEBU\n30\n", true, 10.48},  // EBU is PAL whatever the rate
        {"00:00:01:00\nOther\n30\n", true, 2.0},
        {"00:00:01\n", true, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The time code file stands beside the TRC file under the same base name, which is how the
        // reader finds it. It is rewritten for each case while walk.trc stays the same.
        Put("walk.tc", c.text);
        VQmtReaderMotionAnalysisTrc::smDoNotAskForTCFile = c.ask;
        VQmtReaderMotionAnalysisTrc reader(*manager);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        ASSERT_NE(nullptr, options);
        // Where the time code is not used, the start falls back to the 2 seconds of the TRC
        // header; that covers an unknown standard and a file with too few lines. In the PAL case,
        // 12 frames at 25 a second are 0.48 seconds, giving 10.48; at the file's 30 they would
        // give 10.4.
        EXPECT_NEAR(c.start, VMotionOptions::GetTime(*options, "START").GetSecondDouble(), 1e-6);
        options->Destroy();
    }
    // The switch is a static member and outlives the reader, so it is set back for the tests that
    // run afterwards.
    VQmtReaderMotionAnalysisTrc::smDoNotAskForTCFile = false;
}

} // namespace

namespace {

TEST_F(MarkerFormatsTest, FrameCountAndStartFromTheOptions)
{
    VQmtReaderMotionAnalysisTrc reader(*manager);
    // The callback changes the options between the header being read and the motion being read, so
    // values set here win over those of the file: 2 frames instead of 3, and a start of 5 seconds
    // instead of 2.
    ASSERT_TRUE(ReadFile(reader, Put("walk.trc", kSmallTrc), [](VQmtStreamOptions& options) {
        VMotionOptions::SetInt(options, "FRAME COUNT", 2);
        VTime start;
        start.SetSecondDouble(5.0);
        VMotionOptions::SetTime(options, "START", start);
    }));
    VFCurve* x = ReferenceNode()->GetChild(0)->LclTranslation.GetVFCurve("X", "walk");
    ASSERT_EQ(2, x->KeyGetCount());
    EXPECT_EQ(5.0, x->KeyGetTime(0).GetSecondDouble());
    EXPECT_NEAR(1.0, x->KeyGetValue(0), 1e-6);
    // Above the file's count it is lowered to it.
    VQmtReaderMotionAnalysisTrc again(*manager);
    readScene->Destroy();
    readScene = nullptr;
    ASSERT_TRUE(ReadFile(again, Put("walk.trc", kSmallTrc), [](VQmtStreamOptions& options) {
        VMotionOptions::SetInt(options, "FRAME COUNT", 50);
    }));
    EXPECT_EQ(3, ReferenceNode()->GetChild(0)->LclTranslation.GetVFCurve("X", "walk")->KeyGetCount());
}

// A rate of the options that no take runs at keys nothing: the read is
// refused with the rate, and the scene is left as it was.
TEST_F(MarkerFormatsTest, AnOptionRateNoTakeRunsAtIsRefused)
{
    // One rate lies below zero and the other above the limit of 1000000 frames a second.
    for (double rate : {-5.0, 2.0e6}) {
        SCOPED_TRACE(rate);
        // The callback captures nothing, so the rate reaches it through a static variable, which
        // has to be set anew in each pass because its initializer runs once.
        static double sRate = 0.0;
        sRate = rate;
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
        VQmtReaderMotionAnalysisTrc reader(*manager);
        EXPECT_FALSE(ReadFile(reader, Put("walk.trc", kSmallTrc), [](VQmtStreamOptions& options) {
            dynamic_cast<VQmtStreamOptionsMotionReader&>(options).SetTimeMode(VTime::eModeDefault, sRate);
        }));
        // The expected text is built with the same helper that words the refusal, so this checks
        // that the rate and the option's name reach the message, not how the sentence is phrased.
        EXPECT_EQ("The motion cannot be read: " + VMotionOptions::NotAFrameRate(rate, "FRAME RATE") + ".",
                  std::string(reader.GetLastErrorString()));
        EXPECT_EQ(0, readScene->GetRootNode()->GetChildCount());
    }
}

} // namespace

namespace {

// With "FROM GLOBAL POSITION" the positions are taken relative to the
// first selected node down the scene's single branch; without it they are
// world positions.
TEST_F(MarkerFormatsTest, PositionsRelativeToTheFoundRoot)
{
    BuildScene(2, 3, 30.0);
    VQmtNode* group = VQmtNode::Create(scene, "Group");
    VQmtNode* root = scene->GetRootNode();
    // The markers are held by pointer before the move, since they leave the root's list of
    // children as they go under the group and their indices there no longer apply.
    std::vector<VQmtNode*> markers = {root->GetChild(0), root->GetChild(1)};
    root->AddChild(group);
    for (VQmtNode* marker : markers)
        group->AddChild(marker);
    // The group is moved by 100 along X, which shifts its markers by the same amount in the world
    // but not relative to the group; that difference is what the two passes tell apart.
    double offset[3] = {100.0, 0.0, 0.0};
    group->FindProperty("Lcl Translation").Set(offset, eQmtDouble3);
    group->SetSelected(true);
    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative" : "world");
        VQmtWriterAdaptiveOptics writer(*manager, false);
        void (*fromRoot)(VQmtStreamOptions&) = [](VQmtStreamOptions& options) {
            VMotionOptions::SetBool(options, "FROM GLOBAL POSITION", true);
        };
        ASSERT_TRUE(WriteScene(writer, Path("g.aoa"), 3, 30.0, relative ? fromRoot : nullptr));
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
        VQmtReaderAdaptiveOptics reader(*manager, false);
        ASSERT_TRUE(ReadFile(reader, Path("g.aoa")));
        VQmtNode* reference = ReferenceNode();
        // The group is selected: it is written too, first.
        ASSERT_EQ(3, reference->GetChildCount());
        // The group's own position is 100 in the world and 0 when measured from itself.
        EXPECT_NEAR(relative ? 0.0 : 100.0, KeyAt(reference->GetChild(0), "g", 0).x, 1e-3);
        // With the group written first, child 1 is M0 and child 2 is M1, hence Position(1, f)
        // against child 2.
        for (int f = 0; f < 3; ++f)
            EXPECT_NEAR(Position(1, f)[0] + (relative ? 0.0 : 100.0), KeyAt(reference->GetChild(2), "g", f).x, 1e-3);
    }
}

} // namespace

namespace {

// An occlusion holds from its frame to the next: between two frames the
// curve gives the earlier frame's value.
TEST_F(MarkerFormatsTest, OcclusionHoldsUntilTheNextFrame)
{
    VQmtReaderMotionAnalysisTrc reader(*manager);
    ASSERT_TRUE(ReadFile(reader, Put("walk.trc", kSmallTrc)));
    VQmtNode* knee = ReferenceNode()->GetChild(0);
    VFCurve* occlusion = knee->GetMarker()->GetOcclusion()->GetVFCurve(nullptr, "walk");
    ASSERT_NE(nullptr, occlusion);
    // Seen in frames 0 and 1, occluded in frame 2 (120 Hz from 2 seconds).
    const long long frame = 46186158000LL / 120;
    const long long start = 2 * 46186158000LL;
    // Halfway between frame 1, seen, and frame 2, occluded, a linear curve would give 0.5. The
    // expected 0 shows that the earlier value holds, and the next check shows that it changes
    // right at frame 2.
    EXPECT_EQ(0.0f, occlusion->Evaluate(VTime(start + frame + frame / 2)));
    EXPECT_EQ(1.0f, occlusion->Evaluate(VTime(start + 2 * frame)));
    EXPECT_EQ(kVFCURVE_INTERPOLATION_CONSTANT, occlusion->KeyGetInterpolation(1));
}

} // namespace

// A file cut inside the last number of its last row ("1.8" cut to "1")
// looks whole but for the line end it lacks: it reads, and says so; with
// its line end the same rows read without a word.
TEST_F(MarkerFormatsTest, AoaAndMcdSayALastRowWithoutItsLineEnd)
{
    for (bool mcd : {false, true}) {
        SCOPED_TRACE(mcd ? "MCD" : "AOA");
        // The last row still has three numbers, so it is valid as a row; the missing line end is
        // the one sign that something may be gone.
        const std::string rows = "frames = 2 markers = 1 Hz = 30\n0 0.5 1.2\n0.25 1 1";
        for (const bool ended : {false, true}) {
            const std::string path = Path(mcd ? "cut.mcd" : "cut.aoa");
            {
                // Binary mode keeps the line ends as given. The inner block closes the stream, so
                // the text is in the file before the reader opens it.
                std::ofstream out(path, std::ios::binary);
                out << rows << (ended ? "\n" : "");
            }
            if (readScene != nullptr)
                readScene->Destroy();
            readScene = nullptr;
            VQmtReaderAdaptiveOptics reader(*manager, mcd);
            ASSERT_TRUE(ReadFile(reader, path)) << reader.GetLastErrorString();
            VString message;
            reader.GetMessage(message);
            const std::string said = message.Buffer();
            // The position is compared, not mere presence: the notice has to stand at the very
            // start of the message when the line end is missing, and must not occur when it is
            // there.
            EXPECT_EQ(said.find("The last row (line 3) ends without a line end, as a row cut inside its last field "
                                "does: it was read as it stands."),
                      ended ? std::string::npos : 0u)
                << said;
            if (ended) {
                EXPECT_EQ(said, "");
            }
        }
    }
}
