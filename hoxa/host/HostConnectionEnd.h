#pragma once

#include <cstdint>

namespace hoxa {

class HostAttribute;
struct HostKeptConnection;

// One end of a connection, kept on the node of that end: the connections
// of a plug are found among the few of its node, in memory the node's other
// data shares, instead of in a table as large as the scene.
struct HostConnectionEnd
{
    // The attribute of the first level of the end and the index chosen
    // there (-1 for none).
    const HostAttribute* attribute;
    int index;
    // The end is the destination of the connection (else its source).
    bool atDestination;
    // Owned by the scene's connections; the end is removed with it. Its
    // serial orders the ends of a node, oldest connection first.
    const HostKeptConnection* connection;
};

} // namespace hoxa
