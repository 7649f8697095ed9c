// Fuzz target for the C3D marker reader: the input is a C3D file, read into
// a scene through the reader (header, parameter section, frames) with the
// reader's own options. The seeds are small C3D files of the three
// processor formats, integer and float frames
// (tests/qmtfilesdk/vqmtio/motion/seeds/c3d).

#include "FuzzManager.h"
#include "FuzzReadScene.h"
#include "FuzzPlainSchedule.h"
#include "FuzzScratch.h"
#include "vqmtio/motion/c3d/VQmtReaderVicon.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = FuzzScratchFolder() + "input.c3d";
    if (!FuzzScratchWrite(path, data, size))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    {
        VQmtReaderVicon reader(manager);
        FuzzReadScene(reader, path, manager);
    }
    FuzzManager::Reset();
    return 0;
}
