/*
 * Answers for a node from its type and its own data. Static attributes come from the type and
 * dynamic ones from the node; the type is asked first, so a static attribute hides a dynamic one
 * of the same name.
 */
#include "host/HostNode.h"

#include "host/HostAttribute.h"
#include "host/HostNodeType.h"

namespace hoxa {

HostNode::HostNode(const HostNodeType* t, std::string n, std::uint64_t s) : type(t), name(std::move(n)), serial(s)
{
    members.ownedBy(this);
}

int HostNode::apiType() const
{
    return type->code();
}

bool HostNode::isDag() const
{
    return type->isDag();
}

std::vector<std::shared_ptr<HostAttribute>> HostNode::attributes() const
{
    auto result = type->allAttributes();
    result.insert(result.end(), dynamicAttributes.begin(), dynamicAttributes.end());
    return result;
}

std::shared_ptr<HostAttribute> HostNode::findAttribute(const std::string& n) const
{
    if (auto a = type->findAttribute(n)) {
        return a;
    }
    for (const auto& a : dynamicAttributes) {
        if (auto found = a->findInTree(n)) {
            return found;
        }
    }
    return nullptr;
}

// Cuts at the last colon and drops one leading colon: ":ns:sub:node" gives "ns:sub", while "node"
// and ":node" both give an empty string.
std::string HostNode::namespaceName() const
{
    size_t p = name.rfind(':');
    if (p == std::string::npos) {
        return std::string();
    }
    std::string ns = name.substr(0, p);
    if (!ns.empty() && ns[0] == ':') {
        ns.erase(0, 1);
    }
    return ns;
}

std::string HostNode::nameWithoutNamespace() const
{
    size_t p = name.rfind(':');
    return p == std::string::npos ? name : name.substr(p + 1);
}

} // namespace hoxa
