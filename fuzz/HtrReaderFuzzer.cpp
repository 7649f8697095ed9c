// Fuzz target for the HTR reader: the input is read as an HTR file into a
// scene through the reader's own options, with the rotation-offset pass on
// every other input. The seeds are small HTR files
// (tests/qmtfilesdk/vqmtio/motion/seeds/htr).

#include "FuzzManager.h"
#include "FuzzReadScene.h"
#include "FuzzScratch.h"
#include "vqmtio/motion/htr/VQmtFileMotionAnalysisHtr.h"
#include "vqmtio/motion/htr/VQmtReaderMotionAnalysisHtr.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = FuzzScratchFolder() + "input.htr";
    if (!FuzzScratchWrite(path, data, size))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    {
        VQmtReaderMotionAnalysisHtr reader(manager);
        FuzzReadScene(reader, path, manager, nullptr,
                      [&] { reader.GetFile()->SetMinimizeRotationOffset(size % 2 == 1); });
    }
    FuzzManager::Reset();
    return 0;
}
