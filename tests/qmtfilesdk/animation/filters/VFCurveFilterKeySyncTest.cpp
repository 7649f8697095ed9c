/*
 * Checks the key synchroniser, which gives a group of curves one common set of key times while
 * their shapes stay as they were. The short tests pin the merged keys, the window limits and the
 * error IDs for small hand-made curves and for a node with child curves. The long test builds each
 * group of curves twice, runs the filter on one set and the plain loop in SyncKeyByKey on the
 * other, and compares the keys. Both change their curves in place, which is why each needs a set
 * of its own.
 */
#include "animation/filters/VFCurveFilterKeySync.h"
#include "FilterTestHelpers.h"
#include "../fcurve/KeyRunCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
// Length of one frame in seconds at 30 frames a second, so key times below read as frame numbers.
const double kFrame = 1.0 / 30.0;
}

// The merged times are frames 0, 5 and 10, so each curve must end with three keys, whichever of
// them it had before.
TEST(VFCurveFilterKeySync, GivesEveryCurveEveryKeyTimeWithoutChangingShapes)
{
    VFCurve a;
    VFCurve b;
    VFCurve empty;
    // A curve without keys still has a value, and the keys it receives must all carry it.
    empty.SetValue(7.0f);
    AddKeys(a, {{0.0, 0.f}, {10 * kFrame, 10.f}});
    AddKeys(b, {{5 * kFrame, 3.f}});
    VFCurve* curves[3] = {&a, &b, &empty};
    VFCurveFilterKeySync sync;
    EXPECT_TRUE(sync.NeedApply(curves, 3));
    EXPECT_TRUE(sync.Apply(curves, 3));
    for (VFCurve* c : curves)
        EXPECT_EQ(c->KeyGetCount(), 3);
    // Frame 5 is halfway between the keys 0 and 10, hence 5. The lone key of b holds its value 3
    // at frame 0 as well.
    EXPECT_FLOAT_EQ(a.KeyGetValue(1), 5.f);
    EXPECT_FLOAT_EQ(b.KeyGetValue(0), 3.f);
    EXPECT_FLOAT_EQ(empty.KeyGetValue(2), 7.f);
    EXPECT_EQ(a.KeyGetTime(1), b.KeyGetTime(1));
    // A second run would find nothing to do: equal counts and equal times mean the curves are in
    // step.
    EXPECT_FALSE(sync.NeedApply(curves, 3));
}

TEST(VFCurveFilterKeySync, WindowLimitsTheCopiedKeys)
{
    VFCurve a;
    VFCurve b;
    AddKeys(a, {{0.0, 0.f}, {10 * kFrame, 10.f}});
    AddKeys(b, {{5 * kFrame, 3.f}});
    VFCurve* curves[2] = {&a, &b};
    VFCurveFilterKeySync sync;
    // Of the times 0, 5 and 10, only frame 5 lies between frames 2 and 5. Curve a gains that key
    // and goes from two to three; b already has it, and gets no keys for frames 0 and 10.
    sync.SetStartTime(Sec(2 * kFrame));
    sync.SetStopTime(Sec(5 * kFrame)); // a key exactly at the stop is synchronised
    EXPECT_TRUE(sync.Apply(curves, 2));
    EXPECT_EQ(a.KeyGetCount(), 3);
    EXPECT_EQ(b.KeyGetCount(), 1);
}

TEST(VFCurveFilterKeySync, TestsAndRefusals)
{
    VFCurve a;
    VFCurve b;
    AddKeys(a, {{0.0, 0.f}, {1.0, 0.f}, {2.0, 0.f}});
    AddKeys(b, {{0.0, 0.f}, {1.0, 0.f}, {2.0, 0.f}, {3.0, 0.f}});
    VFCurve* curves[2] = {&a, &b};
    VFCurveFilterKeySync sync;
    // NeedApply answers true for curves out of step and leaves the reason in the last error ID: 2
    // here, because the counts are 3 and 4.
    EXPECT_TRUE(sync.NeedApply(curves, 2));
    EXPECT_EQ(sync.GetLastErrorID(), 2);
    // With the fourth key gone the counts agree, so the check gets as far as the times, where 1.0
    // against 1.5 gives ID 3.
    b.KeyRemove(3);
    b.KeySetTime(1, Sec(1.5));
    EXPECT_TRUE(sync.NeedApply(curves, 2));
    EXPECT_EQ(sync.GetLastErrorID(), 3);

    // A single curve has nothing to be synchronised with, so both the list of one and the
    // single-curve overload refuse.
    EXPECT_FALSE(sync.Apply(curves, 1));
    EXPECT_EQ(sync.GetLastErrorID(), 1);
    EXPECT_FALSE(sync.Apply(a));

    std::unique_ptr<VFCurveNode> node(new VFCurveNode("N", "N", nullptr, VFCL_ADD, 0));
    for (int i = 0; i < 21; ++i) {
        VFCurveNode* child = VFCurveNodeCreate("C", VDataTypeNumber::DataType);
        child->CreateFCurve();
        node->Add(child);
    }
    // False means a refusal here, not curves in step; only ID 4 tells the two apart. Twenty-one
    // curves are refused, and deleting the child at index 20 brings the node down to twenty, which
    // are accepted.
    EXPECT_FALSE(sync.NeedApply(*node, false));
    EXPECT_EQ(sync.GetLastErrorID(), 4);
    EXPECT_FALSE(sync.Apply(*node, false));
    node->Delete(20);
    EXPECT_FALSE(sync.NeedApply(*node, false)); // twenty empty curves are in step
}

namespace {
// The synchroniser as it was: each curve keyed at each time in turn through
// KeyInsert, which moves every later key of the curve.
void SyncKeyByKey(VFCurve** list, int n, VTime start, VTime stop, bool openStart)
{
    std::vector<VFCurve*> copies;
    // Searching and evaluating keep separate hints because the listed curves gain keys while their
    // copies do not, so an index into one soon stops matching the other.
    std::vector<int> searchHints(static_cast<size_t>(n), -1);
    std::vector<int> evaluationHints(static_cast<size_t>(n), -1);
    int budget = 0;
    for (int c = 0; c < n; ++c)
        budget = std::max(budget, list[c]->KeyGetCount());
    for (int c = 0; c < n; ++c) {
        list[c]->ResizeKeyBuffer(budget);
        list[c]->KeyModifyBegin();
        // Copied before the first insertion, so values are read from the original shape and not
        // from a curve already altered by earlier rounds.
        copies.push_back(list[c]->Copy());
    }
    // One tick before the start, so that the strict test keyTime > t still accepts a key lying
    // exactly on the start.
    VTime t = openStart ? VTime(VTime::kMinusInfinity) : start - VTime(1);
    while (t < stop) {
        VTime next(VTime::kPlusInfinity);
        for (int c = 0; c < n; ++c) {
            const int keyCount = list[c]->KeyGetCount();
            if (keyCount == 0)
                continue;
            int index = 0;
            if (!t.IsMinusInfinity()) {
                // The position found may fall between two keys, and rounding up gives the later
                // one: 1.4 becomes 2. Past the last key the clamp returns that last key, whose
                // time is not after t, so the curve offers nothing.
                const double f = list[c]->KeyFind(t, &searchHints[static_cast<size_t>(c)]);
                index = std::max(std::min(static_cast<int>(std::ceil(f)), keyCount - 1), 0);
            }
            const VTime keyTime = list[c]->KeyGetTime(index);
            if (keyTime > t && keyTime < next)
                next = keyTime;
        }
        // Either no curve has a later key or the next one lies beyond the window. The comparison
        // is strict, so a key exactly at the stop is still handled.
        if (next.IsPlusInfinity() || next > stop)
            break;
        t = next;
        for (int c = 0; c < n; ++c) {
            const int k = list[c]->KeyInsert(t, &searchHints[static_cast<size_t>(c)]);
            if (k >= 0 && k < list[c]->KeyGetCount())
                list[c]->KeySetValue(k, copies[static_cast<size_t>(c)]->Evaluate(t, &evaluationHints[static_cast<size_t>(c)]));
        }
        // Moves past the time just keyed. Searching from that time itself would find the key just
        // inserted, which is not later than t, and no curve would offer its next key.
        t = t + VTime(1);
    }
    for (int c = 0; c < n; ++c) {
        list[c]->KeyModifyEnd();
        copies[static_cast<size_t>(c)]->Destroy();
    }
}
} // namespace

// Curves whose keys interleave, overlap, start or end early, or are missing,
// of every key kind, synchronised over the whole time line and over windows,
// end with the keys that keying them one time after the other gave, byte for
// byte.
TEST(VFCurveFilterKeySync, SynchronisesAsKeyingOneTimeAfterTheOther)
{
    struct Shape
    {
        const char* name;
        int keys;
        double start;
        double step;
    };
    // In the first row the half frames fall midway between the frames, so 40 and 40 keys give 80
    // distinct times, and over the whole time line even the curve without keys ends with 80. In
    // the third row two curves share all their times and add none to each other.
    const Shape shapes[][3] = {
        {{"frames", 40, 0.0, 1.0 / 30}, {"half frames", 40, 1.0 / 60, 1.0 / 30}, {"none", 0, 0.0, 1.0}},
        {{"sparse", 9, 0.1, 0.13}, {"dense", 60, 0.0, 1.0 / 48}, {"late", 12, 1.0, 1.0 / 24}},
        {{"early", 10, -0.5, 0.05}, {"frames", 30, 0.0, 1.0 / 30}, {"same frames", 30, 0.0, 1.0 / 30}},
        {{"one key", 1, 0.4, 1.0}, {"ticks apart", 5, 0.2, 3.0 / 46186158000.0}, {"frames", 25, 0.0, 1.0 / 30}},
    };
    struct Window
    {
        const char* name;
        bool open;
        double start;
        double stop;
    };
    // The first window is open: its start and stop are not read and the filter keeps its default
    // limits.
    const Window windows[] = {{"whole", true, 0.0, 0.0}, {"inside", false, 0.3, 0.9}, {"from the start", false, -1.0, 0.5}};
    int added = 0;
    for (const auto& shape : shapes) {
        for (const Window& window : windows) {
            for (int scheme = 0; scheme < keyruns::eKindCount; ++scheme) {
                SCOPED_TRACE(std::string(shape[0].name) + "/" + shape[1].name + "/" + shape[2].name + ", " +
                             window.name + ", scheme " + std::to_string(scheme));
                std::unique_ptr<VFCurve> expected[3];
                std::unique_ptr<VFCurve> actual[3];
                VFCurve* expectedList[3];
                VFCurve* actualList[3];
                int before = 0;
                for (int c = 0; c < 3; ++c) {
                    const std::vector<keyruns::Segment> layout = {{shape[c].keys, false}};
                    // Built from the same arguments as its twin below, so any difference found
                    // later comes from the synchronising. Adding c gives the three curves of a
                    // group different schemes.
                    expected[c] = keyruns::MakeCurve(layout, scheme + c, 0.0f, shape[c].start, shape[c].step);
                    actual[c] = keyruns::MakeCurve(layout, scheme + c, 0.0f, shape[c].start, shape[c].step);
                    expectedList[c] = expected[c].get();
                    actualList[c] = actual[c].get();
                    before += shape[c].keys;
                }
                VFCurveFilterKeySync sync;
                VTime stop(VTime::kPlusInfinity);
                VTime start(VTime::kMinusInfinity);
                if (!window.open) {
                    start = Sec(window.start);
                    stop = Sec(window.stop);
                    sync.SetStartTime(start);
                    sync.SetStopTime(stop);
                }
                SyncKeyByKey(expectedList, 3, start, stop, window.open);
                EXPECT_TRUE(sync.Apply(actualList, 3));
                for (int c = 0; c < 3; ++c) {
                    keyruns::ExpectSameKeys(*expected[c], *actual[c]);
                    added += actual[c]->KeyGetCount();
                }
                added -= before;
            }
        }
    }
    // Two synchronisers that both did nothing would also agree, so the total of added keys shows
    // that there was real work to compare.
    EXPECT_GT(added, 1000);
}
