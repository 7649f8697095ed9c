// Fuzz target for the shader dependency scan: every input is a shader file
// whose include directives the processor collects. The file is written to
// the run's scratch folder in memory.

#include "FuzzManager.h"
#include "FuzzScratch.h"
#include "scene/processing/VQmtProcessorShaderDependency.h"
#include "vqmtio/VQmtXRefManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = FuzzScratchFolder() + "input.fx";
    if (size > (1u << 20) || !FuzzScratchWrite(path, data, size))
        return 0;
    VQmtProcessorShaderDependency* processor = VQmtProcessorShaderDependency::Create(&FuzzManager::Get(), "scan");
    if (processor != nullptr) {
        VQmtXRefManager projects;
        std::vector<VQmtProcessorShaderDependency::FilePathData> includes;
        VString name(path.c_str());
        processor->GetIncludePaths(name, includes, projects);
    }
    FuzzManager::Reset();
    return 0;
}
