/*
 * Keeps one file name, null as empty, and unloads on destruction.
 */
#include "object/VQmtScopedLoadingFileName.h"

VQmtScopedLoadingFileName::VQmtScopedLoadingFileName(const char* fileName)
    : mModule(nullptr), mFileName(fileName != nullptr ? fileName : "")
{
}

VQmtScopedLoadingFileName::~VQmtScopedLoadingFileName()
{
    // A second call when UnloadPlugins deletes the strategy, having just unloaded it.
    Unload();
}

void VQmtScopedLoadingFileName::SpecificLoad(VQmtPluginData&) {}

void VQmtScopedLoadingFileName::SpecificUnload()
{
    mModule = nullptr;
}
