// Object registration: creating and destroying many nodes, free ones and
// children of one parent, beside plain allocations of as many records.
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"

#include "BenchClock.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
// Only the size counts, as bytes is never read. make_unique<Record>() also zeroes the 512 bytes,
// so the baseline is an allocation plus a clear.
struct Record
{
    char bytes[512];
};

void CreateAndDestroy(VQmtSdkManager* manager, int count, bool children)
{
    // Names are made before any clock starts, which keeps string building out of the creation
    // time.
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("n" + std::to_string(i));
    std::vector<VQmtNode*> nodes;
    VQmtNode* parent = nullptr;
    double create = 0.0;
    double destroy = 0.0;
    std::vector<double> creates;
    std::vector<double> destroys;
    for (int run = 0; run < 5; ++run) {
        // A new parent for each run, made outside the timed part, so connections start from none
        // each time.
        parent = children ? VQmtNode::Create(manager, "parent") : nullptr;
        // Drops the pointers to nodes destroyed in the previous run but keeps the capacity, so the
        // vector grows only during the first run.
        nodes.clear();
        double start = bench::CpuSeconds();
        for (int i = 0; i < count; ++i) {
            VQmtNode* node = VQmtNode::Create(manager, names[size_t(i)].c_str());
            // With children, the creation time includes this connection as well.
            if (parent != nullptr)
                parent->GetRootProperty().ConnectSrcObject(node);
            nodes.push_back(node);
        }
        creates.push_back(bench::CpuSeconds() - start);
        start = bench::CpuSeconds();
        // Nodes go in creation order while the parent still exists, so children are destroyed
        // still connected to it; the parent itself goes after the clock is read.
        for (VQmtNode* node : nodes)
            node->Destroy();
        destroys.push_back(bench::CpuSeconds() - start);
        if (parent != nullptr)
            parent->Destroy();
    }
    // Five runs sorted, so index 2 is the median and one slow run cannot shift it far.
    std::sort(creates.begin(), creates.end());
    std::sort(destroys.begin(), destroys.end());
    create = creates[2];
    destroy = destroys[2];

    std::vector<std::unique_ptr<Record>> records;
    const double plainCreate = bench::MedianOf5([&] { records.clear(); },
                                                [&] {
                                                    for (int i = 0; i < count; ++i)
                                                        records.push_back(std::make_unique<Record>());
                                                });
    // reset leaves null pointers in the vector, so the records must be refilled before each run,
    // or later runs would have nothing to delete.
    const double plainDestroy = bench::MedianOf5(
        [&] {
            records.clear();
            for (int i = 0; i < count; ++i)
                records.push_back(std::make_unique<Record>());
        },
        [&] {
            for (auto& record : records)
                record.reset();
        });
    char what[96];
    std::snprintf(what, sizeof what, "creating %d %s (per node)", count, children ? "children" : "nodes");
    // Seconds become microseconds per node: 0.05 s for 100000 nodes is 0.5 us.
    bench::Report(what, create, "new of a 512-byte record", plainCreate, count, 1e6, "us");
    std::snprintf(what, sizeof what, "destroying %d %s (per node)", count, children ? "children" : "nodes");
    bench::Report(what, destroy, "delete of the record", plainDestroy, count, 1e6, "us");
}
} // namespace

int main()
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    for (bool children : {false, true})
        for (int count : {10000, 100000})
            CreateAndDestroy(manager, count, children);
    manager->Destroy();
    return 0;
}
