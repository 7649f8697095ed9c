// What a write did, or why it did not, must reach the user through
// qmtconvert and through the plug-in's QMTExport (its output and its
// report in the log): a mesh file refused for a scene without a mesh, the
// file a QMT writer named with ".qmt", a file whose name tells another
// format than the one written, a name too long. qmtconvert writes into a
// pipe named /dev/stdout, and takes file names that start with '-' after
// "--".

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace roadprograms;


bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool ExitedWith(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

class WrittenFileRoads : public PeerFolderTest
{
protected:
    WrittenFileRoads() : PeerFolderTest("/tmp/writtenroadsXXXXXX") {}

    // qmtconvert with the arguments, run in the scratch folder; its stdout
    // and stderr together.
    std::string Convert(const std::string& arguments, int& status)
    {
        return RunCommand("cd '" + folder + "' && '" + kConvert + "' " + arguments + " 2>&1", status);
    }

    // The host with the plug-in on an empty scene, its home (where the
    // plug-in's log goes) in the scratch folder; output and errors together.
    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand("cd '" + folder + "' && HOME='" + folder + "' '" + kHoxa + "' -q --empty-scene -p '" +
                              kPlugin + "' " + arguments + " 2>&1",
                          status);
    }

    // The plug-in's log: the reports of its imports and exports.
    std::string Log() const { return ReadWhole(folder + "/.qmthoxa/qmthoxalog.txt"); }

    // A small scene file of our own: one triangle.
    std::string Triangle(const std::string& name = "triangle.obj")
    {
        const std::string file = folder + "/" + name;
        std::ofstream(file) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
        return file;
    }
};

// A marker file holds no mesh: the OBJ, DXF and 3DS writers refuse it with
// the reason and leave no file, in qmtconvert and in QMTExport.
TEST_F(WrittenFileRoads, AMeshFileOfASceneWithoutAMeshIsRefusedWithTheReason)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string markers = std::string(kExamples) + "/motion/markers.c3d";
    const char kReason[] = "File not created: the scene holds no mesh: ";
    for (const char* name : {"m.obj", "m.dxf", "m.3ds"}) {
        SCOPED_TRACE(name);
        int status = 0;
        const std::string log = Convert("'" + markers + "' " + name, status);
        EXPECT_TRUE(ExitedWith(status, 1)) << log;
        EXPECT_NE(log.find(kReason), std::string::npos) << log;
        EXPECT_FALSE(Exists(folder + "/" + name));
    }
    // A failed export stops the run: each writer in a run of its own.
    for (const std::string format :
         {"h.obj\" -exportFormat \"Orvel OBJ (*.obj)", "h.dxf\" -exportFormat \"Draftel DXF (*.dxf)"}) {
        int status = 0;
        const std::string hosted =
            Host("-c 'QMTImport -f \"" + markers + "\"' -c 'QMTExport -f \"" + folder + "/" + format + "\"'", status);
        const std::string file = format.substr(0, 5);
        EXPECT_NE(hosted.find(kReason), std::string::npos) << hosted;
        EXPECT_NE(hosted.find("Cannot write \"" + folder + "/" + file + "\""), std::string::npos) << hosted;
        EXPECT_FALSE(Exists(folder + "/" + file));
    }
    const std::string log = Log();
    EXPECT_NE(log.find(kReason), std::string::npos) << log;
}

// /dev/stdout leads to qmtconvert's pipe through the system's link: the
// file is written into the pipe and reads back.
TEST_F(WrittenFileRoads, QmtconvertWritesIntoAPipeNamedThroughALink)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string input = Triangle();
    int status = 0;
    const std::string piped = RunCommand("'" + std::string(kConvert) + "' '" + input +
                                             "' /dev/stdout 'QMT ascii (*.qmt)' 2>'" + folder + "/errors.txt'",
                                         status);
    ASSERT_TRUE(ExitedWith(status, 0)) << ReadWhole(folder + "/errors.txt");
    ASSERT_FALSE(piped.empty());
    std::ofstream(folder + "/piped.qmt", std::ios::binary) << piped;
    const std::string log = Convert("piped.qmt back.obj", status);
    EXPECT_TRUE(ExitedWith(status, 0)) << log;
    EXPECT_NE(ReadWhole(folder + "/back.obj").find("\nf "), std::string::npos);

    const std::string obj = RunCommand("'" + std::string(kConvert) + "' '" + input + "' /dev/stdout 'Orvel OBJ (*.obj)'",
                                       status);
    EXPECT_TRUE(ExitedWith(status, 0));
    EXPECT_NE(obj.find("\nf "), std::string::npos) << obj;
}

// A QMT writer's added ".qmt" is said with the file written; a file whose
// extension is not its format's is said with the format written (also
// when QMTExport replaces the scene file the host has just imported).
TEST_F(WrittenFileRoads, TheFileWrittenAndAFormatItsNameDoesNotTellAreSaid)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Triangle();
    struct Case
    {
        std::string mArguments;
        std::string mWritten;
        std::string mWords;
    };
    const Case cases[] = {
        {"triangle.obj plain 'QMT binary (*.qmt)'", "plain.qmt", "The file written is \"plain.qmt\""},
        {"triangle.obj xo.obj 'QMT 7.0 binary (*.qmt)'", "xo.obj.qmt", "The file written is \"xo.obj.qmt\""},
        {"triangle.obj out.qmt 'Orvel OBJ (*.obj)'", "out.qmt", "\"out.qmt\" was written as Orvel OBJ (*.obj)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mArguments);
        int status = 0;
        const std::string log = Convert(c.mArguments, status);
        EXPECT_TRUE(ExitedWith(status, 0)) << log;
        EXPECT_NE(log.find("qmtconvert: warning: " + c.mWords), std::string::npos) << log;
        EXPECT_TRUE(Exists(folder + "/" + c.mWritten));
    }

    int status = 0;
    Convert("triangle.obj scene.qmt", status);
    ASSERT_TRUE(ExitedWith(status, 0));
    const std::string hosted =
        Host("-c 'QMTExport -f \"" + folder + "/o.xyz\"' -c 'file -new; QMTImport -f \"" + folder +
                 "/scene.qmt\"; QMTExport -f \"" + folder + "/scene.qmt\" -exportFormat \"Orvel OBJ (*.obj)\"'",
             status);
    EXPECT_TRUE(ExitedWith(status, 0)) << hosted;
    EXPECT_TRUE(Exists(folder + "/o.xyz.qmt"));
    EXPECT_EQ(ReadWhole(folder + "/scene.qmt").rfind("# ", 0), 0u) << "the scene file was not written as OBJ";
    const std::string log = Log();
    EXPECT_NE(log.find("The file written is \"" + folder + "/o.xyz.qmt\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"" + folder + "/scene.qmt\" was written as Orvel OBJ (*.obj)"), std::string::npos) << log;
}

// An output path past the system's limit fails with the system's reason,
// not a missing folder.
TEST_F(WrittenFileRoads, ANameTooLongSaysSoOnEveryRoad)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string input = Triangle();
    const std::string step(250, 'd');
    int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    std::string path = folder;
    while (path.size() < 4200) {
        ASSERT_EQ(mkdirat(at, step.c_str(), 0700), 0);
        const int inner = openat(at, step.c_str(), O_RDONLY | O_DIRECTORY);
        close(at);
        ASSERT_GE(inner, 0);
        at = inner;
        path += "/" + step;
    }
    close(at);
    int status = 0;
    const std::string log = Convert("'" + input + "' '" + path + "/x.obj'", status);
    EXPECT_TRUE(ExitedWith(status, 1)) << log.substr(0, 200);
    EXPECT_NE(log.find("File name too long"), std::string::npos) << log.substr(log.size() > 300 ? log.size() - 300 : 0);
    EXPECT_EQ(log.find("Folder not found"), std::string::npos);

    const std::string hosted = Host("-c 'QMTImport -f \"" + input + "\"; QMTExport -f \"" + path + "/x.qmt\"'", status);
    EXPECT_NE(hosted.find("File name too long"), std::string::npos)
        << hosted.substr(hosted.size() > 300 ? hosted.size() - 300 : 0);
}

// "--" ends qmtconvert's options: what follows are file names, also those
// that start with '-'.
TEST_F(WrittenFileRoads, DoubleDashEndsQmtconvertsOptions)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Triangle("-scene.obj");
    struct Case
    {
        std::string mArguments;
        int mStatus;
        std::string mWritten; // empty: nothing
        std::string mWords;
    };
    const Case cases[] = {
        {"-- -scene.obj -out.qmt", 0, "-out.qmt", ""},
        {"-- -scene.obj --help 'QMT ascii (*.qmt)'", 0, "--help.qmt", ""},
        {"-- --writers out.qmt", 1, "", "\"--writers\" not found"},
        {"-scene.obj out.qmt", 2, "", "unknown option \"-scene.obj\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mArguments);
        int status = 0;
        const std::string log = Convert(c.mArguments, status);
        EXPECT_TRUE(ExitedWith(status, c.mStatus)) << log;
        if (!c.mWritten.empty()) {
            EXPECT_TRUE(Exists(folder + "/" + c.mWritten)) << log;
        }
        if (!c.mWords.empty()) {
            EXPECT_NE(log.find(c.mWords), std::string::npos) << log;
        }
    }
    EXPECT_FALSE(Exists(folder + "/out.qmt"));
}

} // namespace
