// Fuzz target for the OBJ reader: the input up to its first NUL byte is an
// OBJ file, the rest a material library "lib.mtl" beside it (which the OBJ
// part reaches through "mtllib lib.mtl"; the library is also parsed on its
// own). Both are read into a scene. The seeds are the OBJ reader's test
// fixtures (tests/qmtfilesdk/vqmtio/obj/fixtures).

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/obj/VObjMtlParser.h"
#include "vqmtio/obj/VQmtReaderObj.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
bool WriteWhole(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/objfuzzXXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return 0;
        folder = pattern;
    }
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t objSize = split != nullptr ? static_cast<size_t>(split - data) : size;
    const uint8_t* mtl = split != nullptr ? split + 1 : data + size;
    const size_t mtlSize = static_cast<size_t>(data + size - mtl);
    const std::string objPath = folder + "/input.obj";
    const std::string mtlPath = folder + "/lib.mtl";
    if (!WriteWhole(objPath, data, objSize) || !WriteWhole(mtlPath, mtl, mtlSize))
        return 0;

    if (FILE* library = std::fopen(mtlPath.c_str(), "rb")) {
        std::vector<VObjMtlEntry> entries;
        std::string error;
        VObjMtlParser::Parse(library, entries, error);
        std::fclose(library);
    }

    VQmtSdkManager* manager = VQmtSdkManager::Create();
    {
        VQmtReaderObj reader(*manager);
        VQmtScene* scene = VQmtScene::Create(manager, "Fuzz");
        if (reader.FileOpen(objPath.c_str())) {
            if (VQmtStreamOptions* options = reader.GetReadOptions(false)) {
                reader.Read(scene, options);
                options->Destroy();
            }
            reader.FileClose();
        }
        scene->Destroy();
    }
    manager->Destroy();
    return 0;
}
