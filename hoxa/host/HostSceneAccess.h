#pragma once

#include "host/HostNode.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "values/HostPlugAddress.h"

#include <memory>

namespace hoxa::detail {

// The data type code of a double array value (what a saved array is kept as).
inline constexpr int kDoubleArrayData = 7;

// The plug of a node's attribute by name; null for a null node or an
// unknown attribute.
inline HostPlugAddress plugOf(const HostScene& scene, const std::shared_ptr<HostNode>& node, const char* name)
{
    auto attr = node ? node->findAttribute(name) : nullptr;
    return attr ? scene.plug(node, attr) : HostPlugAddress();
}

// The same in the running session's scene.
inline HostPlugAddress plugOf(const std::shared_ptr<HostNode>& node, const char* name)
{
    return plugOf(HostSession::instance().scene(), node, name);
}

} // namespace hoxa::detail
