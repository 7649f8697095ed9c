// Fuzz target for the version-6 scene reader: every input is opened as a
// scene file (binary or ASCII, as its header says), its options are read
// and the file is read into a scene.

#include "FuzzManager.h"
#include "FuzzPlainSchedule.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    // The stream reads the bytes in place: it opens a memory buffer, which
    // it does not write.
    {
        VQmt stream;
        if (stream.ProjectOpen(const_cast<uint8_t*>(data), static_cast<unsigned long>(size), false, false)) {
            VQmtReaderQmt6 reader(manager, nullptr);
            VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
            if (VQmtStreamOptions* options = reader.GetReadOptions(&stream, true)) {
                reader.Read(scene, options, &stream);
                options->Destroy();
            }
            scene->Destroy();
            stream.ProjectClose();
        }
    }
    FuzzManager::Reset();
    return 0;
}
