/*
 * Gives each distinct triple of doubles a number, which is its index in mKeys. The hash table
 * mSlots holds only such numbers; a lookup starts at the key's hash and steps to the next slot
 * until it meets the key or an empty slot.
 */
#include "vqmtio/obj/VObjDistinctValues.h"

#include <cstring>

namespace {
// Comparing bits keeps 0.0 and -0.0 apart and lets a NaN match itself, which == would not.
uint64_t BitsOf(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint64_t Mix(uint64_t value)
{
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return value;
}
} // namespace

size_t VObjDistinctValues::Hash(const Key& key)
{
    uint64_t hash = Mix(key.mBits[0]);
    hash = Mix(hash ^ (key.mBits[1] + 0x9e3779b97f4a7c15ULL));
    hash = Mix(hash ^ (key.mBits[2] + 0x632be59bd9b4e019ULL));
    return static_cast<size_t>(hash);
}

void VObjDistinctValues::Grow()
{
    // With 64 slots the 33rd key brings the table to 128, as (32 + 1) * 2 exceeds 64. The size
    // must stay a power of two for the mask to work.
    const size_t size = mSlots.empty() ? 64 : mSlots.size() * 2;
    mSlots.assign(size, -1);
    const size_t mask = size - 1;
    for (size_t k = 0; k < mKeys.size(); ++k) {
        size_t slot = Hash(mKeys[k]) & mask;
        // No comparison of keys is needed here, since those in mKeys already differ.
        while (mSlots[slot] >= 0)
            slot = (slot + 1) & mask;
        mSlots[slot] = static_cast<int>(k);
    }
}

int VObjDistinctValues::Add(double x, double y, double z, bool& added)
{
    // Kept at most half full, so that a probe ends soon.
    if ((mKeys.size() + 1) * 2 > mSlots.size())
        Grow();
    const Key key = {{BitsOf(x), BitsOf(y), BitsOf(z)}};
    const size_t mask = mSlots.size() - 1;
    size_t slot = Hash(key) & mask;
    while (mSlots[slot] >= 0) {
        const Key& held = mKeys[static_cast<size_t>(mSlots[slot])];
        if (held.mBits[0] == key.mBits[0] && held.mBits[1] == key.mBits[1] && held.mBits[2] == key.mBits[2]) {
            added = false;
            return mSlots[slot];
        }
        slot = (slot + 1) & mask;
    }
    const int number = static_cast<int>(mKeys.size());
    mKeys.push_back(key);
    mSlots[slot] = number;
    added = true;
    return number;
}
