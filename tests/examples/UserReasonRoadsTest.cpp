// The reasons a user of qmtconvert needs most, as command-line tools give
// them: the system's reason for a file that may not be read, whatever its
// reader; a file named as a folder; "-" as standard input and output.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include "vqmtio/VQmtIOPluginRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace roadprograms;

namespace {

// One face over three vertices is enough for the later checks that look for an "f " line in a
// converted OBJ file. The first test writes these same bytes under every reader's extension.
const char kTriangle[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

class UserReasonRoads : public PeerFolderTest
{
protected:
    UserReasonRoads() : PeerFolderTest("/tmp/userreasonroadsXXXXXX") {}

    void Put(const std::string& name, const std::string& bytes)
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before any command reads it.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    // qmtconvert run in the scratch folder (after the shell text before
    // it), given a minute; its stderr alone when errors is set, else its
    // stdout.
    std::string Convert(const std::string& arguments, int& status, const std::string& before = "")
    {
        // The shell binds a pipe tighter than &&, so with "cat s.qmt | " as before, both cat and
        // qmtconvert run inside the folder. 2>&1 puts messages and standard output into the one
        // returned string. A run cut off by timeout exits with 124, so it matches neither 0 nor 1.
        return RunCommand("cd '" + folder + "' && " + before + "timeout 60 '" + kConvert + "' " + arguments +
                              " 2>&1",
                          status);
    }
};

bool ExitedWith(int status, int code)
{
    // The exit code has meaning only after a normal exit, so a process ended by a signal gives
    // false for every code.
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

TEST_F(UserReasonRoads, AFileThatMayNotBeReadGivesTheSystemsReasonWhateverItsReader)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    // The administrator reads any file: the test runs qmtconvert without
    // that right.
    const std::string withoutRights =
        geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : std::string();
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    for (int id = 0; id < registry->GetReaderFormatCount(); ++id) {
        // The id keeps names apart when two readers share an extension; otherwise the second Put
        // would meet a file already set to mode 0.
        const std::string name = std::string("secret") + std::to_string(id) + "." + registry->GetReaderFormatExtension(id);
        SCOPED_TRACE(name);
        Put(name, kTriangle);
        ASSERT_EQ(chmod((folder + "/" + name).c_str(), 0), 0);
        int status = 0;
        const std::string log = Convert(name + " out.qmt", status, withoutRights);
        EXPECT_TRUE(ExitedWith(status, 1)) << log;
        // Equality, not a search: both streams together must hold this one line, so a reader that
        // adds its own message fails here.
        EXPECT_EQ(log, "qmtconvert: File not opened: \"" + name + "\": Permission denied\n");
    }
}

TEST_F(UserReasonRoads, AFileNamedAsAFolderIsSaidToBeAFile)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("t.obj", kTriangle);
    int status = 0;
    std::string log = Convert("t.obj s.qmt", status);
    // The later steps use s.qmt both as a readable input and as the file wrongly named as a
    // folder, so the test stops if it was not made.
    ASSERT_TRUE(ExitedWith(status, 0)) << log;
    // In the second path the direct parent, s.qmt/deeper, does not exist either; the message must
    // still name s.qmt, the part that is a file.
    for (const char* output : {"s.qmt/o.obj", "s.qmt/deeper/o.obj"}) {
        SCOPED_TRACE(output);
        log = Convert(std::string("s.qmt ") + output, status);
        EXPECT_TRUE(ExitedWith(status, 1)) << log;
        EXPECT_NE(log.find("Not a folder: \"s.qmt\" is a file, not a folder"), std::string::npos) << log;
    }
    log = Convert("s.qmt nothere/o.obj", status);
    EXPECT_NE(log.find("Folder not found: nothere"), std::string::npos) << log;
}

TEST_F(UserReasonRoads, ADashIsStandardInputAndStandardOutput)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Put("t.obj", kTriangle);
    int status = 0;
    std::string log = Convert("t.obj s.qmt \"QMT ascii (*.qmt)\"", status);
    ASSERT_TRUE(ExitedWith(status, 0)) << log;
    // Standard output holds the file the writer writes.
    log = RunCommand("cd '" + folder + "' && timeout 60 '" + kConvert + "' s.qmt - \"QMT ascii (*.qmt)\" 2>/dev/null",
                     status);
    EXPECT_TRUE(ExitedWith(status, 0));
    // rfind with position 0 matches only at the very start, so any text ahead of the header fails
    // the check.
    EXPECT_EQ(log.rfind("; QMT 6.1.0 project file\n", 0), 0u) << log.substr(0, 200);
    EXPECT_NE(log.find("Model: \"Model::default\", \"Mesh\""), std::string::npos);
    // access gives 0 when the file exists, so a nonzero result shows that "-" was not taken as a
    // file name.
    EXPECT_NE(access((folder + "/-").c_str(), F_OK), 0) << "a file named \"-\" was written";
    // Standard input, told a QMT file by its content, through a pipe.
    log = Convert("- back.obj", status, "cat s.qmt | ");
    EXPECT_TRUE(ExitedWith(status, 0)) << log;
    EXPECT_NE(ReadWhole(folder + "/back.obj").find("f "), std::string::npos);
    // A pipe in and a pipe out.
    log = Convert("- - \"Collada DAE (*.dae)\"", status, "cat s.qmt | ");
    EXPECT_TRUE(ExitedWith(status, 0)) << log;
    // Here the messages are merged with the document, so the tag is looked for anywhere rather
    // than at the start.
    EXPECT_NE(log.find("<COLLADA"), std::string::npos) << log;
    // A Collada document on standard input, told by its content.
    log = Convert("s.qmt s.dae", status);
    ASSERT_TRUE(ExitedWith(status, 0)) << log;
    log = Convert("- fromdae.obj", status, "cat s.dae | ");
    EXPECT_TRUE(ExitedWith(status, 0)) << log;
    EXPECT_NE(ReadWhole(folder + "/fromdae.obj").find("f "), std::string::npos) << log;

    struct Case
    {
        const char* arguments;
        const char* before;
        // A part of the expected output, matched by find, so a case may give the whole message or
        // just its telling words.
        const char* reason;
    };
    // Two writers whose output needs a companion file, an output with no writer named, and OBJ
    // text on standard input, which is not recognised by content.
    const Case refused[] = {
        {"s.qmt - \"Orvel OBJ (*.obj)\"", "",
         "qmtconvert: cannot write standard output (\"-\") as Orvel OBJ (*.obj): the file goes with its material "
         "library (.mtl), and standard output holds one stream; write it to a file\n"},
        {"s.qmt - \"Acclaim AMC (*.amc)\"", "", "the file goes with its skeleton (.asf)"},
        {"s.qmt -", "", "qmtconvert: standard output (\"-\") has no file name to choose the writer by: name the "
                        "writer (qmtconvert --writers lists them)\n"},
        {"- x.qmt", "cat t.obj | ",
         "qmtconvert: standard input (\"-\") holds neither a QMT file nor a Collada document, the formats told by "
         "their content: save it to a file whose name gives its format\n"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.arguments);
        log = Convert(c.arguments, status, c.before);
        EXPECT_TRUE(ExitedWith(status, 1)) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_NE(access((folder + "/-").c_str(), F_OK), 0);
        // A refusal must also leave no material library behind under a name built from "-".
        EXPECT_NE(access((folder + "/-.mtl").c_str(), F_OK), 0);
    }
}

} // namespace

namespace {

TEST_F(UserReasonRoads, TheHostsChangeOfNamesBeyondAsciiIsSaidOnceWithTheCountAndTheFirstName)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    // Three of the four group names hold bytes beyond ASCII, and "plain" must not be counted. The
    // ü in the first name is two bytes in UTF-8, which is why the expected name has two
    // underscores: "W__rfel".
    Put("names.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\ng W\xc3\xbcrfel\nf 1 2 3\ng \xc3\xa9\nf 1 2 3\ng \xc3\xbc\nf 1 2 3\n"
                     "g plain\nf 1 2 3\n");
    int status = 0;
    const std::string log = RunCommand(EmptySceneHost(folder, "-c 'QMTImport -f \"names.obj\"' --dump"), status);
    EXPECT_TRUE(ExitedWith(status, 0)) << log;
    const std::string line = "// Warning: Names changed: 3 names changed; \"W\xc3\xbcrfel\" is named \"W__rfel\"\n";
    // This must stop the test on failure, because the next check computes its starting position
    // from where the line was found.
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("Names changed", log.find(line) + line.size()), std::string::npos) << "said twice";
    // The dumped scene must carry the same name that the warning reports.
    EXPECT_NE(log.find("transform \"W__rfel\""), std::string::npos) << log;
}

} // namespace
