// Hostile Collada files (fixtures/hostile): entity expansion, outside DTDs
// and entities, huge counts, strides and offsets, indices past the end,
// nesting 10,000 deep, an <instance_node> fan that would copy a box 262,144
// times, and truncated or binary files. Each read fails with an
// error that names the fault (a huge <vcount>, whose cut polygon is left
// out, reads with a warning), within 200 MB; each runs in a child process so
// that its memory is its own. No clock bounds the reads: the counts the files
// declare (two billion elements, ten billion characters of entities) are such
// that a read honouring them would pass the memory bound or not finish within
// the test's timeout.

#include "ColladaFixture.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {
std::vector<std::string> HostileFiles()
{
    std::vector<std::string> names;
    const std::string folder = std::string(QMT_TEST_DATA_DIR) + "/fixtures/hostile";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dae") == 0)
                names.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What a child reports of its read.
struct Outcome
{
    int mRead = -1;
    long mPeakGrowthKb = 0;
    char mMessages[2048] = {0};
};
} // namespace

TEST_F(ColladaFixture, HostileFilesFailWithAClearError)
{
    const std::vector<std::string> files = HostileFiles();
    ASSERT_EQ(files.size(), 21u);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            Outcome outcome;
            rusage before;
            getrusage(RUSAGE_SELF, &before);
            outcome.mRead = Read(path) ? 1 : 0;
            rusage after;
            getrusage(RUSAGE_SELF, &after);
            outcome.mPeakGrowthKb = after.ru_maxrss - before.ru_maxrss;
            messages.copy(outcome.mMessages, sizeof(outcome.mMessages) - 1);
            const ssize_t written = write(pipeEnds[1], &outcome, sizeof(outcome));
            _exit(written == static_cast<ssize_t>(sizeof(outcome)) ? 0 : 1);
        }
        close(pipeEnds[1]);
        Outcome outcome;
        const ssize_t got = read(pipeEnds[0], &outcome, sizeof(outcome));
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof(outcome))) << "the read did not finish";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string text = outcome.mMessages;
        // A <vcount> past the indices of its <p> reads the faces they hold
        // (none here: the one polygon is cut), with a warning, and allocates
        // nothing by the count.
        if (path.find("07_huge_vcount") != std::string::npos) {
            EXPECT_EQ(outcome.mRead, 1) << text;
            EXPECT_NE(text.find("Warning: <polylist> of geometry g holds 0 polygons and a cut one"), std::string::npos)
                << text;
            EXPECT_LT(outcome.mPeakGrowthKb, 200 * 1024);
            continue;
        }
        EXPECT_EQ(outcome.mRead, 0) << outcome.mMessages;
        // A reason besides the final "Unable to parse" line.
        EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 2) << text;
        EXPECT_NE(text.find("ERROR: "), std::string::npos) << text;
        EXPECT_LT(outcome.mPeakGrowthKb, 200 * 1024);
    }
}
