#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class VQmtObject;

// The objects of a file by their full names ("Model::Cube",
// "Geometry::Cube"), as the reader registers them and the connections find
// them. A table of open addressing (linear probing) holds, for each entry,
// its key's hash and its place in the entry list; the entries are kept in
// the order of insertion and their keys one after another in a single
// character arena, so that adding a name costs no allocation of its own and
// a search touches one slot and, on a hash match, one key.
//
// Keys are compared byte for byte over their length, as strings compare.
// Every insertion either succeeds or, when memory runs out, throws
// std::bad_alloc with the map as it was.
class ObjectNameMap
{
public:
    ObjectNameMap() = default;

    size_t GetCount() const { return mEntries.size(); }
    // Empties the map; the memory it holds stays for the next names.
    void Clear();
    // Makes room for count entries in all, so that adding up to that many
    // grows nothing but the key arena.
    void Reserve(size_t count);
    // Adds the entry unless the key is present, in which case the value
    // there stays. True when the entry was added.
    bool Insert(const char* key, VQmtObject* value);
    bool Insert(const char* key, size_t length, VQmtObject* value);
    // Sets the key's value, adding the entry if the key is absent.
    void Assign(const char* key, VQmtObject* value);
    // The key's value, or nullptr when the key is absent.
    VQmtObject* Find(const char* key) const;
    VQmtObject* Find(const char* key, size_t length) const;

    // Calls visit(VQmtObject*&) for every entry's value, which it may
    // change. The keys stay as they are.
    template <typename Visit>
    void ForEachValue(Visit&& visit)
    {
        for (Entry& entry : mEntries)
            visit(entry.mValue);
    }

    // Drops every entry for whose value erase(const VQmtObject*) is true;
    // the others keep their values and their order. Returns how many went.
    // Should the predicate throw, the entries not yet asked about stay and
    // the map is whole.
    template <typename Predicate>
    size_t EraseIf(Predicate&& erase)
    {
        size_t kept = 0;
        size_t arenaUsed = 0;
        size_t read = 0;
        try {
            for (; read < mEntries.size(); ++read) {
                if (!erase(static_cast<const VQmtObject*>(mEntries[read].mValue)))
                    MoveDown(read, kept, arenaUsed);
            }
        } catch (...) {
            for (; read < mEntries.size(); ++read)
                MoveDown(read, kept, arenaUsed);
            Truncate(kept, arenaUsed);
            throw;
        }
        return Truncate(kept, arenaUsed);
    }

private:
    struct Entry
    {
        size_t mKeyOffset; // where the key starts in the arena
        size_t mKeyLength;
        VQmtObject* mValue;
    };
    struct Slot
    {
        uint64_t mHash;
        size_t mEntry; // the entry's index plus one; 0 for an empty slot
    };

    static uint64_t Hash(const char* key, size_t length);
    // The slot holding the key, or the empty slot where it would go. The
    // table has at least one empty slot whenever it has slots at all.
    size_t Probe(const char* key, size_t length, uint64_t hash) const;
    // Makes the table large enough for count entries within its load limit.
    void GrowSlots(size_t count);
    // Makes room for one more entry and its key; changes nothing but
    // capacities, so that the append after it cannot fail.
    void MakeRoomForOne(size_t length);
    // Moves entry from, kept, down to index to with its key at arenaUsed,
    // and advances both.
    void MoveDown(size_t from, size_t& to, size_t& arenaUsed);
    // Ends the entries at count and the arena at arenaUsed, and places the
    // entries left anew in the table. Returns how many entries went.
    size_t Truncate(size_t count, size_t arenaUsed);
    void PlaceAll();

    std::vector<Slot> mSlots; // a power of two in size, or empty
    std::vector<Entry> mEntries;
    std::vector<char> mArena;
};
