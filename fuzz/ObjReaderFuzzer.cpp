// Fuzz target for the OBJ reader: the input up to its first NUL byte is an
// OBJ file, the rest a material library "lib.mtl" beside it (which the OBJ
// part reaches through "mtllib lib.mtl"; the library is also parsed on its
// own). Both are read into a scene, and a scene that was read is written
// back as an OBJ file beside them, so that the writer meets every mesh the
// reader can make. The seeds are the OBJ reader's test fixtures
// (tests/qmtfilesdk/vqmtio/obj/fixtures).

#include "FuzzManager.h"
#include "FuzzPlainSchedule.h"
#include "FuzzScratch.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/obj/VObjMtlParser.h"
#include "vqmtio/obj/VQmtReaderObj.h"
#include "vqmtio/obj/VQmtWriterObj.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The reader takes paths (a library is found beside its OBJ file): both
    // parts go to the run's scratch folder in memory.
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t objSize = split != nullptr ? static_cast<size_t>(split - data) : size;
    const uint8_t* mtl = split != nullptr ? split + 1 : data + size;
    const size_t mtlSize = static_cast<size_t>(data + size - mtl);
    const std::string objPath = FuzzScratchFolder() + "input.obj";
    const std::string mtlPath = FuzzScratchFolder() + "lib.mtl";
    if (!FuzzScratchWrite(objPath, data, objSize) || !FuzzScratchWrite(mtlPath, mtl, mtlSize))
        return 0;

    if (FILE* library = std::fopen(mtlPath.c_str(), "rb")) {
        std::vector<VObjMtlEntry> entries;
        std::string error;
        VObjMtlParser::Parse(library, entries, error);
        std::fclose(library);
    }

    VQmtSdkManager& manager = FuzzManager::Get();
    {
        VQmtReaderObj reader(manager);
        VQmtScene* scene = VQmtScene::Create(&manager, "Fuzz");
        bool read = false;
        if (reader.FileOpen(objPath.c_str())) {
            if (VQmtStreamOptions* options = reader.GetReadOptions(false)) {
                read = reader.Read(scene, options);
                options->Destroy();
            }
            reader.FileClose();
        }
        if (read) {
            VQmtWriterObj writer(manager);
            if (writer.FileCreate((FuzzScratchFolder() + "output.obj").c_str())) {
                if (VQmtStreamOptions* options = writer.GetWriteOptions()) {
                    writer.Write(scene, options);
                    options->Destroy();
                }
                writer.FileClose();
            }
        }
        scene->Destroy();
    }
    FuzzManager::Reset();
    return 0;
}
