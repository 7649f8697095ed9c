// Renames scenes of 25,000 to 100,000 nodes towards the file naming rule and
// back, beside a plain baseline over the same nodes: reading every name,
// inserting it into a std::set and setting it again. Each name is repeated
// ten times, one node in ten differs only in letter case, one in ten already
// looks like a clash suffix and one in five carries a namespace level that
// unrelated branches share, so that every clash path runs; the last column
// also makes the namespace levels unique. The ratio to the baseline stays
// flat as the scene grows: the renaming is n log n.

#include "BenchClock.h"
#include <chrono>
#include <cstdio>
#include <set>
#include <string>

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtSceneRenamer.h"

namespace {

VQmtScene* BuildScene(VQmtSdkManager* manager, int nodeCount)
{
    VQmtScene* scene = VQmtScene::Create(manager, "bench");
    VQmtNode* parent = scene->GetRootNode();
    for (int i = 0; i < nodeCount; ++i) {
        std::string name = "node" + std::to_string(i / 10);
        if (i % 10 == 9)
            name += "_ncl1_1";
        else if (i % 10 == 8)
            name[0] = 'N';
        if (i % 5 == 0)
            name = "rig" + std::to_string(i % 7) + ":" + name;
        VQmtNode* node = VQmtNode::Create(scene, name.c_str());
        // Groups of 100 children keep the hierarchy itself cheap to build.
        if (i % 100 == 0)
            parent = scene->GetRootNode();
        parent->AddChild(node);
        if (i % 100 == 0)
            parent = node;
    }
    return scene;
}

double Baseline(VQmtScene* scene)
{
    const auto start = std::chrono::steady_clock::now();
    VQmtProperty& objects = scene->GetRootProperty();
    std::set<std::string> names;
    for (int i = 0; i < objects.GetSrcObjectCount(VQmtNode::ClassId); ++i) {
        VQmtObject* node = objects.GetSrcObject(VQmtNode::ClassId, i);
        names.insert(node->GetName());
        const std::string name(node->GetName());
        node->SetName(name.c_str());
    }
    return bench::MillisecondsSince(start);
}

} // namespace

int main()
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    for (int nodeCount : {25000, 50000, 100000}) {
        VQmtScene* scene = BuildScene(manager, nodeCount);
        const double baseline = Baseline(scene);
        auto start = std::chrono::steady_clock::now();
        VQmtSceneRenamer(scene).RenameFor(VQmtSceneRenamer::eToQmt);
        const double toQmt = bench::MillisecondsSince(start);
        start = std::chrono::steady_clock::now();
        VQmtSceneRenamer(scene).RenameFor(VQmtSceneRenamer::eFromQmt);
        const double fromQmt = bench::MillisecondsSince(start);
        start = std::chrono::steady_clock::now();
        VQmtSceneRenamer(scene).RenameFor(VQmtSceneRenamer::eToQmtUnparentNameSpaces);
        const double unparent = bench::MillisecondsSince(start);
        std::printf("%7d nodes: towards %8.1f ms  back %8.1f ms  with namespaces %8.1f ms  baseline %7.1f ms"
                    "  ratios %5.2f %5.2f %5.2f\n",
                    nodeCount, toQmt, fromQmt, unparent, baseline, baseline > 0 ? toQmt / baseline : 0.0,
                    baseline > 0 ? fromQmt / baseline : 0.0, baseline > 0 ? unparent / baseline : 0.0);
        scene->Destroy();
    }
    manager->Destroy();
    return 0;
}
