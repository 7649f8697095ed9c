// A number that no double holds, or a word where a number belongs, refuses
// the file with the number's text on every road (qmtconvert, the plug-in's
// QMTImport and its log); an infinity or NaN kept as written is warned about
// on the same roads.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace numberroads {

using namespace roadprograms;


// A file and the words that reading it must tell.
struct Row
{
    // Goes to SCOPED_TRACE, so a failed check tells which row it came from.
    const char* mName;
    // Put appends this to the file name after a dot, so it is written here without one.
    const char* mExtension;
    std::string mBytes;
    // Searched for as an exact substring, so spacing, quotes and line numbers must match what the
    // programs print.
    const char* mWords;
};

const char kTriangle[] = "v 0 0 0\nv 3.5 0 0\n";

// The number given becomes the fifth of the nine floats, the y of the second vertex, which is why
// a message counting from 1 says "value 5 of the array". It must be a single token, or the array
// no longer agrees with its count of 9.
std::string ColladaTriangle(const std::string& number)
{
    return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
           "version=\"1.4.1\">\n<asset/>\n<library_geometries><geometry id=\"g\"><mesh><source id=\"p\">"
           "<float_array id=\"pa\" count=\"9\">0 0 0 1 " +
           number +
           " 0 0 1 0</float_array><technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\"/>"
           "</technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
           "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>"
           "</mesh></geometry></library_geometries><library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\">"
           "<instance_geometry url=\"#g\"/></node></visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#vs\"/></scene>\n</COLLADA>\n";
}

// A one-joint skeleton of one frame whose second value is the text given.
std::string BvhFrame(const std::string& value)
{
    return "HIERARCHY\nROOT hip\n{\n  OFFSET 0 0 0\n  CHANNELS 3 Xposition Yposition Zposition\n  End Site\n  {\n"
           "    OFFSET 0 1 0\n  }\n}\nMOTION\nFrames: 1\nFrame Time: 0.04\n0 " +
           value + " 0\n";
}

// A skeleton of a root and one bone, the root's position given.
std::string AsfSkeleton(const std::string& position)
{
    return ":version 1.10\n:name x\n:units\n  length 1\n  angle deg\n:root\n  order tx ty tz rx ry rz\n  axis xyz\n"
           "  position " +
           position +
           "\n  orientation 0 0 0\n:bonedata\n  begin\n    id 1\n    name b\n    direction 0 1 0\n    length 1\n"
           "    axis 0 0 0 xyz\n  end\n:hierarchy\n  begin\n    root b\n  end\n";
}

const char kTrcHead[] = "PathFileType\t4\t(X/Y/Z)\tm.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\t"
                        "OrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n120.00\t120.00\t2\t1\tMM\t120.00\t1\t2\n"
                        "Frame#\tTime\tKnee\t\t\t\n\t\tX1\tY1\tZ1\t\n\n1\t0.000\t10.0\t20.0\t30.0\n";

class NumberRoads : public PeerFolderTest
{
protected:
    NumberRoads() : PeerFolderTest("/tmp/numberroadsXXXXXX") {}

    // Runs the host program with HOME set to the test's folder, so that its log lands where
    // ImportLog reads it. The arguments go into the shell line unquoted, so the caller quotes
    // them. Error output is merged into the text returned, and status is filled by RunCommand.
    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand("cd '" + std::string(kExamples) + "' && HOME='" + folder + "' '" + kHoxa +
                              "' --empty-scene -p '" + kPlugin + "' " + arguments + " 2>&1",
                          status);
    }
    // Each call writes to the same out.qmt in the test's folder. The tests look at the exit status
    // and the printed text, not at that file.
    std::string Convert(const std::string& file, int& status)
    {
        return RunCommand("'" + std::string(roadprograms::kConvert) + "' '" + file + "' '" + folder + "/out.qmt' 2>&1", status);
    }
    std::string Put(const Row& row, int index)
    {
        const std::string file = folder + "/numbers" + std::to_string(index) + "." + row.mExtension;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a program is started on it. Binary mode keeps the bytes as the row gives them.
        std::ofstream(file, std::ios::binary) << row.mBytes;
        return file;
    }
    // Returns the whole log, so the tests remove it before each Host run to see only the words of
    // that run.
    std::string ImportLog() const { return ReadWhole(folder + "/.qmthoxa/qmthoxalog.txt"); }
};

} // namespace numberroads

using numberroads::NumberRoads;
using numberroads::Row;

// Each row goes through both programs, and both must end with a nonzero status and print the row's
// words. The host must also leave them in its log.
TEST_F(NumberRoads, ANumberThatIsNoValueRefusesTheFileWithItsTextOnEveryRoad)
{
    ASSERT_TRUE(numberroads::kBuilt) << "build the targets hoxa, qmtplugin and qmtconvert";
    // The largest double is about 1.8e308, so 1e309, 1e400 and -1e999 are well-formed numbers that
    // overflow, while 4abc is no number at all. The two kinds expect different messages.
    const Row rows[] = {
        {"obj, out of range", "obj", std::string(numberroads::kTriangle) + "v 1e309 5 7\nf 1 2 3\n",
         "line 3: the number \"1e309\" is too large for a double"},
        {"obj, texture coordinate", "obj", std::string(numberroads::kTriangle) + "v 0 1 0\nvt 1e400 0\nf 1 2 3\n",
         "line 4: the number \"1e400\" is too large for a double"},
        {"dae, out of range", "dae", numberroads::ColladaTriangle("1e309"),
         "the number \"1e309\" is too large for a float, value 5 of the array"},
        {"mov, out of range", "mov", "0 1 2 3\n0.5 4 -1e999 6\n",
         "the number \"-1e999\" is too large for a double (line 2)"},
        {"trc, not a number", "trc", std::string(numberroads::kTrcHead) + "2\t0.008\t11.0\t1e400x\t31.0\n", "line 8"},
        // A word or a NaN where a number stands is named with its text and
        // its line, not taken for a missing number.
        {"bvh, not a number", "bvh", numberroads::BvhFrame("4abc"), "\"4abc\" is not a number (line 14)"},
        {"bvh, nan", "bvh", numberroads::BvhFrame("nan"), "\"nan\" is not a finite number, which this file may not hold (line 14)"},
        {"asf, not a number", "asf", numberroads::AsfSkeleton("0 4abc 0"), "\"4abc\" is not a number (line 9)"},
        {"asf, infinity", "asf", numberroads::AsfSkeleton("0 -inf 0"), "\"-inf\" is not a finite number, which this file may not hold (line 9)"},
        {"aoa, not a number", "aoa", "frames = 1 markers = 1 Hz = 120\n0 4abc 2\n", "\"4abc\" is not a number (line 2)"},
        {"brd, not a number", "brd", "0\t0\tP\t0\t30\t2\tQ\t0\t0\t0\t1\t62\t108333\n0\t1\tP\t-10\t4abc\t2\tQ\t0\t0\t0\t1\t62\t108333\n",
         "\"4abc\" is not a number (line 2)"},
    };
    // Numbers the files, so that rows with the same extension, such as the two obj ones, do not
    // overwrite each other.
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        const std::string file = Put(row, index++);
        int status = 0;
        const std::string converted = Convert(file, status);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure. The status must
        // be checked here, because the Host call below reuses the variable.
        EXPECT_NE(status, 0) << converted;
        EXPECT_NE(converted.find(row.mWords), std::string::npos) << converted;

        // A log left by the row before could satisfy the search below: the aoa and brd rows expect
        // the very same words. The result is ignored, since there may be no log yet.
        std::remove((folder + "/.qmthoxa/qmthoxalog.txt").c_str());
        // The single quotes hand the whole command to the host as one argument, and the double
        // quotes inside them keep the path together for QMTImport.
        const std::string hosted = Host("-c 'QMTImport -f \"" + file + "\"' --counts", status);
        EXPECT_NE(status, 0) << hosted;
        EXPECT_NE(hosted.find(row.mWords), std::string::npos) << hosted;
        EXPECT_NE(ImportLog().find(row.mWords), std::string::npos) << ImportLog();
    }
}

// The counterpart of the refusals: both programs must succeed and still tell of the value, the
// converter in its output and the host in its log.
TEST_F(NumberRoads, AnInfinityOrNaNKeptAsWrittenIsWarnedAboutOnEveryRoad)
{
    ASSERT_TRUE(numberroads::kBuilt) << "build the targets hoxa, qmtplugin and qmtconvert";
    const Row rows[] = {
        {"obj", "obj", std::string(numberroads::kTriangle) + "v nan 5 7\nvn 0 inf 0\nf 1 2 3\n",
         "Line 3: \"nan\" is not a finite number; it is kept as written, as are the 1 later ones."},
        {"dae", "dae", numberroads::ColladaTriangle("NaN"),
         "numbers that are not finite are kept as written (the first is \"NaN\" in <float_array id=\"pa\">)"},
        // A marker file reads the marker there as lost: a gap, said once.
        {"trc", "trc", std::string(numberroads::kTrcHead) + "2\t0.008\tnan\t21.0\t31.0\n",
         "1 sample holds a coordinate that is no finite number (NaN or an infinity; the first of marker \"Knee\" at "
         "frame 2, from 1): it was read as occluded, like a gap of the marker."},
        // Counted once, however often the reader goes over the file.
        {"mov", "mov", "0 1 2 3 0 0 0 1 1 1\n0.5 4 nan 6 0 0 0 1 1 1\n", "line 2: \"nan\" is not a finite number; it is kept as written\n"},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        const std::string file = Put(row, index++);
        int status = 0;
        const std::string converted = Convert(file, status);
        EXPECT_EQ(status, 0) << converted;
        EXPECT_NE(converted.find("qmtconvert: warning: "), std::string::npos) << converted;
        EXPECT_NE(converted.find(row.mWords), std::string::npos) << converted;

        std::remove((folder + "/.qmthoxa/qmthoxalog.txt").c_str());
        const std::string hosted = Host("-c 'QMTImport -f \"" + file + "\"' --counts", status);
        EXPECT_EQ(status, 0) << hosted;
        // Only the log is searched for the words here; the host's printed output is shown just
        // when its exit status is wrong.
        EXPECT_NE(ImportLog().find(row.mWords), std::string::npos) << ImportLog();
    }
}

// An ASCII QMT file of every version our writers make, a vertex's number
// changed: a word is refused with its text and its own line (also inside
// an array's block), an infinity or NaN kept as written is warned about
// once, on every road.
TEST_F(NumberRoads, AsciiQmtNumbersAreNamedWithTheirLineAndText)
{
    ASSERT_TRUE(numberroads::kBuilt) << "build the targets hoxa, qmtplugin and qmtconvert";
    // These coordinates, written in order with commas, give the nine-number run that is searched
    // for below.
    std::ofstream(folder + "/triangle.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // Each description is passed to qmtconvert as its third argument to choose the writer. It
    // needs quotes there because of its spaces and parentheses.
    for (const char* form : {"QMT 5.0 ascii (*.qmt)", "QMT ascii (*.qmt)", "QMT 7.0 ascii (*.qmt)"}) {
        SCOPED_TRACE(form);
        int status = 0;
        const std::string made = RunCommand("'" + std::string(roadprograms::kConvert) + "' '" + folder + "/triangle.obj' '" +
                                                folder + "/whole.qmt' '" + form + "' 2>&1",
                                            status);
        // The steps below build on whole.qmt, so a failed conversion ends the test, later forms
        // included.
        ASSERT_EQ(status, 0) << made;
        const std::string whole = roadprograms::ReadWhole(folder + "/whole.qmt");
        const size_t at = whole.find("0,0,0,1,0,0,0,1,0");
        ASSERT_NE(at, std::string::npos);
        const std::string line = "line " + std::to_string(1 + std::count(whole.begin(), whole.begin() + at, '\n'));
        struct Change
        {
            const char* mValue;
            // Whether both programs must end with a nonzero status; if false, they must succeed
            // and only warn.
            bool mRefused;
            std::string mWords;
        };
        const Change changes[] = {
            {"4abc", true, line + ": \"4abc\" is not a number"},
            {"nan", false, line + ": \"nan\" is not a finite number; it is kept as written"},
        };
        for (const Change& change : changes) {
            SCOPED_TRACE(change.mValue);
            // Starts again from the unchanged text, so that the first change does not carry over
            // into the second.
            std::string bytes = whole;
            // The run is 17 characters long, nine digits and eight commas. Its sixth number, the z
            // of the second vertex, is exchanged, giving 0,0,0,1,0,4abc,0,1,0. The count of
            // numbers and the line computed above stay valid.
            bytes.replace(at, 17, std::string("0,0,0,1,0,") + change.mValue + ",0,1,0");
            const std::string file = folder + "/changed.qmt";
            std::ofstream(file, std::ios::binary) << bytes;
            const std::string converted = Convert(file, status);
            EXPECT_EQ(status != 0, change.mRefused) << converted;
            EXPECT_NE(converted.find(change.mWords), std::string::npos) << converted;

            std::remove((folder + "/.qmthoxa/qmthoxalog.txt").c_str());
            const std::string hosted = Host("-c 'QMTImport -f \"" + file + "\"' --counts", status);
            EXPECT_EQ(status != 0, change.mRefused) << hosted;
            EXPECT_NE(ImportLog().find(change.mWords), std::string::npos) << ImportLog();
        }
    }
}

// A NaN among a MOV node's rotation values is written back alone: the
// node's other values stay as read.
TEST_F(NumberRoads, ANaNInAMovChannelDoesNotSpreadToTheOtherValues)
{
    ASSERT_TRUE(numberroads::kBuilt) << "build the targets hoxa, qmtplugin and qmtconvert";
    const std::string input = folder + "/nan.mov";
    // The nan is the fifth field of the first line. Arithmetic that mixed the rotation values
    // would turn the 90 and 0 after it into nan as well.
    std::ofstream(input) << "0\t4\t5\t6\tnan\t90\t0\t1\t2\t3\t\n0.5\t4\t5\t6\t10\t90\t0\t1\t2\t3\t\n";
    int status = 0;
    // Convert is not used because it writes a QMT file, and this test needs MOV output to compare
    // with its input.
    const std::string log = RunCommand("'" + std::string(roadprograms::kConvert) + "' '" + input + "' '" + folder + "/out.mov' 2>&1",
                                       status);
    ASSERT_EQ(status, 0) << log;
    const std::string out = roadprograms::ReadWhole(folder + "/out.mov");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the output begins with the first input line, tabs included. The second line is not compared.
    EXPECT_EQ(out.rfind("0\t4\t5\t6\tnan\t90\t0\t1\t2\t3\t\n", 0), 0u) << out;
}
