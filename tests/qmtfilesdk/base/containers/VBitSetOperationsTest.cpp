/*
 * Checks how one bit set is combined with another by and, and-not, or and xor, comparing the
 * result with the same operation on std::set. Copies of a bit set share storage until one is
 * written, so the tests also read the operands and earlier copies afterwards to see that they kept
 * their bits. Bits live in 32-bit units grouped into segments, and several tests look at which
 * segments remain, because a segment can stay in place with no bit set.
 */
#include "BitSetContents.h"
#include "base/containers/VBitSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {
using bitsettest::Range;
using bitsettest::Segments;

// Turns the ascending walk into a std::set, the form the reference results have.
std::set<int> Bits(const VBitSet& set)
{
    const std::vector<int> bits = bitsettest::SetBits(set);
    return std::set<int>(bits.begin(), bits.end());
}

VBitSet Make(std::initializer_list<int> bits)
{
    VBitSet set;
    for (int bit : bits)
        set.SetBit(bit);
    return set;
}

// The reference result, computed without any bit set code. An operation outside the four gives an
// empty set.
std::set<int> Expected(const std::set<int>& a, const std::set<int>& b, int operation)
{
    std::set<int> out;
    switch (operation) {
    case VBitSet::kBitwiseAnd:
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
        break;
    case VBitSet::kBitwiseAndNot:
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
        break;
    case VBitSet::kBitwiseOr:
        std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
        break;
    case VBitSet::kBitwiseXor:
        std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
        break;
    }
    return out;
}
} // namespace

TEST(VBitSetOperations, RandomSetsMatchTheReference)
{
    // The fixed seed gives the same sets on each run, so a failing round can be repeated.
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round) {
        // Forty rounds run each operation ten times. Sharing below follows a cycle of three, so it
        // meets all four operations.
        const int operation = round % 4;
        // The range widens from 20 units in round 0 to 410 in round 39 with at most 59 draws per
        // set, so later sets are sparser and split into more segments.
        std::uniform_int_distribution<int> spread(0, 32 * (20 + round * 10));
        VBitSet a;
        VBitSet b;
        const int countA = static_cast<int>(random() % 60);
        const int countB = static_cast<int>(random() % 60);
        for (int i = 0; i < countA; ++i)
            a.SetBit(spread(random));
        if (round % 3 == 2)
            b = a; // b shares a's storage until it is written
        for (int i = 0; i < countB; ++i)
            b.SetBit(spread(random));
        // Both operands are read before the operation, as a is overwritten by it.
        const std::set<int> bitsA = Bits(a);
        const std::set<int> bitsB = Bits(b);
        VBitSet keep(a); // shares a's storage: must not change
        a.ApplyOp(operation, b);
        EXPECT_EQ(Expected(bitsA, bitsB, operation), Bits(a)) << "round " << round;
        EXPECT_EQ(static_cast<int>(Bits(a).size()), a.GetBitCount());
        EXPECT_EQ(bitsB, Bits(b));
        EXPECT_EQ(bitsA, Bits(keep));
    }
}

TEST(VBitSetOperations, SetWithItself)
{
    for (int operation : {VBitSet::kBitwiseAnd, VBitSet::kBitwiseOr}) {
        VBitSet set = Make({1, 700});
        set.ApplyOp(operation, set);
        EXPECT_EQ((std::set<int>{1, 700}), Bits(set));
        VBitSet copy(set);
        set.ApplyOp(operation, copy);
        EXPECT_EQ((std::set<int>{1, 700}), Bits(set));
    }
    for (int operation : {VBitSet::kBitwiseAndNot, VBitSet::kBitwiseXor}) {
        VBitSet set = Make({1, 700});
        VBitSet copy(set);
        set.ApplyOp(operation, set);
        // Removing a set from itself drops the slots altogether, and the copy that shared them
        // must keep its bits.
        EXPECT_EQ(0, set.GetSlotCount());
        EXPECT_EQ((std::set<int>{1, 700}), Bits(copy));
        // The temporary shares storage with copy, which must give the same result as passing the
        // object itself.
        copy.ApplyOp(operation, VBitSet(copy));
        EXPECT_EQ(0, copy.GetSlotCount());
    }
}

TEST(VBitSetOperations, WithAnEmptySet)
{
    VBitSet empty;
    VBitSet set = Make({4, 90});
    // And with nothing empties the set and drops its slots; the other three operations leave it as
    // it was.
    set.ApplyOp(VBitSet::kBitwiseAnd, empty);
    EXPECT_EQ(0, set.GetSlotCount());
    EXPECT_TRUE(Bits(set).empty());
    for (int operation : {VBitSet::kBitwiseAndNot, VBitSet::kBitwiseOr, VBitSet::kBitwiseXor}) {
        VBitSet other = Make({4, 90});
        other.ApplyOp(operation, empty);
        EXPECT_EQ((std::set<int>{4, 90}), Bits(other));
    }
    VBitSet target;
    target.ApplyOp(VBitSet::kBitwiseOr, Make({3}));
    EXPECT_EQ((std::set<int>{3}), Bits(target));
}

TEST(VBitSetOperations, AndNotWithAChangedCopyRemovesSharedBits)
{
    // Bits 1 and 2 lie in unit 0, the third in unit 100, so the set has two segments.
    VBitSet set = Make({1, 2, 32 * 100 + 5});
    VBitSet copy(set);
    copy.SetBit(3); // the copy's first segment is now its own
    // The first segment is now separate in the two sets and the far one still shared; the bits of
    // both must go.
    set.ApplyOp(VBitSet::kBitwiseAndNot, copy);
    EXPECT_TRUE(Bits(set).empty());
    EXPECT_EQ((std::set<int>{1, 2, 3, 32 * 100 + 5}), Bits(copy));
    EXPECT_EQ(2u, Segments(set).size()); // emptied segments stay
}

TEST(VBitSetOperations, OrAddsFarSegmentsAndJoinsNearOnes)
{
    VBitSet set = Make({32 * 10, 32 * 40});
    set.ApplyOp(VBitSet::kBitwiseOr, Make({32 * 100 + 1}));
    EXPECT_EQ((std::vector<Range>{{10, 1}, {40, 1}, {100, 1}}), Segments(set));

    // Units 10 and 22 are far enough apart for two segments. Adding unit 16 between them joins all
    // into one that starts at 10 and spans 13 units, up to 22.
    VBitSet pair = Make({32 * 10, 32 * 22});
    ASSERT_EQ(2u, Segments(pair).size());
    pair.ApplyOp(VBitSet::kBitwiseOr, Make({32 * 16 + 4}));
    EXPECT_EQ((std::vector<Range>{{10, 13}}), Segments(pair));
    EXPECT_EQ((std::set<int>{320, 516, 704}), Bits(pair));
}

TEST(VBitSetOperations, XorOfEqualSetsKeepsZeroSegments)
{
    // Built separately, so nothing is shared. The units are combined one by one and their zeroed
    // segments stay, unlike xor of a set with itself.
    VBitSet a = Make({1, 32 * 50});
    VBitSet b = Make({1, 32 * 50});
    a.ApplyOp(VBitSet::kBitwiseXor, b);
    EXPECT_TRUE(Bits(a).empty());
    EXPECT_EQ(0, a.GetBitCount());
    EXPECT_EQ((std::vector<Range>{{0, 1}, {50, 1}}), Segments(a));
}

TEST(VBitSetOperations, UnknownOperationChangesNothing)
{
    VBitSet a = Make({1, 2});
    VBitSet b = Make({2, 3});
    // 4 and -1 lie just outside the known operations on either side.
    a.ApplyOp(4, b);
    a.ApplyOp(-1, b);
    EXPECT_EQ((std::set<int>{1, 2}), Bits(a));
}

TEST(VBitSetOperations, UnitOperationsStayInsideTheSegment)
{
    VBitSet set = Make({0, 32, 64});
    VBitSet::VBitSegment* segment = set.GetSlot(0);
    ASSERT_EQ(0, segment->GetRange().mFirstUnit);
    ASSERT_EQ(3, segment->GetRange().mUnitCount);
    VBitSet::VXFESPParam param = {nullptr, nullptr, nullptr, &set, 0};
    // These three ranges run past the end, start before the segment, or have a negative count.
    // They are ignored as a whole, not clipped: clipping the first to unit 2 would have cleared
    // bit 64.
    EXPECT_TRUE(segment->FillWith(VBitSet::VXRange(2, 5), param));
    EXPECT_TRUE(segment->AndWith(VBitSet::VXRange(-1, 2), param));
    EXPECT_TRUE(segment->FillWith(VBitSet::VXRange(1, -1), param));
    EXPECT_EQ((std::set<int>{0, 32, 64}), Bits(set));
    // A valid range: unit 1 is filled with zero, which removes bit 32.
    EXPECT_TRUE(segment->FillWith(VBitSet::VXRange(1, 1), param));
    EXPECT_EQ((std::set<int>{0, 64}), Bits(set));
    // This mask clears the lowest bit, so unit 0 loses bit 0 and unit 2 is untouched.
    param.mUnitValue = 0xFFFFFFFEu;
    EXPECT_TRUE(set.GetSlot(0)->AndWith(VBitSet::VXRange(0, 1), param));
    EXPECT_EQ((std::set<int>{64}), Bits(set));
}
