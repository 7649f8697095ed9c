// Fuzz target for the DXF reader: the input is a DXF file, read into a
// scene once with each object derivation (by layer, by entity, by block).
// The seeds are the DXF reader's test fixtures
// (tests/qmtfilesdk/vqmtio/dxf/fixtures).

#include "FuzzManager.h"
#include "FuzzScratch.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/dxf/VQmtReaderDxf.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string path = FuzzScratchFolder() + "input.dxf";
    if (!FuzzScratchWrite(path, data, size))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    for (VQmtStreamOptionsDxfReader::EObjectDerivation derivation :
         {VQmtStreamOptionsDxfReader::eByLayer, VQmtStreamOptionsDxfReader::eByEntity,
          VQmtStreamOptionsDxfReader::eByBlock}) {
        VQmtReaderDxf reader(manager);
        VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
        if (reader.FileOpen(path.c_str())) {
            if (VQmtStreamOptions* options = reader.GetReadOptions(false)) {
                static_cast<VQmtStreamOptionsDxfReader*>(options)->SetObjectDerivation(derivation);
                reader.Read(scene, options);
                options->Destroy();
            }
            reader.FileClose();
        }
        scene->Destroy();
    }
    FuzzManager::Reset();
    return 0;
}
