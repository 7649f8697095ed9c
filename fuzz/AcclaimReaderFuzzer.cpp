// Fuzz target for the ASF and AMC readers: the input is an ASF skeleton
// and, after the first form feed, the AMC motion read onto it with the
// same options, as an import of the pair does. The seeds are small
// skeleton and motion pairs (tests/qmtfilesdk/vqmtio/motion/seeds/acclaim).

#include "FuzzManager.h"
#include "FuzzScratch.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Splits the input at the first form feed into two scratch files, reads the skeleton into a new
// scene, then reads the motion into that same scene. The motion step runs only once the skeleton
// has opened, yielded options and been read. The skeleton reader's options object is reused for
// it, after taking over the motion file's timing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, '\f', size));
    // With 10 bytes and the form feed at index 6, the skeleton gets bytes 0 to 5 and the motion
    // the last 10 - 6 - 1 = 3.
    const size_t asfSize = split != nullptr ? static_cast<size_t>(split - data) : size;
    const std::string asf = FuzzScratchFolder() + "input.asf";
    const std::string amc = FuzzScratchFolder() + "input.amc";
    if (!FuzzScratchWrite(asf, data, asfSize))
        return 0;
    // Without a form feed this stays false, so an input.amc left by an earlier input is not read.
    const bool hasMotion = split != nullptr && FuzzScratchWrite(amc, split + 1, size - asfSize - 1);
    VQmtSdkManager& manager = FuzzManager::Get();
    {
        // The inner block ends the reader's lifetime before the manager is reset.
        VQmtReaderAcclaimAsf asfReader(manager);
        VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
        if (asfReader.FileOpen(asf.c_str())) {
            if (VQmtStreamOptions* options = asfReader.GetReadOptions(false)) {
                if (asfReader.Read(scene, options) && hasMotion) {
                    VQmtReaderAcclaimAmc amcReader(manager);
                    if (amcReader.FileOpen(amc.c_str())) {
                        if (VQmtStreamOptions* prescan = amcReader.GetReadOptions(false)) {
                            VMotionOptions::SetTime(*options, "START", VMotionOptions::GetTime(*prescan, "START"));
                            VMotionOptions::SetInt(*options, "FRAME COUNT",
                                                   VMotionOptions::GetInt(*prescan, "FRAME COUNT"));
                            // The cast is unchecked and relies on the skeleton reader handing out
                            // motion reader options.
                            static_cast<VQmtStreamOptionsMotionReader*>(options)->SetTimeMode(
                                VTime::eModeDefault, VMotionOptions::GetDouble(*prescan, "FRAME RATE"));
                            amcReader.Read(scene, options);
                            prescan->Destroy();
                        }
                        amcReader.FileClose();
                    }
                }
                // Released only here because the motion read still uses them.
                options->Destroy();
            }
            asfReader.FileClose();
        }
        scene->Destroy();
    }
    FuzzManager::Reset();
    return 0;
}
