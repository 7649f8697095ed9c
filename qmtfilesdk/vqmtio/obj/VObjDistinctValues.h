#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Numbers the distinct values of a list written to an OBJ file ("v", "vn"
// or "vt" lines) in the order they are first met, so that each value is
// written once and the face corners index it. A value is up to three
// doubles, compared bit for bit: two values are one only when they would
// be written alike, and the numbering never depends on a tolerance.
// Lookups go through an open-addressed hash table, so a mesh of millions
// of corners is numbered in linear time.
class VObjDistinctValues
{
public:
    VObjDistinctValues() = default;
    VObjDistinctValues(const VObjDistinctValues&) = delete;
    VObjDistinctValues& operator=(const VObjDistinctValues&) = delete;

    // The 0-based number of the value; added is true when it is new (its
    // line is to be written now).
    int Add(double x, double y, double z, bool& added);
    size_t GetCount() const { return mKeys.size(); }

private:
    struct Key
    {
        uint64_t mBits[3];
    };
    static size_t Hash(const Key& key);
    // Makes the table twice as large and puts every key in it again.
    void Grow();

    std::vector<Key> mKeys;
    // Key numbers, -1 for an empty slot; the size is a power of two.
    std::vector<int> mSlots;
};
