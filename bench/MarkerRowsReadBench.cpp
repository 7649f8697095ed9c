// TRC files of one long row: a capture of thousands of markers in one
// frame, each marker a node of the scene. Every size is read once into a
// new scene (the wall and CPU seconds of the read and the most memory it
// held, then the seconds the scene takes to go), beside the baseline of
// the same samples as a take of 8 markers over many frames: what a read
// pays for its markers beyond what it pays for their numbers. A size past
// the reader's bound on markers is refused, and shows the refusal.
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"

#include "BenchMemory.h"
#include "BenchMotionFiles.h"
#include "BenchRead.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

struct Figure
{
    bool mRead = false;
    bench::Time mTime;
    double mDestroy = 0.0;
    long mBytes = 0;
};

Figure ReadOnce(VQmtSdkManager& manager, const std::string& path)
{
    Figure figure;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        std::fseek(in, 0, SEEK_END);
        figure.mBytes = std::ftell(in);
        std::fclose(in);
    }
    VQmtScene* scene = VQmtScene::Create(&manager, "bench");
    figure.mTime = bench::Measure([&] {
        VQmtReaderMotionAnalysisTrc reader(manager);
        figure.mRead = bench::ReadInto(reader, path, scene, true);
    });
    const auto start = std::chrono::steady_clock::now();
    scene->Destroy();
    figure.mDestroy = bench::SecondsSince(start);
    return figure;
}

void Print(const char* what, int markers, const Figure& figure)
{
    if (!figure.mRead) {
        std::printf("  %-8s %6d markers  %7ld bytes  refused\n", what, markers, figure.mBytes);
        return;
    }
    std::printf("  %-8s %6d markers  %7ld bytes  read %6.3f s wall %6.3f s CPU  %7ld KB peak  scene gone in %6.3f s\n",
                what, markers, figure.mBytes, figure.mTime.mWall, figure.mTime.mCpu, figure.mTime.mPeakKb,
                figure.mDestroy);
}

} // namespace

int main()
{
    char folder[] = "/tmp/markerrowsXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    std::printf("TRC rows of many markers, one read each, beside 8 markers over as many samples\n");
    for (int markers : {1000, 4000, 8192, 8193, 16000, 33333}) {
        const std::string wide = std::string(folder) + "/wide.trc";
        const std::string tall = std::string(folder) + "/tall.trc";
        if (!bench::WriteTrc(wide, markers, 1) || !bench::WriteTrc(tall, 8, markers / 8))
            return 1;
        Print("one row", markers, ReadOnce(*manager, wide));
        Print("baseline", 8, ReadOnce(*manager, tall));
        std::remove(wide.c_str());
        std::remove(tall.c_str());
    }
    manager->Destroy();
    rmdir(folder);
    return 0;
}
