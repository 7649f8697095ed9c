#include "host/HostConnections.h"

#include <algorithm>
#include <functional>

namespace hoxa {

namespace {

// Spreads every bit of a value over the whole word: node and attribute
// addresses are aligned and close together, so a plain sum of them puts
// many keys in one bucket.
std::uint64_t mixBits(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

size_t HostConnections::TopKeyHash::operator()(const TopKey& k) const
{
    std::uint64_t h = mixBits(reinterpret_cast<std::uintptr_t>(k.node));
    h = mixBits(h ^ reinterpret_cast<std::uintptr_t>(k.attribute));
    return static_cast<size_t>(mixBits(h ^ static_cast<std::uint32_t>(k.index)));
}

HostConnections::TopKey HostConnections::topKey(const HostPlugAddress& plug, bool anyIndex)
{
    const auto& top = plug.levels().front();
    return TopKey{plug.node().get(), top.attribute.get(), anyIndex ? kAnyIndex : top.index};
}

void HostConnections::clear()
{
    mBySerial.clear();
    mByNode.clear();
    mByTop.clear();
    mList.clear();
    mListStale = false;
}

void HostConnections::addSerial(Serials& serials, std::uint64_t serial)
{
    // Both ends of a connection may share a node or a plug: it is listed
    // there once.
    if (serials.empty() || serials.back() < serial) {
        serials.push_back(serial);
    } else if (!std::binary_search(serials.begin(), serials.end(), serial)) {
        serials.insert(std::lower_bound(serials.begin(), serials.end(), serial), serial);
    }
}

bool HostConnections::eraseSerial(Serials& serials, std::uint64_t serial)
{
    auto it = std::lower_bound(serials.begin(), serials.end(), serial);
    if (it == serials.end() || *it != serial) {
        return false;
    }
    serials.erase(it);
    return true;
}

void HostConnections::index(std::uint64_t serial, const Connection& connection)
{
    for (const HostPlugAddress* end : {&connection.source, &connection.destination}) {
        addSerial(mByNode[end->node().get()], serial);
        addSerial(mByTop[topKey(*end, false)], serial);
        addSerial(mByTop[topKey(*end, true)], serial);
    }
}

void HostConnections::unindex(std::uint64_t serial, const Connection& connection)
{
    for (const HostPlugAddress* end : {&connection.source, &connection.destination}) {
        auto n = mByNode.find(end->node().get());
        if (n != mByNode.end() && eraseSerial(n->second, serial) && n->second.empty()) {
            mByNode.erase(n);
        }
        for (bool any : {false, true}) {
            auto t = mByTop.find(topKey(*end, any));
            if (t != mByTop.end() && eraseSerial(t->second, serial) && t->second.empty()) {
                mByTop.erase(t);
            }
        }
    }
}

void HostConnections::add(const Connection& connection)
{
    if (connection.source.isNull() || connection.destination.isNull()) {
        return;
    }
    std::uint64_t serial = mNextSerial++;
    auto it = mBySerial.emplace(serial, connection).first;
    index(serial, it->second);
    if (!mListStale) {
        mList.push_back(connection);
    }
}

void HostConnections::erase(std::uint64_t serial)
{
    auto it = mBySerial.find(serial);
    if (it == mBySerial.end()) {
        return;
    }
    unindex(serial, it->second);
    mBySerial.erase(it);
    mListStale = true;
}

bool HostConnections::remove(const HostPlugAddress& source, const HostPlugAddress& destination)
{
    if (source.isNull() || destination.isNull()) {
        return false;
    }
    if (const Serials* serials = atTop(topKey(destination, false))) {
        for (std::uint64_t serial : *serials) {
            const Connection& c = mBySerial.at(serial);
            if (c.source == source && c.destination == destination) {
                erase(serial);
                return true;
            }
        }
    }
    return false;
}

void HostConnections::removeNode(const HostNode& node)
{
    auto n = mByNode.find(&node);
    if (n == mByNode.end()) {
        return;
    }
    Serials serials = n->second;
    for (std::uint64_t serial : serials) {
        erase(serial);
    }
}

const std::vector<HostConnections::Connection>& HostConnections::all() const
{
    if (mListStale) {
        mList.clear();
        mList.reserve(mBySerial.size());
        for (const auto& entry : mBySerial) {
            mList.push_back(entry.second);
        }
        mListStale = false;
    }
    return mList;
}

std::vector<HostConnections::Connection> HostConnections::of(const HostNode& node) const
{
    std::vector<Connection> result;
    auto n = mByNode.find(&node);
    if (n != mByNode.end()) {
        result.reserve(n->second.size());
        for (std::uint64_t serial : n->second) {
            result.push_back(mBySerial.at(serial));
        }
    }
    return result;
}

const HostConnections::Serials* HostConnections::atTop(const TopKey& key) const
{
    auto t = mByTop.find(key);
    return t == mByTop.end() ? nullptr : &t->second;
}

std::vector<HostPlugAddress> HostConnections::otherEnds(const HostPlugAddress& plug, bool atDestination) const
{
    std::vector<HostPlugAddress> result;
    if (plug.isNull()) {
        return result;
    }
    if (const Serials* serials = atTop(topKey(plug, false))) {
        for (std::uint64_t serial : *serials) {
            const Connection& c = mBySerial.at(serial);
            if ((atDestination ? c.destination : c.source) == plug) {
                result.push_back(atDestination ? c.source : c.destination);
            }
        }
    }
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
    if (destination.isNull()) {
        return false;
    }
    if (const Serials* serials = atTop(topKey(destination, false))) {
        for (std::uint64_t serial : *serials) {
            if (mBySerial.at(serial).destination == destination) {
                return true;
            }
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
    bool anyIndex = plug.levels().size() == 1 && plug.index() < 0;
    if (const Serials* serials = atTop(topKey(plug, anyIndex))) {
        for (std::uint64_t serial : *serials) {
            const Connection& c = mBySerial.at(serial);
            if (plug.contains(c.source) || plug.contains(c.destination)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace hoxa
