// Fuzz target for the text marker readers: the input is read as a TRC, an
// AOA and an MCD file into scenes, through the readers and their own
// options, which runs the tokenising text file under all three. The seeds
// are small TRC, AOA and MCD files (tests/qmtfilesdk/vqmtio/motion/seeds/text)
// and the files the writers of the three formats make.

#include "FuzzManager.h"
#include "FuzzPlainSchedule.h"
#include "FuzzReadScene.h"
#include "FuzzScratch.h"
#include "vqmtio/motion/aoa/VQmtReaderAdaptiveOptics.h"
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = FuzzScratchFolder() + "input.trc";
    if (!FuzzScratchWrite(path, data, size))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    {
        VQmtReaderMotionAnalysisTrc trc(manager);
        FuzzReadScene(trc, path, manager);
        VQmtReaderAdaptiveOptics aoa(manager, false);
        FuzzReadScene(aoa, path, manager);
        VQmtReaderAdaptiveOptics mcd(manager, true);
        FuzzReadScene(mcd, path, manager);
    }
    FuzzManager::Reset();
    return 0;
}
