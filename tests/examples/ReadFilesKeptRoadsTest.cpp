// No file a read opened is written over by the write that follows, on
// every road: qmtconvert and the plug-in's QMTExport after a QMTImport.
// The files a read opens beside its own (an OBJ file's material library,
// an AMC file's skeleton) count as its input. An export may update the
// imported file only with the writer that wrote it as it is: the same
// writer, version and encoding. The skeleton an AMC write puts beside the
// motion never replaces another skeleton: it goes under a free name, said.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace roadprograms;

namespace {

const char kLibrary[] = "newmtl red\nKd 1 0 0\n";
const char kTriangle[] = "mtllib t.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
// A knee of one degree of freedom with limits: a skeleton another program
// wrote, which the motions beside it are read against.
const char kSkeleton[] = ":version 1.10\n:name walk\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n"
                         ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
                         ":bonedata\n  begin\n    id 1\n    name knee\n    direction 0 1 0\n    length 10\n"
                         "    axis 0 0 0 XYZ\n    dof rx\n    limits (0.0 150.0)\n  end\n"
                         ":hierarchy\n  begin\n    root knee\n  end\n";
// The same skeleton with its root away from the origin: the skeleton an
// AMC write makes of it starts at the origin, so it is another skeleton.
const std::string kPlacedSkeleton = [] {
    std::string text = kSkeleton;
    const std::string at = "position 0 0 0";
    return text.replace(text.find(at), at.size(), "position 0 0 5");
}();
// A leg another program wrote: a hip of two rotations listed in an order
// other than the one they turn in, a knee of one, with limits on each.
const char kLeg[] = ":version 1.10\n:name leg\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n"
                    ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
                    ":bonedata\n  begin\n    id 1\n    name hip\n    direction 0 -1 0\n    length 4\n"
                    "    axis 0 0 0 XYZ\n    dof rz rx\n    limits (-90.0 90.0)\n           (-160.0 20.0)\n  end\n"
                    "  begin\n    id 2\n    name knee\n    direction 0 -1 0\n    length 5\n    axis 0 0 0 XYZ\n"
                    "    dof rx\n    limits (0.0 150.0)\n  end\n"
                    ":hierarchy\n  begin\n    root hip\n    hip knee\n  end\n";
const char kLegMotion[] = ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 10 0 0 0 0\nhip 0 0\nknee 10\n"
                          "2\nroot 0 10 1.5 0 5 0\nhip 12.5 -30\nknee 45\n"
                          "3\nroot 0 10 3 0 10 0\nhip -20 -60.25\nknee 120\n";
const char kMotion[] = ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\nknee 10\n2\nroot 0 0 0 0 0 0\nknee 20\n";

// The lines of an AMC file after its header, each as its first word and
// the numbers after it: frame numbers and bone lines, in file order.
std::vector<std::pair<std::string, std::vector<double>>> AmcLines(const std::string& text)
{
    std::vector<std::pair<std::string, std::vector<double>>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == ':' || first[0] == '#')
            continue;
        std::vector<double> values;
        for (double value = 0.0; words >> value;)
            values.push_back(value);
        lines.emplace_back(first, values);
    }
    return lines;
}

// Every value of the written motion is the original's, on lines of the
// same bones with as many values.
void ExpectSameMotion(const std::string& written, const std::string& original)
{
    const auto got = AmcLines(written);
    const auto want = AmcLines(original);
    ASSERT_EQ(got.size(), want.size()) << written;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first) << "line " << i;
        ASSERT_EQ(got[i].second.size(), want[i].second.size()) << got[i].first << " line " << i << "\n" << written;
        for (size_t k = 0; k < got[i].second.size(); ++k)
            EXPECT_NEAR(got[i].second[k], want[i].second[k], 1e-3) << got[i].first << " line " << i << " value " << k;
    }
}

bool ExitedWith(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

class ReadFilesKeptRoads : public PeerFolderTest
{
protected:
    ReadFilesKeptRoads() : PeerFolderTest("/tmp/readfileskeptXXXXXX") {}

    void Put(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const { return ReadWhole(folder + "/" + name); }
    bool Exists(const std::string& name) const { return access((folder + "/" + name).c_str(), F_OK) == 0; }

    std::string Convert(const std::string& arguments, int& status)
    {
        return RunCommand("cd '" + folder + "' && timeout 60 '" + kConvert + "' " + arguments + " 2>&1", status);
    }
    // The host with the plug-in on an empty scene, each command after -c.
    std::string Host(const std::string& commands, int& status)
    {
        return RunCommand(EmptySceneHost(folder, commands), status);
    }
};

TEST_F(ReadFilesKeptRoads, QmtconvertWritesOverNoFileTheReadOpened)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("t.mtl", kLibrary);
    Put("t.obj", kTriangle);
    // Another OBJ file that reads the same library.
    Put("u.obj", kTriangle);
    struct Case
    {
        const char* arguments;
        const char* reason;
    };
    const Case cases[] = {
        {"t.obj t.mtl \"Collada DAE (*.dae)\"", "qmtconvert: the output \"t.mtl\" is the input file \""},
        {"t.obj t.mtl \"QMT 7.0 ascii (*.qmt)\"", "qmtconvert: the output \"t.mtl\" is the input file \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        int status = 0;
        const std::string log = Convert(c.arguments, status);
        EXPECT_TRUE(ExitedWith(status, 1)) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_EQ(Read("t.mtl"), kLibrary);
        EXPECT_EQ(Read("t.obj"), kTriangle);
    }
}

// The library an OBJ write puts beside its file never replaces a library
// the scene was read from: it takes the first free name beside it, which
// the OBJ file names and the write says; on qmtconvert and the host's
// export alike.
TEST_F(ReadFilesKeptRoads, TheLibraryBesideAnObjOutputNeverReplacesOneRead)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    struct Case
    {
        const char* road;
        bool host;
        std::string command;
        const char* library;
    };
    const Case cases[] = {
        {"qmtconvert", false, "u.obj t.obj", "t_1.mtl"},
        {"qmtconvert, the writer named", false, "u.obj ./t.obj \"Orvel OBJ (*.obj)\"", "t_1.mtl"},
        {"qmtconvert, the first free name taken", false, "u.obj t.obj", "t_2.mtl"},
        {"the host's export", true,
         "-c 'QMTImport -f \"u.obj\"' -c 'QMTExport -f \"t.obj\" -exportFormat \"Orvel OBJ (*.obj)\"'", "t_1.mtl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        for (const char* name : {"t.obj", "t_1.mtl", "t_2.mtl"})
            std::remove((folder + "/" + name).c_str());
        Put("t.mtl", kLibrary);
        Put("u.obj", kTriangle);
        if (std::string(c.library) == "t_2.mtl")
            Put("t_1.mtl", "newmtl mine\n");
        int status = 0;
        const std::string log = c.host ? Host(c.command, status) : Convert(c.command, status);
        EXPECT_TRUE(ExitedWith(status, 0)) << log;
        EXPECT_NE(log.find(std::string("The OBJ file names the library \"") + c.library + "\""), std::string::npos)
            << log;
        EXPECT_NE(log.find("t.mtl\" beside the OBJ file is a file the scene was read from"), std::string::npos) << log;
        EXPECT_EQ(Read("t.mtl"), kLibrary);
        EXPECT_NE(Read("t.obj").find(std::string("mtllib ") + c.library + "\n"), std::string::npos) << Read("t.obj");
        EXPECT_NE(Read(c.library).find("newmtl red"), std::string::npos) << Read(c.library);
        if (std::string(c.library) == "t_2.mtl") {
            EXPECT_EQ(Read("t_1.mtl"), "newmtl mine\n");
        }
    }
}

// An OBJ write whose library would go where a FIFO stands is refused at
// once with its reason, and the OBJ file there stays; each command is given
// a minute at most, so that a write that waited on the FIFO fails the test
// instead of hanging it.
TEST_F(ReadFilesKeptRoads, AnObjOutputWhoseLibraryNameIsAFifoIsRefusedWithoutWaiting)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    ASSERT_EQ(mkfifo((folder + "/out.mtl").c_str(), 0600), 0);
    Put("t.mtl", kLibrary);
    Put("t.obj", kTriangle);
    const char reason[] = "out.mtl\" that goes beside the OBJ file cannot be written: it is not a regular file, "
                          "and is not replaced";
    struct Case
    {
        const char* road;
        bool host;
        std::string command;
    };
    const Case cases[] = {
        {"qmtconvert", false, "t.obj out.obj"},
        {"the host's export", true,
         "-c 'QMTImport -f \"t.obj\"' -c 'QMTExport -f \"out.obj\" -exportFormat \"Orvel OBJ (*.obj)\"'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        Put("out.obj", "the old file\n");
        int status = 0;
        const std::string log =
            c.host ? RunCommand("cd '" + folder + "' && HOME='" + folder + "' HOXA_PLUG_IN_PATH= timeout 60 '" + kHoxa +
                                    "' --empty-scene -p '" + kPlugin + "' " + c.command + " 2>&1",
                                status)
                   : Convert(c.command, status);
        EXPECT_TRUE(ExitedWith(status, 1)) << log;
        EXPECT_NE(log.find(reason), std::string::npos) << log;
        EXPECT_EQ(Read("out.obj"), "the old file\n");
    }
}

TEST_F(ReadFilesKeptRoads, TheSkeletonBesideAnAmcFileNeverReplacesAnother)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("walk.asf", kPlacedSkeleton);
    Put("walk.amc", kMotion);
    Put("x.asf", "a skeleton the user keeps beside x.amc\n");
    struct Case
    {
        const char* what;
        const char* arguments;
        // The skeleton of the motion's name, which stays as it was, and
        // the name the new skeleton is written under.
        const char* usual;
        const char* written;
        const char* why;
    };
    const Case cases[] = {
        {"the input skeleton", "walk.asf walk.amc", "walk.asf", "walk_1.asf", "is a file the scene was read from"},
        {"the skeleton --asf names", "--asf walk.asf walk.amc a.amc", nullptr, "a.asf", nullptr},
        {"the motion's own skeleton", "--asf walk.asf a.amc walk.amc", "walk.asf", "walk_2.asf",
         "is a file the scene was read from"},
        {"a skeleton the user has", "walk.asf x.amc", "x.asf", "x_1.asf", "holds a skeleton already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int status = 0;
        const std::string log = Convert(c.arguments, status);
        ASSERT_TRUE(ExitedWith(status, 0)) << log;
        EXPECT_EQ(Read("walk.asf"), kPlacedSkeleton);
        EXPECT_TRUE(Exists(c.written)) << log;
        if (c.usual != nullptr) {
            EXPECT_NE(log.find(std::string("qmtconvert: warning: The skeleton is written to \"") +
                               c.written + "\": \"" + c.usual + "\" beside the motion " + c.why +
                               ", and is not written over."),
                      std::string::npos)
                << log;
        } else {
            EXPECT_EQ(log.find("The skeleton is written to"), std::string::npos) << log;
        }
    }
    EXPECT_EQ(Read("x.asf"), "a skeleton the user keeps beside x.amc\n");
    // A skeleton of the same bytes is the one the motion needs: it stays,
    // and nothing is added beside it.
    int status = 0;
    std::string log = Convert("walk.asf b.amc", status);
    ASSERT_TRUE(ExitedWith(status, 0)) << log;
    const std::string written = Read("b.asf");
    ASSERT_FALSE(written.empty());
    log = Convert("walk.asf b.amc", status);
    ASSERT_TRUE(ExitedWith(status, 0)) << log;
    EXPECT_EQ(Read("b.asf"), written);
    EXPECT_FALSE(Exists("b_1.asf")) << log;
    EXPECT_EQ(log.find("The skeleton is written to"), std::string::npos) << log;
}

// What the leg's bones hold in the skeleton an AMC write puts beside the
// motion: the DOFs in the order read and their limits.
const std::pair<const char*, const char*> kLegBones[] = {
    {"hip", "    length 4\n"},
    {"hip", "    dof rz rx\n    limits( -90.000000 , 90.000000 )\n( -160.000000 , 20.000000 )\n\n  end\n"},
    {"knee", "    length 5\n"},
    {"knee", "    dof rx\n    limits( 0.000000 , 150.000000 )\n\n  end\n"},
};

void ExpectLegBones(const std::string& skeleton)
{
    for (const auto& bone : kLegBones) {
        const size_t at = skeleton.find(std::string("    name ") + bone.first + "\n");
        ASSERT_NE(at, std::string::npos) << skeleton;
        const std::string block = skeleton.substr(at, skeleton.find("  end\n", at) + 6 - at);
        EXPECT_NE(block.find(bone.second), std::string::npos) << bone.second << "\n" << skeleton;
    }
}

TEST_F(ReadFilesKeptRoads, TheSkeletonWrittenKeepsTheDofsAndLimitsRead)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("leg.asf", kLeg);
    Put("leg.amc", kLegMotion);
    Put("run.amc", kLegMotion);
    // The user's copy of the skeleton beside the motion written.
    Put("copy.asf", kLeg);
    int status = 0;
    std::string log = Convert("leg.amc out.amc", status);
    ASSERT_TRUE(ExitedWith(status, 0)) << log;
    ExpectLegBones(Read("out.asf"));
    ExpectSameMotion(Read("out.amc"), kLegMotion);
    // The motion written reads against the skeleton written and against
    // the user's, and gives back the same values.
    for (const char* arguments : {"--asf out.asf out.amc back1.amc", "--asf leg.asf out.amc back2.amc"}) {
        SCOPED_TRACE(arguments);
        log = Convert(arguments, status);
        ASSERT_TRUE(ExitedWith(status, 0)) << log;
        ExpectSameMotion(Read(std::string(arguments).substr(std::string(arguments).rfind(' ') + 1)), kLegMotion);
    }

    // Where the skeleton of the output's name is the one read, or the
    // user's copy of it, it serves: nothing is added beside it.
    struct Case
    {
        const char* arguments;
        const char* motion;
        const char* free;
    };
    const Case cases[] = {
        {"--asf leg.asf run.amc leg.amc", "leg.amc", "leg_1.asf"},
        {"leg.amc copy.amc", "copy.amc", "copy_1.asf"},
        {"--asf leg.asf run.amc copy.amc", "copy.amc", "copy_1.asf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        log = Convert(c.arguments, status);
        ASSERT_TRUE(ExitedWith(status, 0)) << log;
        EXPECT_EQ(log.find("The skeleton is written to"), std::string::npos) << log;
        EXPECT_FALSE(Exists(c.free)) << log;
        ExpectSameMotion(Read(c.motion), kLegMotion);
    }
    EXPECT_EQ(Read("leg.asf"), kLeg);
    EXPECT_EQ(Read("copy.asf"), kLeg);
}

TEST_F(ReadFilesKeptRoads, TheHostUpdatesAnImportedFileOnlyInItsOwnFormat)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("t.mtl", kLibrary);
    Put("t.obj", kTriangle);
    int status = 0;
    std::string log = Convert("t.obj b.qmt \"QMT binary (*.qmt)\"", status);
    ASSERT_TRUE(ExitedWith(status, 0)) << log;
    const std::string binary = Read("b.qmt");
    log = Convert("t.obj a7.qmt \"QMT 7.0 ascii (*.qmt)\"", status);
    ASSERT_TRUE(ExitedWith(status, 0)) << log;
    struct Case
    {
        const char* what;
        std::string commands;
        bool written;
    };
    const Case cases[] = {
        {"Collada over the material library read",
         "-c 'QMTImport -f \"t.obj\"' -c 'QMTExport -f \"t.mtl\" -exportFormat \"Collada DAE (*.dae)\"'", false},
        {"QMT 5.0 ASCII over a binary QMT 6 file",
         "-c 'QMTImport -f \"b.qmt\"' -c 'QMTExport -f \"b.qmt\" -exportFormat \"QMT 5.0 ascii (*.qmt)\"'", false},
        {"QMT 6 ASCII over a binary QMT 6 file",
         "-c 'QMTImport -f \"b.qmt\"' -c 'QMTExport -f \"b.qmt\" -exportFormat \"QMT ascii (*.qmt)\"'", false},
        {"QMT 7 binary over a binary QMT 6 file",
         "-c 'QMTImport -f \"b.qmt\"' -c 'QMTExport -f \"b.qmt\" -exportFormat \"QMT 7.0 binary (*.qmt)\"'", false},
        {"the same writer", "-c 'QMTImport -f \"b.qmt\"' -c 'QMTExport -f \"b.qmt\" -exportFormat \"QMT binary (*.qmt)\"'",
         true},
        {"the same writer of version 7",
         "-c 'QMTImport -f \"a7.qmt\"' -c 'QMTExport -f \"a7.qmt\" -exportFormat \"QMT 7.0 ascii (*.qmt)\"'", true},
        {"the same writer of OBJ files, with their library",
         "-c 'QMTImport -f \"t.obj\"' -c 'QMTExport -f \"t.obj\" -exportFormat \"Orvel OBJ (*.obj)\"'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log = Host(c.commands, status);
        if (c.written) {
            EXPECT_TRUE(ExitedWith(status, 0)) << log;
            EXPECT_EQ(log.find("it is not written over"), std::string::npos) << log;
        } else {
            EXPECT_EQ(Read("t.mtl"), kLibrary);
            EXPECT_NE(log.find("it is not written over"), std::string::npos) << log;
            EXPECT_EQ(Read("b.qmt"), binary);
        }
    }
    // The host's AMC export keeps the skeleton it imported.
    Put("walk.asf", kSkeleton);
    log = Host("-c 'QMTImport -f \"walk.asf\"' -c 'QMTExport -f \"walk.amc\" -exportFormat \"Acclaim AMC (*.amc)\"'",
               status);
    EXPECT_EQ(Read("walk.asf"), kSkeleton) << log;
}

// The host's AMC export of a skeleton it imported from an ASF file, alone
// or under its motion, writes the skeleton with the DOFs, their order and
// the limits of that file; a copy of it under the output's name serves as
// the skeleton, and the host's scene stays as it was. The host is set to
// the motion's rate and frames, which its export samples.
TEST_F(ReadFilesKeptRoads, TheHostsAmcExportKeepsTheSkeletonItImported)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("leg.asf", kLeg);
    Put("leg.amc", kLegMotion);
    struct Case
    {
        const char* imported;
        bool motion;
    };
    const Case cases[] = {{"leg.amc", true}, {"leg.asf", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imported);
        // The user's copy of the skeleton under the name the export gives it.
        Put("copy.asf", kLeg);
        int status = 0;
        const std::string log =
            Host(std::string("-c 'QMTImport -f \"") + c.imported +
                     "\"' -c 'currentUnit -time ntsc' -c 'playbackOptions -min 0 -max 2' --save-dump before.txt"
                     " -c 'QMTExport -f \"copy.amc\" -exportFormat \"Acclaim AMC (*.amc)\"'"
                     " -c 'QMTExport -f \"new.amc\" -exportFormat \"Acclaim AMC (*.amc)\"'"
                     " -c 'QMTExport -f \"after.qmt\" -exportFormat \"QMT 7.0 ascii (*.qmt)\"' --save-dump after.txt",
                 status);
        ASSERT_TRUE(ExitedWith(status, 0)) << log;
        EXPECT_EQ(Read("after.txt"), Read("before.txt"));
        // Where no skeleton stands, the one written is the file's.
        ExpectLegBones(Read("new.asf"));
        EXPECT_EQ(Read("copy.asf"), kLeg);
        EXPECT_FALSE(Exists("copy_1.asf")) << log;
        EXPECT_EQ(log.find("The skeleton is written to"), std::string::npos) << log;
        // Other formats' files get nothing of the skeleton's file.
        EXPECT_EQ(Read("after.qmt").find("ASF FILE"), std::string::npos);
        if (c.motion) {
            ExpectSameMotion(Read("copy.amc"), kLegMotion);
            ExpectSameMotion(Read("new.amc"), kLegMotion);
            // The motion written reads against the user's skeleton.
            std::string back = Convert("--asf leg.asf new.amc back.amc", status);
            ASSERT_TRUE(ExitedWith(status, 0)) << back;
            ExpectSameMotion(Read("back.amc"), kLegMotion);
        }
    }
    EXPECT_EQ(Read("leg.asf"), kLeg);
    EXPECT_EQ(Read("leg.amc"), kLegMotion);
}

} // namespace

namespace {

// A FIFO where a companion file is read (a material library, the skeleton
// beside a motion or named by --asf) is refused with its reason at once,
// on every road; each command is given a minute at most, so that a read
// that waited on the FIFO fails the test instead of hanging it.
TEST_F(ReadFilesKeptRoads, ACompanionFileThatIsAFifoIsRefusedWithoutWaiting)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    ASSERT_EQ(mkfifo((folder + "/pipe.mtl").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "/pipe.asf").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "/beside.asf").c_str(), 0600), 0);
    Put("p.obj", "mtllib pipe.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Put("beside.amc", kMotion);
    Put("walk.amc", kMotion);
    struct Case
    {
        const char* arguments;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"p.obj p.qmt", 0, "The material library \"pipe.mtl\" is not read: \""},
        {"beside.amc b.bvh", 1, "beside.asf (beside the AMC file) cannot be read: it is not a regular file"},
        {"--asf pipe.asf walk.amc w.bvh", 1, "pipe.asf (the option \"ASF FILE\") cannot be read: it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        int status = 0;
        const std::string log = Convert(c.arguments, status);
        EXPECT_TRUE(ExitedWith(status, c.status)) << log;
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
    }
    int status = 0;
    const std::string log = RunCommand("cd '" + folder + "' && HOME='" + folder + "' HOXA_PLUG_IN_PATH= timeout 60 '" +
                                           kHoxa + "' --empty-scene -p '" + kPlugin +
                                           "' -c 'QMTImport -f \"p.obj\"' 2>&1",
                                       status);
    EXPECT_TRUE(ExitedWith(status, 0)) << log;
    EXPECT_NE(log.find("pipe.mtl"), std::string::npos) << log;
}

// Under a private creation mask the host's OBJ export writes private files.
TEST_F(ReadFilesKeptRoads, TheHostsExportUnderAPrivateCreationMaskWritesPrivateFiles)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("t.mtl", kLibrary);
    Put("t.obj", kTriangle);
    int status = 0;
    const std::string log = RunCommand(
        "umask 077 && " + EmptySceneHost(folder, "-c 'QMTImport -f \"t.obj\"' -c 'QMTExport -f \"private.obj\" "
                                                 "-exportFormat \"Orvel OBJ (*.obj)\"'"),
        status);
    ASSERT_TRUE(ExitedWith(status, 0)) << log;
    for (const char* name : {"private.obj", "private.mtl"}) {
        SCOPED_TRACE(name);
        struct stat info;
        ASSERT_EQ(stat((folder + "/" + name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

} // namespace
