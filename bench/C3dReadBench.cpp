// The C3D reader on floating-point files of 100 markers over three frame
// counts ten times apart, beside a plain baseline in the same run: the
// file's bytes read and every point's four floats copied out with memcpy.
// Both figures are CPU seconds per marker sample (median of five runs);
// the reader's figure staying flat across the sizes shows linear growth.
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/c3d/VQmtReaderVicon.h"

#include "BenchClock.h"
#include "BenchMotionFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kMarkers = 100;

bool WriteFile(const std::string& path, int frames)
{
    return bench::WriteC3d(path, kMarkers, frames);
}

// The baseline: the whole file read with one fread into a buffer of its
// size, then every point record's four floats copied into an array
// allocated once.
size_t ParseWithMemcpy(const std::string& path, int frames)
{
    FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr)
        return 0;
    struct stat status;
    if (fstat(fileno(stream), &status) != 0) {
        std::fclose(stream);
        return 0;
    }
    const size_t size = size_t(status.st_size);
    std::unique_ptr<char[]> bytes(new char[size]);
    const size_t got = std::fread(bytes.get(), 1, size, stream);
    std::fclose(stream);
    const size_t record = 4 * sizeof(float);
    const size_t points = size_t(frames) * kMarkers;
    if (got != size || size < points * record)
        return 0;
    const size_t start = size - points * record;
    std::unique_ptr<float[]> values(new float[points * 4]);
    for (size_t p = 0; p < points; ++p)
        std::memcpy(&values[p * 4], &bytes[start + p * record], record);
    bench::Keep(values[points * 4 - 1]);
    return points;
}

bool ReadWithReader(VQmtSdkManager& manager, const std::string& path, int frames)
{
    VQmtScene* scene = VQmtScene::Create(&manager, "bench");
    VQmtReaderVicon reader(manager);
    bool read = reader.FileOpen(path.c_str());
    if (read) {
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        read = options != nullptr && reader.Read(scene, options);
        // Every marker keyed at every frame, or the figure means nothing.
        if (read) {
            VQmtNode* reference = scene->GetRootNode()->GetChild(0);
            VFCurve* x = reference->GetChild(kMarkers - 1)->LclTranslation.GetVFCurve("X", nullptr);
            read = reference->GetChildCount() == kMarkers && x != nullptr && x->KeyGetCount() == frames;
        }
        if (options != nullptr)
            options->Destroy();
        reader.FileClose();
    }
    scene->Destroy();
    return read;
}

} // namespace

int main()
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    const std::string path = "/tmp/c3d_read_bench_" + std::to_string(getpid()) + ".c3d";
    std::printf("C3D read, %d markers, CPU per marker sample (median of 5)\n", kMarkers);
    int status = 0;
    for (int frames : {1000, 10000, 100000}) {
        if (!WriteFile(path, frames)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            status = 1;
            break;
        }
        bool ok = true;
        const double baseline = bench::MedianOf5([&] { ok = ParseWithMemcpy(path, frames) > 0 && ok; });
        const double reader = bench::MedianOf5([&] { ok = ReadWithReader(*manager, path, frames) && ok; });
        if (!ok) {
            std::fprintf(stderr, "a read of %d frames failed\n", frames);
            status = 1;
            break;
        }
        char what[64];
        std::snprintf(what, sizeof(what), "reader, %d frames", frames);
        bench::Report(what, reader, "fread + memcpy of the floats", baseline, double(frames) * kMarkers, 1e9, "ns");
    }
    std::remove(path.c_str());
    manager->Destroy();
    return status;
}
