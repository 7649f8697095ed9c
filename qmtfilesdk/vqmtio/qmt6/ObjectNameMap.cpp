#include "vqmtio/qmt6/ObjectNameMap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

const size_t kMinimumSlots = 16;
const size_t kMinimumEntries = 16;
const size_t kMinimumArena = 256;

// The most entries a table of this many slots holds: five eighths of it,
// below which linear probing stays short.
size_t LoadLimit(size_t slots)
{
    return slots / 2 + slots / 8;
}

// Makes room in the vector for extra more elements, at least doubling its
// capacity when it grows, so that appending one at a time stays linear.
// A size past what the vector can hold is a want of memory.
template <typename T>
void GrowFor(std::vector<T>& items, size_t extra, size_t minimum)
{
    if (extra <= items.capacity() - items.size())
        return;
    if (extra > items.max_size() - items.size())
        throw std::bad_alloc();
    const size_t needed = items.size() + extra;
    const size_t doubled = items.capacity() <= items.max_size() / 2 ? items.capacity() * 2 : items.max_size();
    items.reserve(std::max(needed, std::max(doubled, minimum)));
}

uint64_t Mix(uint64_t hash, uint64_t word)
{
    const uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    hash = (hash ^ word) * kMultiplier;
    return hash ^ (hash >> 29);
}

} // namespace

uint64_t ObjectNameMap::Hash(const char* key, size_t length)
{
    // Eight bytes at a time, the last word padded with zeros; the length
    // goes in first, as the padding alone would give a key the hash of the
    // same key with zero bytes after it.
    uint64_t hash = Mix(0x243F6A8885A308D3ull, static_cast<uint64_t>(length));
    size_t at = 0;
    for (; length - at >= 8; at += 8) {
        uint64_t word;
        std::memcpy(&word, key + at, 8);
        hash = Mix(hash, word);
    }
    if (at < length) {
        uint64_t word = 0;
        std::memcpy(&word, key + at, length - at);
        hash = Mix(hash, word);
    }
    // The slot is taken from the low bits: every input bit reaches them.
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ull;
    return hash ^ (hash >> 32);
}

void ObjectNameMap::Clear()
{
    mEntries.clear();
    mArena.clear();
    std::fill(mSlots.begin(), mSlots.end(), Slot{0, 0});
}

void ObjectNameMap::Reserve(size_t count)
{
    GrowSlots(count);
    if (count > mEntries.size())
        GrowFor(mEntries, count - mEntries.size(), kMinimumEntries);
}

bool ObjectNameMap::Insert(const char* key, VQmtObject* value)
{
    return Insert(key, std::strlen(key), value);
}

bool ObjectNameMap::Insert(const char* key, size_t length, VQmtObject* value)
{
    const uint64_t hash = Hash(key, length);
    size_t slot = 0;
    if (!mSlots.empty()) {
        slot = Probe(key, length, hash);
        if (mSlots[slot].mEntry != 0)
            return false;
    }
    const size_t slotsBefore = mSlots.size();
    MakeRoomForOne(length);
    if (mSlots.size() != slotsBefore)
        slot = Probe(key, length, hash);
    // Nothing from here on allocates.
    const size_t offset = mArena.size();
    mArena.insert(mArena.end(), key, key + length);
    mEntries.push_back(Entry{offset, length, value});
    mSlots[slot] = Slot{hash, mEntries.size()};
    return true;
}

void ObjectNameMap::Assign(const char* key, VQmtObject* value)
{
    const size_t length = std::strlen(key);
    if (!mSlots.empty()) {
        const Slot& slot = mSlots[Probe(key, length, Hash(key, length))];
        if (slot.mEntry != 0) {
            mEntries[slot.mEntry - 1].mValue = value;
            return;
        }
    }
    Insert(key, length, value);
}

VQmtObject* ObjectNameMap::Find(const char* key) const
{
    return Find(key, std::strlen(key));
}

VQmtObject* ObjectNameMap::Find(const char* key, size_t length) const
{
    if (mSlots.empty())
        return nullptr;
    const Slot& slot = mSlots[Probe(key, length, Hash(key, length))];
    return slot.mEntry != 0 ? mEntries[slot.mEntry - 1].mValue : nullptr;
}

size_t ObjectNameMap::Probe(const char* key, size_t length, uint64_t hash) const
{
    const size_t mask = mSlots.size() - 1;
    for (size_t at = static_cast<size_t>(hash) & mask;; at = (at + 1) & mask) {
        const Slot& slot = mSlots[at];
        if (slot.mEntry == 0)
            return at;
        if (slot.mHash != hash)
            continue;
        const Entry& entry = mEntries[slot.mEntry - 1];
        if (entry.mKeyLength == length &&
            (length == 0 || std::memcmp(mArena.data() + entry.mKeyOffset, key, length) == 0))
            return at;
    }
}

void ObjectNameMap::GrowSlots(size_t count)
{
    if (count <= LoadLimit(mSlots.size()))
        return;
    size_t size = std::max(mSlots.size(), kMinimumSlots);
    while (LoadLimit(size) < count) {
        if (size > std::numeric_limits<size_t>::max() / (2 * sizeof(Slot)))
            throw std::bad_alloc();
        size *= 2;
    }
    // The new table is filled from the stored hashes before it replaces
    // the old one: a failed allocation leaves the map as it was.
    std::vector<Slot> slots(size);
    const size_t mask = size - 1;
    for (const Slot& slot : mSlots) {
        if (slot.mEntry == 0)
            continue;
        size_t at = static_cast<size_t>(slot.mHash) & mask;
        while (slots[at].mEntry != 0)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    mSlots.swap(slots);
}

void ObjectNameMap::MakeRoomForOne(size_t length)
{
    if (mEntries.size() == std::numeric_limits<size_t>::max())
        throw std::bad_alloc();
    GrowSlots(mEntries.size() + 1);
    GrowFor(mEntries, 1, kMinimumEntries);
    GrowFor(mArena, length, kMinimumArena);
}

void ObjectNameMap::MoveDown(size_t from, size_t& to, size_t& arenaUsed)
{
    // Keys lie in the arena in entry order, so a kept key only ever moves
    // towards the start, over keys that went.
    Entry entry = mEntries[from];
    if (entry.mKeyOffset != arenaUsed && entry.mKeyLength != 0)
        std::memmove(mArena.data() + arenaUsed, mArena.data() + entry.mKeyOffset, entry.mKeyLength);
    entry.mKeyOffset = arenaUsed;
    mEntries[to] = entry;
    ++to;
    arenaUsed += entry.mKeyLength;
}

size_t ObjectNameMap::Truncate(size_t count, size_t arenaUsed)
{
    const size_t gone = mEntries.size() - count;
    if (gone == 0)
        return 0;
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(count), mEntries.end());
    mArena.erase(mArena.begin() + static_cast<std::ptrdiff_t>(arenaUsed), mArena.end());
    PlaceAll();
    return gone;
}

void ObjectNameMap::PlaceAll()
{
    std::fill(mSlots.begin(), mSlots.end(), Slot{0, 0});
    const size_t mask = mSlots.size() - 1;
    for (size_t index = 0; index < mEntries.size(); ++index) {
        const Entry& entry = mEntries[index];
        const uint64_t hash = Hash(mArena.data() + entry.mKeyOffset, entry.mKeyLength);
        size_t at = static_cast<size_t>(hash) & mask;
        while (mSlots[at].mEntry != 0)
            at = (at + 1) & mask;
        mSlots[at] = Slot{hash, index + 1};
    }
}
