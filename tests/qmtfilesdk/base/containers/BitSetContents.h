#pragma once

#include "base/containers/VBitSet.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// What a bit set holds, read through its public walk, for the bit set tests.
namespace bitsettest {

typedef std::pair<int, int> Range; // first unit, unit count

// The ranges of the slots that hold bits, in slot order.
inline std::vector<Range> Segments(const VBitSet& set)
{
    std::vector<Range> out;
    for (int i = 0; i < set.GetSlotCount(); ++i) {
        const VBitSet::VBitSegment* slot = set.GetSlot(i);
        if (!slot->IsEmpty())
            out.emplace_back(slot->GetRange().mFirstUnit, slot->GetRange().mUnitCount);
    }
    return out;
}

// The set bits in ascending order; the walk ends with -1.
inline std::vector<int> SetBits(const VBitSet& set)
{
    std::vector<int> bits;
    const bool onlySet = true;
    int result = -1;
    int from = 0;
    while (!set.ForEachBit_FindNextSetBit(&result, nullptr, &from, nullptr, &onlySet)) {
        bits.push_back(result);
        from = result + 1;
    }
    EXPECT_EQ(-1, result);
    return bits;
}

} // namespace bitsettest
