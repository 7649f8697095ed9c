// Marker names, rates and option values on the converter's road: a marker
// without a name keeps its column and gets the host's name, names keep
// their blanks and prefixes through every marker writer (or the write says
// which it cannot hold), a motion header cut at MOTION says what is
// missing where, a scene's rate that no take runs at is read at the
// default rate, --opt values are checked against what their option takes,
// and a write onto a full device or standard output says the write failed.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace roadprograms;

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

class MarkerNamesAndRatesRoads : public PeerFolderTest
{
protected:
    MarkerNamesAndRatesRoads() : PeerFolderTest("/tmp/namesratesXXXXXX") {}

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
    static int Exit(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    // The line of a text file (from 1).
    std::string Line(const std::string& path, int number) const
    {
        std::istringstream text(ReadWhole(path));
        std::string line;
        for (int i = 0; i < number && std::getline(text, line); ++i) {
        }
        return line;
    }
};

TEST_F(MarkerNamesAndRatesRoads, AMarkerWithoutANameKeepsItsColumnAndIsNamedSaid)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Write("e.trc", kEmptyNameTrc);
    int status = 0;
    const std::string log = Convert("'" + in + "' '" + folder + "/e2.trc'", status);
    ASSERT_EQ(0, Exit(status)) << log;
    EXPECT_EQ(log, "qmtconvert: warning: 1 marker has no name in the file and was named by kind and number: marker 1 "
                   "(from 1) is \"locator1\".\n");
    const std::string out = folder + "/e2.trc";
    EXPECT_EQ("Frame#\tTime\tlocator1\t\t\tM1\t\t\t", Line(out, 4));
    EXPECT_EQ("1\t0.000\t1.00000\t2.00000\t3.00000\t10.00000\t20.00000\t30.00000 ", Line(out, 7));
}

TEST_F(MarkerNamesAndRatesRoads, NamesAreKeptByEveryMarkerWriterOrTheWriteSaysSo)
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
        ASSERT_EQ(0, Exit(status)) << log;
        EXPECT_EQ(c.warning, log);
        const std::string back = folder + "/back.trc";
        log = Convert("'" + middle + "' '" + back + "'", status);
        ASSERT_EQ(0, Exit(status)) << log;
        EXPECT_EQ(c.names, Line(back, 4));
    }
}

TEST_F(MarkerNamesAndRatesRoads, ABvhThatEndsAtMotionSaysWhatIsMissingWhere)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Write("m.bvh", kEndsAtMotionBvh);
    int status = 0;
    const std::string log = Convert("'" + in + "' '" + folder + "/o.bvh'", status);
    EXPECT_EQ(1, Exit(status)) << log;
    EXPECT_EQ("qmtconvert: cannot read \"" + in +
                  "\": File is corrupted: \"Frames:\" and a number expected (line 12)\n",
              log);
}

// A scene file's rate that no take runs at (a 33 KB file of 1e9 frames a
// second would have the marker writers write some 20 GB) is read at the
// default rate, said, and the motion written at it.
TEST_F(MarkerNamesAndRatesRoads, ASceneRateNoTakeRunsAtIsReadAtTheDefaultSaid)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string in = Write("n.trc", kNamedTrc);
    const std::string qmt = folder + "/n.qmt";
    int status = 0;
    std::string log = Convert("'" + in + "' '" + qmt + "' 'QMT 7.0 ascii (*.qmt)'", status);
    ASSERT_EQ(0, Exit(status)) << log;
    std::string text = ReadWhole(qmt);
    const size_t at = text.find("FrameRate: \"100\"");
    ASSERT_NE(std::string::npos, at) << text;
    text.replace(at, 16, "FrameRate: \"1e9\"");
    Write("n.qmt", text);
    const std::string out = folder + "/fast.trc";
    log = Convert("'" + qmt + "' '" + out + "'", status);
    ASSERT_EQ(0, Exit(status)) << log;
    EXPECT_EQ(log, "qmtconvert: warning: The scene's frame rate \"1e9\" (FrameRate) is no rate a take can run at (a "
                   "number above 0 and at most 1000000 frames a second): the scene runs at 30 frames a second; its "
                   "keys keep their times.\n");
    EXPECT_EQ("30.00\t30.00\t2\t2\tmm\t30.00\t1\t2\t", Line(out, 3));
}

// --opt takes a value as its option's type reads it, whole, within the
// bounds a motion option has; a name given twice and a name that reports
// what a file holds are refused. A refusal stops the command line (status
// 2) before anything is written.
TEST_F(MarkerNamesAndRatesRoads, OptionValuesAreCheckedAgainstWhatTheirOptionTakes)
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
        EXPECT_EQ(c.status, Exit(status)) << log;
        if (c.status == 2) {
            EXPECT_EQ(c.says, log);
            EXPECT_TRUE(ReadWhole(out).empty()) << log;
        } else if (c.status != 0) {
            EXPECT_NE(std::string::npos, log.find(c.says)) << log;
            EXPECT_TRUE(ReadWhole(out).empty()) << log;
        } else {
            EXPECT_EQ(c.says, Line(out, 3)) << log;
        }
    }
    // Booleans in every spelling; a word of none is refused.
    for (const char* value : {"yes", "no", "on", "off", "1", "0", "true", "FALSE", "Yes"}) {
        SCOPED_TRACE(value);
        int status = 0;
        const std::string log = Convert(
            std::string("--opt 'GAPS AS VALID DATA=") + value + "' '" + in + "' '" + folder + "/b.trc'", status);
        EXPECT_EQ(0, Exit(status)) << log;
    }
    int status = 0;
    std::string log = Convert("--opt 'GAPS AS VALID DATA=2' '" + in + "' '" + folder + "/b.trc'", status);
    EXPECT_EQ(2, Exit(status)) << log;
    EXPECT_EQ("qmtconvert: the writer's option GAPS AS VALID DATA takes true or false, not \"2\"\n", log);
}

// Onto a full device nothing is put in place: the write failed, and why;
// standard output is named so, whatever name the system gives it.
TEST_F(MarkerNamesAndRatesRoads, AWriteOntoAFullDeviceSaysTheWriteFailed)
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
        EXPECT_EQ(1, Exit(status)) << log;
        EXPECT_EQ(c.says, log);
    }
}

} // namespace
