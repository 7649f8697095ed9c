#include "../common/C3dBuilder.h"
#include "../common/MarkerSceneFixture.h"
#include "SceneComparison.h"

#include "scene/graph/VQmtGlobalTimeSettings.h"

#include "vqmtio/motion/c3d/VIScope.h"
#include "vqmtio/motion/c3d/VOScope.h"
#include "vqmtio/motion/c3d/VQmtFileVicon.h"
#include "vqmtio/motion/aoa/VQmtReaderAdaptiveOptics.h"
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"
#include "vqmtio/motion/trc/VQmtWriterMotionAnalysisTrc.h"
#include "vqmtio/motion/c3d/VQmtReaderVicon.h"
#include "vqmtio/motion/c3d/VQmtWriterVicon.h"
#include "vqmtio/motion/c3d/VViconArray.h"
#include "vqmtio/motion/c3d/VViconLoaderBase.h"
#include "vqmtio/motion/c3d/VViconParameter.h"
#include "vqmtio/motion/c3d/VViconStrings.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

class ViconTest : public MarkerSceneFixture
{
protected:
    // Three markers over four frames, in millimetres; marker 1 not seen in
    // frame 2. Marker 2's integer points have a residual byte of 200, whose
    // top bit is set: read in the wrong byte order it would be the cameras'
    // byte, and the point a gap.
    static std::vector<std::vector<C3dBuilder::Point>> SmallFrames()
    {
        std::vector<std::vector<C3dBuilder::Point>> frames;
        for (int f = 0; f < 4; ++f) {
            std::vector<C3dBuilder::Point> frame;
            for (int m = 0; m < 3; ++m)
                frame.push_back(
                    {100.0 * m + 10.0 * f, -50.0 + 5.0 * f, 1000.0 + m, !(m == 1 && f == 2), m == 2 ? 200 : 17});
            frames.push_back(frame);
        }
        return frames;
    }

    void ResetRead()
    {
        if (readScene != nullptr)
            readScene->Destroy();
        readScene = nullptr;
    }

    // Reads a C3D file made from bytes; its reference node, or null.
    VQmtNode* ReadBytes(const std::string& bytes, bool expectRead = true,
                        void (*adjust)(VQmtStreamOptions&) = nullptr)
    {
        ResetRead();
        VQmtReaderVicon reader(*manager);
        const bool read = ReadFile(reader, Put("m.c3d", bytes), adjust);
        EXPECT_EQ(expectRead, read) << reader.GetLastErrorString();
        if (!read)
            return nullptr;
        return readScene->GetRootNode()->GetChildCount() > 0 ? ReferenceNode() : nullptr;
    }
};

TEST_F(ViconTest, EveryProcessorFormatAndScaleReadsTheSameTrajectories)
{
    const std::vector<std::string> labels = {"LFHD", "Actor1:RFHD", "C7"};
    for (int type : {1, 2, 3}) {
        for (float scale : {0.1f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " scale " << scale);
            C3dBuilder builder(type);
            VQmtNode* reference = ReadBytes(builder.File(scale, 120.0f, 1, SmallFrames(), 3, labels));
            ASSERT_NE(nullptr, reference);
            EXPECT_STREQ("C3D:optical", reference->GetName());
            ASSERT_EQ(3, reference->GetChildCount());
            // A label keeps its actor prefix as written.
            EXPECT_STREQ("LFHD", reference->GetChild(0)->GetName());
            EXPECT_STREQ("Actor1:RFHD", reference->GetChild(1)->GetName());
            const double tolerance = scale > 0 ? 0.0051 : 1e-4;
            for (int m = 0; m < 3; ++m) {
                for (int f = 0; f < 4; ++f) {
                    const Key key = KeyAt(reference->GetChild(m), "m", f);
                    const C3dBuilder::Point p = SmallFrames()[static_cast<size_t>(f)][static_cast<size_t>(m)];
                    EXPECT_EQ(p.seen ? 0.0 : 1.0, key.occluded);
                    if (!p.seen)
                        continue;
                    // Millimetres to centimetres, (x, y, z) to (-x, z, y).
                    EXPECT_NEAR(-p.x / 10.0, key.x, tolerance);
                    EXPECT_NEAR(p.z / 10.0, key.y, tolerance);
                    EXPECT_NEAR(p.y / 10.0, key.z, tolerance);
                }
            }
            // The take starts at the first frame: 1 / 120 seconds.
            VFCurve* x = reference->GetChild(0)->LclTranslation.GetVFCurve("X", "m");
            EXPECT_NEAR(1.0 / 120.0, x->KeyGetTime(0).GetSecondDouble(), 1e-6);
        }
    }
}

TEST_F(ViconTest, RoundTripKeepsNamesPositionsAndGaps)
{
    BuildScene(40, 500, 120.0);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    for (bool real : {true, false}) {
        SCOPED_TRACE(real ? "float" : "integer");
        VQmtWriterVicon writer(*manager);
        void (*integer)(VQmtStreamOptions&) = [](VQmtStreamOptions& options) {
            VMotionOptions::SetBool(options, "C3D REAL FORMAT", false);
        };
        ASSERT_TRUE(WriteScene(writer, Path("walk.c3d"), 500, 120.0, real ? nullptr : integer))
            << writer.GetLastErrorString();
        EXPECT_EQ(before, qmttest::DescribeScene(*scene));
        ResetRead();
        VQmtReaderVicon reader(*manager);
        ASSERT_TRUE(ReadFile(reader, Path("walk.c3d"))) << reader.GetLastErrorString();
        // One integer step is 0.1449 mm.
        ExpectRoundTrip("walk", 40, 500, real ? 1e-3 : 0.0146);
        // The parameter section's block count is the real one.
        const std::string bytes = Load(Path("walk.c3d"));
        const int dataStart = static_cast<unsigned char>(bytes[16]) + 256 * static_cast<unsigned char>(bytes[17]);
        EXPECT_EQ(dataStart - 2, static_cast<unsigned char>(bytes[514]));
        EXPECT_EQ(0x02, bytes[0]);
        EXPECT_EQ(0x50, bytes[1]);
        EXPECT_EQ(85, bytes[515]);
    }
}

TEST_F(ViconTest, FrameRangesPast16BitsUseTheTrialFields)
{
    BuildScene(1, 70001, 1000.0);
    VQmtWriterVicon writer(*manager);
    ASSERT_TRUE(WriteScene(writer, Path("long.c3d"), 70001, 1000.0)) << writer.GetLastErrorString();
    ResetRead();
    VQmtReaderVicon reader(*manager);
    ASSERT_TRUE(reader.FileOpen(Path("long.c3d").c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    ASSERT_NE(nullptr, options);
    // 70001 frames at 1000 Hz: neither the count nor the rate is cut.
    EXPECT_EQ(70001, VMotionOptions::GetInt(*options, "FRAME COUNT"));
    EXPECT_EQ(1000.0, VMotionOptions::GetDouble(*options, "FRAME RATE"));
    readScene = VQmtScene::Create(manager, "Read");
    ASSERT_TRUE(reader.Read(readScene, options));
    options->Destroy();
    ExpectRoundTrip("long", 1, 70001, 1e-3);
}

TEST_F(ViconTest, UnitsAreTheWholeText)
{
    struct Case
    {
        const char* units;
        double factor; // file units to centimetres
    } cases[] = {{"mm", 0.1}, {"m", 100.0}, {"cm", 1.0}, {"in", 2.54}, {"ft", 30.48},
                 {"millimeters", 0.1}, {"meters", 100.0}, {"furlong", 0.1}, {"", 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        C3dBuilder builder(1);
        VQmtNode* reference = ReadBytes(builder.File(-1.0f, 30.0f, 1, SmallFrames(), 3, {"A", "B", "C"}, c.units));
        ASSERT_NE(nullptr, reference);
        EXPECT_NEAR(-200.0 * c.factor, KeyAt(reference->GetChild(2), "m", 0).x, 1e-9 + 1e-6 * 200 * c.factor);
    }
}

TEST_F(ViconTest, ScreenAxesRotateAndNeverMirror)
{
    struct Case
    {
        const char* x;
        const char* y;
        double expected[3]; // the scene point of the file point (1, 2, 3)
    } cases[] = {
        {"+X", "+Z", {-1, 3, 2}},
        {"+X", "+Y", {-1, 2, -3}},
        {"-X", "+Y", {1, 2, 3}},
        {"+Y", "+Z", {-2, 3, -1}},
        {"+X", "+X", {-1, 3, 2}}, // no axis pair: the default map stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " " + c.y);
        VQmtFileVicon file;
        file.SetScreenAxes(c.x, c.y);
        const double point[3] = {1, 2, 3};
        double scene[3];
        file.MapPoint(point, scene);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(c.expected[k], scene[k]) << k;
        // The map's determinant: +1 for a rotation.
        double columns[3][3];
        for (int i = 0; i < 3; ++i) {
            double unit[3] = {0, 0, 0};
            unit[i] = 1;
            file.MapPoint(unit, columns[i]);
        }
        const double det = columns[0][0] * (columns[1][1] * columns[2][2] - columns[1][2] * columns[2][1]) -
                           columns[0][1] * (columns[1][0] * columns[2][2] - columns[1][2] * columns[2][0]) +
                           columns[0][2] * (columns[1][0] * columns[2][1] - columns[1][1] * columns[2][0]);
        EXPECT_EQ(1.0, det);
    }
    // Read through the file's parameters.
    C3dBuilder builder(2);
    builder.mYScreen = "+Y";
    VQmtNode* reference = ReadBytes(builder.File(-1.0f, 30.0f, 1, SmallFrames(), 3, {"A", "B", "C"}));
    ASSERT_NE(nullptr, reference);
    const Key key = KeyAt(reference->GetChild(2), "m", 0);
    EXPECT_NEAR(-20.0, key.x, 1e-5);
    EXPECT_NEAR(-5.0, key.y, 1e-5);
    EXPECT_NEAR(-100.2, key.z, 1e-4);
}

TEST_F(ViconTest, FilesThatThePartsMishandledAreMended)
{
    C3dBuilder builder(1);
    const auto frames = SmallFrames();
    // A file with no points brings nothing, with or without analog
    // samples: the read says so rather than succeed, and it is no damage.
    for (int analog : {0, 4}) {
        std::vector<std::vector<C3dBuilder::Point>> empty(4);
        ResetRead();
        VQmtReaderVicon reader(*manager);
        EXPECT_FALSE(ReadFile(reader, Put("e.c3d", builder.File(-1.0f, 30.0f, 1, empty, 0, {}, "mm", "", analog))));
        EXPECT_STREQ("Nothing to import: the file holds no markers", reader.GetLastErrorString());
        EXPECT_EQ(0, readScene->GetRootNode()->GetChildCount());
    }
    // A name longer than 31 characters before the labels: the labels after it
    // are read.
    {
        const std::string extra = builder.Parameter(std::string(40, 'N'), 1, 2, {}, builder.Int16(5)) +
                                  builder.Labels({"P", "Q", "R"}, 4, "LABELS");
        VQmtNode* reference = ReadBytes(builder.File(-1.0f, 30.0f, 1, frames, 3, {}, "mm", extra));
        ASSERT_NE(nullptr, reference);
        EXPECT_STREQ("Q", reference->GetChild(1)->GetName());
    }
    // The last record with a next offset of 0 runs to the end of the section.
    {
        std::string extra = builder.Labels({"U", "V", "W"}, 4);
        const size_t offsetAt = 2 + 6;
        extra[offsetAt] = 0;
        extra[offsetAt + 1] = 0;
        VQmtNode* reference = ReadBytes(builder.File(-1.0f, 30.0f, 1, frames, 3, {}, "mm", extra));
        ASSERT_NE(nullptr, reference);
        EXPECT_STREQ("W", reference->GetChild(2)->GetName());
    }
    // A units array with a zero dimension has no text: millimetres stay.
    {
        const std::string extra = builder.Parameter("UNITS", 1, -1, {0}, "");
        C3dBuilder noUnits(1);
        std::string file = noUnits.File(-1.0f, 30.0f, 1, frames, 3, {"A", "B", "C"}, "m", extra);
        VQmtNode* reference = ReadBytes(file);
        ASSERT_NE(nullptr, reference);
        // The first UNITS ("m") counts until the empty one, which leaves it.
        EXPECT_NEAR(-20000.0, KeyAt(reference->GetChild(2), "m", 0).x, 1e-2);
    }
    // A rate of 2000 Hz is kept.
    {
        ResetRead();
        VQmtReaderVicon reader(*manager);
        ASSERT_TRUE(reader.FileOpen(Put("r.c3d", builder.File(-1.0f, 2000.0f, 1, frames, 3, {})).c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        ASSERT_NE(nullptr, options);
        EXPECT_EQ(2000.0, VMotionOptions::GetDouble(*options, "FRAME RATE"));
        options->Destroy();
    }
}

TEST_F(ViconTest, TimeCodesAndTrialRangesAreRead)
{
    C3dBuilder builder(3);
    const std::string timecode = builder.Group("TRIAL", 2) +
                                 builder.Parameter("ACTUAL_START_FIELD", 2, 2, {2}, builder.Int16(5) + builder.Int16(0)) +
                                 builder.Parameter("ACTUAL_END_FIELD", 2, 2, {2}, builder.Int16(8) + builder.Int16(0)) +
                                 builder.Parameter("TIMECODES", 1, 2, {4},
                                                   builder.Int16(1) + builder.Int16(0) + builder.Int16(0) +
                                                       builder.Int16(0));
    ResetRead();
    VQmtReaderVicon reader(*manager);
    ASSERT_TRUE(reader.FileOpen(Put("t.c3d", builder.File(-1.0f, 100.0f, 1, SmallFrames(), 3, {}, "mm", timecode))
                                    .c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    ASSERT_NE(nullptr, options);
    EXPECT_EQ(4, VMotionOptions::GetInt(*options, "FRAME COUNT"));
    // One hour plus the first frame 5 at 100 Hz.
    EXPECT_NEAR(3600.05, VMotionOptions::GetTime(*options, "START").GetSecondDouble(), 1e-6);
    options->Destroy();
}

// The counts these files declare (up to 2^64 elements, 65,535 frames of
// 65,535 markers) are what bounds the test, not a clock: a read that honoured
// them would not finish within the test's timeout, or would exhaust memory.
TEST_F(ViconTest, HostileFilesEndWithAClearError)
{
    C3dBuilder builder(1);
    const auto frames = SmallFrames();
    std::vector<std::pair<std::string, std::string>> cases;
    // A parameter of eight dimensions of 255: 2^64 elements declared.
    cases.emplace_back("huge dimensions",
                       builder.File(-1.0f, 30.0f, 1, frames, 3, {"A", "B", "C"}, "mm",
                                    builder.Parameter("BIG", 1, 4, std::vector<int>(8, 255), "") +
                                        builder.Labels({"A", "B", "C"}, 2)));
    // Text arrays with a zero dimension after their row width (found by
    // the fuzz target).
    cases.emplace_back("zero rows", builder.File(-1.0f, 30.0f, 1, frames, 3, {}, "mm",
                                                 builder.Parameter("UNITS", 1, -1, {4, 0}, "") +
                                                     builder.Parameter("LABELS", 1, -1, {4, 3, 0}, "")));
    C3dBuilder pastEnd(1);
    pastEnd.mDataStartOverride = 60000;
    cases.emplace_back("data start past the end", pastEnd.File(-1.0f, 30.0f, 1, frames, 3, {"A", "B", "C"}));
    cases.emplace_back("frame range that loops", builder.File(-1.0f, 30.0f, 10, frames, 3, {"A"}, "mm", "", 0, 3));
    cases.emplace_back("wrong key", std::string(1, '\x02') + std::string(600, '\x07'));
    cases.emplace_back("many frames announced", builder.File(-1.0f, 30.0f, 0, frames, 65535, {}, "mm", "", 0, 65535));
    // A kilobyte that announces four thousand markers and holds no frame
    // (found by the fuzz target: it made a node per marker).
    cases.emplace_back("thousands of markers in a kilobyte", builder.File(-1.0f, 30.0f, 1, {}, 4000, {}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ResetRead();
        VQmtReaderVicon reader(*manager);
        const bool read = ReadFile(reader, Put("h.c3d", c.second));
        if (c.first == "huge dimensions" || c.first == "zero rows") {
            // The array is refused, the rest of the file reads.
            EXPECT_TRUE(read) << reader.GetLastErrorString();
        } else {
            EXPECT_FALSE(read);
            EXPECT_TRUE(reader.GetLastErrorID() == VQmtReader::eFileCorrupted ||
                        reader.GetLastErrorID() == VQmtReader::eFileNotOpened);
            // A corrupted file says what is wrong with it.
            if (reader.GetLastErrorID() == VQmtReader::eFileCorrupted) {
                EXPECT_NE(std::string::npos, std::string(reader.GetLastErrorString()).find("corrupted: "))
                    << reader.GetLastErrorString();
            }
            EXPECT_EQ(0, readScene != nullptr ? readScene->GetRootNode()->GetChildCount() : 0);
        }
    }
}

TEST_F(ViconTest, PointDataEndingBeforeTheHeadersLastFrameReadsTheFramesHeld)
{
    // The header announces frames 1 to 1149; the point data holds 4 (and
    // 4 with a partial fifth).
    C3dBuilder builder(1);
    const auto frames = SmallFrames();
    const std::string held = builder.File(-1.0f, 30.0f, 1, frames, 3, {"A", "B", "C"}, "mm", "", 0, 1149);
    const std::string partial = held + std::string(20, '\0');
    for (const std::string& bytes : {held, partial}) {
        ResetRead();
        VQmtReaderVicon reader(*manager);
        ASSERT_TRUE(reader.FileOpen(Put("short.c3d", bytes).c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        ASSERT_NE(nullptr, options) << reader.GetLastErrorString();
        EXPECT_EQ(4, VMotionOptions::GetInt(*options, "FRAME COUNT"));
        if (readScene == nullptr)
            readScene = VQmtScene::Create(manager, "Read");
        ASSERT_TRUE(reader.Read(readScene, options)) << reader.GetLastErrorString();
        options->Destroy();
        const std::string warning = reader.GetWarnings().Buffer();
        EXPECT_NE(std::string::npos, warning.find("frames 1 to 1149 (1149 frames)")) << warning;
        EXPECT_NE(std::string::npos, warning.find("holds 4")) << warning;
        reader.FileClose();
        VQmtNode* reference = ReferenceNode();
        ASSERT_NE(nullptr, reference);
        ASSERT_EQ(3, reference->GetChildCount());
        VFCurve* x = reference->GetChild(0)->LclTranslation.GetVFCurve("X", "short");
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(4, x->KeyGetCount());
        EXPECT_NEAR(-(100.0 * 0 + 10.0 * 3) / 10.0, x->KeyGetValue(3), 1e-4);
    }
}

TEST_F(ViconTest, WriteErrorsAreReportedAndTheTargetKept)
{
    BuildScene(40, 500, 60.0);
    const std::string path = Put("walk.c3d", "old");
    VQmtWriterVicon writer(*manager);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    VQmtStreamOptions* options = writer.GetWriteOptions();
    static_cast<VQmtStreamOptionsMotionWriter*>(options)->SetTimeMode(VTime::eModeDefault, 60.0);
    VMotionOptions::SetInt(*options, "FRAME COUNT", 500);
    {
        FileSizeLimit limit(8192);
        EXPECT_FALSE(writer.Write(scene, options));
    }
    EXPECT_EQ(VQmtWriter::eFileNotCreated, writer.GetLastErrorID());
    EXPECT_EQ("old", Load(path));
    options->Destroy();
}

TEST_F(ViconTest, LoaderNumbersAndRecords)
{
    // Floats of each processor format.
    const unsigned char dec1[4] = {0x80, 0x40, 0x00, 0x00};
    EXPECT_EQ(1.0f, VViconLoaderBase::DecodeFloat(dec1, 2));
    const unsigned char mips1[4] = {0x3F, 0x80, 0x00, 0x00};
    EXPECT_EQ(1.0f, VViconLoaderBase::DecodeFloat(mips1, 3));
    const unsigned char zero[4] = {0x00, 0x80, 0x00, 0x00};
    const float negativeZero = VViconLoaderBase::DecodeFloat(zero, 2);
    unsigned char back[4];
    std::memcpy(back, &negativeZero, 4);
    EXPECT_EQ(0, std::memcmp(back, zero, 4));
    unsigned char out[4];
    VViconLoaderBase::EncodeFloat(1.0f, out);
    EXPECT_EQ(0, std::memcmp(out, dec1, 4));
    VViconLoaderBase::EncodeFloat(-0.0f, out);
    EXPECT_EQ(0, out[0] | out[1] | out[2] | out[3]);
    EXPECT_EQ(0, VViconLoaderBase::VmAlign(0, 512));
    EXPECT_EQ(1024, VViconLoaderBase::VmAlign(513, 512));

    // Header scales and rates out of range.
    for (float scale : {0.0f, 0.0005f, 1500.0f, -1.0f}) {
        C3dBuilder builder(1);
        const std::string path = Put("s.c3d", builder.File(scale, 0.0f, 1, SmallFrames(), 3, {}));
        FILE* stream = std::fopen(path.c_str(), "rb");
        VViconLoaderBase loader;
        ASSERT_EQ(1, loader.ReadHeader(stream));
        EXPECT_EQ(scale < 0 ? -1.0f : 0.1449f, loader.mScale);
        EXPECT_EQ(30.0f, loader.mFrameRate);
        // Twice gives the same.
        ASSERT_EQ(1, loader.ReadHeader(stream));
        EXPECT_EQ(3, loader.mPoints);
        std::fclose(stream);
    }

    // Records as written.
    const std::string path = Path("p.bin");
    FILE* stream = std::fopen(path.c_str(), "w+b");
    VViconLoaderBase loader;
    loader.mStream = stream;
    VViconParameter("POINT", -1, 0, nullptr, nullptr).Write(loader);
    short used = 10;
    VViconArray usedArray(VViconArray::eSigned16, 0, nullptr, &used);
    VViconParameter("USED", 1, 0, nullptr, &usedArray).Write(loader);
    char labels[12] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'};
    const int sizes[2] = {3, 4};
    VViconArray labelArray(VViconArray::eText, 2, sizes, labels);
    VViconParameter("LABELS", 1, 0, nullptr, &labelArray).Write(loader);
    std::fclose(stream);
    const std::string bytes = Load(path);
    EXPECT_EQ(std::string("\x05\xFF" "POINT\x03\x00\x00", 10), bytes.substr(0, 10));
    EXPECT_EQ(std::string("\x04\x01" "USED\x07\x00\x02\x00\x0A\x00\x00", 13), bytes.substr(10, 13));
    EXPECT_EQ(std::string("\xFF\x02\x04\x03", 4), bytes.substr(23 + 2 + 6 + 2, 4));

    // Read back: memory sizes [3][4], row 2 at character 8.
    C3dBuilder builder(1);
    std::string file = builder.File(-1.0f, 30.0f, 1, SmallFrames(), 3, {});
    std::string section = std::string("\x01\x50\x01\x55", 4) + bytes;
    section.resize(512, '\0');
    file.replace(512, section.size(), section);
    const std::string readPath = Put("r.c3d", file);
    stream = std::fopen(readPath.c_str(), "rb");
    VViconLoaderBase reader;
    ASSERT_EQ(1, reader.ReadHeader(stream));
    ASSERT_EQ(1, reader.StartParameters());
    int seen = 0;
    while (VViconParameter* record = reader.GetParameter()) {
        if (std::strcmp(record->GetName(), "USED") == 0) {
            EXPECT_EQ(10, static_cast<int>(*record->GetArray()));
        }
        if (std::strcmp(record->GetName(), "LABELS") == 0) {
            VViconArray* array = record->GetArray();
            EXPECT_EQ(3, array->GetSize(0));
            EXPECT_EQ(4, array->GetSize(1));
            EXPECT_EQ('I', static_cast<char*>((*array)[2])[0]);
            // Rows out of range are empty views.
            EXPECT_EQ(nullptr, static_cast<char*>((*array)[3]));
        }
        ++seen;
        delete record;
    }
    EXPECT_EQ(3, seen);
    std::fclose(stream);

    // A zero dimension: no elements, conversions give 0.
    const int none[1] = {0};
    VViconArray empty(nullptr, VViconArray::eSigned16, 1, none);
    EXPECT_EQ(0, empty.GetElementCount());
    EXPECT_EQ(0, static_cast<int>(empty));
    EXPECT_EQ(5, empty.Assign(5));
}

TEST_F(ViconTest, FixedWidthStrings)
{
    char row[4] = {'x', 'x', 'x', 'x'};
    const int size[1] = {4};
    VViconStrings::StrNCpy(VViconArray(VViconArray::eText, 1, size, row), "ab", 4);
    EXPECT_EQ(std::string("ab  "), std::string(row, 4));
    VViconStrings::StrNCpy(VViconArray(VViconArray::eText, 1, size, row), "a\xE9z", 4);
    EXPECT_EQ(std::string("a   "), std::string(row, 4));
    char out[32];
    EXPECT_STREQ("LFHD", VViconStrings::RemovePrefix(out, "Actor1:LFHD"));
    EXPECT_STREQ("B:C", VViconStrings::RemovePrefix(out, "A:B:C"));
    EXPECT_STREQ("ab", VViconStrings::Strip(out, "ab   ", 5));
    EXPECT_STREQ("", VViconStrings::Strip(out, "   ", 3));
}

} // namespace

namespace {

// The fuzz targets' seeds are read like any file: each is a valid file of
// its format, and the C3D seeds of every processor format give the same
// trajectories.
TEST_F(ViconTest, AnArrayOfNoKnownTypeWithHugeDimensionsHasNoElements)
{
    // Found by the fuzz target: a trial field of eight dimensions of 255
    // whose type has no element size; counting its elements overflowed.
    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/../seeds/";
    ResetRead();
    VQmtReaderVicon reader(*manager);
    if (!ReadFile(reader, seeds + "c3d/untyped_huge_trial.c3d")) {
        EXPECT_NE(std::string::npos, std::string(reader.GetLastErrorString()).find("corrupted: "))
            << reader.GetLastErrorString();
    }
}

TEST_F(ViconTest, FuzzSeedsReadAlike)
{
    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/../seeds/";
    std::vector<double> first;
    for (const char* name : {"intel_integer", "intel_float", "dec_integer", "dec_float", "mips_integer", "mips_float"}) {
        SCOPED_TRACE(name);
        VQmtNode* reference = ReadBytes(Load(seeds + "c3d/" + name + ".c3d"));
        ASSERT_NE(nullptr, reference);
        ASSERT_EQ(2, reference->GetChildCount());
        // The actor prefix is kept as written.
        EXPECT_STREQ("Actor:LFHD", reference->GetChild(0)->GetName());
        std::vector<double> values;
        for (int f = 0; f < 3; ++f) {
            const Key key = KeyAt(reference->GetChild(1), "m", f);
            values.insert(values.end(), {key.x, key.y, key.z, key.occluded});
        }
        if (first.empty())
            first = values;
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(first[i], values[i], 0.01) << i;
    }
    for (const char* name : {"walk.trc", "version3.trc"}) {
        ResetRead();
        VQmtReaderMotionAnalysisTrc reader(*manager);
        EXPECT_TRUE(ReadFile(reader, seeds + "text/" + name)) << name << reader.GetLastErrorString();
    }
    ResetRead();
    VQmtReaderAdaptiveOptics reader(*manager, false);
    EXPECT_TRUE(ReadFile(reader, seeds + "text/walk.aoa")) << reader.GetLastErrorString();
}

} // namespace

namespace {

// A label row is at most 255 bytes wide: longer names are cut to 254
// characters (and a blank).
TEST_F(ViconTest, LongNamesAreCutToTheRowWidth)
{
    BuildScene(2, 3, 30.0);
    const std::string longName(300, 'n');
    scene->GetRootNode()->GetChild(1)->SetName(longName.c_str());
    VQmtWriterVicon writer(*manager);
    ASSERT_TRUE(WriteScene(writer, Path("long.c3d"), 3, 30.0)) << writer.GetLastErrorString();
    ResetRead();
    VQmtReaderVicon reader(*manager);
    ASSERT_TRUE(ReadFile(reader, Path("long.c3d"))) << reader.GetLastErrorString();
    EXPECT_STREQ("M0", ReferenceNode()->GetChild(0)->GetName());
    EXPECT_EQ(longName.substr(0, 254), std::string(ReferenceNode()->GetChild(1)->GetName()));
}

} // namespace

namespace {

// A label keeps its subject's prefix as written, with or without the
// file's USES_PREFIXES, and comes back so from the C3D and TRC writers; the
// prefix goes only when the read is asked to drop it (ACTOR PREFIX off). A
// label of NULs or blanks names no marker: it is named as the host names
// one, said.
TEST_F(ViconTest, LabelsAreKeptAsWrittenThroughTheMarkerWriters)
{
    C3dBuilder builder(1);
    const std::string usesPrefixes = builder.Parameter("USES_PREFIXES", 1, 2, {}, builder.Int16(1));
    const std::vector<std::string> labels = {"Matt:C7", std::string(4, '\0'), "A B"};
    for (const std::string& extra : {std::string(), usesPrefixes}) {
        SCOPED_TRACE(extra.empty() ? "without USES_PREFIXES" : "with USES_PREFIXES");
        const std::string bytes = builder.File(-1.0f, 30.0f, 1, SmallFrames(), 3, labels, "mm", extra);
        VQmtNode* reference = ReadBytes(bytes);
        ASSERT_NE(nullptr, reference);
        std::vector<std::string> names;
        for (int i = 0; i < reference->GetChildCount(); ++i)
            names.push_back(reference->GetChild(i)->GetName());
        EXPECT_EQ((std::vector<std::string>{"Matt:C7", "locator1", "A B"}), names);
        VQmtReaderVicon reader(*manager);
        ResetRead();
        ASSERT_TRUE(ReadFile(reader, Put("m.c3d", bytes)));
        EXPECT_EQ("1 marker has no name in the file and was named by kind and number: marker 2 (from 1) is "
                  "\"locator1\".\n",
                  std::string(reader.GetWarnings().Buffer()));
        ResetRead();
        ASSERT_TRUE(ReadFile(reader, Put("m.c3d", bytes), [](VQmtStreamOptions& options) {
            VMotionOptions::SetBool(options, "ACTOR PREFIX", false);
        }));
        EXPECT_STREQ("C7", ReferenceNode()->GetChild(0)->GetName());
    }
    // Through the writers and back: the names of the scene as written.
    BuildScene(3, 4, 30.0);
    for (int i = 0; i < 3; ++i)
        scene->GetRootNode()->GetChild(i)->SetName(std::vector<const char*>{"Matt:C7", "locator1", "A B"}[i]);
    for (const char* file : {"back.c3d", "back.trc"}) {
        SCOPED_TRACE(file);
        const bool c3d = std::string(file) == "back.c3d";
        std::unique_ptr<VQmtWriter> writer(c3d ? static_cast<VQmtWriter*>(new VQmtWriterVicon(*manager))
                                               : new VQmtWriterMotionAnalysisTrc(*manager));
        ASSERT_TRUE(WriteScene(*writer, Path(file), 4, 30.0)) << writer->GetLastErrorString();
        EXPECT_TRUE(writer->GetWarnings().empty());
        ResetRead();
        std::unique_ptr<VQmtReader> reader(c3d ? static_cast<VQmtReader*>(new VQmtReaderVicon(*manager))
                                               : new VQmtReaderMotionAnalysisTrc(*manager));
        ASSERT_TRUE(ReadFile(*reader, Path(file))) << reader->GetLastErrorString();
        std::vector<std::string> names;
        for (int i = 0; i < ReferenceNode()->GetChildCount(); ++i)
            names.push_back(ReferenceNode()->GetChild(i)->GetName());
        EXPECT_EQ((std::vector<std::string>{"Matt:C7", "locator1", "A B"}), names);
    }
}

// A header whose frame rate no take runs at is read at the POINT group's
// RATE when that is one, else at the format's default of 30, said; a
// usable header rate stands whatever RATE says.
TEST_F(ViconTest, AHeaderRateNoTakeRunsAtIsReadAtThePointRateOrTheDefaultSaid)
{
    C3dBuilder builder(1);
    const std::string pointRate = builder.Parameter("RATE", 1, 4, {}, builder.Float(120.0f));
    struct Case
    {
        float header;
        bool withPointRate;
        double rate;
        const char* warning; // "" for none
    } cases[] = {
        {0.0f, true, 120.0,
         "the header's frame rate 0 is no rate a take runs at: the frames were read at 120 frames a second (the "
         "POINT group's RATE)\n"},
        {-5.0f, false, 30.0,
         "the header's frame rate -5 is no rate a take runs at: the frames were read at 30 frames a second (the "
         "format's default)\n"},
        {std::nanf(""), false, 30.0,
         "the header's frame rate nan is no rate a take runs at: the frames were read at 30 frames a second (the "
         "format's default)\n"},
        {HUGE_VALF, true, 120.0,
         "the header's frame rate inf is no rate a take runs at: the frames were read at 120 frames a second (the "
         "POINT group's RATE)\n"},
        {2.0e6f, false, 30.0,
         "the header's frame rate 2e+06 is no rate a take runs at: the frames were read at 30 frames a second (the "
         "format's default)\n"},
        {60.0f, true, 60.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string path = Put("rate.c3d", builder.File(-1.0f, c.header, 1, SmallFrames(), 3, {"A", "B", "C"},
                                                              "mm", c.withPointRate ? pointRate : ""));
        ResetRead();
        VQmtReaderVicon reader(*manager);
        ASSERT_TRUE(ReadFile(reader, path)) << reader.GetLastErrorString();
        EXPECT_EQ(c.warning, std::string(reader.GetWarnings().Buffer()));
        EXPECT_DOUBLE_EQ(c.rate, readScene->GetGlobalTimeSettings()->GetFrameRate());
        VFCurve* x = ReferenceNode()->GetChild(0)->LclTranslation.GetVFCurve("X", "rate");
        ASSERT_NE(nullptr, x);
        EXPECT_NEAR(1.0 / c.rate, (x->KeyGetTime(1) - x->KeyGetTime(0)).GetSecondDouble(), 1e-9);
    }
}

// Labels a capture system repeats: refused by default, renamed on request
// the way the host names a node whose name is taken, with one warning
// that lists them.
TEST_F(ViconTest, RepeatedLabelsAreRenamedWithTheHostsForm)
{
    struct Case
    {
        std::vector<std::string> labels;
        std::vector<std::string> names;
        const char* warning;
    } cases[] = {
        {{"LKNE", "LKNE", "RKNE"},
         {"LKNE", "LKNE_1", "RKNE"},
         "1 marker name that was already taken was made unique: \"LKNE\" as \"LKNE_1\".\n"},
        // A name the file holds itself is not given again.
        {{"LKNE", "LKNE", "LKNE_1"},
         {"LKNE", "LKNE_2", "LKNE_1"},
         "1 marker name that was already taken was made unique: \"LKNE\" as \"LKNE_2\".\n"},
        {{"M1", "M1", "M1"},
         {"M1", "M1_1", "M1_2"},
         "2 marker names that were already taken were made unique: \"M1\" as \"M1_1\", \"M1\" as \"M1_2\".\n"},
    };
    C3dBuilder builder(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names[1]);
        const std::string path = Put("repeated.c3d", builder.File(-1.0f, 30.0f, 1, SmallFrames(), 3, c.labels));
        ResetRead();
        {
            VQmtReaderVicon reader(*manager);
            EXPECT_FALSE(ReadFile(reader, path));
            EXPECT_NE(std::string::npos,
                      std::string(reader.GetLastErrorString()).find("Duplicate names found in repeated.c3d"))
                << reader.GetLastErrorString();
        }
        ResetRead();
        VQmtReaderVicon reader(*manager);
        ASSERT_TRUE(ReadFile(reader, path, [](VQmtStreamOptions& options) {
            VMotionOptions::SetBool(options, "RENAME DUPLICATE NAMES", true);
        })) << reader.GetLastErrorString();
        EXPECT_EQ(c.warning, std::string(reader.GetWarnings().Buffer()));
        VQmtNode* reference = ReferenceNode();
        ASSERT_NE(nullptr, reference);
        std::vector<std::string> names;
        for (int i = 0; i < reference->GetChildCount(); ++i)
            names.push_back(reference->GetChild(i)->GetName());
        EXPECT_EQ(c.names, names);
        // Each marker keeps its own trajectory (200 mm along the file's X,
        // turned by its default screen axes).
        EXPECT_NEAR(-20.0, KeyAt(reference->GetChild(2), "repeated", 0).x, 1e-4);
        EXPECT_NEAR(-10.0, KeyAt(reference->GetChild(1), "repeated", 0).x, 1e-4);
    }
}

} // namespace

namespace {

// Floating-point frames may hold NaN where a tool lost a marker: a gap at
// the marker's last position, said once.
TEST_F(ViconTest, NaNCoordinatesAreGaps)
{
    auto frames = SmallFrames();
    frames[1][0].x = std::nan("");
    frames[2][0].z = -HUGE_VAL;
    C3dBuilder builder(1);
    ResetRead();
    VQmtReaderVicon reader(*manager);
    ASSERT_TRUE(ReadFile(reader, Put("lost.c3d", builder.File(-1.0f, 30.0f, 1, frames, 3, {"A", "B", "C"}))))
        << reader.GetLastErrorString();
    EXPECT_STREQ("2 samples hold a coordinate that is no finite number (NaN or an infinity; the first of marker \"A\" "
                 "at frame 2, from 1): they were read as occluded, like a gap of the marker.\n",
                 reader.GetWarnings().Buffer());
    VQmtNode* a = ReferenceNode()->GetChild(0);
    const Key first = KeyAt(a, "lost", 0);
    for (int f : {1, 2}) {
        const Key key = KeyAt(a, "lost", f);
        EXPECT_EQ(1.0, key.occluded) << f;
        EXPECT_EQ(first.x, key.x) << f;
        EXPECT_EQ(first.y, key.y) << f;
        EXPECT_EQ(first.z, key.z) << f;
    }
    EXPECT_EQ(0.0, KeyAt(a, "lost", 3).occluded);
}

} // namespace
