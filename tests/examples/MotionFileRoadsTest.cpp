// Motion files of other programs on the converter's and the host's roads:
// TRC fields padded with blanks and takes shorter than their header, rates
// and start times of the formats that keep them or not, capture rates that
// no fixed time mode has, NaN coordinates of lost markers, a marker at the
// origin through AOA and MCD, repeated labels, names lines and rows that
// disagree with their header, BVH rows beyond the frame count, marker
// names, rates no take runs at, --opt values and full devices.

#include "../interop/PeerPrograms.h"
#include "BvhMotionValues.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace roadprograms;

class MotionFileRoads : public PeerFolderTest
{
protected:
    MotionFileRoads() : PeerFolderTest("/tmp/motionroadsXXXXXX") {}

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Convert(const std::string& arguments, int& status)
    {
        return RunCommand(std::string("'") + kConvert + "' " + arguments + " 2>&1", status);
    }
    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand(EmptySceneHost(folder, arguments), status);
    }
    // The numbers of each frame line of a TRC file, frame number and time
    // left out.
    static std::vector<std::vector<double>> FrameValues(const std::string& trc)
    {
        std::vector<std::vector<double>> frames;
        for (const std::string& line : FrameLines(trc)) {
            std::istringstream numbers(line);
            std::vector<double> row;
            for (double value = 0.0; numbers >> value;)
                row.push_back(value);
            if (row.size() >= 2)
                frames.emplace_back(row.begin() + 2, row.end());
        }
        return frames;
    }
    // Converts a file of the folder to another of it.
    std::string ConvertIn(const std::string& in, const std::string& out, int& status)
    {
        return Convert("'" + folder + "/" + in + "' '" + folder + "/" + out + "'", status);
    }
    // The lines of a text file of the folder from its line `first` (from 1).
    std::vector<std::string> Lines(const std::string& name, size_t first) const
    {
        std::vector<std::string> lines;
        std::istringstream text(ReadWhole(folder + "/" + name));
        size_t number = 0;
        for (std::string line; std::getline(text, line);) {
            if (++number >= first)
                lines.push_back(line);
        }
        return lines;
    }
    // The frame lines of a TRC file the writer wrote: from the line after
    // the empty one.
    static std::vector<std::string> FrameLines(const std::string& trc)
    {
        std::vector<std::string> lines;
        const size_t at = trc.find("\n\n");
        std::istringstream rows(at == std::string::npos ? std::string() : trc.substr(at + 2));
        for (std::string row; std::getline(rows, row);)
            lines.push_back(row);
        return lines;
    }
};

// Right-aligned fields, a header that promises 5 frames and a last row cut
// inside a field: markers A and B in millimetres.
const char kPaddedShortTrc[] = "PathFileType\t4\t(X/Y/Z)\tp.trc\n"
                               "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\t"
                               "OrigNumFrames\n"
                               "100\t100\t5\t2\tmm\t100\t1\t5\n"
                               "Frame#\tTime\tA\t\t\tB\t\t\n"
                               "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n"
                               "\n"
                               "1\t0\t 1\t 2\t 3\t10\t20\t30\n"
                               "2\t0.01\t   1.5\t    2.5\t 3\t  11\t20\t   30.75\n"
                               "3\t0.02\t 2\t 2\t 3\t1";
const char kShortWarning[] =
    "The header announces 5 frames but the file holds 2 and a last row cut short, which was left out: 2 frames were "
    "read.";

TEST_F(MotionFileRoads, PaddedTrcFieldsAndAShortTakeOnTheConverter)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Write("p.trc", kPaddedShortTrc);
    int status = 0;
    const std::string log = Convert("'" + in + "' '" + folder + "/back.trc'", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(CountOf(log, "qmtconvert: warning: "), 1u) << log;
    EXPECT_EQ(CountOf(log, std::string("qmtconvert: warning: ") + kShortWarning), 1u) << log;
    const std::string back = ReadWhole(folder + "/back.trc");
    EXPECT_NE(back.find("Frame#\tTime\tA\t\t\tB\t\t\t\n"), std::string::npos) << back;
    EXPECT_EQ(FrameLines(back),
              (std::vector<std::string>{"1\t0.000\t1.00000\t2.00000\t3.00000\t10.00000\t20.00000\t30.00000 ",
                                        "2\t0.010\t1.50000\t2.50000\t3.00000\t11.00000\t20.00000\t30.75000 "}))
        << back;
}

TEST_F(MotionFileRoads, PaddedTrcFieldsAndAShortTakeInTheHost)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("p.trc", kPaddedShortTrc);
    int status = 0;
    const std::string out =
        Host("-q -c 'QMTImport -f \"p.trc\"' -c 'for ($f = 0; $f <= 1; $f++) { currentTime $f; print(\"value \" + "
             "getAttr(\"A.translateX\") + \" \" + getAttr(\"A.translateY\") + \" \" + getAttr(\"B.translateZ\") + "
             "\"\\n\"); }' --counts",
             status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(CountOf(out, kShortWarning), 1u) << out;
    const std::vector<std::vector<double>> values = NumberLines(out, "value ");
    // Centimetres, at the file's 100 frames a second.
    const std::vector<std::vector<double>> expected = {{0.1, 0.2, 3.0}, {0.15, 0.25, 3.075}};
    ASSERT_EQ(values.size(), expected.size()) << out;
    for (size_t f = 0; f < expected.size(); ++f) {
        ASSERT_EQ(values[f].size(), 3u) << out;
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(values[f][k], expected[f][k], 1e-5) << "frame " << f << " value " << k << "\n" << out;
    }
    EXPECT_NE(out.find("nodes 3 "), std::string::npos) << out;
}

// The example C3D file starts at 62.108 s, 120 frames a second, 3 frames.
// Written as each marker or channel format and read back as TRC, every
// file gives 3 frames at 120 a second; the formats that hold no start time
// say once that the motion is written from 0, the others keep the start.
TEST_F(MotionFileRoads, RatesAndStartTimesOfTheMotionFormats)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string markers = "'" + std::string(kExamples) + "/motion/markers.c3d' ";
    struct Case
    {
        const char* format;
        bool startKept;
    } cases[] = {{"trc", true},  {"c3d", true},  {"mov", true}, {"aoa", false},
                 {"mcd", false}, {"brd", false}, {"vpm", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string file = folder + "/m." + c.format;
        int status = 0;
        std::string log = Convert(markers + "'" + file + "'", status);
        ASSERT_EQ(status, 0) << log;
        const std::string upper = c.format == std::string("aoa")   ? "AOA"
                                  : c.format == std::string("mcd") ? "MCD"
                                  : c.format == std::string("brd") ? "BRD"
                                                                   : "VPM";
        EXPECT_EQ(CountOf(log, "no start time"), c.startKept ? 0u : 1u) << log;
        if (!c.startKept) {
            EXPECT_EQ(CountOf(log, "qmtconvert: warning: " + upper +
                                       " files hold no start time: the motion, which starts at 62.1083 s, is "
                                       "written from 0 s.\n"),
                      1u)
                << log;
        }
        log = Convert("'" + file + "' '" + folder + "/back.trc'", status);
        ASSERT_EQ(status, 0) << log;
        const std::string back = ReadWhole(folder + "/back.trc");
        // Rates, 3 frames, 2 markers, and the first frame's number.
        const std::string startFrame = c.startKept ? "7454" : "1";
        EXPECT_NE(back.find("\n120.00\t120.00\t3\t2\tmm\t120.00\t" + startFrame + "\t3\t\n"), std::string::npos)
            << back;
        EXPECT_EQ(FrameLines(back).size(), 3u) << back;
    }
}

// Capture rates, as the files give them and as the TRC writer writes them
// back: none has a fixed time mode but 1000 Hz, which has its own.
struct CaptureRate
{
    double rate;
    const char* written;
};
const CaptureRate kCaptureRates[] = {{1.0, "1.00"},     {65.05, "65.05"},   {107.53, "107.53"},
                                     {240.0, "240.00"}, {250.0, "250.00"}, {1000.0, "1000.00"}};

// Five frames of marker A at the rate, in millimetres.
std::string MarkersAt(double rate)
{
    char text[300];
    std::snprintf(text, sizeof(text),
                  "PathFileType\t4\t(X/Y/Z)\tm.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\t"
                  "OrigDataStartFrame\tOrigNumFrames\n%g\t%g\t5\t1\tmm\t%g\t1\t5\nFrame#\tTime\tA\t\t\n\t\tX1\tY1\tZ1\n\n",
                  rate, rate, rate);
    std::string trc = text;
    for (int f = 0; f < 5; ++f) {
        std::snprintf(text, sizeof(text), "%d\t%.6f\t%d\t%d\t%g\n", f + 1, f / rate, 10 + f, 20 - 2 * f, 3.5 * f);
        trc += text;
    }
    return trc;
}

// A TRC file at each capture rate, written as every marker and channel
// format and as QMT files of versions 6 and 7, and read back as TRC: every
// file keeps the rate, the 5 frames and each value of each frame (VPM files
// keep six significant digits).
TEST_F(MotionFileRoads, EveryMarkerAndChannelWriterWritesAtTheRateItRead)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    struct Format
    {
        const char* extension;
        const char* writer; // "": the writer of the extension
    } formats[] = {{"trc", ""}, {"c3d", ""}, {"aoa", ""}, {"mcd", ""}, {"brd", ""}, {"vpm", ""}, {"mov", ""},
                   {"qmt", "QMT binary (*.qmt)"}, {"qmt", "QMT 7.0 binary (*.qmt)"}};
    for (const CaptureRate& rate : kCaptureRates) {
        const std::string in = Write("in.trc", MarkersAt(rate.rate));
        for (const Format& format : formats) {
            SCOPED_TRACE(std::string(rate.written) + " Hz as " + format.extension + " " + format.writer);
            const std::string file = folder + "/m." + format.extension;
            int status = 0;
            const std::string writer = format.writer[0] != '\0' ? std::string(" '") + format.writer + "'" : "";
            std::string log = Convert("'" + in + "' '" + file + "'" + writer, status);
            ASSERT_EQ(status, 0) << log;
            log = Convert("'" + file + "' '" + folder + "/back.trc'", status);
            ASSERT_EQ(status, 0) << log;
            const std::string back = ReadWhole(folder + "/back.trc");
            const std::string header = std::string("\n") + rate.written + "\t" + rate.written + "\t5\t1\tmm\t" +
                                       rate.written + "\t1\t5\t\n";
            EXPECT_NE(back.find(header), std::string::npos) << back;
            const std::vector<std::vector<double>> values = FrameValues(back);
            ASSERT_EQ(values.size(), 5u) << back;
            for (int f = 0; f < 5; ++f) {
                ASSERT_EQ(values[f].size(), 3u) << back;
                EXPECT_NEAR(values[f][0], 10.0 + f, 1e-4) << "frame " << f;
                EXPECT_NEAR(values[f][1], 20.0 - 2 * f, 1e-4) << "frame " << f;
                EXPECT_NEAR(values[f][2], 3.5 * f, 1e-4) << "frame " << f;
            }
        }
    }
}

// A BVH file of a still root and a hip joint with six channels at the rate:
// its frames' lines as `row` gives them.
std::string HipsAt(double rate, int frames, const std::function<std::string(int)>& row)
{
    char line[200];
    std::snprintf(line, sizeof(line), "Frames: %d\nFrame Time: %.10g\n", frames, 1.0 / rate);
    std::string bvh = std::string("HIERARCHY\nROOT Root\n{\n  OFFSET 0 0 0\n"
                                  "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                  "  JOINT Hips\n  {\n    OFFSET 0 90 0\n"
                                  "    CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                  "    End Site\n    {\n      OFFSET 0 -40 0\n    }\n  }\n}\nMOTION\n") +
                      line;
    for (int f = 0; f < frames; ++f)
        bvh += row(f);
    return bvh;
}

// A skeleton at each capture rate (a still root and a hip joint with six
// channels), written as BVH, AMC (with its skeleton beside it), HTR and QMT
// files of versions 6 and 7, and read back as BVH: each file keeps the
// frame time, the 5 frames and every value of the hips' channels.
TEST_F(MotionFileRoads, EverySkeletonWriterWritesAtTheRateItRead)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    for (const CaptureRate& rate : kCaptureRates) {
        const std::string bvh = HipsAt(rate.rate, 5, [](int f) {
            char line[200];
            std::snprintf(line, sizeof(line), "0 0 0 0 0 0 %d %d %d %d %d %d\n", 100 * f, 90 + f, -50 * f, 10 * f,
                          5 * f, -3 * f);
            return std::string(line);
        });
        const std::string in = Write("in.bvh", bvh);
        const std::vector<double> original = bvhvalues::JointValues(bvh, "Hips");
        ASSERT_EQ(original.size(), 5u * 6u);
        for (const char* format : {"bvh", "amc", "htr", "QMT binary (*.qmt)", "QMT 7.0 binary (*.qmt)"}) {
            SCOPED_TRACE(std::string(rate.written) + " Hz as " + format);
            const bool qmt = std::strchr(format, '(') != nullptr;
            const std::string file = folder + "/k." + (qmt ? "qmt" : format);
            int status = 0;
            std::string log =
                Convert("'" + in + "' '" + file + "'" + (qmt ? std::string(" '") + format + "'" : ""), status);
            ASSERT_EQ(status, 0) << log;
            log = Convert("'" + file + "' '" + folder + "/back.bvh'", status);
            ASSERT_EQ(status, 0) << log;
            const std::string back = ReadWhole(folder + "/back.bvh");
            const size_t at = back.find("Frames:\t5\nFrame Time:\t");
            ASSERT_NE(at, std::string::npos) << back;
            const double frameTime = std::strtod(back.c_str() + at + 22, nullptr);
            EXPECT_NEAR(frameTime * rate.rate, 1.0, 1e-5) << back;
            // The hips keep their six channels (an ASF skeleton places them
            // below bones of its own).
            bvhvalues::ExpectSameValues(original, bvhvalues::JointValues(back, "Hips"), 6, 0.001);
        }
        std::remove((folder + "/k.asf").c_str());
    }
}

// Through the host, asked to take the file's rate: a skeleton imported at
// 240, 250 and 1000 frames a second is exported back as BVH at that rate,
// over the frames of the file, every value kept. A rate the host has no time unit of is named in
// the import's report with the rate the host plays at.
TEST_F(MotionFileRoads, TheHostExportsASkeletonAtTheRateItImported)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    for (double rate : {240.0, 250.0, 1000.0, 65.05}) {
        SCOPED_TRACE(rate);
        const int frames = static_cast<int>(0.4 * rate) + 1;
        const std::string bvh = HipsAt(rate, frames, [](int f) {
            char line[200];
            std::snprintf(line, sizeof(line), "0 0 0 0 0 0 %g 90 %g %g 0 0\n", 2.0 * f, std::sin(f * 0.1), 0.5 * f);
            return std::string(line);
        });
        char line[200];
        Write("in.bvh", bvh);
        std::remove((folder + "/.qmthoxa/qmthoxalog.txt").c_str());
        int status = 0;
        // The range is the user's to set (the import leaves it), in frames of
        // the rate taken.
        const std::string out = Host("-q -c 'QMTImportSetHoxaFrameRate -v true' -c 'QMTImport -f \"in.bvh\"' -c "
                                     "'playbackOptions -min 0 -max " +
                                         std::to_string(frames - 1) +
                                         "' -c 'select -r Root; QMTExport -f \"out.bvh\" -exportFormat "
                                         "\"Biovision BVH (*.bvh)\"'",
                                     status);
        ASSERT_EQ(status, 0) << out;
        const std::string report = ReadWhole(folder + "/.qmthoxa/qmthoxalog.txt");
        const std::string back = ReadWhole(folder + "/out.bvh");
        if (rate == 65.05) {
            EXPECT_EQ(CountOf(report, "Hoxa has no time unit of the file's frame rate and plays the scene at its own, "
                                      "at which an export samples it:  65.05 frames a second (the scene plays at "
                                      "24)"),
                      1u)
                << report;
            continue;
        }
        EXPECT_EQ(CountOf(report, "no time unit"), 0u) << report;
        std::snprintf(line, sizeof(line), "Frames:\t%d\nFrame Time:\t%g\n", frames, 1.0 / rate);
        EXPECT_NE(back.find(line), std::string::npos) << back.substr(0, 400);
        bvhvalues::ExpectSameValues(bvhvalues::JointValues(bvh, "Hips"), bvhvalues::JointValues(back, "Hips"), 6,
                                    0.001);
    }
}

// Header words apart by blanks read; a comma-separated table is refused
// with that reason.
TEST_F(MotionFileRoads, TrcHeadersOfOtherWritersOnTheConverter)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string rest = "Frame#\tTime\tA\t\t\n\t\tX1\tY1\tZ1\n\n1\t0\t1\t2\t3\n";
    struct Case
    {
        const char* header;
        const char* refusal; // null: converted
    } cases[] = {
        {"PathFileType  4\t(X/Y/Z)\ta.trc\nDataRate CameraRate NumFrames NumMarkers Units OrigDataRate "
         "OrigDataStartFrame OrigNumFrames\n100 100 1 1 mm 100 1 1\n",
         nullptr},
        {"PathFileType\t3\t(X/Y/Z) a.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n30\t30\t1\t1\tcm\n",
         nullptr},
        {"PathFileType,4,(X/Y/Z),a.trc\nDataRate,CameraRate,NumFrames,NumMarkers,Units\n30,30,1,1,mm\n",
         "cannot read \"FILE\": File is corrupted: its fields are separated by commas, not tabs (line 1)"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string in = Write("h" + std::to_string(index++) + ".trc", c.header + rest);
        int status = 0;
        const std::string log = Convert("'" + in + "' '" + folder + "/out.trc'", status);
        if (c.refusal == nullptr) {
            EXPECT_EQ(status, 0) << log;
            EXPECT_EQ(FrameLines(ReadWhole(folder + "/out.trc")).size(), 1u);
        } else {
            EXPECT_NE(status, 0) << log;
            std::string reason = c.refusal;
            reason.replace(reason.find("FILE"), 4, in);
            EXPECT_NE(log.find(reason), std::string::npos) << log;
        }
    }
}

// A BVH file converted to BVH keeps every value of its channels within the
// reducer's tolerance: a knee in Z, X, Y order near half turns whose Z and
// Y move together, and a hip whose Y holds between 176.60 and 176.61.
TEST_F(MotionFileRoads, BvhConvertedToBvhKeepsEveryValue)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::string text = "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                       "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "  JOINT Knee\n  {\n    OFFSET 0 -40 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                       "    End Site\n    {\n      OFFSET 0 -40 0\n    }\n  }\n}\nMOTION\nFrames: 60\n"
                       "Frame Time: 0.0083333\n";
    char line[200];
    for (int f = 0; f < 60; ++f) {
        const double wobble = std::sin(f * 0.21);
        std::snprintf(line, sizeof(line), "0 90 0 0 0 %.4f %.4f %.4f %.4f\n", 176.605 + 0.005 * std::sin(f * 0.37),
                      -178.78 + 0.03 * wobble, 84.0 + 0.002 * std::cos(f * 0.17), -175.2 + 0.03 * wobble);
        text += line;
    }
    const std::string in = Write("knee.bvh", text);
    int status = 0;
    // Written without joint translations, the file keeps its channels.
    const std::string log = Convert("--opt TRANSLATION=false '" + in + "' '" + folder + "/back.bvh'", status);
    ASSERT_EQ(status, 0) << log;
    const std::vector<double> original = bvhvalues::MotionValues(text);
    ASSERT_EQ(original.size(), 60u * 9u);
    bvhvalues::ExpectSameValues(original, bvhvalues::MotionValues(ReadWhole(folder + "/back.bvh")), 9, 0.009);
}

// An HTR file and an AMC file with its skeleton beside it, converted to
// their own formats, keep every value of their frames within the reducer's
// tolerance, near half turns and with a nearly still channel.
TEST_F(MotionFileRoads, HtrAndAmcConvertedToThemselvesKeepEveryValue)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    int status = 0;
    const std::string htr = bvhvalues::KneeHtr(60);
    std::string log = Convert("'" + Write("knee.htr", htr) + "' '" + folder + "/back.htr'", status);
    ASSERT_EQ(status, 0) << log;
    const std::vector<double> original = bvhvalues::HtrFrameValues(htr);
    ASSERT_EQ(original.size(), 60u * 2u * 8u);
    bvhvalues::ExpectSameValues(original, bvhvalues::HtrFrameValues(ReadWhole(folder + "/back.htr")), 8, 0.009);

    const std::string amc = bvhvalues::KneeAmc(60);
    Write("knee.asf", bvhvalues::KneeAsf());
    log = Convert("'" + Write("knee.amc", amc) + "' '" + folder + "/back.amc'", status);
    ASSERT_EQ(status, 0) << log;
    const std::vector<double> motion = bvhvalues::AmcBoneValues(amc);
    ASSERT_EQ(motion.size(), 60u * 9u);
    bvhvalues::ExpectSameValues(motion, bvhvalues::AmcBoneValues(ReadWhole(folder + "/back.amc")), 9, 0.009);
}

// A TRC file of two markers over three frames at 24 frames a second (the
// host's rate), millimetres; names and rows as given.
std::string LostMarkerTrc(const std::string& names, const std::string& rows, int markers = 2)
{
    return "PathFileType\t4\t(X/Y/Z)\tm.trc\n"
           "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
           "24\t24\t3\t" +
           std::to_string(markers) + "\tmm\t24\t1\t3\nFrame#\tTime\t" + names +
           "\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\tX3\tY3\tZ3\n\n" + rows;
}

const char kLostMarkerRows[] = "1\t0\t1\t2\t3\t10\t20\t30\n"
                         "2\t0.042\t4\t5\t6\tNaN\tNaN\tNaN\n"
                         "3\t0.083\t7\t8\t9\t13\t-inf\t33\n";
const char kLostMarkerWarning[] = "2 samples hold a coordinate that is no finite number (NaN or an infinity; the first of "
                            "marker \"B\" at frame 2, from 1): they were read as occluded, like a gap of the marker.";

// NaN and infinite coordinates are gaps: TRC writes them empty, AOA and MCD
// as their gap 0 0 0, each with one warning.
TEST_F(MotionFileRoads, LostMarkersAreGapsOnTheConverter)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("lost.trc", LostMarkerTrc("A\t\t\tB\t\t\t", kLostMarkerRows));
    int status = 0;
    std::string log = ConvertIn("lost.trc", "back.trc", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(CountOf(log, "qmtconvert: warning: "), 1u) << log;
    EXPECT_EQ(CountOf(log, std::string("qmtconvert: warning: ") + kLostMarkerWarning), 1u) << log;
    EXPECT_EQ(Lines("back.trc", 7), (std::vector<std::string>{
                                        "1\t0.000\t1.00000\t2.00000\t3.00000\t10.00000\t20.00000\t30.00000 ",
                                        "2\t0.042\t4.00000\t5.00000\t6.00000\t\t\t ",
                                        "3\t0.083\t7.00000\t8.00000\t9.00000\t\t\t ",
                                    }));
    log = ConvertIn("lost.trc", "back.aoa", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(Lines("back.aoa", 1), (std::vector<std::string>{"frames = 3 markers = 2 Hz = 24", "0.1 0.2 0.3", "1 2 3",
                                                              "0.4 0.5 0.6", "0 0 0", "0.7 0.8 0.9", "0 0 0"}));
}

// The host gets the gap as the marker's last position (never NaN), and the
// renamed marker, and keeps them through its QMT file.
TEST_F(MotionFileRoads, LostMarkersAndRepeatedNamesInTheHost)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("lost.trc", LostMarkerTrc("A\t\t\tA\t\t\t", kLostMarkerRows));
    int status = 0;
    const std::string out =
        Host("-q -c 'QMTImport -f \"lost.trc\"' -c 'for ($f = 0; $f <= 2; $f++) { currentTime $f; print(\"value \" + "
             "getAttr(\"A.translateX\") + \" \" + getAttr(\"A_1.translateX\") + \" \" + getAttr(\"A_1.translateY\") + "
             "\"\\n\"); }' -c 'QMTExport -f \"back.qmt\"'",
             status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(CountOf(out, "1 marker name that was already taken was made unique: \"A\" as \"A_1\"."), 1u) << out;
    EXPECT_EQ(CountOf(out, "2 samples hold a coordinate that is no finite number (NaN or an infinity; the first of "
                           "marker \"A_1\" at frame 2, from 1): they were read as occluded"),
              1u)
        << out;
    std::vector<std::string> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("value ", 0) == 0)
            values.push_back(line.substr(6));
    }
    // Centimetres: the second A holds its first position through its gaps
    // (a sample with one infinite coordinate is a gap as a whole).
    EXPECT_EQ(values,
              (std::vector<std::string>{"0.10000000149011612 1 2", "0.4000000059604645 1 2", "0.699999988079071 1 2"}))
        << out;
    EXPECT_NE(ReadWhole(folder + "/back.qmt").find("A_1"), std::string::npos);
}

// A marker seen at the origin stays a sample through AOA and MCD, whose
// gaps are 0 0 0, and the converter says once that a reader taking any
// zero for the gap reads it as one.
TEST_F(MotionFileRoads, AMarkerAtTheOriginStaysASampleThroughAoaAndMcd)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("origin.trc", LostMarkerTrc("A\t\t\tB\t\t\t", "1\t0\t1\t2\t3\t10\t20\t30\n"
                                              "2\t0.042\t0\t0\t0\t\t\t\n"
                                              "3\t0.083\t7\t8\t9\t13\t23\t33\n"));
    for (const char* format : {"aoa", "mcd"}) {
        SCOPED_TRACE(format);
        int status = 0;
        std::string log = ConvertIn("origin.trc", std::string("m.") + format, status);
        ASSERT_EQ(status, 0) << log;
        const std::string upper = format == std::string("aoa") ? "AOA" : "MCD";
        EXPECT_EQ(CountOf(log, "qmtconvert: warning: 1 sample of a marker seen at the origin (the first of marker "
                               "\"A\" at frame 2, from 1) written as -0 -0 -0, apart from a gap's 0 0 0: this "
                               "library reads it as a position, but a reader that takes any zero for the gap of " +
                                   upper + " files reads it as a gap.\n"),
                  1u)
            << log;
        // Beside the names the format holds not.
        const std::string names = "qmtconvert: warning: 2 marker names are not kept: " + upper +
                                  " files hold no names, and a read names the markers Marker1, Marker2, ...: \"A\" "
                                  "reads back as \"Marker1\".\n";
        EXPECT_EQ(CountOf(log, names), 1u) << log;
        EXPECT_EQ(CountOf(log, "warning"), 2u) << log;
        EXPECT_EQ(Lines(std::string("m.") + format, 4),
                  (std::vector<std::string>{"-0 -0 -0", "0 0 0", "0.7 0.8 0.9", "1.3 2.3 3.3"}));
        log = ConvertIn(std::string("m.") + format, "back.trc", status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(Lines("back.trc", 7), (std::vector<std::string>{
                                            "1\t0.000\t1.00000\t2.00000\t3.00000\t10.00000\t20.00000\t30.00000 ",
                                            "2\t0.042\t0.00000\t0.00000\t0.00000\t\t\t ",
                                            "3\t0.083\t7.00000\t8.00000\t9.00000\t13.00000\t23.00000\t33.00000 ",
                                        }));
    }
}

// A names line short of NumMarkers names the markers it holds; a row cut
// inside its last field (TRC, AOA, MCD) and BVH rows beyond "Frames:" are
// said.
TEST_F(MotionFileRoads, CountsThatDisagreeWithTheFileAreSaidOnTheConverter)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string rows = "1\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9\n2\t0.042\t1\t2\t3\t4\t5\t6\t7\t8\t9\n"
                             "3\t0.083\t1\t2\t3\t4\t5\t6\t7\t8\t9.5";
    Write("short.trc", LostMarkerTrc("A\t\t\tB\t\t\t", rows, 3));
    int status = 0;
    std::string log = ConvertIn("short.trc", "back.trc", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(CountOf(log, "qmtconvert: warning: "), 2u) << log;
    EXPECT_EQ(CountOf(log, "line 4 names 2 markers where the header announces 3 (NumMarkers)"), 1u) << log;
    EXPECT_EQ(CountOf(log, "3 rows hold more fields than the 2 named markers (the first at line 7): their values "
                           "were read as 1 unnamed marker"),
              1u)
        << log;
    EXPECT_EQ(CountOf(log, "The last row (line 9) ends without a line end"), 1u) << log;
    const std::vector<std::string> back = Lines("back.trc", 4);
    ASSERT_EQ(back.size(), 6u) << log;
    EXPECT_EQ(back[0], "Frame#\tTime\tA\t\t\tB\t\t\t*Unnamed_3\t\t\t");
    EXPECT_EQ(back[5], "3\t0.083\t1.00000\t2.00000\t3.00000\t4.00000\t5.00000\t6.00000\t7.00000\t8.00000\t9.50000 ");

    Write("long.bvh", "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n  CHANNELS 3 Xposition Yposition Zposition\n"
                      "  End Site\n  {\n    OFFSET 0 5 0\n  }\n}\nMOTION\nFrames: 2\nFrame Time: 0.04\n1 2 3\n4 5 6\n"
                      "7 8 9\n");
    log = ConvertIn("long.bvh", "back.bvh", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(CountOf(log, "1 line follows the 2 frames that \"Frames:\" announces (from line 16): it was left out."),
              1u)
        << log;

    // An AOA or MCD file cut inside its last number ("1.8" cut to "1").
    for (const char* name : {"cut.aoa", "cut.mcd"}) {
        SCOPED_TRACE(name);
        Write(name, "frames = 2 markers = 1 Hz = 30\n0 0.5 1.2\n0.25 1 1");
        log = ConvertIn(name, "back.trc", status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(CountOf(log, "qmtconvert: warning: "), 1u) << log;
        EXPECT_EQ(CountOf(log, "The last row (line 3) ends without a line end"), 1u) << log;
    }
}

// Repeated C3D labels read in the host with the same renamed form as on
// the library's road.
TEST_F(MotionFileRoads, RepeatedC3dLabelsInTheHost)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("two.trc", LostMarkerTrc("LKNE\t\t\tRKNE\t\t\t", "1\t0\t1\t2\t3\t10\t20\t30\n2\t0.042\t4\t5\t6\t11\t21\t31\n"
                                                 "3\t0.083\t7\t8\t9\t12\t22\t32\n"));
    int status = 0;
    const std::string log = ConvertIn("two.trc", "two.c3d", status);
    ASSERT_EQ(status, 0) << log;
    std::string c3d = ReadWhole(folder + "/two.c3d");
    const size_t label = c3d.find("RKNE");
    ASSERT_NE(label, std::string::npos);
    ASSERT_EQ(c3d.find("RKNE", label + 1), std::string::npos);
    c3d.replace(label, 4, "LKNE");
    Write("same.c3d", c3d);
    const std::string out =
        Host("-q -c 'QMTImport -f \"same.c3d\"' -c 'currentTime 2; print(\"value \" + getAttr(\"LKNE_1.translateX\") + "
             "\"\\n\")'",
             status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(CountOf(out, "1 marker name that was already taken was made unique: \"LKNE\" as \"LKNE_1\"."), 1u) << out;
    EXPECT_NE(out.find("value 1.2"), std::string::npos) << out;
}

} // namespace

// Channels held still over the whole file (a root at (-3, 6, 5), a finger
// turned 7.1 degrees about Z), beside a channel that moves: through each
// scene format and back into the file's own format, every value of every
// frame is the file's.
TEST_F(MotionFileRoads, ChannelsHeldStillKeepTheirValuesThroughEverySceneFormat)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string bvh = "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                            "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                            "  JOINT Finger\n  {\n    OFFSET 0 5 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                            "    End Site\n    {\n      OFFSET 0 2 0\n    }\n  }\n}\nMOTION\nFrames: 3\n"
                            "Frame Time: 0.0333333\n"
                            "-3 6 5 10 0 0 7.1 0 0\n-3 6 5 20 0 0 7.1 0 0\n-3 6 5 30 0 0 7.1 0 0\n";
    Write("held.asf", ":version 1.10\n:name held\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n:root\n"
                      "  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n:bonedata\n"
                      "  begin\n    id 1\n    name finger\n    direction 0 1 0\n    length 5\n    axis 0 0 0 XYZ\n"
                      "    dof rx ry rz\n  end\n:hierarchy\n  begin\n    root finger\n  end\n");
    const std::string amc = ":FULLY-SPECIFIED\n:DEGREES\n1\nroot -3 6 5 0 0 10\nfinger 0 0 7.1\n"
                            "2\nroot -3 6 5 0 0 20\nfinger 0 0 7.1\n3\nroot -3 6 5 0 0 30\nfinger 0 0 7.1\n";
    struct Input
    {
        const char* format;
        std::string text;
        std::vector<double> (*values)(const std::string&);
    } inputs[] = {{"bvh", bvh, bvhvalues::MotionValues}, {"amc", amc, bvhvalues::AmcBoneValues}};
    struct Writer
    {
        const char* description;
        const char* extension;
    } writers[] = {{"QMT 7.0 binary (*.qmt)", "qmt"},
                   {"QMT 7.0 ascii (*.qmt)", "qmt"},
                   {"QMT binary (*.qmt)", "qmt"},
                   {"QMT ascii (*.qmt)", "qmt"},
                   {"Collada DAE (*.dae)", "dae"}};
    for (const Input& input : inputs) {
        const std::string in = Write(std::string("held.") + input.format, input.text);
        const std::vector<double> original = input.values(input.text);
        ASSERT_EQ(original.size(), 27u) << input.format;
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(input.format) + " through " + writer.description);
            const std::string middle = folder + "/middle." + writer.extension;
            const std::string back = folder + "/back." + input.format;
            int status = 0;
            std::string log = Convert("'" + in + "' '" + middle + "' '" + writer.description + "'", status);
            ASSERT_EQ(status, 0) << log;
            // Without the joints' translations, which the file does not
            // animate, the file comes back with its own channels.
            log = Convert("--opt TRANSLATION=false '" + middle + "' '" + back + "'", status);
            ASSERT_EQ(status, 0) << log;
            bvhvalues::ExpectSameValues(original, input.values(ReadWhole(back)), 9, 1e-5);
        }
    }
}

// The same held channels imported by the host: its joints stand at the
// file's values at every frame, the finger turned as well as the root
// moved away.
TEST_F(MotionFileRoads, ChannelsHeldStillKeepTheirValuesInTheHost)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("held.bvh", "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                      "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                      "  JOINT Finger\n  {\n    OFFSET 0 5 0\n    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                      "    End Site\n    {\n      OFFSET 0 2 0\n    }\n  }\n}\nMOTION\nFrames: 3\n"
                      "Frame Time: 0.0333333\n"
                      "-3 6 5 10 0 0 7.1 0 0\n-3 6 5 20 0 0 7.1 0 0\n-3 6 5 30 0 0 7.1 0 0\n");
    int status = 0;
    const std::string out =
        Host("-q -c 'QMTImport -f \"held.bvh\"' -c 'for ($f = 0; $f <= 2; $f++) { currentTime $f; print(\"value \" + "
             "getAttr(\"Hips.translateX\") + \" \" + getAttr(\"Hips.translateY\") + \" \" + "
             "getAttr(\"Hips.translateZ\") + \" \" + getAttr(\"Finger.rotateZ\") + \"\\n\"); }'",
             status);
    ASSERT_EQ(status, 0) << out;
    const std::vector<std::vector<double>> values = NumberLines(out, "value ");
    ASSERT_EQ(values.size(), 3u) << out;
    const std::vector<double> expected = {-3.0, 6.0, 5.0, 7.1};
    for (size_t f = 0; f < values.size(); ++f) {
        ASSERT_EQ(values[f].size(), expected.size()) << out;
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_NEAR(values[f][k], expected[k], 1e-5) << "frame " << f << " value " << k << "\n" << out;
    }
}

// An ASF skeleton whose hand turns beyond its limits in the AMC motion: the
// host's import applies the limits, which hold those values at the limits,
// and says so once, naming the joint and the largest change; the converter
// keeps the file's values.
TEST_F(MotionFileRoads, ValuesBeyondAsfLimitsAreSaidOnTheHostRoad)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("lim.asf", ":version 1.10\n:name lim\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n:root\n"
                     "  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n:bonedata\n"
                     "  begin\n    id 1\n    name hand\n    direction 0 1 0\n    length 5\n    axis 0 0 0 XYZ\n"
                     "    dof rx ry rz\n    limits (-10 10)\n           (-20 20)\n           (-30 30)\n  end\n"
                     "  begin\n    id 2\n    name thumb\n    direction 0 1 0\n    length 2\n    axis 0 0 0 XYZ\n"
                     "    dof rx\n    limits (-90 90)\n  end\n"
                     ":hierarchy\n  begin\n    root hand\n    hand thumb\n  end\n");
    const std::string amc = ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nhand 5 0 0\nthumb 10\n"
                            "2\nroot 0 0 0 0 0 0\nhand 14 0 0\nthumb 20\n3\nroot 0 0 0 0 0 0\nhand -12.5 0 35\nthumb 30\n";
    Write("lim.amc", amc);
    int status = 0;
    const std::string out = Host("-q -c 'QMTImport -f \"lim.amc\" -asf \"lim.asf\"'", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(CountOf(out, "Values changed by limits"), 1u) << out;
    EXPECT_EQ(CountOf(out, "Values changed by limits: hand; the largest change 5 degrees, rotate Z of hand\n"), 1u)
        << out;

    const std::string log = Convert("'" + folder + "/lim.amc' '" + folder + "/back.amc'", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(CountOf(log, "limits"), 0u) << log;
    bvhvalues::ExpectSameValues(bvhvalues::AmcBoneValues(amc), bvhvalues::AmcBoneValues(ReadWhole(folder + "/back.amc")),
                                10, 1e-5);
}

// A pose (a file of one frame) keeps its one frame and its values through
// every scene format and the HTR and AMC skeleton formats, its leaf joint
// (channels, no children) its name and rotation, and its end sites their
// places: back to BVH, it is the file a BVH write of it gives.
TEST_F(MotionFileRoads, APoseKeepsItsFrameLeafJointAndEndSitesThroughEveryFormat)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string pose = Write("pose.bvh", "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n"
                                               "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                               "  JOINT Leg\n  {\n    OFFSET 0 -10 0\n"
                                               "    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                                               "    End Site\n    {\n      OFFSET 10 0 0\n    }\n  }\n"
                                               "  JOINT Toes_L\n  {\n    OFFSET 5 0 0\n"
                                               "    CHANNELS 3 Zrotation Xrotation Yrotation\n  }\n"
                                               "  JOINT Arm\n  {\n    OFFSET 0 10 0\n"
                                               "    CHANNELS 3 Zrotation Xrotation Yrotation\n"
                                               "    End Site\n    {\n      OFFSET 0 0 0\n    }\n  }\n}\n"
                                               "MOTION\nFrames: 1\nFrame Time: 0.0333333\n"
                                               "1 2 3 10 20 30 5 6 7 -16.58 0 0 1 2 3\n");
    int status = 0;
    const std::string reference = folder + "/reference.bvh";
    std::string log = Convert("--opt TRANSLATION=false '" + pose + "' '" + reference + "'", status);
    ASSERT_EQ(status, 0) << log;
    const std::string expected = ReadWhole(reference);
    const std::string hierarchy = expected.substr(0, expected.find("MOTION"));
    EXPECT_NE(hierarchy.find("JOINT Toes_L\n"), std::string::npos) << hierarchy;
    EXPECT_NE(hierarchy.find("OFFSET 10 0 0\n"), std::string::npos) << hierarchy;
    EXPECT_EQ(hierarchy.find("OFFSET 1 0 0\n"), std::string::npos) << hierarchy;
    EXPECT_NE(expected.find("Frames:\t1\n"), std::string::npos) << expected;
    const std::vector<double> original = bvhvalues::MotionValues(expected);
    ASSERT_EQ(original.size(), 15u);

    struct Writer
    {
        const char* description;
        const char* extension;
    } writers[] = {{"QMT 7.0 binary (*.qmt)", "qmt"}, {"QMT 7.0 ascii (*.qmt)", "qmt"},
                   {"QMT binary (*.qmt)", "qmt"},     {"QMT ascii (*.qmt)", "qmt"},
                   {"QMT 5.0 binary (*.qmt)", "qmt"}, {"QMT 5.0 ascii (*.qmt)", "qmt"},
                   {"Collada DAE (*.dae)", "dae"},    {"Motion Analysis HTR (*.htr)", "htr"}};
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.description);
        const std::string middle = folder + "/middle." + writer.extension;
        const std::string back = folder + "/back.bvh";
        log = Convert("'" + pose + "' '" + middle + "' '" + writer.description + "'", status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(log.find("warning"), std::string::npos) << log;
        log = Convert("--opt TRANSLATION=false '" + middle + "' '" + back + "'", status);
        ASSERT_EQ(status, 0) << log;
        const std::string again = ReadWhole(back);
        EXPECT_NE(again.find("Frames:\t1\n"), std::string::npos) << again;
        bvhvalues::ExpectSameValues(original, bvhvalues::MotionValues(again), 15, 1e-4);
        EXPECT_EQ(again.substr(0, again.find("MOTION")), hierarchy);
    }

    // Through ASF and AMC: the frame, the leaf joint and the end site at the
    // joint come back (the skeleton's bones that place children add joints
    // of their own).
    log = Convert("'" + pose + "' '" + folder + "/pose.amc'", status);
    ASSERT_EQ(status, 0) << log;
    log = Convert("--asf '" + folder + "/pose.asf' '" + folder + "/pose.amc' '" + folder + "/amc.bvh'", status);
    ASSERT_EQ(status, 0) << log;
    const std::string amc = ReadWhole(folder + "/amc.bvh");
    EXPECT_NE(amc.find("Frames:\t1\n"), std::string::npos) << amc;
    EXPECT_NE(amc.find("JOINT Toes_L\n"), std::string::npos) << amc;
    EXPECT_EQ(amc.find("OFFSET 1 0 0\n"), std::string::npos) << amc;
}

// The AMC fixtures of two-axis bones and a pose: a bone turned past 90
// degrees about X keeps its angles (no Y turn it lacks), and a pose keeps
// its one frame and its values, written as AMC or BVH.
TEST_F(MotionFileRoads, TwoAxisBonesAndAPoseKeepTheirValuesOnTheConverter)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("u.asf", ":version 1.10\n:name t\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n:root\n"
                   "  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n:bonedata\n"
                   "  begin\n    id 1\n    name b\n    direction 1 0 0\n    length 10\n    axis 0 0 0 XYZ\n"
                   "    dof rx rz\n  end\n:hierarchy\n  begin\n    root b\n  end\n");
    Write("u.amc", ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nb 100 10\n2\nroot 0 0 0 0 0 0\nb 101 11\n");
    Write("p.amc", ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nb 30 10\n");
    int status = 0;
    std::string log = Convert("--asf '" + folder + "/u.asf' '" + folder + "/u.amc' '" + folder + "/w.amc'", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
    std::string written = ReadWhole(folder + "/w.amc");
    EXPECT_NE(written.find("\n1\nroot  0 0 0 0 0 0\nb  100 10\n2\nroot  0 0 0 0 0 0\nb  101 11\n"), std::string::npos)
        << written;
    log = Convert("--asf '" + folder + "/u.asf' '" + folder + "/p.amc' '" + folder + "/wp.amc'", status);
    ASSERT_EQ(status, 0) << log;
    written = ReadWhole(folder + "/wp.amc");
    EXPECT_NE(written.find(":FRAME-RANGE 0-0\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\n1\nroot  0 0 0 0 0 0\nb  30 10\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("\n2\n"), std::string::npos) << written;
    log = Convert("--asf '" + folder + "/u.asf' '" + folder + "/p.amc' '" + folder + "/wp.bvh'", status);
    ASSERT_EQ(status, 0) << log;
    written = ReadWhole(folder + "/wp.bvh");
    EXPECT_NE(written.find("Frames:\t1\n"), std::string::npos) << written;
    // b written Z, X, Y: 10, 30, 0.
    EXPECT_NE(written.find(" 10 30 0 \n"), std::string::npos) << written;
}

// A marker pose (a TRC file of one frame) keeps its one frame and its
// values through every marker and channel writer and the QMT files.
TEST_F(MotionFileRoads, AMarkerPoseKeepsItsOneFrameThroughEveryMarkerWriter)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Write("pose.trc", "PathFileType\t4\t(X/Y/Z)\tpose.trc\n"
                                             "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\t"
                                             "OrigDataStartFrame\tOrigNumFrames\n"
                                             "100\t100\t1\t2\tmm\t100\t1\t1\n"
                                             "Frame#\tTime\tM1\t\t\tM2\t\t\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n"
                                             "1\t0\t1\t2\t3\t10\t20\t30\n");
    struct Format
    {
        const char* extension;
        const char* writer; // "": the writer of the extension
    } formats[] = {{"trc", ""},
                   {"c3d", ""},
                   {"aoa", ""},
                   {"mcd", ""},
                   {"qmt", "QMT binary (*.qmt)"},
                   {"qmt", "QMT ascii (*.qmt)"},
                   {"qmt", "QMT 5.0 binary (*.qmt)"},
                   {"qmt", "QMT 7.0 binary (*.qmt)"},
                   {"qmt", "QMT 7.0 ascii (*.qmt)"}};
    for (const Format& format : formats) {
        SCOPED_TRACE(std::string(format.extension) + " " + format.writer);
        const std::string file = folder + "/m." + format.extension;
        int status = 0;
        const std::string writer = format.writer[0] != '\0' ? std::string(" '") + format.writer + "'" : "";
        std::string log = Convert("'" + in + "' '" + file + "'" + writer, status);
        ASSERT_EQ(status, 0) << log;
        log = Convert("'" + file + "' '" + folder + "/back.trc'", status);
        ASSERT_EQ(status, 0) << log;
        const std::string back = ReadWhole(folder + "/back.trc");
        // One frame of two markers.
        EXPECT_NE(back.find("\t1\t2\tmm\t"), std::string::npos) << back;
        const std::vector<std::vector<double>> values = FrameValues(back);
        ASSERT_EQ(values.size(), 1u) << back;
        EXPECT_EQ(values[0], (std::vector<double>{1, 2, 3, 10, 20, 30})) << back;
    }
}

namespace {

// Marker names, rates and option values on the converter's road: a marker
// without a name keeps its column and gets the host's name, names keep
// their blanks and prefixes through every marker writer (or the write says
// which it cannot hold), a motion header cut at MOTION says what is
// missing where, a scene's rate that no take runs at is read at the
// default rate, --opt values are checked against what their option takes,
// and a write onto a full device or standard output says the write failed.

// The marker file of the issue: the first marker's name column is empty.
const char kEmptyNameTrc[] =
    "PathFileType\t4\t(X/Y/Z)\te.trc\n"
    "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
    "100\t100\t1\t2\tmm\t100\t1\t1\n"
    "Frame#\tTime\t\t\t\tM1\t\t\t\n"
    "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n"
    "\n"
    "1\t0\t1\t2\t3\t10\t20\t30\n";

// Two markers whose names hold a blank and a subject's prefix, over three
// frames at 100 frames a second.
const char kNamedTrc[] =
    "PathFileType\t4\t(X/Y/Z)\tn.trc\n"
    "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
    "100\t100\t3\t2\tmm\t100\t1\t3\n"
    "Frame#\tTime\tLeft Knee\t\t\tMatt:C7\t\t\t\n"
    "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n"
    "\n"
    "1\t0\t1\t2\t3\t10\t20\t30\n"
    "2\t0.01\t2\t3\t4\t11\t21\t31\n"
    "3\t0.02\t3\t4\t5\t12\t22\t32\n";

// A one-joint BVH that ends at its MOTION line (line 11).
const char kEndsAtMotionBvh[] = "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n  CHANNELS 3 Xposition Yposition Zposition\n"
                                "  End Site\n  {\n    OFFSET 0 1 0\n  }\n}\nMOTION\n";

// The exit status of a command run; -1 when it did not exit.
int ExitOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The line of a text file (from 1); empty when it has fewer.
std::string LineOf(const std::string& path, int number)
{
    std::istringstream text(ReadWhole(path));
    std::string line;
    for (int i = 0; i < number && std::getline(text, line); ++i) {
    }
    return line;
}

TEST_F(MotionFileRoads, AMarkerWithoutANameKeepsItsColumnAndIsNamedSaid)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Write("e.trc", kEmptyNameTrc);
    int status = 0;
    const std::string log = Convert("'" + in + "' '" + folder + "/e2.trc'", status);
    ASSERT_EQ(0, ExitOf(status)) << log;
    EXPECT_EQ(log, "qmtconvert: warning: 1 marker has no name in the file and was named by kind and number: marker 1 "
                   "(from 1) is \"locator1\".\n");
    const std::string out = folder + "/e2.trc";
    EXPECT_EQ("Frame#\tTime\tlocator1\t\t\tM1\t\t\t", LineOf(out, 4));
    EXPECT_EQ("1\t0.000\t1.00000\t2.00000\t3.00000\t10.00000\t20.00000\t30.00000 ", LineOf(out, 7));
}

TEST_F(MotionFileRoads, NamesAreKeptByEveryMarkerWriterOrTheWriteSaysSo)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Write("n.trc", kNamedTrc);
    struct Case
    {
        const char* file;
        const char* names; // the names' line read back through TRC
        const char* warning;
    } cases[] = {
        {"n.trc", "Frame#\tTime\tLeft Knee\t\t\tMatt:C7\t\t\t", ""},
        {"n.c3d", "Frame#\tTime\tLeft Knee\t\t\tMatt:C7\t\t\t", ""},
        {"n.aoa", "Frame#\tTime\tMarker1\t\t\tMarker2\t\t\t",
         "qmtconvert: warning: 2 marker names are not kept: AOA files hold no names, and a read names the markers "
         "Marker1, Marker2, ...: \"Left Knee\" reads back as \"Marker1\".\n"},
        {"n.mcd", "Frame#\tTime\tMarker1\t\t\tMarker2\t\t\t",
         "qmtconvert: warning: 2 marker names are not kept: MCD files hold no names, and a read names the markers "
         "Marker1, Marker2, ...: \"Left Knee\" reads back as \"Marker1\".\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string middle = folder + "/middle/" + c.file;
        std::system(("mkdir -p '" + folder + "/middle'").c_str());
        int status = 0;
        std::string log = Convert("'" + in + "' '" + middle + "'", status);
        ASSERT_EQ(0, ExitOf(status)) << log;
        EXPECT_EQ(c.warning, log);
        const std::string back = folder + "/back.trc";
        log = Convert("'" + middle + "' '" + back + "'", status);
        ASSERT_EQ(0, ExitOf(status)) << log;
        EXPECT_EQ(c.names, LineOf(back, 4));
    }
}

TEST_F(MotionFileRoads, ABvhThatEndsAtMotionSaysWhatIsMissingWhere)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Write("m.bvh", kEndsAtMotionBvh);
    int status = 0;
    const std::string log = Convert("'" + in + "' '" + folder + "/o.bvh'", status);
    EXPECT_EQ(1, ExitOf(status)) << log;
    EXPECT_EQ("qmtconvert: cannot read \"" + in +
                  "\": File is corrupted: \"Frames:\" and a number expected (line 12)\n",
              log);
}

// A scene file's rate that no take runs at (a 33 KB file of 1e9 frames a
// second would have the marker writers write some 20 GB) is read at the
// default rate, said, and the motion written at it.
TEST_F(MotionFileRoads, ASceneRateNoTakeRunsAtIsReadAtTheDefaultSaid)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Write("n.trc", kNamedTrc);
    const std::string qmt = folder + "/n.qmt";
    int status = 0;
    std::string log = Convert("'" + in + "' '" + qmt + "' 'QMT 7.0 ascii (*.qmt)'", status);
    ASSERT_EQ(0, ExitOf(status)) << log;
    std::string text = ReadWhole(qmt);
    const size_t at = text.find("FrameRate: \"100\"");
    ASSERT_NE(std::string::npos, at) << text;
    text.replace(at, 16, "FrameRate: \"1e9\"");
    Write("n.qmt", text);
    const std::string out = folder + "/fast.trc";
    log = Convert("'" + qmt + "' '" + out + "'", status);
    ASSERT_EQ(0, ExitOf(status)) << log;
    EXPECT_EQ(log, "qmtconvert: warning: The scene's frame rate \"1e9\" (FrameRate) is no rate a take can run at (a "
                   "number above 0 and at most 1000000 frames a second): the scene runs at 30 frames a second; its "
                   "keys keep their times.\n");
    EXPECT_EQ("30.00\t30.00\t2\t2\tmm\t30.00\t1\t2\t", LineOf(out, 3));
}

// --opt takes a value as its option's type reads it, whole, within the
// bounds a motion option has; a name given twice and a name that reports
// what a file holds are refused. A refusal stops the command line (status
// 2) before anything is written.
TEST_F(MotionFileRoads, OptionValuesAreCheckedAgainstWhatTheirOptionTakes)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Write("n.trc", kNamedTrc);
    const char* const kRate = "a frame rate above 0 and at most 1000000 frames a second";
    struct Case
    {
        std::string options;
        const char* out;  // the file written
        int status;       // 0: written
        std::string says; // the line said, or a part of what the file holds
    } cases[] = {
        {"--opt 'FRAME RATE=-5'", "o.trc", 2,
         std::string("qmtconvert: the reader's option FRAME RATE takes ") + kRate + ", not \"-5\"\n"},
        {"--opt 'FRAME RATE=0'", "o.aoa", 2,
         std::string("qmtconvert: the reader's option FRAME RATE takes ") + kRate + ", not \"0\"\n"},
        {"--opt 'FRAME RATE=nan'", "o.mcd", 2,
         "qmtconvert: the reader's option FRAME RATE takes a number, not \"nan\"\n"},
        {"--opt 'FRAME RATE=1e9'", "o.trc", 2,
         std::string("qmtconvert: the reader's option FRAME RATE takes ") + kRate + ", not \"1e9\"\n"},
        {"--opt 'FRAME RATE=60 fps'", "o.trc", 2,
         "qmtconvert: the reader's option FRAME RATE takes a number, not \"60 fps\"\n"},
        {"--opt 'FRAME RATE=59.94'", "o.trc", 0, "59.94\t59.94\t3\t2\tmm\t59.94\t1\t3\t"},
        {"--opt 'FRAME RATE=1e2'", "o.trc", 0, "100.00\t100.00\t3\t2\tmm\t100.00\t1\t3\t"},
        {"--opt 'FRAME COUNT=0'", "o.trc", 2,
         "qmtconvert: the reader's option FRAME COUNT takes a number of frames, 1 or more, not \"0\"\n"},
        {"--opt 'FRAME COUNT=-1'", "o.trc", 2,
         "qmtconvert: the reader's option FRAME COUNT takes a number of frames, 1 or more, not \"-1\"\n"},
        {"--opt 'FRAME COUNT=12abc'", "o.trc", 2,
         "qmtconvert: the reader's option FRAME COUNT takes a whole number, not \"12abc\"\n"},
        {"--opt 'FRAME COUNT=2 '", "o.trc", 2,
         "qmtconvert: the reader's option FRAME COUNT takes a whole number, not \"2 \"\n"},
        {"--opt 'FRAME COUNT=1.5'", "o.trc", 2,
         "qmtconvert: the reader's option FRAME COUNT takes a whole number, not \"1.5\"\n"},
        {"--opt 'FRAME COUNT=2'", "o.trc", 0, "100.00\t100.00\t2\t2\tmm\t100.00\t1\t2\t"},
        // The reader lowers a count beyond the file's to its 3 frames; the
        // write is refused more frames than the take holds.
        {"--opt 'FRAME COUNT=2000000000'", "o.trc", 1,
         " as Motion Analysis TRC (*.trc): The motion cannot be written: the frame count 2000000000 (FRAME COUNT) "
         "is more frames than the take holds: 3 at 100 frames a second.\n"},
        {"--opt 'START=0.5'", "o.trc", 0, "100.00\t100.00\t3\t2\tmm\t100.00\t51\t3\t"},
        {"--opt 'START=half'", "o.trc", 2,
         "qmtconvert: the reader's option START takes a time in seconds, not \"half\"\n"},
        {"--opt 'START=1e10'", "o.trc", 2,
         "qmtconvert: the reader's option START takes a time in seconds, not \"1e10\"\n"},
        {"--opt 'FRAME RATE=60' --opt 'FRAME RATE=120'", "o.trc", 2,
         "qmtconvert: --opt names FRAME RATE twice (\"60\" and \"120\"): give each option once\n"},
        {"--opt 'MODEL COUNT=3'", "o.qmt", 2,
         "qmtconvert: the writer's option MODEL COUNT reports what the file holds and takes no value (\"3\" would "
         "change nothing)\n"},
        {"--opt 'CURRENT TAKE NAME=walk'", "o.qmt", 2,
         "qmtconvert: the writer's option CURRENT TAKE NAME reports what the file holds and takes no value "
         "(\"walk\" would change nothing)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string out = folder + "/" + c.out;
        std::remove(out.c_str());
        int status = 0;
        const std::string log = Convert(c.options + " '" + in + "' '" + out + "'", status);
        EXPECT_EQ(c.status, ExitOf(status)) << log;
        if (c.status == 2) {
            EXPECT_EQ(c.says, log);
            EXPECT_TRUE(ReadWhole(out).empty()) << log;
        } else if (c.status != 0) {
            EXPECT_NE(std::string::npos, log.find(c.says)) << log;
            EXPECT_TRUE(ReadWhole(out).empty()) << log;
        } else {
            EXPECT_EQ(c.says, LineOf(out, 3)) << log;
        }
    }
    // Booleans in every spelling; a word of none is refused.
    for (const char* value : {"yes", "no", "on", "off", "1", "0", "true", "FALSE", "Yes"}) {
        SCOPED_TRACE(value);
        int status = 0;
        const std::string log = Convert(
            std::string("--opt 'GAPS AS VALID DATA=") + value + "' '" + in + "' '" + folder + "/b.trc'", status);
        EXPECT_EQ(0, ExitOf(status)) << log;
    }
    int status = 0;
    std::string log = Convert("--opt 'GAPS AS VALID DATA=2' '" + in + "' '" + folder + "/b.trc'", status);
    EXPECT_EQ(2, ExitOf(status)) << log;
    EXPECT_EQ("qmtconvert: the writer's option GAPS AS VALID DATA takes true or false, not \"2\"\n", log);
}

// Onto a full device nothing is put in place: the write failed, and why;
// standard output is named so, whatever name the system gives it.
TEST_F(MotionFileRoads, AWriteOntoAFullDeviceSaysTheWriteFailed)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string trc = Write("n.trc", kNamedTrc);
    const std::string bvh = Write("w.bvh", "HIERARCHY\nROOT Hips\n{\n  OFFSET 0 0 0\n  CHANNELS 3 Xposition "
                                           "Yposition Zposition\n  End Site\n  {\n    OFFSET 0 1 0\n  }\n}\n"
                                           "MOTION\nFrames: 2\nFrame Time: 0.0333333\n0 0 0\n1 1 1\n");
    struct Case
    {
        std::string arguments;
        const char* says;
    } cases[] = {
        {"'" + trc + "' /dev/full 'Motion Analysis TRC (*.trc)'",
         "qmtconvert: File not created: could not write \"/dev/full\": No space left on device\n"},
        {"'" + bvh + "' /dev/full 'Biovision BVH (*.bvh)'",
         "qmtconvert: File not created: could not write \"/dev/full\": No space left on device\n"},
        {"'" + trc + "' - 'Motion Analysis TRC (*.trc)'",
         "qmtconvert: File not created: could not write standard output: No space left on device\n"},
        {"'" + trc + "' /dev/stdout 'QMT binary (*.qmt)'",
         "qmtconvert: Unable to write standard output: No space left on device\n"},
        {"'" + trc + "' /dev/full 'QMT 7.0 ascii (*.qmt)'",
         "qmtconvert: Unable to write \"/dev/full\": No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        int status = 0;
        // Standard error to the pipe, standard output to the full device.
        const std::string log =
            RunCommand(std::string("'") + kConvert + "' " + c.arguments + " 2>&1 >/dev/full", status);
        EXPECT_EQ(1, ExitOf(status)) << log;
        EXPECT_EQ(c.says, log);
    }
}

} // namespace
