#pragma once

#include "scene/processing/VQmtProcessor.h"

// Gathers the files that shader implementations depend on.
class VQmtProcessorShaderDependency : public VQmtProcessor
{
    QMT_OBJECT_DECLARE(VQmtProcessorShaderDependency, VQmtProcessor)

protected:
    VQmtProcessorShaderDependency(VQmtSdkManager& manager, const char* name);
    ~VQmtProcessorShaderDependency() override;
};
