// Fuzz target for the shader dependency scan: every input is a shader file
// whose include directives the processor collects.

#include "object/VQmtSdkManager.h"
#include "scene/processing/VQmtProcessorShaderDependency.h"
#include "vqmtio/VQmtXRefManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char folder[] = "/tmp/shaderfuzzXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 0;
    const std::string path = std::string(folder) + "/input.fx";
    if (FILE* file = fopen(path.c_str(), "wb")) {
        fwrite(data, 1, size, file);
        fclose(file);
        VQmtSdkManager* manager = VQmtSdkManager::Create();
        VQmtProcessorShaderDependency* processor = VQmtProcessorShaderDependency::Create(manager, "scan");
        if (processor != nullptr) {
            VQmtXRefManager projects;
            std::vector<VQmtProcessorShaderDependency::FilePathData> includes;
            VString name(path.c_str());
            processor->GetIncludePaths(name, includes, projects);
        }
        manager->Destroy();
    }
    unlink(path.c_str());
    rmdir(folder);
    return 0;
}
