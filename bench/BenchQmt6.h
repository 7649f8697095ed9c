#pragma once

// The version-6 binary writer alone, as the benchmarks set it beside the
// plug-in's export of the same scene.

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <string>

namespace bench {

// Writes scene to path with the writer's default options; false when the
// file cannot be made or the write fails.
inline bool WriteQmt6(VQmtSdkManager* manager, VQmtScene* scene, const std::string& path)
{
    VQmtWriterQmt6 writer(*manager, nullptr);
    if (!writer.FileCreate(path.c_str()))
        return false;
    VQmtStreamOptions* options = writer.GetWriteOptions();
    const bool written = writer.Write(scene, options);
    writer.FileClose();
    options->Destroy();
    return written;
}

} // namespace bench
