#include "scene/processing/VQmtProcessorShaderDependency.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtProcessorShaderDependency)

VQmtProcessorShaderDependency::VQmtProcessorShaderDependency(VQmtSdkManager& manager, const char* name)
    : VQmtProcessor(manager, name)
{
}

VQmtProcessorShaderDependency::~VQmtProcessorShaderDependency()
{
}
