#pragma once

// One read of a file into a scene, as an importer runs a reader, and the
// plain scan of a text file's numbers that reads are shown beside.

#include "BenchFirstRead.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStreamOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {
// Opens path with the reader, reads it into scene with the reader's own
// options (parsed from the file first when asked), closes it; false, with
// the reader's reason on stderr, when it did not read.
inline bool ReadInto(VQmtReader& reader, const std::string& path, VQmtScene* scene, bool parseFileAsNeeded = false)
{
    bool read = reader.FileOpen(path.c_str());
    if (read) {
        VQmtStreamOptions* options = reader.GetReadOptions(parseFileAsNeeded);
        read = options != nullptr && reader.Read(scene, options);
        if (options != nullptr)
            options->Destroy();
        reader.FileClose();
    }
    if (!read)
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reader.GetLastErrorString());
    return read;
}
// Reads path into a new scene of the manager with a new reader of the type
// Reader, as a converter does; the scene goes after.
template <class Reader>
bool ReadNewScene(VQmtSdkManager& manager, const std::string& path)
{
    VQmtScene* scene = VQmtScene::Create(&manager, "Bench");
    Reader reader(manager);
    const bool ok = ReadInto(reader, path, scene);
    scene->Destroy();
    return ok;
}

// The body of a fresh child started to read path once (see FreshChildMain):
// its exit status.
template <class Reader>
int ReadOnceInFreshChild(const std::string& path)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    const int status = FreshChildMain([&] { return ReadNewScene<Reader>(*manager, path); }, true);
    manager->Destroy();
    return status;
}

// Every number of the file through strtod: the least any reader of a
// text format must do.
inline double ScanNumbers(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0.0;
    std::vector<char> data;
    char block[1 << 16];
    for (size_t got; (got = std::fread(block, 1, sizeof(block), file)) > 0;)
        data.insert(data.end(), block, block + got);
    std::fclose(file);
    data.push_back('\0');
    double sum = 0.0;
    const char* at = data.data();
    while (*at != '\0') {
        const char c = *at;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            char* end = nullptr;
            sum += std::strtod(at, &end);
            at = end > at ? end : at + 1;
        } else {
            ++at;
        }
    }
    return sum;
}
} // namespace bench
