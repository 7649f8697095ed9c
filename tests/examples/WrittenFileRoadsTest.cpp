// What a write did, or why it did not, must reach the user through
// qmtconvert and through the plug-in's QMTExport (its output and its
// report in the log): a mesh file refused for a scene without a mesh, the
// file a QMT writer named with ".qmt", a file whose name tells another
// format than the one written, a name too long. qmtconvert writes into a
// pipe named /dev/stdout, and takes file names that start with '-' after
// "--".

#include "../interop/PeerPrograms.h"
#include "BvhMotionValues.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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
// extension is not its format's is said with the format written (also by
// QMTExport after an import, which refuses to write that format over the
// scene file it imported).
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
    const std::string scene = ReadWhole(folder + "/scene.qmt");
    const std::string hosted =
        Host("-c 'QMTExport -f \"" + folder + "/o.xyz\"' -c 'file -new; QMTImport -f \"" + folder +
                 "/scene.qmt\"; QMTExport -f \"" + folder + "/other.qmt\" -exportFormat \"Orvel OBJ (*.obj)\"'",
             status);
    EXPECT_TRUE(ExitedWith(status, 0)) << hosted;
    EXPECT_TRUE(Exists(folder + "/o.xyz.qmt"));
    EXPECT_EQ(ReadWhole(folder + "/other.qmt").rfind("# ", 0), 0u) << "the file was not written as OBJ";
    const std::string log = Log();
    EXPECT_NE(log.find("The file written is \"" + folder + "/o.xyz.qmt\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"" + folder + "/other.qmt\" was written as Orvel OBJ (*.obj)"), std::string::npos) << log;
    const std::string refused = Host("-c 'QMTImport -f \"" + folder + "/scene.qmt\"; QMTExport -f \"" + folder +
                                         "/scene.qmt\" -exportFormat \"Orvel OBJ (*.obj)\"'",
                                     status);
    EXPECT_TRUE(ExitedWith(status, 1)) << refused;
    EXPECT_NE(refused.find("is the input file \"" + folder + "/scene.qmt\": it is not written over"), std::string::npos)
        << refused;
    EXPECT_EQ(ReadWhole(folder + "/scene.qmt"), scene);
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

// A textured triangle whose texture is a real image beside it, so that the
// OBJ writer copies it beside its output.
std::string TexturedTriangle(const std::string& folder, const std::string& name = "textured.obj")
{
    static const char kPng[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00"
                               "\x00\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x10\x49\x44\x41\x54\x78"
                               "\x9c\x63\xf8\xcf\xc0\x00\x44\x0c\x10\x0a\x00\x1f\xee\x03\xfd\x8b\x5f\x14\xd4\x00\x00"
                               "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    mkdir((folder + "/in").c_str(), 0700);
    std::ofstream(folder + "/in/red.png", std::ios::binary).write(kPng, sizeof(kPng) - 1);
    std::ofstream(folder + "/in/textured.mtl") << "newmtl red\nKd 1 0 0\nmap_Kd red.png\n";
    std::ofstream(folder + "/in/" + name) << "mtllib textured.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\n"
                                             "vt 0 1\nusemtl red\nf 1/1 2/2 3/3\n";
    return folder + "/in/" + name;
}

// The names in a folder, one a line, sorted.
std::string Listing(const std::string& folder)
{
    int status = 0;
    return RunCommand("ls -A '" + folder + "'", status);
}

// A name of qmtconvert's standard output (/dev/stdout, /proc/self/fd/1 or
// a link to them) is written into, whatever the descriptor leads to: a
// file the shell redirected it to gets the whole file (appended where the
// shell appends), no ".qmt" is added, and no material library or texture
// copy goes beside the name (never into /dev or /proc).
TEST_F(WrittenFileRoads, ANameOfStandardOutputIsWrittenIntoWhateverItLeadsTo)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string input = TexturedTriangle(folder);
    ASSERT_EQ(symlink("/dev/stdout", (folder + "/to-stdout").c_str()), 0);
    ASSERT_EQ(symlink("/proc/self/fd/1", (folder + "/to-fd1").c_str()), 0);
    std::ofstream(folder + "/redirected.out") << "kept\n";
    const std::string devBefore = Listing("/dev");
    const std::string folderBefore = Listing(folder);
    struct Writer
    {
        const char* mDescription;
        const char* mStart;
    };
    const Writer writers[] = {{"Orvel OBJ (*.obj)", "# "}, {"QMT ascii (*.qmt)", "; "}, {"QMT 5.0 ascii (*.qmt)", "; "}};
    for (const char* name : {"/dev/stdout", "/proc/self/fd/1", "to-stdout", "to-fd1"}) {
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(name) + " as " + writer.mDescription);
            std::ofstream(folder + "/redirected.out") << "kept\n";
            int status = 0;
            // Standard error to the pipe read here, standard output
            // appended to the file.
            const std::string log = RunCommand("cd '" + folder + "' && '" + kConvert + "' '" + input + "' " + name +
                                                   " '" + writer.mDescription + "' 2>&1 >> redirected.out",
                                               status);
            EXPECT_TRUE(ExitedWith(status, 0)) << log;
            const std::string out = ReadWhole(folder + "/redirected.out");
            EXPECT_EQ(out.compare(0, 5 + std::strlen(writer.mStart), std::string("kept\n") + writer.mStart), 0)
                << out.substr(0, 80);
            if (writer.mStart[0] == '#') {
                EXPECT_NE(out.find("\nf "), std::string::npos);
                EXPECT_NE(log.find("its material library and texture copies are left out"), std::string::npos)
                    << log;
            }
            EXPECT_EQ(Listing(folder), folderBefore) << log;
            EXPECT_EQ(Listing("/dev"), devBefore);
            EXPECT_FALSE(Exists(folder + "/" + name + ".qmt"));
        }
    }
    // A link to a regular file is still replaced as a file, the link kept,
    // with its library beside it.
    std::ofstream(folder + "/real.obj") << "old\n";
    ASSERT_EQ(symlink("real.obj", (folder + "/to-real.obj").c_str()), 0);
    int status = 0;
    const std::string log = Convert("'" + input + "' to-real.obj", status);
    EXPECT_TRUE(ExitedWith(status, 0)) << log;
    char target[64] = {};
    EXPECT_GT(readlink((folder + "/to-real.obj").c_str(), target, sizeof(target) - 1), 0);
    EXPECT_STREQ(target, "real.obj");
    EXPECT_EQ(ReadWhole(folder + "/real.obj").rfind("# ", 0), 0u);
    EXPECT_TRUE(Exists(folder + "/red.png"));
}

// An output name that is only the writer's extension (".obj", ".qmt")
// would be a hidden file with hidden side files: it is refused with the
// reason, nothing written, in qmtconvert and in QMTExport.
TEST_F(WrittenFileRoads, AnOutputNamedOnlyByItsExtensionIsRefused)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string input = TexturedTriangle(folder);
    const std::string before = Listing(folder);
    for (const char* name : {".obj", ".dxf", ".qmt", ".DAE"}) {
        SCOPED_TRACE(name);
        int status = 0;
        const std::string log = Convert("'" + input + "' " + name, status);
        EXPECT_TRUE(ExitedWith(status, 1)) << log;
        EXPECT_NE(log.find(std::string("the name \"") + name + "\" is only an extension"), std::string::npos) << log;
        EXPECT_EQ(Listing(folder), before);
    }
    int status = 0;
    const std::string hosted =
        Host("-c 'QMTImport -f \"" + input + "\"; QMTExport -f \"" + folder + "/.obj\" -exportFormat \"Orvel OBJ (*.obj)\"'",
             status);
    EXPECT_FALSE(ExitedWith(status, 0)) << hosted;
    EXPECT_NE(hosted.find("is only an extension"), std::string::npos) << hosted;
    EXPECT_EQ(Listing(folder).find(".mtl"), std::string::npos);
    EXPECT_FALSE(Exists(folder + "/.obj"));
}

// An OBJ write that fails once its texture copies are made (here: the file
// grows past the process's file size limit) leaves the folder as it was.
TEST_F(WrittenFileRoads, AFailedObjWriteRemovesTheTextureCopiesItMade)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::string big = "mtllib textured.mtl\nvt 0 0\nvt 1 0\nvt 0 1\nusemtl red\n";
    for (int i = 0; i < 300; ++i)
        big += "v " + std::to_string(i) + " 0.5 0.25\n";
    for (int i = 1; i < 298; ++i)
        big += "f " + std::to_string(i) + "/1 " + std::to_string(i + 1) + "/2 " + std::to_string(i + 2) + "/3\n";
    const std::string input = TexturedTriangle(folder, "big.obj");
    std::ofstream(input) << big;
    mkdir((folder + "/out").c_str(), 0700);
    int status = 0;
    const std::string log = RunCommand("cd '" + folder + "' && bash -c \"trap '' XFSZ; ulimit -f 4; '" +
                                           kConvert + "' in/big.obj out/big.obj\" 2>&1",
                                       status);
    EXPECT_TRUE(ExitedWith(status, 1)) << log;
    EXPECT_NE(log.find("File too large"), std::string::npos) << log;
    EXPECT_EQ(Listing(folder + "/out"), "") << log;
}

// A QMT file is read from a regular file: a FIFO is refused at once with
// that reason (no reader waits for a writer that never comes, nor reads the
// pipe in part), in qmtconvert and in QMTImport.
TEST_F(WrittenFileRoads, AQmtFileNamedThroughAFifoIsRefusedWithTheReason)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    ASSERT_EQ(mkfifo((folder + "/pipe.qmt").c_str(), 0600), 0);
    int status = 0;
    const std::string log = RunCommand("cd '" + folder + "' && timeout 60 '" + kConvert + "' pipe.qmt out.obj 2>&1", status);
    EXPECT_TRUE(ExitedWith(status, 1)) << log;
    EXPECT_NE(log.find("a QMT file is read from a regular file, and \"pipe.qmt\" is a FIFO"), std::string::npos) << log;
    const std::string hosted = RunCommand("cd '" + folder + "' && HOME='" + folder + "' timeout 60 '" + kHoxa +
                                              "' -q --empty-scene -p '" + kPlugin + "' -c 'QMTImport -f \"" + folder +
                                              "/pipe.qmt\"' 2>&1",
                                          status);
    EXPECT_FALSE(ExitedWith(status, 0)) << hosted;
    EXPECT_FALSE(ExitedWith(status, 124)) << "the import waited for a writer";
    EXPECT_NE(hosted.find("regular file"), std::string::npos) << hosted;
}

// The reason of a read that names the file itself (running out of memory)
// is said once, the file named once.
TEST_F(WrittenFileRoads, AReasonThatNamesTheFileNamesItOnce)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    ASSERT_EQ(mkfifo((folder + "/pipe.qmt").c_str(), 0600), 0);
    int status = 0;
    const std::string log = RunCommand("cd '" + folder + "' && timeout 60 '" + kConvert + "' pipe.qmt out.obj 2>&1", status);
    size_t count = 0;
    for (size_t at = log.find("pipe.qmt"); at != std::string::npos; at = log.find("pipe.qmt", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << log;
}

// An AMC write that fails once its skeleton beside it was written (the
// room for one file only: the skeleton fits, the motion does not) leaves
// neither file, in qmtconvert and in QMTExport, and says why.
TEST_F(WrittenFileRoads, AnAmcThatDoesNotFitLeavesNoSkeletonBesideIt)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::ofstream(folder + "/knee.asf") << bvhvalues::KneeAsf();
    std::ofstream(folder + "/knee.amc") << bvhvalues::KneeAmc(300);
    // A kilobyte a file, the skeleton's 430 bytes and not the motion; the
    // signal of a file grown too large is ignored, so that the write fails.
    const std::string limited = "trap '' XFSZ; ulimit -f 1; ";
    int status = 0;
    std::string log = RunCommand("cd '" + folder + "' && bash -c \"" + limited + "'" + kConvert +
                                     "' knee.amc out.amc\" 2>&1",
                                 status);
    EXPECT_TRUE(ExitedWith(status, 1)) << log;
    EXPECT_NE(log.find("qmtconvert: File not created: could not write \"out.amc\": " + std::string(std::strerror(EFBIG))),
              std::string::npos)
        << log;
    EXPECT_FALSE(Exists(folder + "/out.amc"));
    EXPECT_FALSE(Exists(folder + "/out.asf"));

    log = RunCommand("cd '" + folder + "' && HOME='" + folder + "' bash -c \"" + limited + "'" + kHoxa +
                         "' -q --empty-scene -p '" + kPlugin +
                         "' -c 'QMTImport -f knee.amc -asf knee.asf' -c 'select -r root; QMTExport -f host.amc "
                         "-exportFormat \\\"Acclaim AMC (*.amc)\\\"'\" 2>&1",
                     status);
    EXPECT_FALSE(ExitedWith(status, 0)) << log;
    EXPECT_NE(log.find(std::strerror(EFBIG)), std::string::npos) << log;
    EXPECT_FALSE(Exists(folder + "/host.amc"));
    EXPECT_FALSE(Exists(folder + "/host.asf"));
}

} // namespace
