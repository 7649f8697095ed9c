#pragma once

// The registry of the readers and writers of a manager.
class VQmtIOPluginRegistry
{
public:
    VQmtIOPluginRegistry() = default;
    virtual ~VQmtIOPluginRegistry() = default;

    VQmtIOPluginRegistry(const VQmtIOPluginRegistry&) = delete;
    VQmtIOPluginRegistry& operator=(const VQmtIOPluginRegistry&) = delete;
};
