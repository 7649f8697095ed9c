#pragma once

#include "values/HostMemberPath.h"
#include "values/HostPlugAddress.h"

#include <memory>

namespace hoxa {

class HostObject;

// One member of a set or selection: a DAG path (top to leaf) or a DG node,
// with an optional component; or a plug.
struct HostSetMember
{
    HostMemberPath path;
    std::shared_ptr<HostObject> component;
    HostPlugAddress plug;
};

} // namespace hoxa
