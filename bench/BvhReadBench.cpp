// The BVH reader on motion-capture files of growing length, shaped like common
// capture-session files (31 joints, a root with position and rotation
// channels, every other joint rotated only, some joints never moving, 120
// frames a second, values with four decimals): 2,000, 20,000, 100,000 and
// 200,000 frames, and any files named on the command line. Beside it the
// assimp library reads the same files (loaded at run time; no
// post-processing asked of it), and the "assimp info" command runs on them
// as a user starts it. Every figure comes from a process started afresh
// from the program file (three rounds by default, every one shown with the
// median), our processes and the peer's taking turns: like with like, the
// first read of our process beside the first read of the assimp library's,
// and the whole of our process reading the file once beside the whole
// "assimp info" process. The figures are CPU microseconds a frame on one
// core; the best of three reads after the first (the warm figure) is shown
// beside them.
// Beside ours, the reads of the previous builds' reducers, each installed
// in place of the library's in processes of its own and taking turns with
// ours: the previous reducer, which copied every key aside before the
// reduction and rebuilt the curves from the copies where the check failed
// (bench::CopyingCheckedReduction), and the unchecked reducer before it
// (bench::UncheckedReduction). For the whole processes reading once, the
// peak resident size and the pages the system gave each (minor page
// faults) are shown too, and those of `assimp info`.
// The last lines give our cost a frame at the longest generated file over
// the cost at the shortest: a read that grows with the square of the file
// shows there.
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"
#include "vqmtio/motion/common/VMotionCurveFilter.h"

#include "BenchChild.h"
#include "BenchClock.h"
#include "BenchCopyingReduction.h"
#include "BenchFirstRead.h"
#include "BenchMotionFiles.h"
#include "BenchRead.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

long FileSize(const std::string& path)
{
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        return 0;
    std::fseek(in, 0, SEEK_END);
    const long size = std::ftell(in);
    std::fclose(in);
    return size;
}

bool ReadWithReader(VQmtSdkManager& manager, const std::string& path, int frames)
{
    VQmtScene* scene = VQmtScene::Create(&manager, "bench");
    VQmtReaderBiovision reader(manager);
    bool read = bench::ReadInto(reader, path, scene, true);
    // The hips moving forward keyed at every frame, or the figure means
    // nothing (frames < 0: a file of unknown shape, not checked).
    if (read && frames >= 0) {
        VQmtNode* hips = scene->GetRootNode()->GetChild(0)->GetChild(0);
        VFCurve* x = hips != nullptr ? hips->LclTranslation.GetVFCurve("Z", nullptr) : nullptr;
        read = x != nullptr && x->KeyGetCount() == frames;
        if (!read)
            std::fprintf(stderr, "our read keyed %d frames of %d\n", x != nullptr ? x->KeyGetCount() : -1, frames);
    }
    scene->Destroy();
    return read;
}

// The peer: the assimp library's C interface, found at run time.
struct Peer
{
    using Import = const void* (*)(const char*, unsigned int);
    using Release = void (*)(const void*);
    void* library = nullptr;
    Import import = nullptr;
    Release release = nullptr;

    bool Load()
    {
        for (const char* name : {"libassimp.so", "libassimp.so.5"}) {
            library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (library != nullptr)
                break;
        }
        if (library == nullptr)
            return false;
        import = reinterpret_cast<Import>(dlsym(library, "aiImportFile"));
        release = reinterpret_cast<Release>(dlsym(library, "aiReleaseImport"));
        return import != nullptr && release != nullptr;
    }

    bool Read(const std::string& path) const
    {
        const void* scene = import(path.c_str(), 0);
        if (scene == nullptr) {
            std::fprintf(stderr, "the peer's read failed\n");
            return false;
        }
        release(scene);
        return true;
    }
};

// Frames announced by a BVH file ("Frames: N"), 0 when it has none.
int FramesOf(const std::string& path)
{
    FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr)
        return 0;
    char line[4096];
    int frames = 0;
    while (std::fgets(line, sizeof(line), in) != nullptr) {
        if (std::sscanf(line, " Frames: %d", &frames) == 1)
            break;
    }
    std::fclose(in);
    return frames;
}

// A fresh child: "ours|previous|unchecked|peer PATH FRAMES once|reads"
// (previous, unchecked: our reader with those builds' reductions).
int ChildMain(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const std::string kind = argv[2];
    if (kind == "previous")
        VMotionCurveFilter::SetCheckedReduction(bench::CopyingCheckedReduction);
    else if (kind == "unchecked")
        VMotionCurveFilter::SetCheckedReduction(bench::UncheckedReduction);
    const bool ours = kind == "ours" || kind == "previous" || kind == "unchecked";
    const std::string path = argv[3];
    const int frames = std::atoi(argv[4]);
    const bool once = std::string(argv[5]) == "once";
    if (!ours) {
        Peer peer;
        if (!peer.Load())
            return 1;
        return bench::FreshChildMain([&] { return peer.Read(path); }, once);
    }
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    const int status = bench::FreshChildMain([&] { return ReadWithReader(*manager, path, frames); }, once);
    manager->Destroy();
    return status;
}

} // namespace

// Arguments: BVH files to read besides the generated ones; "--reps N" the
// rounds of fresh processes a figure takes (3); "--frames N" (repeated)
// generated files of those frame counts instead; "--given" reads the files
// given only. "reader" first reads one generated file (of the frames given
// next, else the shortest) once with our reader alone, for a profiler.
int main(int argc, char** argv)
{
    if (bench::IsFreshChild(argc, argv))
        return ChildMain(argc, argv);
    const bool readerOnly = argc > 1 && std::string(argv[1]) == "reader";
    int reps = 3;
    bool givenOnly = false;
    std::vector<int> frameCounts;
    std::vector<std::string> given;
    for (int i = 1; i < argc && !readerOnly; ++i) {
        const std::string argument = argv[i];
        if (argument == "--reps" && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--given")
            givenOnly = true;
        else if (argument == "--frames" && i + 1 < argc)
            frameCounts.push_back(std::max(1, std::atoi(argv[++i])));
        else
            given.push_back(argument);
    }
    Peer peer;
    if (!readerOnly && !peer.Load()) {
        std::fprintf(stderr, "the assimp library (libassimp.so.5) is missing: install the package libassimp5\n");
        return 1;
    }
    const std::string generated = "/tmp/bvh_read_bench_" + std::to_string(getpid()) + ".bvh";
    std::vector<int> sizes = {2000, 20000, 100000, 200000};
    if (readerOnly) {
        const int frames = argc > 2 ? std::atoi(argv[2]) : sizes.front();
        VQmtSdkManager* manager = VQmtSdkManager::Create();
        bool ok = frames > 0 && bench::WriteBvh(generated, frames) && ReadWithReader(*manager, generated, frames);
        std::remove(generated.c_str());
        manager->Destroy();
        return ok ? 0 : 1;
    }
    // Generated files first (frames given, path to write), then the files given.
    struct Input
    {
        std::string path;
        int frames;
        bool generate;
    };
    std::vector<Input> inputs;
    if (!frameCounts.empty())
        sizes = frameCounts;
    if (givenOnly)
        sizes.clear();
    for (int frames : sizes)
        inputs.push_back({generated, frames, true});
    for (const std::string& path : given)
        inputs.push_back({path, FramesOf(path), false});

    bench::PrintLoad();
    std::printf("BVH read, CPU us a frame, %d rounds of fresh processes, ours, the previous reducers' (the "
                "copying check, the unchecked one before it) and the peer's taking turns: the first read of a "
                "process and the best of 3 later ones; the whole process reading the file once, ours, the previous "
                "reducers' and `assimp info`, with its peak resident size and minor page faults\n",
                reps);
    int status = 0;
    double firstCost = 0.0;
    double lastCost = 0.0;
    for (const Input& input : inputs) {
        if (input.generate && !bench::WriteBvh(input.path, input.frames)) {
            std::fprintf(stderr, "cannot write %s\n", input.path.c_str());
            status = 1;
            break;
        }
        if (input.frames <= 0) {
            std::fprintf(stderr, "%s: no frame count\n", input.path.c_str());
            status = 1;
            continue;
        }
        char what[160];
        if (input.generate)
            std::snprintf(what, sizeof(what), "%d joints, %d frames, %.1f MB", bench::kBvhJointCount, input.frames,
                          FileSize(input.path) / 1e6);
        else
            std::snprintf(what, sizeof(what), "%.60s, %d frames", input.path.c_str(), input.frames);
        std::printf("%s\n", what);
        // Files given are only checked to read; the generated ones to key
        // every frame.
        const std::string expected = std::to_string(input.generate ? input.frames : -1);
        bench::Reps ours, theirs, oursOnce, previous, previousOnce, unchecked, uncheckedOnce;
        std::vector<double> info;
        // Whole processes reading once: peak resident kilobytes and minor
        // page faults of ours, the previous reducers' and `assimp info`.
        constexpr int kWhole = 4;
        std::vector<double> peaks[kWhole], faults[kWhole];
        bool ok = true;
        // Each round starts its groups of processes with another kind, so
        // that none always follows the same process (one that freed much
        // memory leaves the system work that the next one's CPU time shows).
        struct Child
        {
            const char* kind;
            const char* mode;
            bench::Reps* reps;
        };
        const Child reading[] = {{"ours", "reads", &ours},
                                 {"previous", "reads", &previous},
                                 {"unchecked", "reads", &unchecked},
                                 {"peer", "reads", &theirs}};
        const Child once[] = {
            {"ours", "once", &oursOnce}, {"previous", "once", &previousOnce}, {"unchecked", "once", &uncheckedOnce}};
        for (int r = 0; r < reps && ok; ++r) {
            for (int k = 0; k < 4 && ok; ++k) {
                const Child& child = reading[(k + r) % 4];
                ok = bench::AddFreshChild({child.kind, input.path, expected, child.mode}, *child.reps);
            }
            for (int k = 0; k < 3 && ok; ++k) {
                const Child& child = once[(k + r) % 3];
                ok = bench::AddFreshChild({child.kind, input.path, expected, child.mode}, *child.reps);
            }
            info.push_back(bench::AssimpInfoSeconds(input.path));
            const std::string self = bench::SelfPath();
            const std::vector<std::string> runs[kWhole] = {
                {self, bench::kFreshChild, "ours", input.path, expected, "once"},
                {self, bench::kFreshChild, "previous", input.path, expected, "once"},
                {self, bench::kFreshChild, "unchecked", input.path, expected, "once"},
                {"assimp", "info", input.path}};
            for (int n = 0; n < kWhole; ++n) {
                const int k = (n + r) % kWhole;
                const bench::ChildUsage used = bench::RunQuietly(runs[k]);
                peaks[k].push_back(double(used.peakKb));
                faults[k].push_back(double(used.minorFaults));
            }
        }
        if (!ok) {
            std::fprintf(stderr, "a read of %s (%d frames) failed\n", input.path.c_str(), input.frames);
            status = 1;
            continue;
        }
        const double frames = input.frames;
        const double ourFirst = bench::PrintReps("reader, first read", ours.first, frames, 1e6, "us");
        const double ourLater = bench::PrintReps("reader, best later read", ours.later, frames, 1e6, "us");
        const double previousFirst =
            bench::PrintReps("previous reducer, first read", previous.first, frames, 1e6, "us");
        const double previousLater =
            bench::PrintReps("previous reducer, best later", previous.later, frames, 1e6, "us");
        const double uncheckedFirst =
            bench::PrintReps("unchecked reducer, first read", unchecked.first, frames, 1e6, "us");
        const double uncheckedLater =
            bench::PrintReps("unchecked reducer, best later", unchecked.later, frames, 1e6, "us");
        const double theirFirst = bench::PrintReps("assimp library, first read", theirs.first, frames, 1e6, "us");
        bench::PrintReps("assimp library, best later", theirs.later, frames, 1e6, "us");
        bench::PrintReps("reader, first: fresh pages", ours.firstPages, frames, 1.0, "a frame");
        bench::PrintReps("reader, last: fresh pages", ours.laterPages, frames, 1.0, "a frame");
        bench::PrintReps("previous, first: fresh pages", previous.firstPages, frames, 1.0, "a frame");
        bench::PrintReps("unchecked, first: fresh pages", unchecked.firstPages, frames, 1.0, "a frame");
        bench::PrintReps("assimp lib, first: fresh pages", theirs.firstPages, frames, 1.0, "a frame");
        bench::PrintFreshMemoryShare("reader, first: its fresh memory", ours.freshMemory, ourFirst, ourLater, frames);
        const double ourProcess = bench::PrintReps("our process reading once", oursOnce.process, frames, 1e6, "us");
        const double previousProcess =
            bench::PrintReps("previous reducer's process", previousOnce.process, frames, 1e6, "us");
        const double uncheckedProcess =
            bench::PrintReps("unchecked reducer's process", uncheckedOnce.process, frames, 1e6, "us");
        const bool infoRan = std::none_of(info.begin(), info.end(), [](double s) { return s < 0.0; });
        const double theirInfo = infoRan ? bench::PrintReps("`assimp info` process", info, frames, 1e6, "us") : -1.0;
        if (!infoRan)
            std::printf("  `assimp info` did not run\n");
        const char* const whose[kWhole] = {"our process", "previous reducer's", "unchecked reducer's", "`assimp info`"};
        for (int k = 0; k < kWhole; ++k) {
            const std::string peak = std::string(whose[k]) + ": peak MB";
            const std::string pages = std::string(whose[k]) + ": minor faults";
            bench::PrintReps(peak.c_str(), peaks[k], 1024.0, 1.0, "MB");
            bench::PrintReps(pages.c_str(), faults[k], 1.0, 1.0, "pages");
        }
        std::printf("  medians: first/later x%.2f, first/assimp library first x%.2f", ourFirst / ourLater,
                    ourFirst / theirFirst);
        std::printf(", first/previous first x%.2f, later/previous later x%.2f, process/previous process x%.2f",
                    ourFirst / previousFirst, ourLater / previousLater, ourProcess / previousProcess);
        std::printf(", first/unchecked first x%.2f, later/unchecked later x%.2f, process/unchecked process x%.2f",
                    ourFirst / uncheckedFirst, ourLater / uncheckedLater, ourProcess / uncheckedProcess);
        if (theirInfo > 0.0)
            std::printf(", our process/`assimp info` process x%.2f, previous/`assimp info` x%.2f, "
                        "unchecked/`assimp info` x%.2f",
                        ourProcess / theirInfo, previousProcess / theirInfo, uncheckedProcess / theirInfo);
        std::printf("\n");
        std::fflush(stdout);
        if (input.generate) {
            if (input.frames == sizes.front())
                firstCost = ourLater / input.frames;
            if (input.frames == sizes.back())
                lastCost = ourLater / input.frames;
        }
    }
    std::remove(generated.c_str());
    if (firstCost > 0.0 && lastCost > 0.0)
        std::printf("our cost a frame at %d frames over the cost at %d frames: x%.2f\n", sizes.back(), sizes.front(),
                    lastCost / firstCost);
    return status;
}
