#pragma once

#include "host/HostConnection.h"
#include "host/HostKeptConnection.h"
#include "values/HostPlugAddress.h"

#include <cstdint>
#include <map>
#include <vector>

namespace hoxa {

class HostAttribute;
class HostNode;

// The connections of a scene, oldest first. Each node keeps the ends that
// lie on it (HostNode::connectionEnds), so that the connections of a plug
// or of a node are found among the few of that node, whatever the size of
// the scene.
class HostConnections
{
public:
    using Connection = HostConnection;
    // A connection taken out of the scene as it was kept, ready to be put
    // back without allocating (an undo that must not fail).
    using Taken = std::map<std::uint64_t, HostKeptConnection>::node_type;

    HostConnections() = default;
    HostConnections(const HostConnections&) = delete;
    HostConnections& operator=(const HostConnections&) = delete;
    // Takes the ends off the nodes, which may outlive the scene.
    ~HostConnections();

    void clear();
    // Adds the connection as the newest; its serial (0 when an end is null).
    std::uint64_t add(const Connection& connection);
    // Removes the connection from source to destination; its serial, 0
    // when there is none.
    std::uint64_t remove(const HostPlugAddress& source, const HostPlugAddress& destination);
    // The serial of the connection from source to destination, 0 when there
    // is none.
    std::uint64_t serialOf(const HostPlugAddress& source, const HostPlugAddress& destination) const;
    // Removes the connection of that serial, if there is one.
    void removeSerial(std::uint64_t serial) { erase(serial); }
    // Removes the connection of that serial and hands it over as it was
    // kept (empty when there is none); allocates nothing.
    Taken take(std::uint64_t serial);
    // Puts a connection taken back in its place among the others (an undo):
    // under its old serial, its ends among the nodes' ends in order.
    // Allocates nothing while the nodes' ends keep their room (keepRoom).
    void restore(Taken&& taken);
    // While set, a node's list of ends keeps its room when it empties, so
    // that the connections taken from it go back without allocating.
    void keepRoom(bool keep) { mKeepRoom = keep; }
    // The connection of that serial (null ends when there is none).
    Connection bySerial(std::uint64_t serial) const;
    // The serials of the connections with an end on the node, oldest first.
    std::vector<std::uint64_t> serialsOf(const HostNode& node) const;
    // Removes every connection with an end on the node; allocates nothing.
    void removeNode(const HostNode& node);

    // Every connection, oldest first.
    const std::vector<Connection>& all() const;
    // The connections with an end on the node, oldest first.
    std::vector<Connection> of(const HostNode& node) const;
    std::vector<HostPlugAddress> sourcesOf(const HostPlugAddress& destination) const;
    std::vector<HostPlugAddress> destinationsOf(const HostPlugAddress& source) const;
    bool hasSource(const HostPlugAddress& destination) const;
    // A connection ends at the attribute or below it (at any index) on the
    // node.
    bool hasDestinationUnder(const HostNode& node, const HostAttribute& topAttribute) const;
    // The plug or a plug below it is an end of a connection.
    bool atOrBelow(const HostPlugAddress& plug) const;

private:
    void erase(std::uint64_t serial);
    // Frees the list all() gave: it is made again when next asked for.
    void dropList();
    // Calls visit(kept connection) for the connections, oldest first, that
    // end (atDestination) or start at exactly this plug, until it answers
    // false.
    template <class Visit>
    void atPlug(const HostPlugAddress& plug, bool atDestination, Visit visit) const;
    // The other ends of the connections that end (atDestination) or start
    // at exactly this plug, oldest first.
    std::vector<HostPlugAddress> otherEnds(const HostPlugAddress& plug, bool atDestination) const;

    // By serial: a map keeps each connection in place while others come and
    // go, as the nodes' ends point to it. The plugs are kept compactly and
    // made into addresses when asked for.
    std::map<std::uint64_t, HostKeptConnection> mBySerial;
    std::uint64_t mNextSerial = 1;
    // The list all() gives, made when asked for after a change.
    mutable std::vector<Connection> mList;
    mutable bool mListStale = true;
    bool mKeepRoom = false;
};

} // namespace hoxa
