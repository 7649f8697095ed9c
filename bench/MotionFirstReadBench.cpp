// The marker, skeleton and channel motion readers (TRC, ASF with AMC, C3D,
// HTR, AOA, MCD, BRD, VPM, MOV) as a user meets them. Every figure comes
// from a child process started afresh from the program file (never forked
// from the bench, whose heap and libraries are warm), and the children of
// the formats take turns, so that no child follows one that read the same
// file: two children a round for each file, one that reads the file once
// and ends (its whole process is what a user's converter run pays), and one
// that reads it four times (its first read, and the best of the three after
// it: the warm figure). Every rep is shown with the medians, in CPU
// microseconds a frame on one core, with the pages the process was given
// during its first and its last read (each fresh page costs a fault). The
// assimp library reads none of these formats, so the baseline is the warm
// read; the BVH reader has its own bench beside assimp.
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAmc.h"
#include "vqmtio/motion/aoa/VQmtReaderAdaptiveOptics.h"
#include "vqmtio/motion/brd/VQmtReaderAscension.h"
#include "vqmtio/motion/htr/VQmtReaderMotionAnalysisHtr.h"
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"
#include "vqmtio/motion/vpm/VQmtReaderPuppeteer.h"
#include "vqmtio/motion/mov/VQmtReaderTidevaneMov.h"
#include "vqmtio/motion/c3d/VQmtReaderVicon.h"

#include "BenchFirstRead.h"
#include "BenchMotionFiles.h"
#include "BenchRead.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int kMarkers = 41; // TRC: a full-body marker set
const int kBones = 30;   // ASF: 30 bones below the root
const int kC3dMarkers = 100;
const int kBodyParts = 30; // HTR segments, AOA markers, BRD sensors, VPM segments, MOV nodes

// The most keys a translation or rotation curve below node holds.
int MostKeys(VQmtNode* node)
{
    int most = 0;
    for (const char* axis : {"X", "Y", "Z"}) {
        if (VFCurve* curve = node->LclTranslation.GetVFCurve(axis, nullptr))
            most = std::max(most, curve->KeyGetCount());
        if (VFCurve* curve = node->LclRotation.GetVFCurve(axis, nullptr))
            most = std::max(most, curve->KeyGetCount());
    }
    for (int i = 0; i < node->GetChildCount(); ++i)
        most = std::max(most, MostKeys(node->GetChild(i)));
    return most;
}

// One read of path into a new scene, as an importer runs a reader; true when
// it read and keyed every frame.
bool ReadOnce(VQmtSdkManager& manager, VQmtReader& reader, const std::string& path, int frames)
{
    VQmtScene* scene = VQmtScene::Create(&manager, "bench");
    bool read = bench::ReadInto(reader, path, scene, true);
    if (read && MostKeys(scene->GetRootNode()) != frames) {
        std::fprintf(stderr, "%s: keyed %d frames of %d\n", path.c_str(), MostKeys(scene->GetRootNode()), frames);
        read = false;
    }
    scene->Destroy();
    return read;
}

struct Format
{
    const char* name;
    const char* what;
    const char* extension;
    std::function<bool(const std::string& path, int frames)> write;
    std::function<std::unique_ptr<VQmtReader>(VQmtSdkManager&)> reader;
};

std::string Replaced(std::string path, const char* extension)
{
    return path.substr(0, path.rfind('.')) + extension;
}

std::vector<Format> Formats()
{
    return {
        {"trc", "TRC, 41 markers", ".trc",
         [](const std::string& path, int frames) { return bench::WriteTrc(path, kMarkers, frames); },
         [](VQmtSdkManager& manager) { return std::unique_ptr<VQmtReader>(new VQmtReaderMotionAnalysisTrc(manager)); }},
        {"amc", "ASF and AMC beside it, 31 joints", ".amc",
         [](const std::string& path, int frames) {
             return bench::WriteAsfAmc(Replaced(path, ".asf"), path, kBones, frames);
         },
         [](VQmtSdkManager& manager) { return std::unique_ptr<VQmtReader>(new VQmtReaderAcclaimAmc(manager)); }},
        {"c3d", "C3D, 100 markers, floating point", ".c3d",
         [](const std::string& path, int frames) { return bench::WriteC3d(path, kC3dMarkers, frames); },
         [](VQmtSdkManager& manager) { return std::unique_ptr<VQmtReader>(new VQmtReaderVicon(manager)); }},
        {"htr", "HTR, 30 segments", ".htr",
         [](const std::string& path, int frames) { return bench::WriteHtr(path, kBodyParts, frames); },
         [](VQmtSdkManager& manager) {
             return std::unique_ptr<VQmtReader>(new VQmtReaderMotionAnalysisHtr(manager));
         }},
        {"aoa", "AOA, 30 markers", ".aoa",
         [](const std::string& path, int frames) { return bench::WriteAoa(path, kBodyParts, frames); },
         [](VQmtSdkManager& manager) {
             return std::unique_ptr<VQmtReader>(new VQmtReaderAdaptiveOptics(manager, false));
         }},
        {"mcd", "MCD, 30 markers", ".mcd",
         [](const std::string& path, int frames) { return bench::WriteAoa(path, kBodyParts, frames); },
         [](VQmtSdkManager& manager) {
             return std::unique_ptr<VQmtReader>(new VQmtReaderAdaptiveOptics(manager, true));
         }},
        {"brd", "BRD, 30 sensors", ".brd",
         [](const std::string& path, int frames) { return bench::WriteBrd(path, kBodyParts, frames); },
         [](VQmtSdkManager& manager) { return std::unique_ptr<VQmtReader>(new VQmtReaderAscension(manager)); }},
        {"vpm", "VPM, 30 segments", ".vpm",
         [](const std::string& path, int frames) { return bench::WriteVpm(path, kBodyParts, frames); },
         [](VQmtSdkManager& manager) { return std::unique_ptr<VQmtReader>(new VQmtReaderPuppeteer(manager)); }},
        {"mov", "MOV, 30 nodes, translation, rotation and scaling", ".mov",
         [](const std::string& path, int frames) { return bench::WriteMov(path, kBodyParts, frames); },
         [](VQmtSdkManager& manager) { return std::unique_ptr<VQmtReader>(new VQmtReaderTidevaneMov(manager)); }},
    };
}

// A fresh child: "NAME PATH FRAMES once|reads".
int ChildMain(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const std::string name = argv[2];
    const std::string path = argv[3];
    const int frames = std::atoi(argv[4]);
    const bool once = std::string(argv[5]) == "once";
    for (const Format& format : Formats()) {
        if (name != format.name)
            continue;
        VQmtSdkManager* manager = VQmtSdkManager::Create();
        const int status = bench::FreshChildMain(
            [&] {
                std::unique_ptr<VQmtReader> reader = format.reader(*manager);
                return ReadOnce(*manager, *reader, path, frames);
            },
            once);
        manager->Destroy();
        return status;
    }
    return 2;
}

// The figures of one file.
struct Figures
{
    const Format* format;
    int frames;
    std::string path;
    bench::Reps reads; // children reading four times
    bench::Reps once;  // children reading once
    bool failed = false;
};

} // namespace

// Arguments: "--reps N" the rounds of fresh processes (3); "--frames N" one
// frame count instead of 2,000 and 20,000; format names (trc, amc, c3d, htr,
// aoa, mcd, brd, vpm, mov) to run only those.
int main(int argc, char** argv)
{
    if (bench::IsFreshChild(argc, argv))
        return ChildMain(argc, argv);
    int reps = 3;
    std::vector<int> sizes = {2000, 20000};
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--reps" && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--frames" && i + 1 < argc)
            sizes = {std::max(1, std::atoi(argv[++i]))};
        else
            only.push_back(argument);
    }
    bench::PrintLoad();
    const std::string stem = "/tmp/motion_first_read_bench_" + std::to_string(getpid());
    const std::vector<Format> formats = Formats();
    // Every file is written before any is read.
    std::vector<Figures> files;
    int status = 0;
    for (const Format& format : formats) {
        if (!only.empty() && std::find(only.begin(), only.end(), format.name) == only.end())
            continue;
        for (int frames : sizes) {
            const std::string path = stem + "_" + std::to_string(frames) + format.extension;
            if (!format.write(path, frames)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                status = 1;
                continue;
            }
            files.push_back({&format, frames, path, {}, {}});
        }
    }
    std::printf("Motion reads, CPU us a frame, %d rounds of fresh processes taking turns across the files: a "
                "process reading the file once (whole process), and one reading it four times (its first read, "
                "the best of the 3 later ones)\n",
                reps);
    std::fflush(stdout);
    // Each round runs every file's one-read process, then every file's
    // four-read process: no child follows one that read its file.
    for (int r = 0; r < reps; ++r) {
        for (const char* kind : {"once", "reads"}) {
            for (Figures& file : files) {
                const std::vector<std::string> arguments = {file.format->name, file.path,
                                                            std::to_string(file.frames), kind};
                if (!bench::AddFreshChild(arguments, kind[0] == 'o' ? file.once : file.reads))
                    file.failed = true;
            }
        }
    }
    for (const Figures& file : files) {
        const double frames = file.frames;
        std::printf("%s, %d frames\n", file.format->what, file.frames);
        if (file.failed) {
            std::fprintf(stderr, "a read of %s (%d frames) failed\n", file.path.c_str(), file.frames);
            status = 1;
            continue;
        }
        const double process = bench::PrintReps("process reading once, whole", file.once.process, frames, 1e6, "us");
        const double once = bench::PrintReps("  its read", file.once.first, frames, 1e6, "us");
        const double f = bench::PrintReps("reader, first read", file.reads.first, frames, 1e6, "us");
        const double l = bench::PrintReps("reader, best later read", file.reads.later, frames, 1e6, "us");
        bench::PrintReps("first read: fresh pages", file.reads.firstPages, frames, 1.0, "a frame");
        bench::PrintReps("last read: fresh pages", file.reads.laterPages, frames, 1.0, "a frame");
        bench::PrintFreshMemoryShare("first read: its fresh memory", file.reads.freshMemory, f, l, frames);
        std::printf("  medians: first/later x%.2f, read of a one-read process/later x%.2f, whole one-read "
                    "process/later x%.2f\n",
                    f / l, once / l, process / l);
    }
    for (const Figures& file : files) {
        std::remove(file.path.c_str());
        if (std::string(file.format->name) == "amc")
            std::remove(Replaced(file.path, ".asf").c_str());
    }
    return status;
}
