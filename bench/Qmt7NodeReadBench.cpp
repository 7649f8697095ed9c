// The version-7 reader on files of plain nodes (no attribute; a tree ten
// children wide, each node with its own translation) of 1,000, 10,000 and
// 100,000 nodes, in binary and in ASCII form, beside a plain fread of the
// same file in the same run. Both figures are CPU microseconds a node (median
// of five runs; the read alone, without destroying the scene it made); the
// reader's figure staying flat across the sizes shows linear growth.
// An argument "binary" or "ascii" runs that form only; a second argument N
// runs N nodes only.
//
// Freed memory stays with the process between the reads. Whether the
// allocator hands it back to the system after a scene is destroyed depends
// on where unrelated blocks happen to lie, and a read that gets it back
// from the system pays a page fault for every page it touches first (on a
// virtual machine, several microseconds each, about one a node). Without
// this, the same build's figure could double from one change of the code
// to the next without any change of the work the reader does.
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt7/VQmtReaderQmt7.h"
#include "vqmtio/qmt7/VQmtWriterQmt7.h"

#include "BenchClock.h"
#include "BenchQmt6.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

VQmtScene* BuildScene(VQmtSdkManager* manager, int count)
{
    VQmtScene* scene = VQmtScene::Create(manager, "bench");
    std::vector<VQmtNode*> nodes;
    nodes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        VQmtNode* node = VQmtNode::Create(scene, ("node" + std::to_string(i)).c_str());
        node->LclTranslation.Set(qmtVectorTemplate3<double>(i % 10, i / 10 % 10, i / 100));
        VQmtNode* parent = i < 10 ? scene->GetRootNode() : nodes[size_t(i / 10)];
        parent->AddChild(node);
        nodes.push_back(node);
    }
    return scene;
}

bool Write(VQmtSdkManager* manager, VQmtScene* scene, const std::string& path, VQmtWriterQmt7::EExportMode mode)
{
    VQmtWriterQmt7 writer(*manager, nullptr);
    writer.SetExportMode(mode);
    return bench::WriteWith(writer, scene, path);
}

size_t Fread(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::fseek(file, 0, SEEK_END);
    std::vector<char> bytes(size_t(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    bench::Keep(bytes);
    return read == bytes.size() ? read : 0;
}

int CountNodes(VQmtNode* node)
{
    int count = 0;
    for (int i = 0; i < node->GetChildCount(); ++i)
        count += 1 + CountNodes(node->GetChild(i));
    return count;
}

// Reads the file into a new scene and answers the CPU seconds of the read
// alone (the scene made empty before, destroyed after); negative when the
// read fails or a node is missing.
double Read(VQmtSdkManager* manager, const std::string& path, int count)
{
    VQmtScene* scene = VQmtScene::Create(manager, "read");
    bool read = false;
    const double start = bench::CpuSeconds();
    {
        VQmtReaderQmt7 reader(*manager, nullptr);
        if (reader.FileOpen(path.c_str())) {
            VQmtStreamOptions* options = reader.GetReadOptions(true);
            read = options != nullptr && reader.Read(scene, options);
            if (!read)
                std::fprintf(stderr, "read failed: %s\n", reader.GetLastErrorString());
            if (options != nullptr)
                options->Destroy();
            reader.FileClose();
        }
    }
    const double seconds = bench::CpuSeconds() - start;
    read = read && CountNodes(scene->GetRootNode()) == count;
    scene->Destroy();
    return read ? seconds : -1.0;
}

// The median of five reads' times; negative when one fails.
double MedianRead(VQmtSdkManager* manager, const std::string& path, int count)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const double seconds = Read(manager, path, count);
        if (seconds < 0.0)
            return -1.0;
        times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

} // namespace

int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    std::vector<int> counts = {1000, 10000, 100000};
    if (argc > 2)
        counts = {std::atoi(argv[2])};
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    const std::string path = "/tmp/qmt7_node_read_bench_" + std::to_string(getpid()) + ".qmt";
    std::printf("version-7 read of plain nodes, CPU us a node (median of 5, freed memory kept between reads)\n");
    int status = 0;
    for (int count : counts) {
        VQmtScene* scene = BuildScene(manager, count);
        for (const auto& mode : {std::make_pair("binary", VQmtWriterQmt7::eBINARY),
                                 std::make_pair("ascii", VQmtWriterQmt7::eASCII)}) {
            if (!only.empty() && only != mode.first)
                continue;
            if (!Write(manager, scene, path, mode.second)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                status = 1;
                break;
            }
            bool ok = true;
            const double baseline = bench::MedianOf5([&] { ok = Fread(path) > 0 && ok; });
            const double reader = MedianRead(manager, path, count);
            if (!ok || reader < 0.0) {
                std::fprintf(stderr, "a read of %d nodes failed\n", count);
                status = 1;
                break;
            }
            char what[64];
            std::snprintf(what, sizeof(what), "reader, %s, %d nodes", mode.first, count);
            bench::Report(what, reader, "fread of the file", baseline, double(count), 1e6, "us");
        }
        scene->Destroy();
        if (status != 0)
            break;
    }
    std::remove(path.c_str());
    manager->Destroy();
    return status;
}
