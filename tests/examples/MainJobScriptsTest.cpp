// The scripts a newcomer runs first say what they did: the test command
// (scripts/test.sh) ends with one line of how many tests passed and failed
// and whether both builds succeeded, and exits as before; the README's
// examples write their files where the clone ignores them.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

#ifdef QMT_EXAMPLES_DIR
const char kSourceRoot[] = QMT_EXAMPLES_DIR "/..";
#else
const char kSourceRoot[] = "";
#endif


void WriteScript(const std::string& path, const std::string& text)
{
    std::ofstream(path) << "#!/usr/bin/env bash\n" << text;
    chmod(path.c_str(), 0755);
}

class MainJobScripts : public PeerFolderTest
{
protected:
    MainJobScripts() : PeerFolderTest("/tmp/mainjobscriptsXXXXXX") {}
};

// The test command with stand-ins for cmake and ctest: the sanitizer build
// and the release build succeed or fail as each case says, ctest reports
// the counts of each build's tests and exits as ctest does. The last line
// sums both up and the exit status is that of the first step that failed.
TEST_F(MainJobScripts, TheTestCommandEndsWithItsVerdict)
{
    ASSERT_NE(kSourceRoot[0], '\0') << "the source folder is not known to this build";
    // A copy of the script in a clone of its own, whose dependency step
    // does nothing.
    ASSERT_EQ(mkdir((folder + "/clone").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/clone/scripts").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/bin").c_str(), 0700), 0);
    std::ofstream(folder + "/clone/scripts/test.sh") << roadprograms::ReadWhole(std::string(kSourceRoot) + "/scripts/test.sh");
    WriteScript(folder + "/clone/scripts/deps.sh", "exit 0\n");
    // cmake fails the build of the folder named in FAIL_BUILD; ctest prints
    // CTEST_OUTPUT and exits CTEST_STATUS, in the release build
    // RELEASE_OUTPUT and RELEASE_STATUS.
    WriteScript(folder + "/bin/cmake", "if [ \"$1\" = --build ]; then\n"
                                       "  [ \"$2\" != \"$FAIL_BUILD\" ] || { echo \"build of $2 failed\"; exit 3; }\n"
                                       "  echo \"[2/2] Linking CXX executable bench/speed\"; exit 0\n"
                                       "fi\n"
                                       "while [ $# -gt 0 ]; do [ \"$1\" != -B ] || mkdir -p \"$2\"; shift; done\n");
    WriteScript(folder + "/bin/ctest", "case $PWD in */release-check)\n"
                                       "  printf '%b' \"$RELEASE_OUTPUT\"; exit \"$RELEASE_STATUS\";;\n"
                                       "esac\n"
                                       "printf '%b' \"$CTEST_OUTPUT\"; exit \"$CTEST_STATUS\"\n");

    struct Case
    {
        const char* mName;
        std::string mFailBuild;
        std::string mCtestOutput;
        int mCtestStatus;
        std::string mReleaseOutput;
        int mReleaseStatus;
        int mStatus;
        std::string mLastLine;
    };
    const std::string testBuild = folder + "/clone/build/test";
    const std::string releaseBuild = folder + "/clone/build/release-check";
    const std::string released = "100% tests passed, 0 tests failed out of 3\\n";
    const Case cases[] = {
        {"all good", "", "100% tests passed, 0 tests failed out of 12\\n", 0, released, 0, 0,
         "test.sh: 15 tests passed, 0 failed; sanitizer build succeeded, release build succeeded (3 of its tests "
         "passed, 0 failed)"},
        {"tests failed", "", "The following tests FAILED:\\n\\t3 - a (Failed)\\n92% tests passed, 1 tests failed out of 12\\n",
         8, released, 0, 8,
         "test.sh: 14 tests passed, 1 failed; sanitizer build succeeded, release build succeeded (3 of its tests "
         "passed, 0 failed)"},
        {"release tests failed", "", "100% tests passed, 0 tests failed out of 12\\n", 0,
         "67% tests passed, 1 tests failed out of 3\\n", 8, 8,
         "test.sh: 14 tests passed, 1 failed; sanitizer build succeeded, release build succeeded (2 of its tests "
         "passed, 1 failed)"},
        {"test build failed", testBuild, "", 0, released, 0, 3,
         "test.sh: 3 tests passed, 0 failed; sanitizer build failed, release build succeeded (3 of its tests passed, "
         "0 failed)"},
        {"release build failed", releaseBuild, "100% tests passed, 0 tests failed out of 12\\n", 0, released, 0, 3,
         "test.sh: 12 tests passed, 0 failed; sanitizer build succeeded, release build failed"},
        {"tests and release failed", releaseBuild, "50% tests passed, 6 tests failed out of 12\\n", 8, released, 0, 8,
         "test.sh: 6 tests passed, 6 failed; sanitizer build succeeded, release build failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        int status = 0;
        const std::string out = RunCommand("PATH='" + folder + "/bin':\"$PATH\" FAIL_BUILD='" + c.mFailBuild +
                                               "' CTEST_OUTPUT='" + c.mCtestOutput +
                                               "' CTEST_STATUS=" + std::to_string(c.mCtestStatus) +
                                               " RELEASE_OUTPUT='" + c.mReleaseOutput +
                                               "' RELEASE_STATUS=" + std::to_string(c.mReleaseStatus) + " bash '" +
                                               folder + "/clone/scripts/test.sh' 2>&1",
                                           status);
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), c.mStatus) << out;
        std::string last = out;
        while (!last.empty() && last.back() == '\n')
            last.pop_back();
        last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
        EXPECT_EQ(last, c.mLastLine) << out;
        // ctest's own summary stays in the output.
        if (!c.mCtestOutput.empty() && c.mFailBuild != testBuild) {
            EXPECT_NE(out.find("tests passed, "), std::string::npos) << out;
        }
    }
}

// Every file the README's examples write lies in a folder the clone
// ignores (build/), so that following them leaves nothing untracked.
TEST_F(MainJobScripts, TheReadmesExamplesWriteNothingAtTheTopOfTheClone)
{
    ASSERT_NE(kSourceRoot[0], '\0') << "the source folder is not known to this build";
    const std::string readme = roadprograms::ReadWhole(std::string(kSourceRoot) + "/README.md");
    const std::string ignore = "\n" + roadprograms::ReadWhole(std::string(kSourceRoot) + "/.gitignore");
    ASSERT_NE(ignore.find("\n/build/\n"), std::string::npos) << "build/ is not ignored";
    // The example lines: the lines of the sh blocks.
    std::vector<std::string> lines;
    bool inBlock = false;
    std::istringstream text(readme);
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("```", 0) == 0)
            inBlock = line == "```sh";
        else if (inBlock)
            lines.push_back(line);
    }
    // What a line writes: the file after --export, a QMTExport's -f, and
    // qmtconvert's second name.
    const std::regex written[] = {std::regex(R"(--export +(\S+))"), std::regex(R"(QMTExport -f \\?"([^"\\]+))"),
                                  std::regex(R"(qmtconvert +(?:--\S+ +\S+ +)*\S+ +(\S+))")};
    int found = 0;
    for (const std::string& line : lines) {
        for (const std::regex& pattern : written) {
            std::smatch match;
            if (!std::regex_search(line, match, pattern))
                continue;
            ++found;
            const std::string file = match[1];
            EXPECT_EQ(file.rfind("build/", 0), 0u) << file << " is written at the top of the clone by\n" << line;
        }
    }
    EXPECT_GE(found, 3) << "the README's examples write nothing any more: this test looks for the wrong words";
}

} // namespace

// The memory scripts refuse a setting they do not take, with the setting's
// name and exit status 2, before they build or run anything (the ladder's
// build folder given does not exist, and nothing is made there; the
// sweep's argument is its stride).
TEST_F(MainJobScripts, TheMemoryScriptsRefuseBadSettingsBeforeAnythingRuns)
{
    ASSERT_NE(kSourceRoot[0], '\0') << "the source folder is not known to this build";
    const struct
    {
        const char* script;
        const char* settings;
        const char* reason;
    } cases[] = {
        {"oom_ladder.sh", "OOM_LADDER_STEP=1", "OOM_LADDER_STEP must be a factor above 1 (such as 1.15), not \"1\""},
        {"oom_ladder.sh", "OOM_LADDER_STEP=abc", "OOM_LADDER_STEP must be a factor above 1"},
        {"oom_ladder.sh", "OOM_LADDER_JOBS=0", "OOM_LADDER_JOBS must be a whole number above 0, not \"0\""},
        {"oom_ladder.sh", "OOM_LADDER_JOBS=-3", "OOM_LADDER_JOBS must be a whole number above 0"},
        {"oom_ladder.sh", "OOM_LADDER_ROADS='('", "OOM_LADDER_ROADS must be an extended regular expression"},
        {"oom_sweep.sh", "OOM_JOBS=x", "OOM_JOBS must be a whole number above 0, not \"x\""},
        {"oom_sweep.sh", "OOM_PROGRAMS=test_other", "OOM_PROGRAMS takes test_qmtfilesdk_vqmtio_memory and"},
        {"oom_sweep.sh", "OOM_PROGRAMS=' '", "OOM_PROGRAMS names no test program"},
        {"oom_sweep.sh", "OOM_SHARDS=0", "OOM_SHARDS must be a whole number above 0"},
    };
    const std::string missing = folder + "/no-build";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.settings);
        int status = 0;
        const std::string out = RunCommand("cd '" + folder + "' && " + c.settings + " timeout 60 bash '" +
                                               std::string(kSourceRoot) + "/scripts/" + c.script + "' '" +
                                               (std::string(c.script) == "oom_ladder.sh" ? missing : "1") + "' 2>&1",
                                           status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
        EXPECT_NE(out.find(std::string(c.script) + ": " + c.reason), std::string::npos) << out;
        EXPECT_NE(access(missing.c_str(), F_OK), 0) << "the script made its build folder";
    }
    // The sweep's stride is its first argument.
    int status = 0;
    const std::string out =
        RunCommand("timeout 60 bash '" + std::string(kSourceRoot) + "/scripts/oom_sweep.sh' 0 2>&1", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
    EXPECT_NE(out.find("oom_sweep.sh: STRIDE must be a whole number above 0"), std::string::npos) << out;
}
