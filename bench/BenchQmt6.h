#pragma once

// A scene writer alone (the version-6 binary writer by default), as the
// benchmarks set it beside the plug-in's export or a read of the same scene.

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <string>

namespace bench {

// Writes scene to path with a writer set up by the caller and the writer's
// default options; false when the file cannot be made or the write fails.
template <class Writer>
inline bool WriteWith(Writer& writer, VQmtScene* scene, const std::string& path)
{
    if (!writer.FileCreate(path.c_str()))
        return false;
    VQmtStreamOptions* options = writer.GetWriteOptions();
    const bool written = writer.Write(scene, options);
    writer.FileClose();
    options->Destroy();
    return written;
}

// Writes scene to path with the version-6 writer's default options.
inline bool WriteQmt6(VQmtSdkManager* manager, VQmtScene* scene, const std::string& path)
{
    VQmtWriterQmt6 writer(*manager, nullptr);
    return WriteWith(writer, scene, path);
}

} // namespace bench
