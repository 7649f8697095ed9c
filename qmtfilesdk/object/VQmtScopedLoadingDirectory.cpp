/*
 * Stores two texts, null as empty, and unloads on destruction.
 */
#include "object/VQmtScopedLoadingDirectory.h"

VQmtScopedLoadingDirectory::VQmtScopedLoadingDirectory(const char* folder, const char* text)
    : mFolder(folder != nullptr ? folder : ""), mText(text != nullptr ? text : "")
{
}

VQmtScopedLoadingDirectory::~VQmtScopedLoadingDirectory()
{
    // Once the base destructor runs, virtual calls no longer reach this class's SpecificUnload.
    Unload();
}

void VQmtScopedLoadingDirectory::SpecificLoad(VQmtPluginData&) {}

void VQmtScopedLoadingDirectory::SpecificUnload() {}
