// Fuzz target for the 3DS reader: the input is a 3DS file read into a scene
// with the reader's default options. The seeds are the 3DS toolkit's test
// files (tests/qmtfilesdk/vqmtio/3ds/seeds).

#include "FuzzManager.h"
#include "FuzzScratch.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/3ds/reader/VQmtReader3ds.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The toolkit reads only paths: the input goes to a scratch file in
    // memory.
    static const std::string input = FuzzScratchFolder() + "input.3ds";
    if (!FuzzScratchWrite(input, data, size))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    {
        VQmtReader3ds reader(manager);
        VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
        if (reader.FileOpen(input.c_str())) {
            if (VQmtStreamOptions* options = reader.GetReadOptions(false)) {
                reader.Read(scene, options);
                options->Destroy();
            }
            reader.FileClose();
        }
        scene->Destroy();
    }
    ClearErrList3ds();
    FuzzManager::Reset();
    return 0;
}
