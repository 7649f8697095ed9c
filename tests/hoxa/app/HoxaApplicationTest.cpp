/*
 * The tests drive the host in two ways: in process, through HostPluginLoader, HoxaApplication and
 * HGlobal, and as a separate program started by a shell and judged by its exit status and what it
 * printed. The fixture resets the host and makes a temporary folder before a test, and unloads
 * plugins and removes the folder after it. The program cases expect status 0 for success, 1 for
 * work that failed and 2 for an option it does not know. Output is captured in files of the test's
 * folder, which later runs in the same test overwrite, so it has to be read between runs.
 */
#include "app/HoxaApplication.h"
#include "host/HostPluginLoader.h"
#include "testapi/HoxaTestHost.h"

#include "api/HGlobal.h"
#include "api/HStringArray.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using hoxa::HoxaTestHost;
using hoxa::HostPluginLoader;

namespace {

// Compared as whole vectors, so the order counts: HxA has to be registered before HxB.
const std::vector<std::string> kTranslators{"HxA", "HxB"};
// The listing test spells out the same names in the same order as text, so a change to the
// plugin's commands means editing both.
const std::vector<std::string> kCommands{"hxEcho", "hxAdd", "hxCount"};

// Shared state of the tests: a host reset on both sides of each test, and the folder whose path
// mDir holds.
class HoxaApplicationTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs with mDir unset.
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
        // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/hoxa_app_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        mDir = pattern;
    }
    void TearDown() override
    {
        // Plugins are unloaded before the reset, while the host still has the state they
        // registered into.
        HostPluginLoader::instance().unloadAll();
        HoxaTestHost::reset();
        // The single quotes are enough here, because the path comes from the fixed pattern above
        // and holds no quote itself.
        std::string command = "rm -rf '" + mDir + "'";
        ASSERT_EQ(0, std::system(command.c_str()));
    }

    // The status goes back unchecked, since some tests want the load to fail: the second load of
    // the same plugin, and the one with a refused registration.
    static HStatus load() { return HostPluginLoader::instance().load(HOXA_TEST_PLUGIN); }

    std::string mDir;
};

} // namespace

// Follows one plugin through its whole life: load, a refused second load, and an unload that has
// to take out what the load put in.
TEST_F(HoxaApplicationTest, PluginRegistersInOrderAndRemovesAtUnload)
{
    ASSERT_EQ(HStatus::kSuccess, load().statusCode());
    EXPECT_EQ(kTranslators, HoxaTestHost::translatorNames());
    EXPECT_EQ(kCommands, HoxaTestHost::commandNames());
    // Translators come before commands, one to a line, each kind in the order of registration.
    EXPECT_EQ("translator HxA\ntranslator HxB\ncommand hxEcho\ncommand hxAdd\ncommand hxCount\n",
              hoxa::HoxaApplication::listing());
    // The refused second load must not disturb the first one: the unload after it still has to
    // succeed.
    EXPECT_TRUE(load().error()) << "loaded once";
    // Loading takes the plugin's path, unloading takes its name.
    ASSERT_EQ(HStatus::kSuccess, HostPluginLoader::instance().unload("hoxatestplugin").statusCode());
    EXPECT_TRUE(HoxaTestHost::translatorNames().empty());
    EXPECT_TRUE(HoxaTestHost::commandNames().empty());
    EXPECT_TRUE(HoxaTestHost::messages(hoxa::HostSession::MessageKind::Warning).empty());
}

TEST_F(HoxaApplicationTest, CommandByNameGetsItsArgumentsAndGivesItsResult)
{
    ASSERT_EQ(HStatus::kSuccess, load().statusCode());
    HStringArray echoed;
    // The quoted words reach the command as one argument without their quotes, and -f is passed on
    // as a plain word, so the command sees three arguments.
    ASSERT_EQ(HStatus::kSuccess, HGlobal::executeCommand("hxEcho -f \"a file.qmt\" 3", echoed).statusCode());
    ASSERT_EQ(3u, echoed.length());
    EXPECT_STREQ("-f", echoed[0].asChar());
    EXPECT_STREQ("a file.qmt", echoed[1].asChar());
    double sum = 0;
    // 1 + 2.5 - 0.5 = 3, so the fraction and the minus sign both have to survive the parsing.
    EXPECT_EQ(HStatus::kSuccess, HGlobal::executeCommand("hxAdd 1 2.5 -0.5", sum).statusCode());
    EXPECT_DOUBLE_EQ(3.0, sum);
    // Starts at -1 so that the 0 expected below can only have come from the command.
    int count = -1;
    HGlobal::executeCommand("hxCount", count);
    EXPECT_EQ(0, count);
    // The 7 is a marker: hxAdd fails on x, and a failed command has to leave the caller's variable
    // as it was.
    sum = 7;
    EXPECT_TRUE(HGlobal::executeCommand("hxAdd 1 x", sum).error());
    EXPECT_DOUBLE_EQ(7.0, sum);
}

TEST_F(HoxaApplicationTest, TranslatorsRunAsTheFileMenuDoes)
{
    ASSERT_EQ(HStatus::kSuccess, load().statusCode());
    std::string file = mDir + "/scene.hxb";
    std::ofstream(file) << "data";
    EXPECT_EQ(HStatus::kSuccess, hoxa::HoxaApplication::importFile("", file).statusCode());
    EXPECT_EQ(HStatus::kSuccess, hoxa::HoxaApplication::exportFile("HxA", mDir + "/out.hxa", true).statusCode());
    // The translators leave their trace as the command texts they execute, which are compared by
    // position. The import therefore has to stay ahead of the export, and no other text may be
    // executed before them in this test.
    auto texts = HoxaTestHost::executedTexts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ("hxEcho read \"" + file + "\" 3", texts[0]);
    EXPECT_EQ("hxEcho write \"" + mDir + "/out.hxa\" 6", texts[1]);
    // Two refused imports: a path ending in .other that was never written, and an existing file
    // under a translator name that is not in kTranslators.
    EXPECT_TRUE(hoxa::HoxaApplication::importFile("", mDir + "/scene.other").error());
    EXPECT_TRUE(hoxa::HoxaApplication::importFile("NoSuch", file).error());
}

TEST_F(HoxaApplicationTest, RefusedRegistrationIsReported)
{
    // The failure has to be arranged before the load, because the plugin registers its translators
    // while it loads.
    HoxaTestHost::failCall("HFnPlugin::registerFileTranslator", 1);
    EXPECT_TRUE(load().error());
    // One refused translator leaves nothing at all behind: neither the other translator nor the
    // commands may be listed.
    EXPECT_TRUE(HoxaTestHost::translatorNames().empty());
    EXPECT_TRUE(HoxaTestHost::commandNames().empty());
    // The loader still knows a plugin whose registration was refused, so it can be unloaded by
    // name.
    EXPECT_EQ(HStatus::kSuccess, HostPluginLoader::instance().unload("hoxatestplugin").statusCode());
    EXPECT_TRUE(HostPluginLoader::instance().load(mDir + "/missing.so").error());
}

TEST_F(HoxaApplicationTest, ProgramRunsScriptsAndListsThePlugin)
{
    std::string script = mDir + "/script.hxl";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the program starts.
    std::ofstream(script) << "hxAdd 2 2;\nhxEcho \"from file\"\n";
    std::string out = mDir + "/out.txt";
    // Only standard output goes to the file. The paths are in single quotes for the shell, while
    // the script text inside -c is read by the program.
    std::string command = std::string("'") + HOXA_PROGRAM + "' -q -p '" + HOXA_TEST_PLUGIN +
                          "' --list -c 'hxCount a b' -f '" + script + "' --empty-scene --dump > '" + out + "'";
    int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code; WEXITSTATUS has a meaning only once
    // WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Position 0 means the output begins with the listing, so -q does not silence --list and
    // nothing is printed ahead of it.
    EXPECT_EQ(0u, text.find("translator HxA\ntranslator HxB\ncommand hxEcho\n"));
    EXPECT_NE(std::string::npos, text.find("hoxa-scene 1\n"));
    // The scene header is there but no node follows, since the scene was emptied and the scripts
    // create none.
    EXPECT_EQ(std::string::npos, text.find("node #"));

    // A command that fails ends the program with 1, while the unknown option further down ends it
    // with 2.
    std::string failing =
        std::string("'") + HOXA_PROGRAM + "' -q -p '" + HOXA_TEST_PLUGIN + "' -c 'hxAdd x' > /dev/null 2>&1";
    status = std::system(failing.c_str());
    EXPECT_EQ(1, WEXITSTATUS(status));
    status = std::system((std::string("'") + HOXA_PROGRAM + "' --bogus > /dev/null 2>&1").c_str());
    EXPECT_EQ(2, WEXITSTATUS(status));
}

// Each path is run as a script and has to fail with its own message, so that one kind of refusal
// cannot stand in for another.
TEST_F(HoxaApplicationTest, ScriptFilesMustBeRegularFiles)
{
    struct Case
    {
        std::string path;
        const char* message;
    };
    // /dev/zero never ends, so it has to be refused before it is read. For /proc/self/maps a
    // syntax error is the proof wanted, as it can only come from text that was read.
    const Case cases[] = {
        {mDir, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {mDir + "/missing.hxl", "Cannot open script"},
        // A file that reports no size is read for what it holds.
        {"/proc/self/maps", "Syntax error"},
    };
    for (const Case& c : cases) {
        std::string out = mDir + "/out.txt";
        // 2>&1 stands after the redirection to the file, so errors land in the same file as the
        // output.
        std::string command =
            std::string("'") + HOXA_PROGRAM + "' --empty-scene -f '" + c.path + "' > '" + out + "' 2>&1";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.path;
        EXPECT_EQ(1, WEXITSTATUS(status)) << c.path;
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, text.find(c.message)) << c.path << ": " << text;
    }
}

// A script file whose own text got through fails the program when a text
// it deferred failed; the error is still printed.
TEST_F(HoxaApplicationTest, ScriptFilesFailWithTheTextsTheyDeferred)
{
    struct Case
    {
        const char* script;
        int exitStatus;
        const char* message;
    };
    // The first script passes through three readings: the file holds print \"later\\n\" inside
    // quotes, the deferred text is print "later\n", and the output is later. In the second the
    // print succeeds and only the deferred command fails. In the third each run defers itself
    // again, so the queue would never empty; the run has to end with texts dropped and status 1.
    const Case cases[] = {
        {"evalDeferred \"print \\\"later\\\\n\\\"\";\n", 0, "later"},
        {"evalDeferred \"noSuchCommand\";\nprint \"now\\n\";\n", 1, "noSuchCommand"},
        {"global proc again() { evalDeferred \"again()\"; }\nagain();\n", 1, "were dropped"},
    };
    for (const Case& c : cases) {
        std::string script = mDir + "/deferring.hxl";
        std::ofstream(script) << c.script;
        std::string out = mDir + "/out.txt";
        std::string command =
            std::string("'") + HOXA_PROGRAM + "' --empty-scene -f '" + script + "' > '" + out + "' 2>&1";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.script;
        EXPECT_EQ(c.exitStatus, WEXITSTATUS(status)) << c.script;
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, text.find(c.message)) << c.script << ": " << text;
    }
}

// The scene-text actions: a saved scene compares equal to itself, a change
// makes the comparison fail naming its part, and a loaded text replaces the
// scene.
TEST_F(HoxaApplicationTest, SavedScenesLoadCountAndCompare)
{
    const std::string saved = mDir + "/saved.txt";
    const std::string out = mDir + "/out.txt";
    // Runs the program on an emptied scene and gives its exit status with output and errors
    // together. The scene does not outlive a run, so each run has to build or load what it needs.
    auto run = [&](const std::string& arguments) {
        std::string command =
            std::string("'") + HOXA_PROGRAM + "' -q --empty-scene " + arguments + " > '" + out + "' 2>&1";
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << arguments;
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::make_pair(WEXITSTATUS(status), text);
    };
    // One transform and one curve on box.tx with keys at 1 and 9, which the counts show as nodes 1
    // and curves 1 keys 2.
    const std::string build =
        "-c 'createNode transform -n box; setKeyframe -t 1 -v 2 box.tx; setKeyframe -t 9 -v 3 box.tx'";
    // The options work in the order given: the file is saved first and then serves as the other
    // side of the comparison in the same run.
    auto made = run(build + " --save-dump '" + saved + "' --counts --compare '" + saved + "'");
    EXPECT_EQ(made.first, 0) << made.second;
    EXPECT_NE(made.second.find("nodes 1"), std::string::npos) << made.second;
    EXPECT_NE(made.second.find("curves 1 keys 2"), std::string::npos) << made.second;
    EXPECT_NE(made.second.find("  animation: kept"), std::string::npos) << made.second;
    // What the scene does not hold is not said to be kept.
    EXPECT_NE(made.second.find("  meshes: not in the scene"), std::string::npos) << made.second;
    EXPECT_EQ(made.second.find("  meshes: kept"), std::string::npos) << made.second;

    // The scene is built anew and changed after that, while the saved file is still the one of the
    // first run. A difference makes the exit status 1.
    auto moved = run(build + " -c 'setAttr box.ty 4' --compare '" + saved + "'");
    EXPECT_EQ(moved.first, 1);
    EXPECT_NE(moved.second.find("  transforms: 2 differences"), std::string::npos) << moved.second;

    // This run builds nothing, so the curve and its two keys can only come from the file.
    auto loaded = run("--load-dump '" + saved + "' --counts");
    EXPECT_EQ(loaded.first, 0) << loaded.second;
    EXPECT_NE(loaded.second.find("curves 1 keys 2"), std::string::npos) << loaded.second;

    // Text that is no scene, a file that does not exist and a folder that does not exist each make
    // the run fail.
    std::ofstream(mDir + "/broken.txt") << "not a scene\n";
    EXPECT_EQ(run("--load-dump '" + mDir + "/broken.txt'").first, 1);
    EXPECT_EQ(run("--compare '" + mDir + "/missing.txt'").first, 1);
    EXPECT_EQ(run("--save-dump '" + mDir + "/no/such/folder.txt'").first, 1);
}

namespace {

// What one run of the program left. An exitStatus of -1 means that the shell could not be run or
// did not exit normally.
struct ProgramRun
{
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the program with its standard output and error apart.
ProgramRun RunProgram(const std::string& dir, const std::string& arguments)
{
    const std::string out = dir + "/stdout.txt";
    const std::string err = dir + "/stderr.txt";
    // The arguments go to the shell as they are, so they carry their own quotes. A redirection of
    // standard output among them would be overridden by the one added here.
    const std::string command =
        std::string("'") + HOXA_PROGRAM + "' " + arguments + " > '" + out + "' 2> '" + err + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

} // namespace

// Quiet mode silences what commands answer, never what a script prints
// nor an error: it goes to stderr and the program fails.
TEST_F(HoxaApplicationTest, QuietModeKeepsErrorsOnStderr)
{
    struct Case
    {
        const char* options;
        bool printed;
    };
    // The first row is the loud run that shows what the quiet ones leave out; both spellings of
    // the option have to act alike.
    const Case cases[] = {{"", true}, {"-q", false}, {"--quiet", false}};
    for (const Case& c : cases) {
        // The failing command comes last, so the print and the createNode have run by then.
        const ProgramRun run = RunProgram(
            mDir, std::string(c.options) +
                      " --empty-scene -c 'print \"hello\\n\"' -c 'createNode transform' -c 'noSuchCommand 1'");
        EXPECT_EQ(run.exitStatus, 1) << c.options;
        EXPECT_NE(run.out.find("hello\n"), std::string::npos) << c.options << ": " << run.out;
        // Compares two truths: the answer has to be there in the loud run and absent in the quiet
        // ones.
        EXPECT_EQ(run.out.find("// Result: transform1") != std::string::npos, c.printed) << c.options << run.out;
        EXPECT_NE(run.err.find("// Error: "), std::string::npos) << c.options << ": " << run.err;
        EXPECT_NE(run.err.find("noSuchCommand"), std::string::npos) << c.options << ": " << run.err;
        EXPECT_EQ(run.out.find("noSuchCommand"), std::string::npos) << c.options << ": " << run.out;
    }
    // A program's own usage error is not hidden either.
    const ProgramRun usage = RunProgram(mDir, "-q --bogus");
    EXPECT_EQ(usage.exitStatus, 2);
    EXPECT_NE(usage.err.find("--bogus"), std::string::npos) << usage.err;
}

// A deleted node leaves the selection and every set, so that the scene
// text names only nodes it holds, loads back, and counts what is there.
TEST_F(HoxaApplicationTest, DeletedNodesLeaveSelectionsAndTheSceneText)
{
    const std::string saved = mDir + "/saved.txt";
    // Deleting rig takes its child aim along. Of the selection aim, keep, cam two nodes remain,
    // and of the set aim, keep one member remains.
    const std::string build =
        "-c 'createNode transform -n rig; createNode transform -n aim -p rig; createNode transform -n cam; "
        "createNode transform -n keep; setKeyframe -t 1 -v 2 keep.tx; setKeyframe -t 5 -v 3 keep.tx; "
        "sets -n aimSet aim keep; select -r aim keep cam; delete rig'";
    // Counts the places where a text occurs. The patterns passed in begin with a line break, so
    // they match only at the start of a line.
    auto count = [](const std::string& text, const std::string& what) {
        size_t found = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++found;
        }
        return found;
    };
    // The order gives two states in one run: the counts and the saved file still have cam, the
    // dump printed at the end does not.
    const ProgramRun made = RunProgram(mDir, "-q --empty-scene " + build + " --counts --save-dump '" + saved +
                                                 "' -c 'delete cam' --dump");
    EXPECT_EQ(made.exitStatus, 0) << made.err;
    EXPECT_NE(made.out.find("nodes 2 "), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("curves 1 keys 2"), std::string::npos) << made.out;
    const std::string text = ReadFile(saved);
    EXPECT_EQ(text.find("#-1"), std::string::npos) << text;
    // The quotes belong to the search, so the name aimSet does not match.
    EXPECT_EQ(text.find("\"aim\""), std::string::npos) << text;
    EXPECT_EQ(count(text, "\nselect path"), 2u) << text;
    EXPECT_EQ(count(text, "\n  member path"), 1u) << text;
    // Once cam went too, the selection holds keep alone.
    const std::string dumped = made.out.substr(std::min(made.out.size(), made.out.find("hoxa-scene 1")));
    EXPECT_EQ(dumped.find("#-1"), std::string::npos) << dumped;
    EXPECT_EQ(count(dumped, "\nselect path"), 1u) << dumped;

    // Loads the file saved before cam was deleted, so two nodes and two selected paths are
    // expected again.
    const ProgramRun loaded = RunProgram(mDir, "-q --load-dump '" + saved + "' --counts --dump");
    EXPECT_EQ(loaded.exitStatus, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("nodes 2 "), std::string::npos) << loaded.out;
    EXPECT_NE(loaded.out.find("curves 1 keys 2"), std::string::npos) << loaded.out;
    EXPECT_EQ(count(loaded.out, "\nselect path"), 2u) << loaded.out;
}

// The scene text goes where the library's writers would put a file: a
// device or a FIFO is written into and stays what it is, a folder is
// refused with the reason, and a write that cannot be made (a full device,
// a full or closed standard output) fails the run with the system's reason
// instead of ending cut with success.
TEST_F(HoxaApplicationTest, TheSceneTextIsWrittenIntoDevicesAndFifosAndFailsWithTheReason)
{
    const std::string build = "--empty-scene -c 'createNode transform -n box; setKeyframe -t 1 -v 2 box.tx'";
    const std::string saved = mDir + "/saved.txt";
    // The text in this file is the reference for the standard output, FIFO and read-only checks
    // below.
    ASSERT_EQ(RunProgram(mDir, "-q " + build + " --save-dump '" + saved + "'").exitStatus, 0);
    const std::string text = ReadFile(saved);
    ASSERT_NE(text.find("box"), std::string::npos) << text;

    // The administrator writes into devices of its own making, alike the
    // system's null and full devices: a host that replaced its target would
    // replace those, not the system's.
    std::string null = "/dev/null";
    std::string full = "/dev/full";
    // Making a device node needs the administrator's rights, so other users write to the system's
    // own. On Linux 1,3 is the null device and 1,7 the full one.
    if (geteuid() == 0) {
        null = mDir + "/null";
        full = mDir + "/full";
        ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }
    struct Case
    {
        std::string arguments;
        int exitStatus;
        std::string error;
    };
    // A redirection to /dev/full lets the program start and then fails its write, while >&- starts
    // it with standard output closed. The two reasons expected differ accordingly.
    const Case cases[] = {
        {"--save-dump '" + null + "'", 0, ""},
        {"--save-dump '" + full + "'", 1,
         "Cannot write the scene text: cannot write \"" + full + "\": No space left on device"},
        {"--save-dump '" + mDir + "'", 1, "it is a folder"},
        {"--save-dump - > /dev/full", 1, "cannot write \"/dev/stdout\": No space left on device"},
        {"--save-dump - >&-", 1, "cannot create \"/dev/stdout\": standard output is closed"},
        {"--dump > /dev/full", 1, "Cannot write the scene text to standard output: No space left on device"},
        {"--dump >&-", 1, "Cannot write the scene text to standard output: Bad file descriptor"},
        {"--counts > /dev/full", 1, "Cannot write the counts to standard output"},
        {"--counts >&-", 1, "Cannot write the counts to standard output: Bad file descriptor"},
    };
    // Runs the case's host (as `user`, when given) and checks how it ended.
    const auto expect = [&](const Case& c, const std::string& user) {
        SCOPED_TRACE(c.arguments);
        const std::string err = mDir + "/stderr.txt";
        // RunProgram is not used here because it would override the redirections the cases bring
        // along. Only the errors are captured.
        const int status = std::system(
            (user + "'" + HOXA_PROGRAM + "' -q " + build + " " + c.arguments + " 2> '" + err + "'").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitStatus) << ReadFile(err);
        EXPECT_NE(ReadFile(err).find(c.error), std::string::npos) << ReadFile(err);
    };
    for (const Case& c : cases) {
        expect(c, "");
    }
    for (const std::string& device : {null, full}) {
        // Status 0 alone would not show that a device was replaced by an ordinary file of the same
        // name, so the type is looked at too.
        struct stat info;
        ASSERT_EQ(stat(device.c_str(), &info), 0) << device;
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << device << " is no longer a device";
    }

    // "-" is standard output.
    EXPECT_EQ(RunProgram(mDir, "-q " + build + " --save-dump -").out, text);

    // A FIFO gets the whole text and stays a FIFO. Both ends are bounded in
    // time, so that a writer that never opens it, or a reader that never
    // comes, ends the test instead of hanging it.
    const std::string fifo = mDir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string got = mDir + "/got.txt";
    // A FIFO needs both ends open, so cat reads in the background while the program writes. The
    // program's status is stored before wait, which would overwrite it, and wait lets cat finish
    // got.txt before it is read.
    const std::string command = "timeout 60 cat '" + fifo + "' > '" + got + "' & timeout 60 '" +
                                std::string(HOXA_PROGRAM) + "' -q " + build + " --save-dump '" + fifo +
                                "' > /dev/null 2>&1; status=$?; wait; exit $status";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(got), text);
    struct stat info;
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // A read-only file and a folder that may not be written are refused with
    // the reason. They stop every user but the administrator, who may write
    // them as a copy would: the administrator runs the host as the user
    // nobody for them.
    const bool administrator = geteuid() == 0;
    // The prefix ends in a space because it is joined directly to the quoted program path.
    const std::string user = administrator ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (administrator && std::system("command -v setpriv > /dev/null") != 0) {
        return;
    }
    // mkdtemp gives the folder to its owner alone; without this the other user could not even
    // reach the files that are to be refused.
    ASSERT_EQ(chmod(mDir.c_str(), 0755), 0);
    ASSERT_EQ(chmod(saved.c_str(), 0444), 0);
    const std::string shut = mDir + "/shut";
    ASSERT_EQ(mkdir(shut.c_str(), 0555), 0);
    const Case refusals[] = {
        {"--save-dump '" + saved + "'", 1, "the file is read-only"},
        {"--save-dump '" + shut + "/s.txt'", 1, "the folder \"" + shut + "\" may not be written"},
    };
    for (const Case& c : refusals) {
        expect(c, user);
    }
    EXPECT_EQ(ReadFile(saved), text);
    // Gives write access back, so that TearDown could also empty the folder had a file been
    // written into it.
    chmod(shut.c_str(), 0700);
}
