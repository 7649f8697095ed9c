#pragma once

#include "base/core/VString.h"

// Two texts that describe a plug-in (say its name and its version); a
// plug-in keeps copies of them.
struct VQmtPluginDefinition
{
    VString mName;
    VString mVersion;
};
