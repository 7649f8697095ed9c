#pragma once

#include "base/core/VString.h"

// The plug-in's own folder: the first folder of HOXA_PLUG_IN_PATH (':'
// separated; the installation folder when unset) that holds a
// "qmthoxa…bundle" entry (ignoring case). Without one, a per-user folder
// that only its owner can reach; never a folder that others can write.
// Always ends in '/'; empty only when no private folder can be made.
VString DetermineMasterDirectory();

// The registry file of the import and export commands:
// "qmtplugins2009.1registry.txt", a name without a folder, which the
// configuration files look up in the library's configuration directory (the
// plug-in's folder, never the working folder).
VString GetRegistryPath();

// The file name of the registry file alone.
const char* GetRegistryFileName();

// The per-user fallback folder ($HOME/.qmthoxa/, else a folder of the
// user's own in the temporary folder), created with owner-only
// permissions when missing; empty when no such folder can be had.
VString GetPrivatePluginFolder();
