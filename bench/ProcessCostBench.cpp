// What whole processes cost as a user starts them, beside the assimp
// command in the same run.
//
// Start-up: `qmtconvert --help` and `hoxa --help` beside `assimp info` of a
// file it cannot read (the least the assimp command does). First runs: the
// files each program maps at start-up are dropped from the system's cache
// before each run, the three taking turns (after a round not counted), so
// that each first run is a first run in the same conditions; the first
// round and the median of the rounds. Then the median of repeated runs, files cached, taking
// turns. CPU and wall milliseconds and the peak resident size, each beside
// its ratio to assimp info.
//
// Conversion memory: qmtconvert converting a BVH file of 200,000 frames (31
// joints) to the QMT binary format, as given and with the process refused
// transparent large pages (the setting the library's large-page advice
// follows), beside `assimp info` on the same file, taking turns: the peak
// resident size in MB and the CPU seconds of each run, with their medians.
//
// Plug-in load: `hoxa` loading the plug-in (and unloading it at its end)
// beside `hoxa --help` and `assimp version` (the peer's least start),
// taking turns with their files cached: the medians, the load as the
// difference to `hoxa --help`, and each beside its ratio to assimp version.
//
// Arguments: "--reps N" the rounds (start-up 21, conversion 3); "--first N"
// the rounds of first runs (5); "--baseline-convert PATH" and
// "--baseline-hoxa PATH" the programs of another build, run beside these
// in the start-up part; "start-up",
// "load" or "convert" to run one part only; "--frames N" the BVH file's frames.
#include "BenchChild.h"
#include "BenchFirstRead.h"
#include "BenchMotionFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Program
{
    const char* what;
    std::vector<std::string> arguments;
    bool mustSucceed;
    bool noLargePages;
    std::vector<bench::ChildUsage> runs;
};

// Runs every program once a round, `rounds` rounds; false when one that
// must succeed failed or a program did not start.
bool TakeTurns(std::vector<Program>& programs, int rounds)
{
    for (int r = 0; r < rounds; ++r) {
        for (Program& program : programs) {
            const bench::ChildUsage used = bench::RunQuietly(program.arguments, program.noLargePages);
            if (used.cpu < 0.0 || (program.mustSucceed && used.exitStatus != 0)) {
                std::fprintf(stderr, "%s: did not run (exit status %d)\n", program.what, used.exitStatus);
                return false;
            }
            program.runs.push_back(used);
        }
    }
    return true;
}

std::vector<double> Field(const std::vector<bench::ChildUsage>& runs, size_t from, double bench::ChildUsage::*field)
{
    std::vector<double> values;
    for (size_t i = from; i < runs.size(); ++i)
        values.push_back(runs[i].*field);
    return values;
}

std::vector<double> PeakMb(const std::vector<bench::ChildUsage>& runs)
{
    std::vector<double> values;
    for (const bench::ChildUsage& run : runs)
        values.push_back(double(run.peakKb) / 1024.0);
    return values;
}

// The files a program maps when it starts: its own file and the shared
// libraries the dynamic loader loads for it, as the loader lists them when
// asked to list instead of running the program; empty when it cannot be
// asked.
std::vector<std::string> StartUpFiles(const std::vector<std::string>& arguments)
{
    std::vector<std::string> files;
    int out[2];
    if (pipe(out) != 0)
        return files;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(out[0]);
        close(out[1]);
        return files;
    }
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
        execlp(arguments[0].c_str(), arguments[0].c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string listing;
    char chunk[4096];
    for (ssize_t n; (n = read(out[0], chunk, sizeof(chunk))) > 0;)
        listing.append(chunk, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // "\tlibz.so.1 => /lib/x86_64-linux-gnu/libz.so.1 (0x...)" or
    // "\t/lib64/ld-linux-x86-64.so.2 (0x...)"; the virtual library has no file.
    size_t from = 0;
    while (from < listing.size()) {
        size_t to = listing.find('\n', from);
        if (to == std::string::npos)
            to = listing.size();
        std::string line = listing.substr(from, to - from);
        from = to + 1;
        const size_t arrow = line.find("=> ");
        size_t path = arrow != std::string::npos ? arrow + 3 : line.find('/');
        if (path == std::string::npos || path >= line.size() || line[path] != '/')
            continue;
        const size_t space = line.find(' ', path);
        files.push_back(line.substr(path, space == std::string::npos ? std::string::npos : space - path));
    }
    // The program's own file.
    const std::string program = bench::FindOnPath(arguments[0]);
    if (!program.empty())
        files.push_back(program);
    return files;
}

double SizeMb(const std::vector<std::string>& files)
{
    double bytes = 0.0;
    for (const std::string& file : files) {
        struct stat info;
        if (stat(file.c_str(), &info) == 0)
            bytes += double(info.st_size);
    }
    return bytes / (1024.0 * 1024.0);
}

struct Figures
{
    double cpu;
    double wall;
    double peak;
};

Figures MedianOf(const std::vector<bench::ChildUsage>& runs)
{
    return {bench::Median(Field(runs, 0, &bench::ChildUsage::cpu)) * 1e3,
            bench::Median(Field(runs, 0, &bench::ChildUsage::wall)) * 1e3, bench::Median(PeakMb(runs))};
}

Figures Of(const bench::ChildUsage& run)
{
    return {run.cpu * 1e3, run.wall * 1e3, double(run.peakKb) / 1024.0};
}

void PrintFigures(const char* what, const Figures& figures, const Figures& peer)
{
    std::printf("  %-30s CPU %6.2f ms (x%.2f)  wall %6.2f ms (x%.2f)  peak %5.1f MB (x%.2f)\n", what, figures.cpu,
                figures.cpu / peer.cpu, figures.wall, figures.wall / peer.wall, figures.peak, figures.peak / peer.peak);
}

// Start-up of each program as a user meets it, beside the assimp command.
// First runs: before each run the files that any of the three programs maps
// at start-up are dropped from the system's cache, so that every first run
// reads its files afresh in the same conditions; the programs take turns,
// the one that starts a round moving on each round, after a round that is
// not counted. The first round, and the median of the rounds. Then the repeated runs, the programs taking
// turns with their files cached: their medians.
void StartUp(int rounds, int firstRounds, const std::string& baselineConvert, const std::string& baselineHoxa)
{
    const std::string unreadable = "/tmp/process_cost_bench_" + std::to_string(getpid()) + ".unreadable";
    if (FILE* file = std::fopen(unreadable.c_str(), "w")) {
        std::fputs("not a scene\n", file);
        std::fclose(file);
    }
    std::vector<Program> programs = {
        {"qmtconvert --help", {QMT_CONVERT_PROGRAM, "--help"}, true, false, {}},
        {"hoxa --help", {QMT_HOXA_PROGRAM, "--help"}, true, false, {}},
    };
    // Programs of another build, to set this build's beside them.
    if (!baselineConvert.empty())
        programs.push_back({"baseline qmtconvert", {baselineConvert, "--help"}, true, false, {}});
    if (!baselineHoxa.empty())
        programs.push_back({"baseline hoxa", {baselineHoxa, "--help"}, true, false, {}});
    // The peer comes last: the ratios are to it.
    programs.push_back({"assimp info", {"assimp", "info", unreadable}, false, false, {}});
    std::vector<std::vector<std::string>> files;
    std::vector<std::string> every;
    for (const Program& program : programs) {
        files.push_back(StartUpFiles(program.arguments));
        every.insert(every.end(), files.back().begin(), files.back().end());
    }
    std::vector<std::vector<bench::ChildUsage>> cold(programs.size());
    bool ran = true;
    // A round that is not counted: what the cache of files does not hold
    // (the folders and file records the loader looks through) is then
    // there for all three alike, not only for those that come after the
    // first run of the bench.
    for (int r = -1; r < firstRounds && ran; ++r) {
        for (size_t i = 0; i < programs.size() && ran; ++i) {
            const size_t p = (i + static_cast<size_t>(r < 0 ? 0 : r)) % programs.size();
            bench::Evict(every);
            const bench::ChildUsage used = bench::RunQuietly(programs[p].arguments);
            ran = used.cpu >= 0.0 && (!programs[p].mustSucceed || used.exitStatus == 0);
            if (!ran)
                std::fprintf(stderr, "%s: did not run (exit status %d)\n", programs[p].what, used.exitStatus);
            if (r >= 0)
                cold[p].push_back(used);
        }
    }
    ran = ran && TakeTurns(programs, rounds);
    std::remove(unreadable.c_str());
    if (!ran)
        return;
    std::printf("Start-up, whole processes (the unreadable file of assimp info is a line of text); the ratios are to "
                "assimp info\n");
    for (size_t p = 0; p < programs.size(); ++p)
        std::printf("  %-30s maps %zu files at start-up, %.1f MB\n", programs[p].what, files[p].size(),
                    SizeMb(files[p]));
    std::printf("First runs, their files dropped from the cache before each (%d rounds, taking turns):\n", firstRounds);
    const Figures peerFirst = Of(cold.back().front());
    for (size_t p = 0; p < programs.size(); ++p)
        PrintFigures((std::string(programs[p].what) + ", first").c_str(), Of(cold[p].front()), peerFirst);
    const Figures peerCold = MedianOf(cold.back());
    for (size_t p = 0; p < programs.size(); ++p)
        PrintFigures((std::string(programs[p].what) + ", median").c_str(), MedianOf(cold[p]), peerCold);
    std::printf("Repeated runs, files cached (%d rounds, taking turns), medians:\n", rounds);
    const Figures peerWarm = MedianOf(programs.back().runs);
    for (const Program& program : programs)
        PrintFigures(program.what, MedianOf(program.runs), peerWarm);
    for (const Program& program : programs) {
        std::printf("%s, repeated runs:\n", program.what);
        bench::PrintReps("CPU", Field(program.runs, 0, &bench::ChildUsage::cpu), 1.0, 1e3, "ms");
    }
    std::fflush(stdout);
}

void PluginLoad(int rounds)
{
    std::vector<Program> programs = {
        {"hoxa --help", {QMT_HOXA_PROGRAM, "--help"}, true, false, {}},
        {"hoxa loading the plug-in", {QMT_HOXA_PROGRAM, "-q", "--empty-scene", "-p", QMT_PLUGIN_FILE}, true, false, {}},
        {"assimp version", {"assimp", "version"}, true, false, {}},
    };
    if (!TakeTurns(programs, rounds))
        return;
    std::printf("Plug-in load, whole processes, files cached (%d rounds, taking turns), medians; the ratios are to "
                "assimp version\n",
                rounds);
    const Figures peer = MedianOf(programs.back().runs);
    for (const Program& program : programs)
        PrintFigures(program.what, MedianOf(program.runs), peer);
    const Figures bare = MedianOf(programs[0].runs);
    const Figures loaded = MedianOf(programs[1].runs);
    std::printf("  the load itself (hoxa loading the plug-in less hoxa --help): CPU %.2f ms, wall %.2f ms (x%.2f "
                "of assimp version's wall)\n",
                loaded.cpu - bare.cpu, loaded.wall - bare.wall, (loaded.wall - bare.wall) / peer.wall);
    std::fflush(stdout);
}

bool Convert(int rounds, int frames)
{
    const std::string stem = "/tmp/process_cost_bench_" + std::to_string(getpid());
    const std::string bvh = stem + ".bvh";
    const std::string qmt = stem + ".qmt";
    if (!bench::WriteBvh(bvh, frames)) {
        std::fprintf(stderr, "cannot write %s\n", bvh.c_str());
        return false;
    }
    std::vector<Program> programs = {
        {"qmtconvert BVH to QMT", {QMT_CONVERT_PROGRAM, bvh, qmt}, true, false, {}},
        {"the same, large pages refused", {QMT_CONVERT_PROGRAM, bvh, qmt}, true, true, {}},
        {"assimp info", {"assimp", "info", bvh}, true, false, {}},
    };
    const bool ran = TakeTurns(programs, rounds);
    std::remove(bvh.c_str());
    std::remove(qmt.c_str());
    if (!ran)
        return false;
    std::printf("Conversion of a BVH file of %d frames (%d joints), whole processes, %d rounds taking turns\n", frames,
                bench::kBvhJointCount, rounds);
    std::vector<double> peak;
    std::vector<double> cpu;
    for (const Program& program : programs) {
        std::printf("%s\n", program.what);
        peak.push_back(bench::PrintReps("peak resident", PeakMb(program.runs), 1.0, 1.0, "MB"));
        cpu.push_back(bench::PrintReps("CPU", Field(program.runs, 0, &bench::ChildUsage::cpu), 1.0, 1.0, "s"));
    }
    std::printf("  medians: peak %.0f MB against %.0f MB with large pages refused (x%.3f), CPU x%.2f of the run "
                "without them; assimp info %.0f MB\n",
                peak[0], peak[1], peak[0] / peak[1], cpu[0] / cpu[1], peak[2]);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int reps = -1;
    int frames = 200000;
    int firstRounds = 5;
    std::string baselineConvert;
    std::string baselineHoxa;
    bool startUp = true;
    bool load = true;
    bool convert = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--reps" && i + 1 < argc)
            reps = std::max(2, std::atoi(argv[++i]));
        else if (argument == "--baseline-convert" && i + 1 < argc)
            baselineConvert = argv[++i];
        else if (argument == "--baseline-hoxa" && i + 1 < argc)
            baselineHoxa = argv[++i];
        else if (argument == "--first" && i + 1 < argc)
            firstRounds = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (argument == "start-up")
            load = convert = false;
        else if (argument == "load")
            startUp = convert = false;
        else if (argument == "convert")
            startUp = load = false;
    }
    bench::PrintLoad();
    if (startUp)
        StartUp(reps > 0 ? reps : 21, firstRounds, baselineConvert, baselineHoxa);
    if (load)
        PluginLoad(reps > 0 ? reps : 41);
    if (convert && !Convert(reps > 0 ? reps : 3, frames))
        return 1;
    return 0;
}
