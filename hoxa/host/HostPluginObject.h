#pragma once

#include "host/HostObject.h"

#include <string>

namespace hoxa {

// The object the host passes to a plug-in's entry points.
class HostPluginObject : public HostObject
{
public:
    HostPluginObject(std::string name, std::string path) : name(std::move(name)), path(std::move(path)) {}

    int apiType() const override;

    std::string name;
    std::string path;
    std::string vendor = "Unknown";
    std::string version = "Unknown";
    std::string apiVersion = "Any";
};

} // namespace hoxa
