// Fuzz target for the BVH reader: the input is read as a BVH file into a
// scene through the reader's own options. The seeds are small BVH files
// (tests/qmtfilesdk/vqmtio/motion/seeds/bvh).

#include "FuzzManager.h"
#include "FuzzReadScene.h"
#include "FuzzScratch.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = FuzzScratchFolder() + "input.bvh";
    if (!FuzzScratchWrite(path, data, size))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    {
        VQmtReaderBiovision reader(manager);
        FuzzReadScene(reader, path, manager);
    }
    FuzzManager::Reset();
    return 0;
}
