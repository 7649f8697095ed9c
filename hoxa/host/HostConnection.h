#pragma once

#include "values/HostPlugAddress.h"

namespace hoxa {

// One connection of the scene: the plug that drives and the plug driven.
struct HostConnection
{
    HostPlugAddress source;
    HostPlugAddress destination;
};

} // namespace hoxa
