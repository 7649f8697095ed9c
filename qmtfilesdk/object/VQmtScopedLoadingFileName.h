#pragma once

#include "base/core/VString.h"
#include "object/VQmtLoadingStrategy.h"

// The loading strategy of one plug-in file. It keeps the file name; its own
// load and unload steps open no module, so it holds the plug-ins that other
// code registers in it. Destroying it unloads it.
class VQmtScopedLoadingFileName : public VQmtLoadingStrategy
{
public:
    explicit VQmtScopedLoadingFileName(const char* fileName);
    ~VQmtScopedLoadingFileName() override;

    const char* GetFileName() const { return mFileName; }

protected:
    void SpecificLoad(VQmtPluginData& data) override;
    void SpecificUnload() override;

private:
    void* mModule;
    VString mFileName;
};
