// Fuzz target for the channel-file readers: the input is read as a BRD, a
// VPM and a MOV file into scenes, through the readers and their own
// options, and once more with a frame count far beyond the file. The seeds
// are small files of the three formats
// (tests/qmtfilesdk/vqmtio/motion/seeds/channel).

#include "FuzzManager.h"
#include "FuzzPlainSchedule.h"
#include "FuzzReadScene.h"
#include "FuzzScratch.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/brd/VQmtReaderAscension.h"
#include "vqmtio/motion/vpm/VQmtReaderPuppeteer.h"
#include "vqmtio/motion/mov/VQmtReaderTidevaneMov.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Frames far beyond any file: the options are outside input too.
void HugeFrameCount(VQmtStreamOptions& options)
{
    VMotionOptions::SetInt(options, "FRAME COUNT", 0x7fffffff);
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
    typedef void (*Adjust)(VQmtStreamOptions&);
    const Adjust adjustments[2] = {nullptr, HugeFrameCount};
    for (Adjust adjust : adjustments) {
        VQmtReaderAscension brd(manager);
        FuzzReadScene(brd, path, manager, adjust);
        VQmtReaderPuppeteer vpm(manager);
        FuzzReadScene(vpm, path, manager, adjust);
        VQmtReaderTidevaneMov mov(manager);
        FuzzReadScene(mov, path, manager, adjust);
    }
    FuzzManager::Reset();
    return 0;
}
