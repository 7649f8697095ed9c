#pragma once

#include "api/HObject.h"
#include "api/HStatus.h"

// The entry points a plug-in exports: the host calls initializePlugin
// after loading it, with the plug-in object for HFnPlugin, and
// uninitializePlugin before unloading it. The host finds them with C++
// linkage (as declared here) or with C linkage.
#define HOXA_PLUGIN_EXPORT __attribute__((visibility("default")))

HOXA_PLUGIN_EXPORT HStatus initializePlugin(HObject plugin);
HOXA_PLUGIN_EXPORT HStatus uninitializePlugin(HObject plugin);
