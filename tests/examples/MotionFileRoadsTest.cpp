// Motion files of other programs on the converter's and the host's roads:
// TRC fields padded with blanks and takes shorter than their header, rates
// and start times of the formats that keep them or not.

#include "../interop/PeerPrograms.h"
#include "BvhMotionValues.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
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
    const std::string log = Convert("'" + in + "' '" + folder + "/back.bvh'", status);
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
            log = Convert("'" + middle + "' '" + back + "'", status);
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
