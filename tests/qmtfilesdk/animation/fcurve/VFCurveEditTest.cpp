/*
 * Exercises the edits that change a curve's set of keys: removal, range deletion, insertion of
 * another curve, moves in time and bulk deletion by marks. Tests build a small curve, edit it,
 * then compare key times, values or tangents with what the edit must leave. Bulk deletion has no
 * fixed table of results; it is held against the same deletions made one after the other on a
 * second curve from the same maker. Key indices shift with each removal, so the reference
 * deletions run from the last key to the first.
 */
#include "animation/fcurve/VFCurve.h"

#include "KeyRunCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CurveTestHelpers.h"

using namespace curvetest;

namespace {
// Collects the times in index order, so one vector comparison checks count, order and placement
// together.
std::vector<VTime> Times(VFCurve& curve)
{
    std::vector<VTime> times;
    for (int i = 0; i < curve.KeyGetCount(); ++i)
        times.push_back(curve.KeyGetTime(i));
    return times;
}

// Broken tangents let the two sides of a key have different slopes, so a test can set a left slope
// on its own.
CurvePtr UserCurve(const std::vector<std::pair<double, float>>& keys)
{
    std::vector<KeyDef> defs;
    for (const auto& k : keys)
        defs.push_back({k.first, k.second, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_BREAK});
    return MakeCurve(defs);
}

TEST(VFCurveEdit, RemovingTheOnlyKeyKeepsItsValue)
{
    CurvePtr curve = MakeLinear({{1, 7}});
    // With one key, 1 and -1 are both out of range: the call reports false and the key stays for
    // the valid removal that follows.
    EXPECT_FALSE(curve->KeyRemove(1));
    EXPECT_FALSE(curve->KeyRemove(-1));
    EXPECT_TRUE(curve->KeyRemove(0));
    EXPECT_EQ(curve->KeyGetCount(), 0);
    EXPECT_EQ(curve->GetValue(), 7.0f);
}

TEST(VFCurveEdit, RemovingAKeyKeepsTheNextKeysLeftTangent)
{
    // A key's left tangent is kept with the key before it. Removing key 1 must therefore hand the
    // left slope and weight of key 2 over to key 0, or they would be lost with the removed key.
    CurvePtr curve = UserCurve({{0, 0}, {1, 1}, {2, 0}});
    curve->KeySetLeftDerivative(2, -4.0f);
    curve->KeySetLeftTangeantWeight(2, 0.7f);
    ASSERT_TRUE(curve->KeyRemove(1));
    ASSERT_EQ(curve->KeyGetCount(), 2);
    EXPECT_EQ(curve->KeyGetLeftDerivative(1), -4.0f);
    EXPECT_TRUE(curve->KeyIsLeftTangeantWeighted(1));
    // Weights are stored in whole steps (0.5 reads back as 4999), so the comparison needs a
    // tolerance where the slope is compared exactly.
    EXPECT_NEAR(curve->KeyGetLeftTangeantWeight(1), 0.7f, 1e-4);
}

TEST(VFCurveEdit, DeleteRanges)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    EXPECT_TRUE(curve->Delete(3, 1)); // nothing
    EXPECT_EQ(curve->KeyGetCount(), 5);
    // Index ranges include both ends: keys 1, 2 and 3 go, and those at 0 s and 4 s stay.
    EXPECT_TRUE(curve->Delete(1, 3));
    EXPECT_EQ(Times(*curve), (std::vector<VTime>{Seconds(0), Seconds(4)}));

    CurvePtr frames = NewCurve();
    for (int f : {0, 10, 20, 30})
        frames->KeyAppendFast(Frames(f), float(f));
    // Time ranges leave out both ends, unlike index ranges: only the key at frame 20 lies strictly
    // between 10 and 30.
    EXPECT_TRUE(frames->Delete(Frames(10), Frames(30)));
    EXPECT_EQ(Times(*frames), (std::vector<VTime>{Frames(0), Frames(10), Frames(30)}));

    EXPECT_TRUE(frames->Delete(0, frames->KeyGetCount() - 1));
    EXPECT_EQ(frames->KeyGetCount(), 0);
    // The emptied curve reports 0, which matches the first key's value and not the 30 of the last.
    EXPECT_EQ(frames->GetValue(), 0.0f);
    EXPECT_FALSE(frames->Delete(Frames(0), Frames(1)));
}

TEST(VFCurveEdit, InsertAppendsOrMerges)
{
    CurvePtr source = MakeLinear({{0, 5}, {1, 6}});
    CurvePtr after = MakeLinear({{0, 0}, {1, 1}});
    // The source's first key lands on the given time and the others keep their distance from it: 0
    // s and 1 s become 3 s and 4 s.
    after->Insert(source.get(), Seconds(3), 0.0f);
    EXPECT_EQ(Times(*after), (std::vector<VTime>{Seconds(0), Seconds(1), Seconds(3), Seconds(4)}));
    EXPECT_EQ(after->KeyGetValue(3), 6.0f);

    CurvePtr inside = MakeLinear({{0, 0}, {1, 1}, {3, 3}});
    // The inserted keys land at 0.5 s and 1.5 s, on either side of the existing key at 1 s, which
    // survives between them.
    inside->Insert(source.get(), Seconds(0.5), 0.0f);
    EXPECT_EQ(Times(*inside), (std::vector<VTime>{Seconds(0), Seconds(0.5), Seconds(1), Seconds(1.5), Seconds(3)}));
    EXPECT_EQ(inside->KeyGetValue(1), 5.0f);

    CurvePtr replaced = MakeLinear({{0, 0}, {1, 1}, {3, 3}});
    // A key already at an insertion time is replaced, not doubled: the key at 1 s now has the
    // source's 5, and the count is 4 instead of 5.
    replaced->Insert(source.get(), Seconds(1), 0.0f);
    EXPECT_EQ(Times(*replaced), (std::vector<VTime>{Seconds(0), Seconds(1), Seconds(2), Seconds(3)}));
    EXPECT_EQ(replaced->KeyGetValue(1), 5.0f);

    // Into itself: a copy of its own keys.
    CurvePtr self = MakeLinear({{0, 0}, {1, 1}});
    self->Insert(self.get(), Seconds(5), 0.0f);
    EXPECT_EQ(self->KeyGetCount(), 4);
}

TEST(VFCurveEdit, MovingOntoANeighbourStepsPastIt)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_EQ(curve->KeyMove(0, Seconds(0.5)), 0);
    EXPECT_EQ(curve->KeyGetTime(0), Seconds(0.5));

    // The target time is taken by key 1, so the moved key goes one gsTimeEpsilon beyond it and
    // becomes index 1. It brings its value 0 along, and callers must go on with the returned
    // index.
    const int moved = curve->KeyMove(0, Seconds(1));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(curve->KeyGetTime(1), Seconds(1) + gsTimeEpsilon);
    EXPECT_EQ(curve->KeyGetValue(1), 0.0f);
    EXPECT_EQ(curve->KeyGetTime(0), Seconds(1));

    // Now 1 s and the time one epsilon later are both occupied. The test leaves the final index
    // open and asks for three keys, strictly ascending times and the moved value 2 at the returned
    // index.
    const int back = curve->KeyMove(2, Seconds(1));
    EXPECT_EQ(curve->KeyGetCount(), 3);
    for (int i = 1; i < 3; ++i)
        EXPECT_LT(curve->KeyGetTime(i - 1), curve->KeyGetTime(i));
    EXPECT_EQ(curve->KeyGetValue(back), 2.0f);
}

TEST(VFCurveEdit, MoveOfShiftsSelectedKeysOrEverything)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 1}, {2, 2}});
    // No key is selected yet, so a move limited to the selection changes nothing.
    curve->KeyMoveOf(true, Seconds(1), 1.0f);
    EXPECT_EQ(Times(*curve), (std::vector<VTime>{Seconds(0), Seconds(1), Seconds(2)}));

    curve->KeyMoveOf(false, Seconds(1), 1.0f);
    EXPECT_EQ(Times(*curve), (std::vector<VTime>{Seconds(1), Seconds(2), Seconds(3)}));
    EXPECT_EQ(curve->KeyGetValue(0), 1.0f);

    curve->KeySetSelected(0, true);
    // The key goes from 1 s to 2.5 s, over the one at 2 s, and so changes from index 0 to index 1.
    curve->KeyMoveOf(true, Seconds(1.5), 0.0f); // past the next key: re-inserted
    EXPECT_EQ(Times(*curve), (std::vector<VTime>{Seconds(2), Seconds(2.5), Seconds(3)}));
    EXPECT_EQ(curve->KeyGetValue(1), 1.0f);

    CurvePtr empty = NewCurve();
    // Without keys, the value offset is applied to the curve's own value.
    empty->KeyMoveOf(false, VTime(0), 2.5f);
    EXPECT_EQ(empty->GetValue(), 2.5f);
}
} // namespace

namespace {

// Marks of a few shapes: runs of three, every other key, all, the two ends,
// the keys of the flat runs, and a scatter of short runs.
std::vector<unsigned char> BulkRemovalMarks(VFCurve& curve, int pattern)
{
    const int n = curve.KeyGetCount();
    std::vector<unsigned char> marks(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        bool mark = false;
        switch (pattern) {
        case 0: mark = (i / 3) % 2 == 0; break;
        case 1: mark = i % 2 == 0; break;
        case 2: mark = true; break;
        case 3: mark = i == 0 || i == n - 1; break;
        case 4: mark = std::fabs(curve.KeyGetValue(i) - 2.0f) < 0.01f; break;
        // Leaves both end keys unmarked and gives runs of one or two keys: 1, 3, 5 and 6, 8, 10
        // and 11, and so on.
        default: mark = i >= 1 && i < n - 1 && (i * 7) % 5 < 3; break;
        }
        marks[static_cast<size_t>(i)] = mark ? 1 : 0;
    }
    return marks;
}

} // namespace

// The bulk removal leaves every curve of the table as the deletions one
// after the other do: each run through Delete(first, last) from the last
// run to the first, or each key through KeyRemove from the last to the first.
TEST(VFCurveEdit, DeleteKeysMatchesDeletingOneAfterTheOther)
{
    keyruns::ForEachCurve([&](const std::string& name, const std::function<std::unique_ptr<VFCurve>()>& make) {
        for (int pattern = 0; pattern < 6; ++pattern) {
            for (bool keyByKey : {false, true}) {
                SCOPED_TRACE(name + ", pattern " + std::to_string(pattern) + (keyByKey ? ", key by key" : ", by run"));
                std::unique_ptr<VFCurve> expected = make();
                // Marks are computed before anything is deleted, because they refer to the
                // original indices and pattern 4 reads the values.
                const std::vector<unsigned char> marks = BulkRemovalMarks(*expected, pattern);
                expected->KeyModifyBegin();
                // Going downwards keeps the indices of the marks still to be handled valid, since
                // a removal shifts only the keys after it.
                for (int last = expected->KeyGetCount() - 1; last >= 0; --last) {
                    if (marks[static_cast<size_t>(last)] == 0)
                        continue;
                    if (keyByKey) {
                        expected->KeyRemove(last);
                        continue;
                    }
                    int first = last;
                    while (first > 0 && marks[static_cast<size_t>(first - 1)] != 0)
                        --first;
                    expected->Delete(first, last);
                    // Continues below the deleted run: for marks on 6 to 8, Delete(6, 8) is called
                    // and the loop goes on at 5.
                    last = first;
                }
                expected->KeyModifyEnd();
                std::unique_ptr<VFCurve> actual = make();
                actual->DeleteKeys(marks, keyByKey);
                keyruns::ExpectSameKeys(*expected, *actual);
            }
        }
    }, false);
}

// Marks past the keys are ignored, no mark changes nothing, and the curve
// keeps working after the removal (keys added in order, searches).
TEST(VFCurveEdit, DeleteKeysBoundsAndAfterwards)
{
    VFCurve curve;
    for (int i = 0; i < 100; ++i)
        keyruns::SetKey(curve, i, i / 30.0, float(i), i % keyruns::eKindCount);
    // Three zero marks for 100 keys: keys beyond the end of the marks count as unmarked, and false
    // reports that nothing was removed.
    EXPECT_FALSE(curve.DeleteKeys(std::vector<unsigned char>(3, 0)));
    EXPECT_EQ(curve.KeyGetCount(), 100);
    // The marks from 100 to 499 have no key. Below 100 every tenth is cleared, so keys 0, 10, ...
    // 90 remain and new index i has value 10 * i.
    std::vector<unsigned char> marks(500, 1);
    for (int i = 0; i < 100; i += 10)
        marks[static_cast<size_t>(i)] = 0;
    EXPECT_TRUE(curve.DeleteKeys(marks));
    ASSERT_EQ(curve.KeyGetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(curve.KeyGetValue(i), float(10 * i));
    EXPECT_EQ(curve.KeyFind(curve.KeyGetTime(7)), 7.0);
    // Index 10 equals the count, so this adds a key at the end, at 200 s, well after the last
    // survivor at 3 s.
    keyruns::SetKey(curve, 10, 200.0, 1.0f, keyruns::eLinear);
    EXPECT_EQ(curve.KeyGetCount(), 11);
    EXPECT_TRUE(curve.DeleteKeys(std::vector<unsigned char>(11, 1)));
    EXPECT_EQ(curve.KeyGetCount(), 0);
    EXPECT_EQ(curve.GetValue(), 0.0f);
}
