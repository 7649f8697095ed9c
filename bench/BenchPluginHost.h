#pragma once

// Starts the stand-in host afresh with HXL and loads the plug-in linked into
// the benchmark program, as the host loads it from its plug-in folder.

#include "api/HPluginEntry.h"
#include "host/HostPluginLoader.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/HoxaTestHost.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace bench {

// Sets name to the name the plug-in is loaded under (for unloading it);
// false, with a line on standard output, when it does not load.
inline bool StartHostWithPlugIn(std::string& name)
{
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&initializePlugin), &info);
    hoxa::HoxaTestHost::reset();
    hoxa::HxlScriptEngine::install();
    if (info.dli_fname == nullptr || !hoxa::HostPluginLoader::instance().load(info.dli_fname, &name)) {
        std::printf("the plug-in did not load\n");
        return false;
    }
    return true;
}

} // namespace bench
