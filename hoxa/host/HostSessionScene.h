#pragma once

#include "host/HostSession.h"

namespace hoxa::detail {

// The scene of the running session: what the function sets work on.
inline HostScene& scene()
{
    return HostSession::instance().scene();
}

} // namespace hoxa::detail
