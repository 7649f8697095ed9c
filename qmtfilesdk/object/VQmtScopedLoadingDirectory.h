#pragma once

#include "base/core/VString.h"
#include "object/VQmtLoadingStrategy.h"

// The loading strategy of a folder of plug-ins. It keeps the folder and a
// second text given with it; its own load and unload steps open no module,
// so it holds the plug-ins that other code registers in it. Destroying it
// unloads it.
class VQmtScopedLoadingDirectory : public VQmtLoadingStrategy
{
public:
    VQmtScopedLoadingDirectory(const char* folder, const char* text);
    ~VQmtScopedLoadingDirectory() override;

    const char* GetFolder() const { return mFolder; }
    const char* GetText() const { return mText; }

protected:
    void SpecificLoad(VQmtPluginData& data) override;
    void SpecificUnload() override;

private:
    VString mFolder;
    VString mText;
};
