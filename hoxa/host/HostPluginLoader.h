#pragma once

#include "api/HObject.h"
#include "api/HStatus.h"

#include <string>
#include <vector>

namespace hoxa {

// Loads plug-in shared objects: dlopen, a check of the exported
// HApiVersion, then initializePlugin with a plug-in object; unloading
// calls uninitializePlugin and closes the object. Whatever a plug-in left
// registered after a successful uninitializePlugin is removed, since its
// code goes away.
class HostPluginLoader
{
public:
    struct Loaded
    {
        std::string name;
        std::string path;
        void* handle = nullptr;
        HObject object;
    };

    static HostPluginLoader& instance();

    // The name is the file name without folder, "lib" prefix and extension.
    HStatus load(const std::string& path, std::string* name = nullptr);
    HStatus unload(const std::string& name);
    // Unloads every plug-in, the last loaded first.
    void unloadAll();
    const std::vector<Loaded>& loaded() const { return mLoaded; }

    static std::string pluginName(const std::string& path);

private:
    HostPluginLoader() = default;
    std::vector<Loaded> mLoaded;
};

} // namespace hoxa
