// What whole processes cost as a user starts them, beside the assimp
// command in the same run.
//
// Start-up: `qmtconvert --help` and `hoxa --help` beside `assimp info` of a
// file it cannot read (the least the assimp command does), the three taking
// turns; the first run of each (programs and libraries perhaps not yet in
// the page cache) is shown apart from the median of the runs after it. CPU
// and wall milliseconds, and the peak resident size.
//
// Conversion memory: qmtconvert converting a BVH file of 200,000 frames (31
// joints) to the QMT binary format, as given and with the process refused
// transparent large pages (the setting the library's large-page advice
// follows), beside `assimp info` on the same file, taking turns: the peak
// resident size in MB and the CPU seconds of each run, with their medians.
//
// Arguments: "--reps N" the rounds (start-up 11, conversion 3); "start-up"
// or "convert" to run one part only; "--frames N" the BVH file's frames.
#include "BenchChild.h"
#include "BenchFirstRead.h"
#include "BenchMotionFiles.h"

#include <cstdio>
#include <cstdlib>
#include <string>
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

void StartUp(int rounds)
{
    const std::string unreadable = "/tmp/process_cost_bench_" + std::to_string(getpid()) + ".unreadable";
    if (FILE* file = std::fopen(unreadable.c_str(), "w")) {
        std::fputs("not a scene\n", file);
        std::fclose(file);
    }
    std::vector<Program> programs = {
        {"qmtconvert --help", {QMT_CONVERT_PROGRAM, "--help"}, true, false, {}},
        {"hoxa --help", {QMT_HOXA_PROGRAM, "--help"}, true, false, {}},
        {"assimp info (unreadable file)", {"assimp", "info", unreadable}, false, false, {}},
    };
    const bool ran = TakeTurns(programs, rounds);
    std::remove(unreadable.c_str());
    if (!ran)
        return;
    std::printf("Start-up, whole processes, %d rounds taking turns: the first run, then the runs after it\n", rounds);
    std::vector<double> cpu;
    for (const Program& program : programs) {
        const bench::ChildUsage& first = program.runs.front();
        std::printf("%s\n  first run: CPU %.1f ms, wall %.1f ms, peak %.1f MB\n", program.what, first.cpu * 1e3,
                    first.wall * 1e3, double(first.peakKb) / 1024.0);
        cpu.push_back(bench::PrintReps("later runs, CPU", Field(program.runs, 1, &bench::ChildUsage::cpu), 1.0, 1e3, "ms"));
        bench::PrintReps("later runs, wall", Field(program.runs, 1, &bench::ChildUsage::wall), 1.0, 1e3, "ms");
        bench::PrintReps("peak resident", PeakMb(program.runs), 1.0, 1.0, "MB");
    }
    std::printf("  medians of later runs: qmtconvert --help/assimp x%.2f, hoxa --help/assimp x%.2f\n", cpu[0] / cpu[2],
                cpu[1] / cpu[2]);
    std::printf("  first runs: qmtconvert --help/assimp x%.2f, hoxa --help/assimp x%.2f\n",
                programs[0].runs.front().cpu / programs[2].runs.front().cpu,
                programs[1].runs.front().cpu / programs[2].runs.front().cpu);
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
    bool startUp = true;
    bool convert = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--reps" && i + 1 < argc)
            reps = std::max(2, std::atoi(argv[++i]));
        else if (argument == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (argument == "start-up")
            convert = false;
        else if (argument == "convert")
            startUp = false;
    }
    bench::PrintLoad();
    if (startUp)
        StartUp(reps > 0 ? reps : 11);
    if (convert && !Convert(reps > 0 ? reps : 3, frames))
        return 1;
    return 0;
}
