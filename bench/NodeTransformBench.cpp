// Global transforms: every node of a deep chain evaluated after a change at
// its root, the deepest node alone after such a change, the deepest node
// asked again (cached), and a cached flat node, beside plain 4x4 matrix
// products. Then chains of 10,000 and 100,000 nodes built with AddChild,
// written to a version-6 file, destroyed and read back, per node beside the
// same nodes made and added flat under the root (linear work shows as the
// same time per node at both depths), with the fresh pages each step
// touches. Those figures are CPU time of the process, the cheapest of
// several runs, so that a loaded machine does not blur them.
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "BenchClock.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
struct Matrix
{
    double m[4][4];
};

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

Matrix Translation(double x)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0;
    r.m[3][0] = x;
    return r;
}

void SetTranslation(VQmtNode* node, double x)
{
    const double v[3] = {x, 0.0, 0.0};
    node->FindProperty("Lcl Translation").Set(v, eQmtDouble3, false);
}

void Chain(VQmtSdkManager* manager, int depth)
{
    std::vector<VQmtNode*> nodes;
    for (int i = 0; i < depth; ++i) {
        VQmtNode* node = VQmtNode::Create(manager, ("n" + std::to_string(i)).c_str());
        SetTranslation(node, 1.0);
        if (!nodes.empty())
            nodes.back()->GetRootProperty().ConnectSrcObject(node);
        nodes.push_back(node);
    }
    double shift = 0.0;
    double last = 0.0;
    const double all = bench::MedianOf5([&] { SetTranslation(nodes.front(), shift += 1.0); },
                                        [&] {
                                            for (VQmtNode* node : nodes)
                                                last = node->GetGlobalFromDefaultTake().Get(3, 0);
                                        });
    if (last != shift + depth - 1)
        std::printf("  (deepest node at %g, expected %g)\n", last, shift + depth - 1);
    const double deepestFirst = bench::MedianOf5([&] { SetTranslation(nodes.front(), shift += 1.0); },
                                                 [&] { last = nodes.back()->GetGlobalFromDefaultTake().Get(3, 0); });
    const int repeats = 100000;
    const double cached = bench::MedianOf5([&] {
        for (int i = 0; i < repeats; ++i)
            last += nodes.back()->GetGlobalFromDefaultTake().Get(3, 0);
    });
    bench::Keep(last);

    std::vector<Matrix> locals(static_cast<size_t>(depth), Translation(1.0));
    std::vector<Matrix> globals(static_cast<size_t>(depth));
    const double plain = bench::MedianOf5([&] {
        globals[0] = locals[0];
        for (size_t i = 1; i < locals.size(); ++i)
            globals[i] = Multiply(locals[i], globals[i - 1]);
    });
    bench::Keep(globals);
    Matrix copy{};
    const double plainCopy = bench::MedianOf5([&] {
        for (int i = 0; i < repeats; ++i) {
            copy = globals.back();
            bench::Keep(copy);
        }
    });
    char what[96];
    std::snprintf(what, sizeof what, "every node of a %d-deep chain after a change (total)", depth);
    bench::Report(what, all, "one 4x4 product per node", plain, 1, 1e3, "ms");
    std::snprintf(what, sizeof what, "deepest node of %d alone after a change (total)", depth);
    bench::Report(what, deepestFirst, "one 4x4 product per node", plain, 1, 1e3, "ms");
    std::snprintf(what, sizeof what, "deepest node of %d, cached (per call)", depth);
    bench::Report(what, cached, "copy of a 4x4 matrix", plainCopy, repeats, 1e6, "us");
    nodes.front()->Destroy(true, false);
}

void Flat(VQmtSdkManager* manager)
{
    VQmtNode* node = VQmtNode::Create(manager, "flat");
    SetTranslation(node, 2.0);
    const int repeats = 1000000;
    double sum = 0.0;
    const double cached = bench::MedianOf5([&] {
        for (int i = 0; i < repeats; ++i)
            sum += node->GetGlobalFromDefaultTake().Get(3, 0);
    });
    bench::Keep(sum);
    Matrix a = Translation(1.0);
    Matrix b = Translation(2.0);
    const double plain = bench::MedianOf5([&] {
        for (int i = 0; i < repeats; ++i) {
            a = Multiply(b, a);
            bench::Keep(a);
        }
    });
    bench::Report("flat node, cached (per call)", cached, "one 4x4 product", plain, repeats, 1e6, "us");
    node->Destroy();
}

// Seconds to make depth nodes and add each below the last (deep) or below
// the root (flat).
double Build(VQmtScene* scene, int depth, bool deep)
{
    const double start = bench::CpuSeconds();
    VQmtNode* last = scene->GetRootNode();
    for (int i = 0; i < depth; ++i) {
        VQmtNode* node = VQmtNode::Create(scene, ("n" + std::to_string(i)).c_str());
        if (!last->AddChild(node))
            std::printf("  (node %d was refused)\n", i);
        if (deep)
            last = node;
    }
    return bench::CpuSeconds() - start;
}

// CPU seconds, of them in the system (page faults, file writes), and fresh
// pages (minor page faults) of one step.
struct Cost
{
    double seconds = 0.0;
    double system = 0.0;
    double faults = 0.0;
};

Cost Usage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {0.0, double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6, double(usage.ru_minflt)};
}

double MonotonicSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// With BENCH_STEP_TIMES set, each step also prints its name and its start
// and end on the monotonic clock to stderr, so that the samples of a
// profiler on that clock (perf record -k CLOCK_MONOTONIC) can be split by
// step.
template <class Step>
Cost Measure(const char* name, Step step)
{
    static const bool stepTimes = std::getenv("BENCH_STEP_TIMES") != nullptr;
    const double wall = stepTimes ? MonotonicSeconds() : 0.0;
    const Cost before = Usage();
    const double start = bench::CpuSeconds();
    step();
    const double seconds = bench::CpuSeconds() - start;
    const Cost after = Usage();
    if (stepTimes)
        std::fprintf(stderr, "step %s %.6f %.6f\n", name, wall, MonotonicSeconds());
    return {seconds, after.system - before.system, after.faults - before.faults};
}

// The steps of a chain file: build, write, destroy the built scene, read.
constexpr int kSteps = 4;
const char* const kStepNames[kSteps] = {"built with AddChild", "written (version 6)", "destroyed",
                                        "read back (version 6)"};

// Cost of each step for the flat scene [0] and the chain [1].
using ChainCost = std::array<std::array<Cost, kSteps>, 2>;

// Builds, writes, destroys and reads back a chain and (unless chainOnly) a
// flat scene of depth nodes; cost[deep][step] keeps the cheaper of its
// value and this run's.
void ChainFile(VQmtSdkManager* manager, int depth, bool chainOnly, ChainCost& cost)
{
    char folder[] = "/tmp/bench_node_chainXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return;
    for (int deep = chainOnly ? 1 : 0; deep < 2; ++deep) {
        const std::string path = std::string(folder) + (deep ? "/deep.qmt" : "/flat.qmt");
        VQmtScene* scene = VQmtScene::Create(manager, "chain");
        Cost step[kSteps];
        step[0] = Measure(kStepNames[0], [&] { Build(scene, depth, deep != 0); });
        step[1] = Measure(kStepNames[1], [&] {
            VQmtWriterQmt6 writer(*manager, nullptr);
            VQmtStreamOptions* options = nullptr;
            if (writer.FileCreate(path.c_str()) && (options = writer.GetWriteOptions()) != nullptr &&
                !writer.Write(scene, options))
                std::printf("  (writing failed: %s)\n", writer.GetLastErrorString());
            writer.FileClose();
            if (options != nullptr)
                options->Destroy();
        });
        step[2] = Measure(kStepNames[2], [&] { scene->Destroy(); });
        VQmtScene* read = VQmtScene::Create(manager, "read");
        step[3] = Measure(kStepNames[3], [&] {
            VQmtReaderQmt6 reader(*manager, nullptr);
            VQmtStreamOptions* options = nullptr;
            if (reader.FileOpen(path.c_str()) && (options = reader.GetReadOptions(true)) != nullptr &&
                !reader.Read(read, options))
                std::printf("  (reading failed: %s)\n", reader.GetLastErrorString());
            reader.FileClose();
            if (options != nullptr)
                options->Destroy();
        });
        if (read->GetRootNode()->GetChildCount(true) != depth)
            std::printf("  (read back %d nodes of %d)\n", read->GetRootNode()->GetChildCount(true), depth);
        read->Destroy();
        std::remove(path.c_str());
        for (int s = 0; s < kSteps; ++s)
            if (step[s].seconds < cost[deep][s].seconds)
                cost[deep][s] = step[s];
    }
    rmdir(folder);
}

// Chain files of the given depths, runs times each, the depths taking
// turns so that a burst of load on a shared machine falls on all of them;
// the cheapest run of each step counts. Prints per node the chain beside
// the same nodes flat, and (with two depths) the larger chain beside the
// smaller: linear work shows as the same time per node at both.
void ChainFiles(VQmtSdkManager* manager, const std::vector<int>& depths, int runs, bool chainOnly = false)
{
    std::vector<ChainCost> cost(depths.size());
    for (ChainCost& size : cost)
        for (auto& deep : size)
            deep.fill({1e30, 0.0, 0.0});
    for (int run = 0; run < runs; ++run)
        for (size_t i = 0; i < depths.size(); ++i)
            ChainFile(manager, depths[i], chainOnly, cost[i]);
    if (chainOnly)
        for (ChainCost& size : cost)
            size[0].fill({});
    std::printf("chain files, cheapest of %d runs:\n", runs);
    for (size_t i = 0; i < depths.size(); ++i) {
        for (int step = 0; step < kSteps; ++step) {
            char what[96];
            std::snprintf(what, sizeof what, "%d-deep chain %s (per node)", depths[i], kStepNames[step]);
            bench::Report(what, cost[i][1][step].seconds, "the same nodes flat", cost[i][0][step].seconds, depths[i],
                          1e6, "us");
            for (int deep = 1; deep >= (chainOnly ? 1 : 0); --deep) {
                const Cost& c = cost[i][deep][step];
                std::printf("  %s: %.0f %% in the system, %.2f fresh pages per node\n", deep ? "chain" : "flat",
                            c.seconds > 0.0 ? c.system / c.seconds * 100.0 : 0.0, c.faults / depths[i]);
            }
        }
    }
    if (depths.size() == 2) {
        for (int step = 0; step < kSteps; ++step) {
            char what[96], baseline[32];
            std::snprintf(what, sizeof what, "%d-deep chain %s (per node)", depths[1], kStepNames[step]);
            std::snprintf(baseline, sizeof baseline, "%d-deep chain", depths[0]);
            bench::Report(what, cost[1][1][step].seconds / depths[1], baseline, cost[0][1][step].seconds / depths[0],
                          1, 1e6, "us");
        }
    }
}

void* Run(void* argument)
{
    const std::vector<std::string>& args = *static_cast<const std::vector<std::string>*>(argument);
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    if (args.size() >= 2 && args[0] == "chain") {
        // "chain DEPTH[,DEPTH] [RUNS [deep]]": the chain file figures alone
        // (without the flat scene after "deep"), for profilers that compare
        // two sizes.
        std::vector<int> depths;
        for (const char* p = args[1].c_str(); *p != '\0';) {
            char* end = nullptr;
            depths.push_back(std::max(1, int(std::strtol(p, &end, 10))));
            p = *end == ',' ? end + 1 : end + std::strlen(end);
        }
        ChainFiles(manager, depths, args.size() >= 3 ? std::max(1, std::atoi(args[2].c_str())) : 1,
                   args.size() >= 4 && args[3] == "deep");
    } else {
        Flat(manager);
        for (int depth : {1000, 10000, 100000})
            Chain(manager, depth);
        ChainFiles(manager, {10000, 100000}, !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : 3);
    }
    manager->Destroy();
    return nullptr;
}
} // namespace

// Arguments: none, or the number of runs of each chain file (3 unless
// given), or "chain DEPTH[,DEPTH] [RUNS [deep]]" for the chain files alone.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Destroying a chain recursively nests one call per level: the runs get
    // a large stack.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, size_t(2) << 30);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, Run, &args) != 0) {
        std::printf("no thread with a large stack\n");
        return 1;
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return 0;
}
