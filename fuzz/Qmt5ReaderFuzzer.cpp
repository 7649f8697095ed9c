// Fuzz target for the reader of files before version 6: every input is
// opened as a scene file (binary or ASCII, as its header says), its options
// are read (from its summary, else from its main section) and the file is
// read into a scene in the form its version asks for: the model form or the
// object form with its definitions, objects and connections, character
// poses nested in it included.
//
// Seeds: tests/qmtfilesdk/vqmtio/qmt5/seeds (written by the version-5
// writer) and tests/qmtfilesdk/vqmtio/qmt5/fixtures (hand-made files of both
// forms), for example
//   ./fuzz/qmt5_reader_fuzzer -max_total_time=60 corpus \
//       tests/qmtfilesdk/vqmtio/qmt5/seeds tests/qmtfilesdk/vqmtio/qmt5/fixtures

#include "FuzzManager.h"
#include "FuzzPlainSchedule.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"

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
            VQmtReaderQmt reader(manager, nullptr);
            VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
            if (VQmtStreamOptions* summary = reader.GetReadOptions(&stream, false))
                summary->Destroy();
            if (VQmtStreamOptions* options = reader.GetReadOptions(&stream, true)) {
                // A second read of the same stream starts from the scene the
                // first one left.
                if (reader.Read(*scene, options, &stream))
                    reader.Read(*scene, options, &stream);
                options->Destroy();
            }
            scene->Destroy();
            stream.ProjectClose();
        }
    }
    FuzzManager::Reset();
    return 0;
}
