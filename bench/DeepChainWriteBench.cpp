// The skeleton writers on a chain of joints one below the other: the HTR
// write of the chain beside the BVH write of the same chain (whose frames
// are taken a frame at a time) and beside the transforms alone evaluated
// joint by joint, as the HTR write took them before, at two depths: a cost
// growing with the square of the depth shows as a ratio growing with it.
#include "BenchClock.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "base/math/VQmtXMatrix.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"
#include "vqmtio/motion/bvh/VQmtWriterBiovision.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/htr/VQmtWriterMotionAnalysisHtr.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const int kFrames = 30;

// A BVH chain of joints j0 .. j(depth - 1), every joint turning a little at
// every frame.
std::string Chain(int depth)
{
    std::string text = "HIERARCHY\nROOT j0\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition Zrotation "
                       "Xrotation Yrotation\n";
    for (int i = 1; i < depth; ++i)
        text += "JOINT j" + std::to_string(i) + "\n{\nOFFSET 0 1 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n";
    text += "End Site\n{\nOFFSET 0 1 0\n}\n";
    for (int i = 0; i < depth; ++i)
        text += "}\n";
    text += "MOTION\nFrames: " + std::to_string(kFrames) + "\nFrame Time: 0.0333333\n";
    for (int f = 0; f < kFrames; ++f) {
        text += "0 0 0 0 0 0";
        for (int i = 1; i < depth; ++i)
            text += " " + std::to_string(f % 7) + " 1 2";
        text += "\n";
    }
    return text;
}

template <class Writer>
void WriteChain(VQmtSdkManager& manager, VQmtScene& scene, const std::string& path)
{
    Writer writer(manager);
    VQmtStreamOptions* options = writer.GetWriteOptions();
    VMotionOptions::SetInt(*options, "FRAME COUNT", kFrames);
    static_cast<VQmtStreamOptionsMotionWriter*>(options)->SetTimeMode(VTime::eModeDefault, 30.0);
    if (!writer.FileCreate(path.c_str()) || !writer.Write(&scene, options))
        std::fprintf(stderr, "write of %s failed: %s\n", path.c_str(), writer.GetLastErrorString());
    writer.FileClose();
    options->Destroy();
}

// What the HTR write cost before it took its frames a frame at a time:
// every joint's frames in turn, each joint's and its parent's transform
// evaluated at a time no other node was last evaluated at.
void EvaluateJointByJoint(VQmtSdkManager& manager, VQmtScene& scene)
{
    VQmtStreamOptionsMotionWriter* options = VQmtStreamOptionsMotionWriter::Create(&manager, "");
    options->SetTimeMode(VTime::eModeDefault, 30.0);
    const VTime period = options->GetFramePeriod();
    options->Destroy();
    for (VQmtNode* node = scene.GetRootNode()->GetChild(0); node != nullptr;
         node = node->GetChildCount() > 0 ? node->GetChild(0) : nullptr) {
        for (int i = 0; i < kFrames; ++i) {
            const VQmtXMatrix global = node->GetGlobalFromCurrentTake(period * i);
            const VQmtXMatrix parent = node->GetParent()->GetGlobalFromCurrentTake(period * i);
            bench::Keep(parent.Inverse() * global);
        }
    }
}

} // namespace

int main()
{
    char folder[] = "/tmp/deepchainbenchXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string base(folder);
    for (int depth : {250, 999}) {
        VQmtSdkManager* manager = VQmtSdkManager::Create();
        VQmtScene* scene = VQmtScene::Create(manager, "scene");
        const std::string input = base + "/chain.bvh";
        std::ofstream(input) << Chain(depth);
        VQmtReaderBiovision reader(*manager);
        VQmtStreamOptions* options = reader.FileOpen(input.c_str()) ? reader.GetReadOptions(false) : nullptr;
        if (options == nullptr || !reader.Read(scene, options)) {
            std::fprintf(stderr, "the chain of %d joints did not read\n", depth);
            return 1;
        }
        options->Destroy();
        reader.FileClose();
        const double htr = bench::MedianOf5(
            [&] { WriteChain<VQmtWriterMotionAnalysisHtr>(*manager, *scene, base + "/chain.htr"); });
        const double bvh = bench::MedianOf5([&] { WriteChain<VQmtWriterBiovision>(*manager, *scene, base + "/chain.bvh"); });
        const double former = bench::MedianOf5([&] { EvaluateJointByJoint(*manager, *scene); });
        const std::string what = "HTR write, " + std::to_string(depth) + "-joint chain, per joint-frame";
        bench::Report(what.c_str(), htr, "BVH write of the same chain", bvh, double(depth) * kFrames, 1e6, "us");
        bench::Report(what.c_str(), htr, "joint by joint (former order)", former, double(depth) * kFrames, 1e6,
                      "us");
        scene->Destroy();
        manager->Destroy();
    }
    std::system(("rm -rf '" + base + "'").c_str());
    return 0;
}
