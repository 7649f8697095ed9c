// Reads the Collada fixtures of animated transform stacks as whole
// processes (this program started again in its read-only mode, as a user
// starts a reader) beside "assimp info" on the same files: the document of
// stacks whose keys lie far apart (which the reader keys at the file's
// times, its samples bounded) and the rig keyed at rounded times. CPU
// seconds, median of 3 runs each, and the largest resident set of our read.
//
// Arguments: none (the fixtures of the source tree), or "--read FILE" (the
// child: reads FILE and exits 0 when the read succeeded).

#include "BenchChild.h"
#include "BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtReaderCollada.h"

namespace {

int ReadOnly(const char* path)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "Bench");
    VQmtReaderCollada reader(*manager);
    bool ok = reader.FileOpen(path);
    if (ok) {
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        ok = reader.Read(scene, options);
        options->Destroy();
        reader.FileClose();
    }
    scene->Destroy();
    manager->Destroy();
    return ok ? 0 : 1;
}

// CPU seconds of a child read of the file and its largest resident set in
// kilobytes; negative seconds when it failed.
double ChildRead(const char* self, const std::string& path, long& kilobytes)
{
    const bench::ChildUsage used = bench::RunQuietly({self, "--read", path});
    if (used.cpu < 0.0 || used.exitStatus != 0)
        return -1.0;
    kilobytes = std::max(kilobytes, used.peakKb);
    return used.cpu;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0)
        return ReadOnly(argv[2]);
    // Our executable, as the system found it.
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    bool ok = true;
    for (const char* name : {"sampled_stacks.dae", "rounded_rig.dae"}) {
        const std::string path = std::string(QMT_COLLADA_FIXTURES) + "/" + name;
        std::vector<double> runs;
        long kilobytes = 0;
        for (int i = 0; i < 3; ++i)
            runs.push_back(ChildRead(self, path, kilobytes));
        std::sort(runs.begin(), runs.end());
        if (runs.front() < 0.0) {
            std::printf("%s: the read FAILED\n", name);
            ok = false;
            continue;
        }
        std::printf("%s: our read as a whole process, runs %.3f %.3f %.3f s, largest resident set %.1f MB\n", name,
                    runs[0], runs[1], runs[2], kilobytes / 1024.0);
        bench::ReportBesideAssimpInfo("read of the file (whole process, median of 3)", runs[1], path);
    }
    return ok ? 0 : 1;
}
