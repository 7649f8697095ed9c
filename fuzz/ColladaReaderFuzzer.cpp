// Fuzz target for the Collada reader: every input is read from memory as a
// Collada document into a scene (parse, format model, scene and animation).
// An input that links to another document (".dae#") is also read as a file
// of a scratch folder, beside a copy of itself named "lib.dae", so that its
// links are followed into a document of the same bytes (and through it into
// itself again). The seeds are the Collada reader's test fixtures, hostile
// files and a linked document included (tests/qmtfilesdk/vqmtio/collada/
// fixtures, fixtures/hostile and fixtures/linked).

#include "FuzzManager.h"
#include "FuzzScratch.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtReaderCollada.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
bool Links(const uint8_t* data, size_t size)
{
    static const char kLink[] = ".dae#";
    const size_t length = sizeof(kLink) - 1;
    for (size_t at = 0; at + length <= size; ++at) {
        if (std::memcmp(data + at, kLink, length) == 0)
            return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    {
        VQmtReaderCollada reader(manager);
        VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
        reader.ReadMemory(*scene, reinterpret_cast<const char*>(data), size, "/nonexistent");
        scene->Destroy();
    }
    if (Links(data, size)) {
        const std::string folder = FuzzScratchFolder();
        const std::string main = folder + "main.dae";
        if (FuzzScratchWrite(main, data, size) && FuzzScratchWrite(folder + "lib.dae", data, size)) {
            VQmtReaderCollada reader(manager);
            VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
            if (reader.FileOpen(main.c_str())) {
                if (VQmtStreamOptions* options = reader.GetReadOptions(false)) {
                    reader.Read(scene, options);
                    options->Destroy();
                }
                reader.FileClose();
            }
            scene->Destroy();
        }
    }
    FuzzManager::Reset();
    return 0;
}
