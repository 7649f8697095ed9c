// Fuzz target for the Collada reader: every input is read from memory as a
// Collada document into a scene (parse, format model, scene and animation).
// The seeds are the Collada reader's test fixtures, hostile files included
// (tests/qmtfilesdk/vqmtio/collada/fixtures and fixtures/hostile).

#include "FuzzManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/collada/VQmtReaderCollada.h"

#include <cstddef>
#include <cstdint>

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
    FuzzManager::Reset();
    return 0;
}
