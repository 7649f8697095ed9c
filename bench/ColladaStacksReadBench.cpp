// Reads the Collada fixtures of animated transform stacks as whole
// processes (this program started again in its read-only mode, as a user
// starts a reader) beside "assimp info" on the same files: the document of
// stacks whose keys lie far apart (which the reader keys at the file's
// times, its samples bounded) and the rig keyed at rounded times. CPU
// seconds, median of 3 runs each, and the largest resident set of our read.
//
// Arguments: none (the fixtures of the source tree), or "--read FILE" (the
// child: reads FILE and exits 0 when the read succeeded).

#include "BenchColladaChild.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (bench::IsColladaReadChild(argc, argv))
        return bench::ColladaReadOnly(argv[2]);
    const std::string self = bench::SelfPath();
    if (self.empty())
        return 1;
    bool ok = true;
    for (const char* name : {"sampled_stacks.dae", "rounded_rig.dae"}) {
        const std::string path = std::string(QMT_COLLADA_FIXTURES) + "/" + name;
        std::vector<double> runs;
        long kilobytes = 0;
        for (int i = 0; i < 3; ++i)
            runs.push_back(bench::ColladaChildRead(self, path, kilobytes));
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
