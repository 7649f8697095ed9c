#pragma once

#include "host/HostConnection.h"
#include "values/HostPlugAddress.h"

#include <cstdint>
#include <memory>

namespace hoxa {

class HostAttribute;
class HostNode;

// A connection as the scene keeps it: each plug by its node and its levels
// without the shared pointers of an address, the first two levels in place
// (a connection joins plugs one or two levels deep nearly always), deeper
// plugs as a whole address apart. The addresses are made again when asked
// for.
struct HostKeptConnection
{
    struct Plug
    {
        static constexpr unsigned kInlineLevels = 2;

        HostNode* node = nullptr;
        const HostAttribute* attributes[kInlineLevels] = {};
        int indices[kInlineLevels] = {-1, -1};
        unsigned depth = 0;
        // The whole address when it is deeper than the levels in place.
        std::unique_ptr<HostPlugAddress> deep;

        Plug() = default;
        explicit Plug(const HostPlugAddress& address);
        // Whether the address is this plug.
        bool is(const HostPlugAddress& address) const;
        // Whether this plug is the address or lies below it.
        bool within(const HostPlugAddress& address) const;
        HostPlugAddress address() const;
    };

    HostKeptConnection(const HostConnection& connection, std::uint64_t keptSerial);

    HostConnection connection() const { return HostConnection{source.address(), destination.address()}; }

    Plug source;
    Plug destination;
    // The scene's serial of the connection; ascending from the oldest.
    std::uint64_t serial;
};

} // namespace hoxa
