// Global transforms: every node of a deep chain evaluated after a change at
// its root, the deepest node alone after such a change, the deepest node
// asked again (cached), and a cached flat node, beside plain 4x4 matrix
// products. Then chains of 10,000 and 100,000 nodes built with AddChild,
// written to a version-6 file and read back, per node beside the same
// nodes made and added flat under the root (linear work shows as the same
// time per node at both depths). Those figures are CPU time of the process,
// so that a loaded machine does not blur them.
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "BenchClock.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

// Builds, writes and reads back a chain and a flat scene of depth nodes
// (CPU seconds per node of the chain in perNode: built, written, read).
void ChainFile(VQmtSdkManager* manager, int depth, double perNode[3])
{
    char folder[] = "/tmp/bench_node_chainXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return;
    double seconds[2][3] = {};
    for (int deep = 0; deep < 2; ++deep) {
        VQmtScene* scene = VQmtScene::Create(manager, "chain");
        seconds[deep][0] = Build(scene, depth, deep != 0);
        const std::string path = std::string(folder) + (deep ? "/deep.qmt" : "/flat.qmt");
        double start = bench::CpuSeconds();
        {
            VQmtWriterQmt6 writer(*manager, nullptr);
            VQmtStreamOptions* options = nullptr;
            if (writer.FileCreate(path.c_str()) && (options = writer.GetWriteOptions()) != nullptr &&
                !writer.Write(scene, options))
                std::printf("  (writing failed: %s)\n", writer.GetLastErrorString());
            writer.FileClose();
            if (options != nullptr)
                options->Destroy();
        }
        seconds[deep][1] = bench::CpuSeconds() - start;
        scene->Destroy();
        VQmtScene* read = VQmtScene::Create(manager, "read");
        start = bench::CpuSeconds();
        {
            VQmtReaderQmt6 reader(*manager, nullptr);
            VQmtStreamOptions* options = nullptr;
            if (reader.FileOpen(path.c_str()) && (options = reader.GetReadOptions(true)) != nullptr &&
                !reader.Read(read, options))
                std::printf("  (reading failed: %s)\n", reader.GetLastErrorString());
            reader.FileClose();
            if (options != nullptr)
                options->Destroy();
        }
        seconds[deep][2] = bench::CpuSeconds() - start;
        if (read->GetRootNode()->GetChildCount(true) != depth)
            std::printf("  (read back %d nodes of %d)\n", read->GetRootNode()->GetChildCount(true), depth);
        read->Destroy();
        std::remove(path.c_str());
    }
    rmdir(folder);
    const char* const steps[] = {"built with AddChild", "written (version 6)", "read back (version 6)"};
    for (int step = 0; step < 3; ++step) {
        char what[96];
        std::snprintf(what, sizeof what, "%d-deep chain %s (per node)", depth, steps[step]);
        bench::Report(what, seconds[1][step], "the same nodes flat", seconds[0][step], depth, 1e6, "us");
        perNode[step] = seconds[1][step] / depth;
    }
}

void* Run(void*)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    Flat(manager);
    for (int depth : {1000, 10000, 100000})
        Chain(manager, depth);
    // Linear work shows as the same time per node at both depths.
    double perNode[2][3] = {};
    ChainFile(manager, 10000, perNode[0]);
    ChainFile(manager, 100000, perNode[1]);
    const char* const steps[] = {"built with AddChild", "written (version 6)", "read back (version 6)"};
    for (int step = 0; step < 3; ++step) {
        char what[96];
        std::snprintf(what, sizeof what, "100000-deep chain %s (per node)", steps[step]);
        bench::Report(what, perNode[1][step], "10000-deep chain", perNode[0][step], 1, 1e6, "us");
    }
    manager->Destroy();
    return nullptr;
}
} // namespace

int main()
{
    // Destroying a chain recursively nests one call per level: the runs get
    // a large stack.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, size_t(2) << 30);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, Run, nullptr) != 0) {
        std::printf("no thread with a large stack\n");
        return 1;
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return 0;
}
