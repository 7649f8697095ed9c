#pragma once

#include "values/HostPlugAddress.h"

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace hoxa {

class HostAttribute;
class HostNode;

// The connections of a scene, oldest first, indexed by the node at either
// end and by the top plug of either end, so that the connections of a plug
// or of a node are found without looking at the others.
class HostConnections
{
public:
    struct Connection
    {
        HostPlugAddress source;
        HostPlugAddress destination;
    };

    void clear();
    void add(const Connection& connection);
    // Removes the connection from source to destination; false when there
    // is none.
    bool remove(const HostPlugAddress& source, const HostPlugAddress& destination);
    // Removes every connection with an end on the node.
    void removeNode(const HostNode& node);

    // Every connection, oldest first.
    const std::vector<Connection>& all() const;
    // The connections with an end on the node, oldest first.
    std::vector<Connection> of(const HostNode& node) const;
    std::vector<HostPlugAddress> sourcesOf(const HostPlugAddress& destination) const;
    std::vector<HostPlugAddress> destinationsOf(const HostPlugAddress& source) const;
    bool hasSource(const HostPlugAddress& destination) const;
    // The plug or a plug below it is an end of a connection.
    bool atOrBelow(const HostPlugAddress& plug) const;

private:
    // The node, the attribute of the first level and its index (kAnyIndex
    // gathers every index of that attribute).
    struct TopKey
    {
        const HostNode* node;
        const HostAttribute* attribute;
        int index;
        bool operator==(const TopKey& o) const
        {
            return node == o.node && attribute == o.attribute && index == o.index;
        }
    };
    struct TopKeyHash
    {
        size_t operator()(const TopKey& k) const;
    };
    static const int kAnyIndex = INT_MIN;
    // Serials in ascending order. A new connection always has the largest
    // serial, so adding one appends; a vector holds them in a fraction of a
    // tree's memory.
    using Serials = std::vector<std::uint64_t>;
    static void addSerial(Serials& serials, std::uint64_t serial);
    static bool eraseSerial(Serials& serials, std::uint64_t serial);

    static TopKey topKey(const HostPlugAddress& plug, bool anyIndex);
    void index(std::uint64_t serial, const Connection& connection);
    void unindex(std::uint64_t serial, const Connection& connection);
    void erase(std::uint64_t serial);
    const Serials* atTop(const TopKey& key) const;
    // The other ends of the connections that end (atDestination) or start
    // at exactly this plug, oldest first.
    std::vector<HostPlugAddress> otherEnds(const HostPlugAddress& plug, bool atDestination) const;

    std::map<std::uint64_t, Connection> mBySerial;
    std::uint64_t mNextSerial = 1;
    std::unordered_map<const HostNode*, Serials> mByNode;
    std::unordered_map<TopKey, Serials, TopKeyHash> mByTop;
    // The list all() gives, made again after a connection is removed.
    mutable std::vector<Connection> mList;
    mutable bool mListStale = false;
};

} // namespace hoxa
