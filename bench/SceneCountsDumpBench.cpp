// The `hoxa` program's --counts and --save-dump after a large import, beside
// the import itself: an OBJ grid of N vertices (a UV and a normal a vertex,
// quads) is imported through the plug-in's import command into an empty
// host scene, then the scene's counts are taken and its scene text is
// written to a file, as the program's actions do. Each row gives the wall
// and processor time of the three steps, the processor time of the counts
// and of the text as a share of the import's, the peak memory each step
// added to what the process held before it, and the size of the text.
// Linear work shows as the same time and memory per vertex at every size.
//
//   bench_scene_counts_dump [N...]        (default 10000 100000 1000000)

#include "BenchMemory.h"
#include "BenchPluginHost.h"

#include "api/HCommandResult.h"
#include "api/HGlobal.h"
#include "host/HostPluginLoader.h"
#include "testapi/HoxaTestHost.h"
#include "testapi/SceneComparison.h"
#include "testapi/SceneDump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Writes a grid of about n vertices (side x side) as an OBJ file.
bool WriteGrid(const std::string& path, int n)
{
    const int side = std::max(2, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))));
    std::ofstream out(path);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            out << "v " << x << " " << y << " " << 0.01 * ((x * 7 + y * 3) % 11) << "\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            out << "vt " << double(x) / (side - 1) << " " << double(y) / (side - 1) << "\n";
    out << "vn 0 0 1\n";
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            const int a = y * side + x + 1;
            const int corners[] = {a, a + 1, a + side + 1, a + side};
            out << "f";
            for (int c : corners)
                out << " " << c << "/" << c << "/1";
            out << "\n";
        }
    }
    return static_cast<bool>(out.flush());
}

bool Run(const std::string& text)
{
    HCommandResult result;
    return static_cast<bool>(HGlobal::executeCommand(HString(text.c_str()), result, false, false));
}

long FileBytes(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    char pattern[] = "/tmp/bench_scene_counts_dump_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::printf("no temporary folder\n");
        return 1;
    }
    const std::string folder = pattern;
    std::printf("%9s | %8s %8s %8s | %8s %8s %7s %8s | %8s %8s %7s %8s %8s | %s\n", "vertices", "import", "cpu s",
                "peak MB", "counts", "cpu s", "/import", "peak MB", "text", "cpu s", "/import", "peak MB", "text MB",
                "counts");
    int status = 0;
    for (int n : sizes) {
        const std::string obj = folder + "/grid.obj";
        const std::string text = folder + "/scene.txt";
        std::string plugin;
        if (!WriteGrid(obj, n) || !bench::StartHostWithPlugIn(plugin)) {
            status = 1;
            break;
        }
        hoxa::HoxaTestHost::setEcho(false);
        bool imported = false;
        const bench::Time import = bench::Measure([&] { imported = Run("QMTImport -f \"" + obj + "\""); });
        std::map<std::string, int> counts;
        const bench::Time counting = bench::Measure([&] { counts = hoxa::SceneComparison::counts(); });
        bool written = false;
        const bench::Time writing = bench::Measure([&] {
            std::ofstream out(text, std::ios::binary | std::ios::trunc);
            hoxa::SceneDump::write(out);
            written = static_cast<bool>(out.flush());
        });
        std::string line;
        for (const auto& entry : counts)
            line += entry.first + " " + std::to_string(entry.second) + " ";
        // Processor time is the figure: on a loaded machine the wall time
        // also holds the time spent waiting for a processor.
        std::printf("%9d | %7.3fs %8.3f %8.1f | %7.3fs %8.3f %7.3f %8.1f | %7.3fs %8.3f %7.2f %8.1f %8.1f | %s%s\n", n,
                    import.mWall, import.mCpu, import.mPeakKb / 1024.0, counting.mWall, counting.mCpu,
                    counting.mCpu / import.mCpu, counting.mPeakKb / 1024.0, writing.mWall, writing.mCpu,
                    writing.mCpu / import.mCpu, writing.mPeakKb / 1024.0, FileBytes(text) / 1048576.0, line.c_str(),
                    imported && written ? "" : "(FAILED)");
        std::fflush(stdout);
        hoxa::HostPluginLoader::instance().unloadAll();
        std::remove(obj.c_str());
        std::remove(text.c_str());
        if (!imported || !written)
            status = 1;
    }
    ::rmdir(folder.c_str());
    return status;
}
