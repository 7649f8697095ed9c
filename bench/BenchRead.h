#pragma once

// One read of a file into a scene, as an importer runs a reader.

#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStreamOptions.h"

#include <cstdio>
#include <string>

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
} // namespace bench
