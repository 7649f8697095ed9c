#pragma once

// Collada reads as whole processes: the benchmark program started again
// in its read-only mode ("--read FILE"), as a user starts a reader, so that
// each figure is that of a fresh process.

#include "BenchChild.h"
#include "BenchRead.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/collada/VQmtReaderCollada.h"

namespace bench {

// The child's part: reads the file into a fresh scene; 0 when the read
// succeeded.
inline int ColladaReadOnly(const char* path)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "Bench");
    bool ok = false;
    {
        VQmtReaderCollada reader(*manager);
        ok = ReadInto(reader, path, scene);
    }
    scene->Destroy();
    manager->Destroy();
    return ok ? 0 : 1;
}

// Whether the arguments ask for the child's part.
inline bool IsColladaReadChild(int argc, char** argv)
{
    return argc == 3 && std::strcmp(argv[1], "--read") == 0;
}

// CPU seconds of a child read of the file; kilobytes is raised to the
// child's largest resident set when that is larger. Negative seconds when
// the read failed.
inline double ColladaChildRead(const std::string& self, const std::string& path, long& kilobytes)
{
    const ChildUsage used = RunQuietly({self, "--read", path});
    if (used.cpu < 0.0 || used.exitStatus != 0)
        return -1.0;
    kilobytes = std::max(kilobytes, used.peakKb);
    return used.cpu;
}

} // namespace bench
