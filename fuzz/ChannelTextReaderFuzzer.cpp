// Fuzz target for the channel-file readers: the input is read as a BRD, a
// VPM and a MOV file into scenes, through the readers and their own
// options, and once more with a frame count far beyond the file. The seeds
// are small files of the three formats
// (tests/qmtfilesdk/vqmtio/motion/seeds/channel).

#include "FuzzManager.h"
#include "FuzzPlainSchedule.h"
#include "FuzzScratch.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VQmtReaderAscension.h"
#include "vqmtio/motion/VQmtReaderPuppeteer.h"
#include "vqmtio/motion/VQmtReaderTidevaneMov.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void ReadChannels(VQmtReader& reader, const std::string& path, VQmtSdkManager& manager, bool hugeCount)
{
    VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
    if (reader.FileOpen(path.c_str())) {
        if (VQmtStreamOptions* options = reader.GetReadOptions(false)) {
            if (hugeCount)
                VMotionOptions::SetInt(*options, "FRAME COUNT", 0x7fffffff);
            reader.Read(scene, options);
            options->Destroy();
        }
        reader.FileClose();
    }
    scene->Destroy();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = FuzzScratchFolder() + "input.channels";
    if (!FuzzScratchWrite(path, data, size))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    for (bool hugeCount : {false, true}) {
        VQmtReaderAscension brd(manager);
        ReadChannels(brd, path, manager, hugeCount);
        VQmtReaderPuppeteer vpm(manager);
        ReadChannels(vpm, path, manager, hugeCount);
        VQmtReaderTidevaneMov mov(manager);
        ReadChannels(mov, path, manager, hugeCount);
    }
    FuzzManager::Reset();
    return 0;
}
