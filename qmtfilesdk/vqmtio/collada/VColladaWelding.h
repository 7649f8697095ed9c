#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Which items of an array are written once: items that are equal share one
// written index. Collada indexes positions, normals, texture coordinates
// and colours each on its own, so a value that the scene holds many times
// (a position on every face that uses it) goes into its source once.
// The written items keep the order of their first use, so the same items
// give the same output; with no two items equal every item is written at
// its own index.
class VColladaWelding
{
public:
    // Welds count items: hash(i) gives a hash of item i, same(a, b) whether
    // items a and b are one (equal items must have equal hashes).
    template <class Hash, class Same>
    void Weld(int count, Hash hash, Same same)
    {
        mIndex.assign(count > 0 ? static_cast<size_t>(count) : 0, -1);
        mWritten.clear();
        size_t size = 16;
        while (size < 2 * mIndex.size())
            size *= 2;
        // Open addressing over the first item of each written index.
        std::vector<int> table(size, -1);
        for (int item = 0; item < count; ++item) {
            size_t slot = static_cast<size_t>(hash(item)) & (size - 1);
            while (table[slot] >= 0 && !same(table[slot], item))
                slot = (slot + 1) & (size - 1);
            if (table[slot] < 0) {
                table[slot] = item;
                mIndex[static_cast<size_t>(item)] = static_cast<int>(mWritten.size());
                mWritten.push_back(item);
            } else {
                mIndex[static_cast<size_t>(item)] = mIndex[static_cast<size_t>(table[slot])];
            }
        }
    }

    // Every item written at its own index.
    void Identity(int count);

    // The number of items welded.
    int ItemCount() const { return static_cast<int>(mIndex.size()); }
    // The number of items written.
    int WrittenCount() const { return static_cast<int>(mWritten.size()); }
    // The written index of an item; -1 for an index outside the items.
    int IndexOf(int item) const
    {
        return item >= 0 && static_cast<size_t>(item) < mIndex.size() ? mIndex[static_cast<size_t>(item)] : -1;
    }
    // The item written at each index (the first of its equals).
    const std::vector<int>& Written() const { return mWritten; }
    // Whether the item is the one written for its index.
    bool IsWritten(int item) const
    {
        const int index = IndexOf(item);
        return index >= 0 && mWritten[static_cast<size_t>(index)] == item;
    }

    // A hash of the bits of a value mixed into a running hash.
    template <class T>
    static uint64_t Mix(uint64_t hash, const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + i, sizeof(T) - i < 8 ? sizeof(T) - i : 8);
            hash = Scramble(hash ^ word);
        }
        return hash;
    }
    // Whether two values have the same bits.
    template <class T>
    static bool SameBits(const T& a, const T& b)
    {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }

private:
    static uint64_t Scramble(uint64_t x)
    {
        x += 0x9e3779b97f4a7c15ULL;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }

    std::vector<int> mIndex;
    std::vector<int> mWritten;
};
