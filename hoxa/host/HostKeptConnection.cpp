/*
 * Packs a plug address into raw pointers and indices, compares it in that form, and rebuilds the
 * shared address on request. Plugs deeper than kInlineLevels keep a whole HostPlugAddress in deep
 * instead, so each method tests deep first. The raw pointers hold no ownership: node and
 * attributes must outlive the Plug.
 */
#include "host/HostKeptConnection.h"

#include "host/HostAttribute.h"
#include "host/HostNode.h"

namespace hoxa {

HostKeptConnection::Plug::Plug(const HostPlugAddress& address)
    : node(address.node().get()), depth(static_cast<unsigned>(address.levels().size()))
{
    if (depth > kInlineLevels) {
        deep = std::make_unique<HostPlugAddress>(address);
        return;
    }
    // Unused slots keep null and -1; depth tells how many are valid.
    for (unsigned i = 0; i < depth; ++i) {
        attributes[i] = address.levels()[i].attribute.get();
        indices[i] = address.levels()[i].index;
    }
}

bool HostKeptConnection::Plug::is(const HostPlugAddress& address) const
{
    if (deep) {
        return *deep == address;
    }
    const auto& levels = address.levels();
    if (address.node().get() != node || levels.size() != depth) {
        return false;
    }
    for (unsigned i = 0; i < depth; ++i) {
        if (levels[i].attribute.get() != attributes[i] || levels[i].index != indices[i]) {
            return false;
        }
    }
    return true;
}

// For a kept plug with levels (A, 3) and (B, -1), the addresses A[3] and A without an index both
// contain it, A[2] does not. An address with no levels or more levels than the plug gives false.
bool HostKeptConnection::Plug::within(const HostPlugAddress& address) const
{
    if (deep) {
        return address.contains(*deep);
    }
    const auto& levels = address.levels();
    if (address.node().get() != node || levels.empty() || levels.size() > depth) {
        return false;
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].attribute.get() != attributes[i]) {
            return false;
        }
        // An array plug without an index takes in its elements.
        const bool last = i + 1 == levels.size();
        if (levels[i].index != indices[i] && !(last && levels[i].index < 0)) {
            return false;
        }
    }
    return true;
}

// Needs a plug made from an address: a default one has a null node to dereference. The const cast
// is there because attributes are kept as const while a level holds a non-const pointer.
HostPlugAddress HostKeptConnection::Plug::address() const
{
    if (deep) {
        return *deep;
    }
    // The scene owns its nodes and the types and nodes their attributes
    // through shared pointers, which the address shares again.
    std::vector<HostPlugAddress::Level> levels(depth);
    for (unsigned i = 0; i < depth; ++i) {
        levels[i].attribute = std::static_pointer_cast<HostAttribute>(
            std::const_pointer_cast<HostObject>(attributes[i]->shared_from_this()));
        levels[i].index = indices[i];
    }
    return HostPlugAddress(std::static_pointer_cast<HostNode>(node->shared_from_this()), std::move(levels));
}

HostKeptConnection::HostKeptConnection(const HostConnection& connection, std::uint64_t keptSerial)
    : source(connection.source), destination(connection.destination), serial(keptSerial)
{
}

} // namespace hoxa
