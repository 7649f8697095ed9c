// Fuzz target for the version-7 scene reader: every input is read as a
// version-7 file (binary, ASCII or encrypted, as its header says) twice,
// once through a stream opened on the bytes (no password check, the way a
// caller hands over an open stream) and once as the reader's own file
// (password and completeness checks), each time into a new scene.
// Seeds: tests/qmtfilesdk/vqmtio/qmt7/seeds, written by the version-7 writer.

#include "FuzzManager.h"
#include "base/files/VMemoryFile.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt7/VQmtReaderQmt7.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    VQmtSdkManager& manager = FuzzManager::Get();
    // The stream reads the bytes in place: it opens a memory buffer, which
    // it does not write.
    {
        VQmt stream;
        stream.Qmt7Support(true);
        if (stream.ProjectOpen(const_cast<uint8_t*>(data), static_cast<unsigned long>(size), false, false)) {
            VQmtReaderQmt7 reader(manager, nullptr);
            VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
            if (VQmtStreamOptions* options = reader.GetReadOptions(&stream, true)) {
                reader.Read(scene, options, &stream);
                options->Destroy();
            }
            scene->Destroy();
            stream.ProjectClose();
        }
    }
    {
        std::vector<uint8_t> copy(data, data + size);
        VMemoryFile file;
        if (file.Open(copy.data(), static_cast<unsigned long>(copy.size()), false)) {
            VQmtReaderQmt7 reader(manager, nullptr);
            if (reader.FileOpen(&file)) {
                VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
                if (VQmtStreamOptions* options = reader.GetReadOptions(true)) {
                    reader.Read(scene, options);
                    options->Destroy();
                }
                scene->Destroy();
                reader.FileClose();
            }
        }
    }
    FuzzManager::Reset();
    return 0;
}
