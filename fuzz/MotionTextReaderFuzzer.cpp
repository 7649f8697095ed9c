// Fuzz target for the text marker readers: the input is read as a TRC file
// and as an AOA file into scenes, through the readers and their own
// options, which runs the tokenising text file under both. The seeds are
// small TRC and AOA files (tests/qmtfilesdk/vqmtio/motion/seeds/text).

#include "FuzzManager.h"
#include "FuzzPlainSchedule.h"
#include "FuzzScratch.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/motion/VQmtReaderAdaptiveOptics.h"
#include "vqmtio/motion/VQmtReaderMotionAnalysisTrc.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void ReadMotionText(VQmtReader& reader, const std::string& path, VQmtSdkManager& manager)
{
    VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
    if (reader.FileOpen(path.c_str())) {
        if (VQmtStreamOptions* options = reader.GetReadOptions(false)) {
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
    const std::string path = FuzzScratchFolder() + "input.trc";
    if (!FuzzScratchWrite(path, data, size))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    {
        VQmtReaderMotionAnalysisTrc trc(manager);
        ReadMotionText(trc, path, manager);
        VQmtReaderAdaptiveOptics aoa(manager, false);
        ReadMotionText(aoa, path, manager);
    }
    FuzzManager::Reset();
    return 0;
}
