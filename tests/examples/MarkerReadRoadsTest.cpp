// Marker files as capture and analysis tools write them, on the converter's
// and the host's roads: NaN coordinates of lost markers, a marker at the
// origin through AOA and MCD, repeated labels, names lines and rows that
// disagree with their header, and BVH rows beyond the frame count.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace markerreadroads {

using namespace roadprograms;

class MarkerReadRoads : public PeerFolderTest
{
protected:
    MarkerReadRoads() : PeerFolderTest("/tmp/markerroadsXXXXXX") {}

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Converts the files of the folder named; the output with stderr.
    std::string Convert(const std::string& in, const std::string& out, int& status)
    {
        return RunCommand(
            std::string("'") + kConvert + "' '" + folder + "/" + in + "' '" + folder + "/" + out + "' 2>&1", status);
    }
    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand(EmptySceneHost(folder, arguments), status);
    }
    // The lines of a text file from its line `first` (from 1).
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
};

// A TRC file of two markers over three frames at 24 frames a second (the
// host's rate), millimetres; names and rows as given.
std::string Trc(const std::string& names, const std::string& rows, int markers = 2)
{
    return "PathFileType\t4\t(X/Y/Z)\tm.trc\n"
           "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
           "24\t24\t3\t" +
           std::to_string(markers) + "\tmm\t24\t1\t3\nFrame#\tTime\t" + names +
           "\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\tX3\tY3\tZ3\n\n" + rows;
}

const char kLostRows[] = "1\t0\t1\t2\t3\t10\t20\t30\n"
                         "2\t0.042\t4\t5\t6\tNaN\tNaN\tNaN\n"
                         "3\t0.083\t7\t8\t9\t13\t-inf\t33\n";
const char kLostWarning[] = "2 samples hold a coordinate that is no finite number (NaN or an infinity; the first of "
                            "marker \"B\" at frame 2, from 1): they were read as occluded, like a gap of the marker.";

// NaN and infinite coordinates are gaps: TRC writes them empty, AOA and MCD
// as their gap 0 0 0, each with one warning.
TEST_F(MarkerReadRoads, LostMarkersAreGapsOnTheConverter)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("lost.trc", Trc("A\t\t\tB\t\t\t", kLostRows));
    int status = 0;
    std::string log = Convert("lost.trc", "back.trc", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(CountOf(log, "qmtconvert: warning: "), 1u) << log;
    EXPECT_EQ(CountOf(log, std::string("qmtconvert: warning: ") + kLostWarning), 1u) << log;
    EXPECT_EQ(Lines("back.trc", 7), (std::vector<std::string>{
                                        "1\t0.000\t1.00000\t2.00000\t3.00000\t10.00000\t20.00000\t30.00000 ",
                                        "2\t0.042\t4.00000\t5.00000\t6.00000\t\t\t ",
                                        "3\t0.083\t7.00000\t8.00000\t9.00000\t\t\t ",
                                    }));
    log = Convert("lost.trc", "back.aoa", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(Lines("back.aoa", 1), (std::vector<std::string>{"frames = 3 markers = 2 Hz = 24", "0.1 0.2 0.3", "1 2 3",
                                                              "0.4 0.5 0.6", "0 0 0", "0.7 0.8 0.9", "0 0 0"}));
}

// The host gets the gap as the marker's last position (never NaN), and the
// renamed marker, and keeps them through its QMT file.
TEST_F(MarkerReadRoads, LostMarkersAndRepeatedNamesInTheHost)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("lost.trc", Trc("A\t\t\tA\t\t\t", kLostRows));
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
// gaps are 0 0 0.
TEST_F(MarkerReadRoads, AMarkerAtTheOriginStaysASampleThroughAoaAndMcd)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("origin.trc", Trc("A\t\t\tB\t\t\t", "1\t0\t1\t2\t3\t10\t20\t30\n"
                                              "2\t0.042\t0\t0\t0\t\t\t\n"
                                              "3\t0.083\t7\t8\t9\t13\t23\t33\n"));
    for (const char* format : {"aoa", "mcd"}) {
        SCOPED_TRACE(format);
        int status = 0;
        std::string log = Convert("origin.trc", std::string("m.") + format, status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(log.find("warning"), std::string::npos) << log;
        EXPECT_EQ(Lines(std::string("m.") + format, 4),
                  (std::vector<std::string>{"-0 -0 -0", "0 0 0", "0.7 0.8 0.9", "1.3 2.3 3.3"}));
        log = Convert(std::string("m.") + format, "back.trc", status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(Lines("back.trc", 7), (std::vector<std::string>{
                                            "1\t0.000\t1.00000\t2.00000\t3.00000\t10.00000\t20.00000\t30.00000 ",
                                            "2\t0.042\t0.00000\t0.00000\t0.00000\t\t\t ",
                                            "3\t0.083\t7.00000\t8.00000\t9.00000\t13.00000\t23.00000\t33.00000 ",
                                        }));
    }
}

// A names line short of NumMarkers names the markers it holds; a row cut
// inside its last field and BVH rows beyond "Frames:" are said.
TEST_F(MarkerReadRoads, CountsThatDisagreeWithTheFileAreSaidOnTheConverter)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string rows = "1\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9\n2\t0.042\t1\t2\t3\t4\t5\t6\t7\t8\t9\n"
                             "3\t0.083\t1\t2\t3\t4\t5\t6\t7\t8\t9.5";
    Write("short.trc", Trc("A\t\t\tB\t\t\t", rows, 3));
    int status = 0;
    std::string log = Convert("short.trc", "back.trc", status);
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
    log = Convert("long.bvh", "back.bvh", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(CountOf(log, "1 line follows the 2 frames that \"Frames:\" announces (from line 16): it was left out."),
              1u)
        << log;
}

// Repeated C3D labels read in the host with the same renamed form as on
// the library's road.
TEST_F(MarkerReadRoads, RepeatedC3dLabelsInTheHost)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Write("two.trc", Trc("LKNE\t\t\tRKNE\t\t\t", "1\t0\t1\t2\t3\t10\t20\t30\n2\t0.042\t4\t5\t6\t11\t21\t31\n"
                                                 "3\t0.083\t7\t8\t9\t12\t22\t32\n"));
    int status = 0;
    const std::string log = Convert("two.trc", "two.c3d", status);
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

} // namespace markerreadroads
