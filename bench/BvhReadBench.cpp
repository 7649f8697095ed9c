// The BVH reader on motion-capture files of growing length, shaped like common
// capture-session files (31 joints, a root with position and rotation
// channels, every other joint rotated only, some joints never moving, 120
// frames a second, values with four decimals): 2,000, 20,000, 100,000 and
// 200,000 frames, and any files named on the command line. Beside it the
// assimp library reads the same files (loaded at run time; no
// post-processing asked of it), and the "assimp info" command runs on them
// as a user starts it. Each reader reads in fresh child processes of its
// own (three by default, every one shown with the median), so that no
// read works in a heap another left. The figures are CPU microseconds a
// frame of one whole read of the file, on one core: the first read of the
// process (what a user meets, one read a process) and the best of three
// reads after it.
// The last lines give our cost a frame at the longest generated file over
// the cost at the shortest: a read that grows with the square of the file
// shows there.
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/VQmtReaderBiovision.h"

#include "BenchChild.h"
#include "BenchClock.h"
#include "BenchFirstRead.h"
#include "BenchMotionFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Joint
{
    const char* name;
    int parent;   // index of the parent joint, -1 for the root
    bool endSite; // the joint ends a chain
    bool still;   // its channels hold 0 in every frame
};

// The skeleton of the files: 31 joints as capture sessions name them.
const Joint kJoints[] = {
    {"Hips", -1, false, false},          {"LHipJoint", 0, false, true},       {"LeftUpLeg", 1, false, false},
    {"LeftLeg", 2, false, false},        {"LeftFoot", 3, false, false},       {"LeftToeBase", 4, true, false},
    {"RHipJoint", 0, false, true},       {"RightUpLeg", 6, false, false},     {"RightLeg", 7, false, false},
    {"RightFoot", 8, false, false},      {"RightToeBase", 9, true, false},    {"LowerBack", 0, false, false},
    {"Spine", 11, false, false},         {"Spine1", 12, false, false},        {"Neck", 13, false, false},
    {"Neck1", 14, false, false},         {"Head", 15, true, false},           {"LeftShoulder", 13, false, false},
    {"LeftArm", 17, false, false},       {"LeftForeArm", 18, false, false},   {"LeftHand", 19, false, false},
    {"LeftFingerBase", 20, false, true}, {"LeftHandIndex1", 21, true, true},  {"LThumb", 20, true, true},
    {"RightShoulder", 13, false, false}, {"RightArm", 24, false, false},      {"RightForeArm", 25, false, false},
    {"RightHand", 26, false, false},     {"RightFingerBase", 27, false, true}, {"RightHandIndex1", 28, true, true},
    {"RThumb", 27, true, true},
};
const int kJointCount = int(sizeof(kJoints) / sizeof(kJoints[0]));

void WriteJoint(FILE* out, int index, int depth)
{
    const std::string indent(size_t(depth), '\t');
    const Joint& joint = kJoints[index];
    std::fprintf(out, "%s%s %s\n%s{\n", indent.c_str(), index == 0 ? "ROOT" : "JOINT", joint.name, indent.c_str());
    std::fprintf(out, "%s\tOFFSET %.6f %.6f %.6f\n", indent.c_str(), index == 0 ? 0.0 : 1.5 + 0.1 * index,
                 index == 0 ? 0.0 : -2.0, 0.25 * (index % 3));
    if (index == 0)
        std::fprintf(out, "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Yrotation Xrotation\n");
    else
        std::fprintf(out, "%s\tCHANNELS 3 Zrotation Yrotation Xrotation\n", indent.c_str());
    for (int child = index + 1; child < kJointCount; ++child) {
        if (kJoints[child].parent == index)
            WriteJoint(out, child, depth + 1);
    }
    if (joint.endSite)
        std::fprintf(out, "%s\tEnd Site\n%s\t{\n%s\t\tOFFSET 0.000000 -1.000000 0.000000\n%s\t}\n", indent.c_str(),
                     indent.c_str(), indent.c_str(), indent.c_str());
    std::fprintf(out, "%s}\n", indent.c_str());
}

// Writes a file of `frames` frames; the joints swing on slow sines, so that
// successive frames differ as captured motion does.
bool WriteFile(const std::string& path, int frames)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, "HIERARCHY\n");
    WriteJoint(out, 0, 0);
    std::fprintf(out, "MOTION\nFrames: %d\nFrame Time: 0.008333\n", frames);
    for (int f = 0; f < frames; ++f) {
        const double t = f / 120.0;
        std::fprintf(out, "%.4f %.4f %.4f", 10.0 * std::sin(0.3 * t), 17.0 + 0.5 * std::sin(2.0 * t), 3.0 * t);
        for (int j = 0; j < kJointCount; ++j) {
            for (int axis = 0; axis < 3; ++axis) {
                const double value = kJoints[j].still ? 0.0
                                                      : bench::JointAngle(t, j, axis) +
                                                            (axis == 1 ? 150.0 * std::sin(0.05 * t) : 0.0);
                std::fprintf(out, " %.4f", value);
            }
        }
        std::fprintf(out, "\n");
    }
    return std::fclose(out) == 0;
}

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
    bool read = reader.FileOpen(path.c_str());
    if (read) {
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        read = options != nullptr && reader.Read(scene, options);
        if (!read)
            std::fprintf(stderr, "our read failed: %s\n", reader.GetLastErrorString());
        // The hips moving forward keyed at every frame, or the figure means
        // nothing (frames < 0: a file of unknown shape, not checked).
        if (read && frames >= 0) {
            VQmtNode* hips = scene->GetRootNode()->GetChild(0)->GetChild(0);
            VFCurve* x = hips != nullptr ? hips->LclTranslation.GetVFCurve("Z", nullptr) : nullptr;
            read = x != nullptr && x->KeyGetCount() == frames;
            if (!read)
                std::fprintf(stderr, "our read keyed %d frames of %d\n", x != nullptr ? x->KeyGetCount() : -1, frames);
        }
        if (options != nullptr)
            options->Destroy();
        reader.FileClose();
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

} // namespace

// Arguments: BVH files to read besides the generated ones; "--reps N" the
// fresh processes a figure takes (3); "--frames N" (repeated) generated
// files of those frame counts instead; "--given" reads the files given only.
// "reader" first reads one generated file (of the frames given next, else
// the shortest) once with our reader alone, for a profiler.
int main(int argc, char** argv)
{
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
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    const std::string generated = "/tmp/bvh_read_bench_" + std::to_string(getpid()) + ".bvh";
    std::vector<int> sizes = {2000, 20000, 100000, 200000};
    if (readerOnly) {
        const int frames = argc > 2 ? std::atoi(argv[2]) : sizes.front();
        bool ok = frames > 0 && WriteFile(generated, frames) && ReadWithReader(*manager, generated, frames);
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

    std::printf("BVH read, CPU us a frame, %d fresh processes each: the first read of a process, the best of 3 "
                "later ones; assimp's library the same way, and `assimp info` as a process\n",
                reps);
    int status = 0;
    double firstCost = 0.0;
    double lastCost = 0.0;
    for (const Input& input : inputs) {
        if (input.generate && !WriteFile(input.path, input.frames)) {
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
            std::snprintf(what, sizeof(what), "%d joints, %d frames, %.1f MB", kJointCount, input.frames,
                          FileSize(input.path) / 1e6);
        else
            std::snprintf(what, sizeof(what), "%.60s, %d frames", input.path.c_str(), input.frames);
        std::printf("%s\n", what);
        // Files given are only checked to read; the generated ones to key
        // every frame.
        const int expected = input.generate ? input.frames : -1;
        bench::Reps ours, theirs;
        std::vector<double> info;
        if (!bench::FirstAndLaterReps(reps, [&] { return ReadWithReader(*manager, input.path, expected); }, ours) ||
            !bench::FirstAndLaterReps(reps, [&] { return peer.Read(input.path); }, theirs)) {
            std::fprintf(stderr, "a read of %s (%d frames) failed\n", input.path.c_str(), input.frames);
            status = 1;
            continue;
        }
        for (int r = 0; r < reps; ++r)
            info.push_back(bench::AssimpInfoSeconds(input.path));
        const double frames = input.frames;
        const double ourFirst = bench::PrintReps("reader, first read", ours.first, frames, 1e6, "us");
        const double ourLater = bench::PrintReps("reader, best later read", ours.later, frames, 1e6, "us");
        const double theirFirst = bench::PrintReps("assimp library, first read", theirs.first, frames, 1e6, "us");
        bench::PrintReps("assimp library, best later", theirs.later, frames, 1e6, "us");
        bench::PrintReps("reader, first: fresh pages", ours.firstPages, frames, 1.0, "a frame");
        bench::PrintReps("reader, last: fresh pages", ours.laterPages, frames, 1.0, "a frame");
        bench::PrintReps("assimp lib, first: fresh pages", theirs.firstPages, frames, 1.0, "a frame");
        bench::PrintFreshMemoryShare("reader, first: its fresh memory", ours.freshMemory, ourFirst, ourLater, frames);
        const bool infoRan = std::none_of(info.begin(), info.end(), [](double s) { return s < 0.0; });
        const double theirInfo = infoRan ? bench::PrintReps("`assimp info` process", info, frames, 1e6, "us") : -1.0;
        if (!infoRan)
            std::printf("  `assimp info` did not run\n");
        std::printf("  medians: first/later x%.2f, first/assimp library first x%.2f", ourFirst / ourLater,
                    ourFirst / theirFirst);
        if (theirInfo > 0.0)
            std::printf(", first/`assimp info` x%.2f", ourFirst / theirInfo);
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
    manager->Destroy();
    return status;
}
