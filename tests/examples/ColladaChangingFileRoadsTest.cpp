// A 12 MB Collada document cut while qmtconvert, the host's import or its
// merge import reads it: each ends with "the file changed while it was
// read" (or, cut before the read began, with the reason the cut file
// gives), or reads the document as it was; none is killed, and the file
// the conversion would have written over is kept.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace roadprograms;

// Whether a process of this user holds the file at path open.
bool OpenedByAProcess(const std::string& path)
{
    DIR* processes = opendir("/proc");
    if (processes == nullptr)
        return false;
    bool opened = false;
    while (dirent* process = readdir(processes)) {
        if (opened || process->d_name[0] < '0' || process->d_name[0] > '9')
            continue;
        const std::string folder = std::string("/proc/") + process->d_name + "/fd";
        DIR* descriptors = opendir(folder.c_str());
        if (descriptors == nullptr)
            continue;
        while (dirent* entry = readdir(descriptors)) {
            char target[PATH_MAX];
            const ssize_t length =
                readlink((folder + "/" + entry->d_name).c_str(), target, sizeof(target) - 1);
            if (length > 0 && std::string(target, static_cast<size_t>(length)) == path)
                opened = true;
        }
        closedir(descriptors);
    }
    closedir(processes);
    return opened;
}

class ColladaChangingFileRoads : public PeerFolderTest
{
protected:
    ColladaChangingFileRoads() : PeerFolderTest("/tmp/daechangingXXXXXX") {}

    // Runs the command while another thread cuts the file to size, the
    // given microseconds after a process opened it (or once the command
    // ends, when it never saw the file open); the output, the exit status
    // in status.
    std::string RunWhileCut(const std::string& command, const std::string& path, off_t size, int after, int& status)
    {
        std::atomic<bool> done{false};
        std::thread cutter([&] {
            while (!done.load() && !OpenedByAProcess(path)) {
            }
            if (!done.load())
                usleep(static_cast<useconds_t>(after));
            EXPECT_EQ(truncate(path.c_str(), size), 0);
        });
        const std::string out = RunCommand(command, status);
        done = true;
        cutter.join();
        return out;
    }
};

} // namespace

TEST_F(ColladaChangingFileRoads, AFileCutWhileReadEndsWithTheReasonOnEveryRoad)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    char real[PATH_MAX];
    ASSERT_NE(realpath(folder.c_str(), real), nullptr);
    const std::string path = std::string(real) + "/big.dae";
    const std::string whole =
        "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
        "version=\"1.4.1\">\n<asset/>\n<!-- " +
        std::string(12 << 20, 'x') +
        " -->\n<library_visual_scenes><visual_scene id=\"vs\"><node id=\"far\" name=\"far\"><translate>1 2 3"
        "</translate></node></visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#vs\"/>"
        "</scene>\n</COLLADA>\n";
    int status = 0;
    const std::string saved =
        RunCommand(EmptySceneHost(folder, "-q -c 'createNode transform -n mine' --save-dump mine.txt"), status);
    ASSERT_EQ(status, 0) << saved;
    const std::string kept = "the file that was here before\n";
    const struct
    {
        const char* road;
        std::string command;
        const char* read; // what the output says of a whole read
    } roads[] = {
        {"qmtconvert", "cd '" + folder + "' && timeout 120 '" + kConvert + "' big.dae out.dae 2>&1", ""},
        {"import", EmptySceneHost(folder, "-q -c 'QMTImport -f \"big.dae\"' --dump"),
         "transform \"far\""},
        {"merge import",
         
             EmptySceneHost(folder, "-q --load-dump mine.txt -c 'QMTImportMode -v merge; QMTImport -f \"big.dae\"' "
                                    "--dump"),
         "transform \"far\""},
    };
    const struct
    {
        const char* name;
        off_t size;
    } cuts[] = {{"to nothing", 0}, {"to half", static_cast<off_t>(whole.size() / 2)},
                {"by one byte", static_cast<off_t>(whole.size() - 1)}};
    const int moments[] = {0, 20000, 100000};
    for (const auto& road : roads) {
        for (const auto& cut : cuts) {
            for (const int after : moments) {
                SCOPED_TRACE(std::string(road.road) + ", cut " + cut.name + " " + std::to_string(after) +
                             " us after the open");
                std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;
                std::ofstream(folder + "/out.dae", std::ios::binary | std::ios::trunc) << kept;
                const std::string out = RunWhileCut(road.command, path, cut.size, after, status);
                ASSERT_TRUE(WIFEXITED(status)) << out;
                // The shell says 128 and the signal for a program it killed.
                ASSERT_LT(WEXITSTATUS(status), 124) << out;
                if (WEXITSTATUS(status) == 0) {
                    // Read as it was.
                    if (*road.read != '\0') {
                        EXPECT_NE(out.find(road.read), std::string::npos) << out;
                    } else {
                        EXPECT_NE(ReadWhole(folder + "/out.dae").find("far"), std::string::npos) << out;
                    }
                    if (std::string(road.road) == "merge import") {
                        EXPECT_NE(out.find("transform \"mine\""), std::string::npos) << out;
                    }
                    continue;
                }
                const bool changed = out.find("the file changed while it was read") != std::string::npos;
                const bool cutBefore = out.find("not well-formed XML") != std::string::npos ||
                                       out.find("not an XML document") != std::string::npos ||
                                       out.find("The file is empty: it holds no XML document") != std::string::npos;
                EXPECT_TRUE(changed || cutBefore) << out;
                EXPECT_EQ(ReadWhole(folder + "/out.dae"), kept) << out;
            }
        }
    }
}
