#pragma once

#include "values/HostPlugAddress.h"

#include <memory>
#include <vector>

namespace hoxa {

class HostNode;
class HostObject;

// One member of a set or selection: a DAG path (top to leaf) or a DG node,
// with an optional component; or a plug.
struct HostSetMember {
    std::vector<std::shared_ptr<HostNode>> path;
    std::shared_ptr<HostObject> component;
    HostPlugAddress plug;
};

} // namespace hoxa
