/*
 * Keeps a scene's connections in a map by serial, while the nodes at both sides hold ends that
 * point into that map. Adding writes the map entry before the ends, and removing drops the ends
 * before the entry, so that an end does not outlive what it points to. Serials only rise, so their
 * order is the order of age both in the map and in each node's ends, and 0 is free to mean none.
 * Questions about a plug walk the ends of its node; all() instead builds a separate list when a
 * change has made the last one stale.
 */
#include "host/HostConnections.h"

#include "host/HostConnectionEnd.h"
#include "host/HostNode.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace hoxa {

namespace {

// Only the first level goes into the end: for a plug a[2].b it holds a and 2. Lookups use this as
// a quick filter and leave the exact test to the kept plug. The connection passed must be the one
// in the map, since its address is stored.
HostConnectionEnd endOf(const HostPlugAddress& plug, bool atDestination, const HostKeptConnection& connection)
{
    const auto& top = plug.levels().front();
    return HostConnectionEnd{top.attribute.get(), top.index, atDestination, &connection};
}

// The end of a kept connection at one of its plugs, made without an address.
HostConnectionEnd endOf(const HostKeptConnection::Plug& plug, bool atDestination, const HostKeptConnection& connection)
{
    if (plug.deep) {
        return endOf(*plug.deep, atDestination, connection);
    }
    return HostConnectionEnd{plug.attributes[0], plug.indices[0], atDestination, &connection};
}

// One call takes off both ends when the connection joins two plugs of this node; the second call
// then finds none. The connection must still exist, as its serial is read through the end.
void dropEnds(HostNode& node, std::uint64_t serial, bool keepRoom)
{
    auto& ends = node.connectionEnds;
    ends.erase(std::remove_if(ends.begin(), ends.end(),
                              [serial](const HostConnectionEnd& end) { return end.connection->serial == serial; }),
               ends.end());
    if (ends.empty() && !keepRoom) {
        ends.shrink_to_fit();
    }
}

} // namespace

HostConnections::~HostConnections()
{
    clear();
}

void HostConnections::clear()
{
    for (const auto& entry : mBySerial) {
        entry.second.source.node->connectionEnds.clear();
        entry.second.destination.node->connectionEnds.clear();
    }
    mBySerial.clear();
    mList.clear();
    // The empty list is now exact, so it is not stale. mNextSerial is not reset, so that serials
    // given out earlier do not come up again.
    mListStale = false;
}

// Does not look for duplicates: the same pair added twice gets two serials, and serialOf() gives
// the older one.
std::uint64_t HostConnections::add(const Connection& connection)
{
    if (connection.source.isNull() || connection.destination.isNull()) {
        return 0;
    }
    // The room for both ends is made first and the connection listed next:
    // when memory runs out on either, nothing is listed that a node's ends
    // do not name, so removing a node always takes its connections along.
    auto& sourceEnds = connection.source.node()->connectionEnds;
    auto& destinationEnds = connection.destination.node()->connectionEnds;
    // With both plugs on one node the two lists are the same one, which then needs room for two.
    // Once the room is made, the push_back calls below do not allocate and cannot fail halfway.
    sourceEnds.reserve(sourceEnds.size() + (&sourceEnds == &destinationEnds ? 2 : 1));
    destinationEnds.reserve(destinationEnds.size() + 1);
    // A new connection has the largest serial: appending keeps every
    // node's ends in ascending serials.
    const std::uint64_t serial = mNextSerial;
    const HostKeptConnection& kept =
        mBySerial
            .emplace(std::piecewise_construct, std::forward_as_tuple(serial), std::forward_as_tuple(connection, serial))
            .first->second;
    ++mNextSerial;
    sourceEnds.push_back(endOf(connection.source, false, kept));
    destinationEnds.push_back(endOf(connection.destination, true, kept));
    // The list all() gives is a second copy of every connection: it is made
    // when asked for, not kept up while a scene is built.
    dropList();
    return serial;
}

void HostConnections::restore(Taken&& taken)
{
    // Does nothing for an empty handle, a serial this object has not given out yet, or one that is
    // still listed.
    if (taken.empty() || taken.key() >= mNextSerial || mBySerial.count(taken.key()) != 0) {
        return;
    }
    const std::uint64_t serial = taken.key();
    const HostKeptConnection& kept = mBySerial.insert(std::move(taken)).position->second;
    // Each node's ends stay in ascending serials.
    auto place = [serial](std::vector<HostConnectionEnd>& ends, const HostConnectionEnd& end) {
        // A restored 5 goes between ends with serials 3 and 9. When both ends lie on one node,
        // upper_bound puts the destination behind the source, the order add() leaves.
        auto at = std::upper_bound(ends.begin(), ends.end(), serial, [](std::uint64_t s, const HostConnectionEnd& e) {
            return s < e.connection->serial;
        });
        ends.insert(at, end);
    };
    place(kept.source.node->connectionEnds, endOf(kept.source, false, kept));
    place(kept.destination.node->connectionEnds, endOf(kept.destination, true, kept));
    dropList();
}

HostConnections::Connection HostConnections::bySerial(std::uint64_t serial) const
{
    auto it = mBySerial.find(serial);
    return it == mBySerial.end() ? Connection{} : it->second.connection();
}

std::vector<std::uint64_t> HostConnections::serialsOf(const HostNode& node) const
{
    std::vector<std::uint64_t> serials;
    // Looking at the last serial alone is enough, because ascending order puts equal serials side
    // by side: 4, 4, 7 gives 4, 7.
    for (const HostConnectionEnd& end : node.connectionEnds) {
        // A connection between two plugs of the node is listed once.
        if (serials.empty() || serials.back() != end.connection->serial) {
            serials.push_back(end.connection->serial);
        }
    }
    return serials;
}

void HostConnections::dropList()
{
    if (!mListStale) {
        // The swap gives the memory back, which clear() would not. A reference got from all() sees
        // an empty list from here on.
        std::vector<Connection>().swap(mList);
        mListStale = true;
    }
}

// The serial is passed by value because removeNode() reads it from the very connection that is
// erased here.
void HostConnections::erase(std::uint64_t serial)
{
    auto it = mBySerial.find(serial);
    if (it == mBySerial.end()) {
        return;
    }
    dropEnds(*it->second.source.node, serial, mKeepRoom);
    dropEnds(*it->second.destination.node, serial, mKeepRoom);
    mBySerial.erase(it);
    dropList();
}

HostConnections::Taken HostConnections::take(std::uint64_t serial)
{
    auto it = mBySerial.find(serial);
    if (it == mBySerial.end()) {
        return Taken();
    }
    dropEnds(*it->second.source.node, serial, mKeepRoom);
    dropEnds(*it->second.destination.node, serial, mKeepRoom);
    Taken taken = mBySerial.extract(it);
    dropList();
    return taken;
}

template <class Visit>
void HostConnections::atPlug(const HostPlugAddress& plug, bool atDestination, Visit visit) const
{
    if (plug.isNull()) {
        return;
    }
    const auto& top = plug.levels().front();
    for (const HostConnectionEnd& end : plug.node()->connectionEnds) {
        // The cheap comparisons come first; is() then tells apart plugs with the same first level,
        // such as a[2].b and a[2].c. The visitor must not add or remove connections, as that would
        // change the list being walked.
        if (end.atDestination == atDestination && end.attribute == top.attribute.get() && end.index == top.index &&
            (atDestination ? end.connection->destination : end.connection->source).is(plug) &&
            !visit(*end.connection)) {
            return;
        }
    }
}

std::uint64_t HostConnections::serialOf(const HostPlugAddress& source, const HostPlugAddress& destination) const
{
    if (source.isNull()) {
        return 0;
    }
    std::uint64_t found = 0;
    atPlug(destination, true, [&](const HostKeptConnection& c) {
        if (c.source.is(source)) {
            found = c.serial;
        }
        return found == 0;
    });
    return found;
}

std::uint64_t HostConnections::remove(const HostPlugAddress& source, const HostPlugAddress& destination)
{
    // The search is over before erase() changes the ends it walked.
    const std::uint64_t found = serialOf(source, destination);
    if (found != 0) {
        erase(found);
    }
    return found;
}

void HostConnections::removeNode(const HostNode& node)
{
    // Newest first: each removal takes the last end off the node.
    while (!node.connectionEnds.empty()) {
        // Each end names a connection in the map, so every erase() shortens the list and the loop
        // comes to an end.
        erase(node.connectionEnds.back().connection->serial);
    }
}

const std::vector<HostConnections::Connection>& HostConnections::all() const
{
    if (mListStale) {
        mList.clear();
        mList.reserve(mBySerial.size());
        for (const auto& entry : mBySerial) {
            mList.push_back(entry.second.connection());
        }
        // Reset last: if memory runs out while the list is filled, the next call starts over.
        mListStale = false;
    }
    return mList;
}

std::vector<HostConnections::Connection> HostConnections::of(const HostNode& node) const
{
    std::vector<Connection> result;
    result.reserve(node.connectionEnds.size());
    // No connection has serial 0, so the first end is not taken for a repeat.
    std::uint64_t last = 0;
    for (const HostConnectionEnd& end : node.connectionEnds) {
        // A connection between two plugs of the node is listed once.
        if (end.connection->serial != last) {
            result.push_back(end.connection->connection());
            last = end.connection->serial;
        }
    }
    return result;
}

std::vector<HostPlugAddress> HostConnections::otherEnds(const HostPlugAddress& plug, bool atDestination) const
{
    std::vector<HostPlugAddress> result;
    atPlug(plug, atDestination, [&](const HostKeptConnection& c) {
        result.push_back((atDestination ? c.source : c.destination).address());
        return true;
    });
    return result;
}

std::vector<HostPlugAddress> HostConnections::sourcesOf(const HostPlugAddress& destination) const
{
    return otherEnds(destination, true);
}

std::vector<HostPlugAddress> HostConnections::destinationsOf(const HostPlugAddress& source) const
{
    return otherEnds(source, false);
}

bool HostConnections::hasSource(const HostPlugAddress& destination) const
{
    bool found = false;
    atPlug(destination, true, [&](const HostKeptConnection&) {
        found = true;
        return false;
    });
    return found;
}

bool HostConnections::hasDestinationUnder(const HostNode& node, const HostAttribute& topAttribute) const
{
    for (const HostConnectionEnd& end : node.connectionEnds) {
        // Index and deeper levels are left out of the test: a connection into a[3].b counts for a.
        if (end.atDestination && end.attribute == &topAttribute) {
            return true;
        }
    }
    return false;
}

bool HostConnections::atOrBelow(const HostPlugAddress& plug) const
{
    if (plug.isNull()) {
        return false;
    }
    // A plug of one level without an index takes in every element below
    // it; any other plug lies under one element of its top attribute.
    const bool anyIndex = plug.levels().size() == 1 && plug.index() < 0;
    const auto& top = plug.levels().front();
    for (const HostConnectionEnd& end : plug.node()->connectionEnds) {
        // For plug a, ends at a[0] and a[2].b both go on to within(); for a[2], only those with
        // index 2 do.
        if (end.attribute == top.attribute.get() && (anyIndex || end.index == top.index)) {
            const HostKeptConnection& c = *end.connection;
            if ((end.atDestination ? c.destination : c.source).within(plug)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace hoxa
