// The exporter's bake of complex animation: joints whose translation and
// rotation follow other animated nodes, queued from the scene and sampled
// over a frame range, then handed out as curves. The time per evaluation
// (one channel at one frame) at 100 joints and at 10 joints over 1,000
// frames (equal when the bake is linear in frames x channels), beside a
// plain loop that sets the same frames and reads the same plugs into arrays.

#include "BenchClock.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HAnimControl.h"
#include "api/HDagPath.h"
#include "api/HFnAnimCurve.h"
#include "api/HTime.h"
#include "base/containers/VCharPtrSet.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/animation/QmtHoxaExportBake.h"
#include "host/HostSession.h"
#include "scene/graph/VQmtScene.h"
#include "testapi/HoxaTestHost.h"

#include <string>
#include <vector>

using hoxa::HoxaTestHost;

namespace {

const char* const kChannels[] = {"translateX", "translateY", "translateZ", "rotateX", "rotateY", "rotateZ"};
const int kFrames = 1000;

// joints joints, each channel following an animated driver channel.
void BuildScene(int joints)
{
    HoxaTestHost::reset();
    hoxa::HostSession::instance().setEcho(false);
    HTime::setUIUnit(HTime::kFilm);
    for (int j = 0; j < joints; ++j) {
        const std::string joint = "joint" + std::to_string(j);
        const std::string driver = "driver" + std::to_string(j);
        HoxaTestHost::createNode("joint", joint);
        HoxaTestHost::createNode("transform", driver);
        for (const char* channel : kChannels) {
            HFnAnimCurve curve;
            curve.create(HoxaTestHost::plug(driver + "." + channel));
            for (int k = 0; k <= 10; ++k)
                curve.addKey(HTime(k * kFrames / 10.0, HTime::kFilm), (k * 7 + j) % 5 * 0.1);
            HoxaTestHost::connect(driver + "." + channel, joint + "." + channel);
        }
    }
}

// Seconds for the engine: queue from the scene, sample, hand every curve out.
double Bake(int joints)
{
    BuildScene(joints);
    QmtHoxaSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
    VQmtScene* scene = VQmtScene::Create(manager, "scene");
    auto* root = dynamic_cast<QmtHoxaNode*>(scene->GetRootNode());
    std::vector<HPlug> plugs;
    for (int j = 0; j < joints; ++j) {
        const std::string joint = "joint" + std::to_string(j);
        HDagPath path;
        HDagPath::getAPathTo(HoxaTestHost::node(joint), path);
        root->AddChild(manager->CreateQmtHoxaNode(joint.c_str(), &path));
        for (const char* channel : kChannels)
            plugs.push_back(HoxaTestHost::plug(joint + "." + channel));
    }
    VCharPtrSet cameras(20);
    const double start = bench::CpuSeconds();
    {
        QmtHoxaExportBake bake(cameras, manager);
        bake.BakeAnimationBegin(*root);
        bake.BakeAnimationSample(1, kFrames, 1);
        for (HPlug& plug : plugs) {
            VFCurve* curve = VFCurveCreate();
            bake.FillInFCurve(plug, *curve);
            bench::Keep(curve->KeyGetCount());
            curve->Destroy();
        }
        bake.BakeAnimationEnd();
    }
    const double seconds = bench::CpuSeconds() - start;
    scene->Destroy(false, false);
    return seconds;
}

// Seconds for the plain loop: the same frames and plug reads into arrays.
double Plain(int joints)
{
    BuildScene(joints);
    std::vector<HPlug> plugs;
    for (int j = 0; j < joints; ++j) {
        for (const char* channel : kChannels)
            plugs.push_back(HoxaTestHost::plug("joint" + std::to_string(j) + "." + channel));
    }
    const double start = bench::CpuSeconds();
    std::vector<std::vector<double>> values(plugs.size(), std::vector<double>());
    for (auto& samples : values)
        samples.reserve(kFrames);
    const HTime current = HAnimControl::currentTime();
    for (int frame = 1; frame <= kFrames; ++frame) {
        HAnimControl::setCurrentTime(HTime(frame, HTime::kFilm));
        for (size_t i = 0; i < plugs.size(); ++i) {
            double value = 0.0;
            plugs[i].getValue(value);
            values[i].push_back(value);
        }
    }
    HAnimControl::setCurrentTime(current);
    bench::Keep(values.back().back());
    return bench::CpuSeconds() - start;
}

} // namespace

int main()
{
    QmtHoxaSdkManager::AllocateHoxaSdkManager();
    for (int joints : {10, 100}) {
        const double evaluations = double(joints) * 6 * kFrames;
        const double bake = Bake(joints);
        const double plain = Plain(joints);
        const std::string what = "bake " + std::to_string(joints) + " joints x 6 channels x 1000 frames";
        bench::Report(what.c_str(), bake, "plain frame loop", plain, evaluations, 1e6, "us");
    }
    QmtHoxaSdkManager::FreeHoxaSdkManager();
    return 0;
}
