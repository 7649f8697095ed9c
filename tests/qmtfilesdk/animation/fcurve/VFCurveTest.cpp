#include "animation/fcurve/VFCurve.h"
#include "base/core/QmtSdkMemory.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "CurveTestHelpers.h"

using namespace curvetest;

namespace {
TEST(VFCurveKey, IsThirtyTwoBytesWithBiasOverTheWeights)
{
    static_assert(sizeof(VFCurveKey) == 32, "key size");
    VFCurveKey key{};
    key.SetTCB(Seconds(1), 2.0f, 0.25f, -0.5f, 0.75f);
    EXPECT_EQ(key.GetTangeantMode(), kVFCURVE_TANGEANT_TCB);
    EXPECT_EQ(key.GetInterpolation(), kVFCURVE_INTERPOLATION_CUBIC);
    EXPECT_FLOAT_EQ(key.GetDataFloat(eVFCURVE_TCB_TENSION), 0.25f);
    EXPECT_FLOAT_EQ(key.GetDataFloat(eVFCURVE_TCB_CONTINUITY), -0.5f);
    EXPECT_FLOAT_EQ(key.GetDataFloat(eVFCURVE_TCB_BIAS), 0.75f);
}

TEST(VFCurveKey, WeightsAreClampedWhenStored)
{
    struct Case
    {
        float weight;
        int16_t stored;
    } cases[] = {{1.0f, 9899},        {0.99f, 9899},    {0.995f, 9899}, {0.5f, 4999},
                 {0.33333334f, 3333}, {0.00010001f, 1}, {0.0f, 1},      {-2.0f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(VFCurveKey::WeightToStored(c.weight), c.stored) << c.weight;
    EXPECT_NEAR(VFCurveKey::StoredToFloat(9899), 0.98999f, 1e-5f);
}

TEST(VFCurveKey, VelocityKeepsTheLowSixteenBits)
{
    EXPECT_EQ(VFCurveKey::VelocityToStored(1.0f), 9999);
    EXPECT_EQ(VFCurveKey::VelocityToStored(-0.5f), -4999);
    EXPECT_EQ(VFCurveKey::VelocityToStored(7.0f), static_cast<int16_t>(69993 & 0xFFFF));
}

TEST(VFCurveKey, BecomingCubicResetsWeightsAndVelocities)
{
    VFCurveKey key{};
    key.Set(Seconds(0), 1.0f, kVFCURVE_INTERPOLATION_LINEAR, 0, 0, 0, kVFCURVE_WEIGHTED_ALL, 0.5f, 0.5f, 1.0f, 1.0f);
    key.SetTangeantVelocityMode(kVFCURVE_VELOCITY_ALL);
    key.SetInterpolation(kVFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(key.GetTangeantWeightMode(), 0u);
    EXPECT_EQ(key.GetTangeantVelocityMode(), 0u);
    EXPECT_EQ(key.GetStoredWeight(0), 3333);
    EXPECT_EQ(key.GetStoredVelocity(1), 0);

    key.SetTangeantWeightMode(kVFCURVE_WEIGHTED_RIGHT);
    key.SetDataDouble(eVFCURVE_RIGHT_WEIGHT, 0.5f);
    key.SetInterpolation(kVFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(key.GetTangeantWeightMode(), kVFCURVE_WEIGHTED_RIGHT);
    EXPECT_EQ(key.GetStoredWeight(0), 4999);
}

TEST(VFCurve, NewCurveIsEmptyAndConsistent)
{
    CurvePtr curve = NewCurve();
    EXPECT_EQ(curve->KeyGetCount(), 0);
    EXPECT_EQ(curve->GetValue(), 0.0f);
    EXPECT_EQ(curve->GetColor()[0], 1.0f);
    EXPECT_EQ(curve->GetColor()[2], 1.0f);
    EXPECT_EQ(curve->GetPreExtrapolation(), kVFCURVE_EXTRAPOLATION_CONST);
    EXPECT_EQ(curve->GetPostExtrapolationCount(), 0u);
    EXPECT_FALSE(curve->IsCandidate());
    EXPECT_TRUE(curve->CheckCurve());
    EXPECT_EQ(gsTimeEpsilon.Get(), 461861);
}

TEST(VFCurve, StorageGrowsInStepsOf2048AndIsCounted)
{
    CurvePtr curve = NewCurve();
    const int before = VFCurve::GetRecordingMemory();
    curve->ResizeKeyBuffer(1);
    EXPECT_EQ(VFCurve::GetRecordingMemory() - before, 256 + kVFCURVE_BLOCK_BYTES);
    curve->ResizeKeyBuffer(2049);
    EXPECT_EQ(VFCurve::GetRecordingMemory() - before, 512 + 65 * kVFCURVE_BLOCK_BYTES);
    EXPECT_TRUE(curve->CheckCurve());
    curve->KeyClear();
    EXPECT_EQ(VFCurve::GetRecordingMemory(), before);
}

TEST(VFCurve, ShrinkAtAMultipleOf2048StaysInsideItsTable)
{
    CurvePtr curve = NewCurve();
    curve->ResizeKeyBuffer(6000);
    for (int i = 0; i < 2048; ++i)
        curve->KeyAppendFast(Frames(i), float(i));
    curve->KeyShrink();
    EXPECT_TRUE(curve->CheckCurve());
    EXPECT_EQ(curve->KeyGetCount(), 2048);
    EXPECT_EQ(curve->KeyGetValue(2047), 2047.0f);
    curve->KeyAppendFast(Frames(2048), 1.0f);
    EXPECT_TRUE(curve->CheckCurve());
}

// A curve sized ahead gets its blocks together; each still stays in place
// while it exists and goes on its own (a shrink, a clear, a copy's source
// destroyed), with new blocks made beside the ones kept. The sanitizer
// build catches a block freed twice, too early, or never.
TEST(VFCurve, BlocksSizedTogetherStayInPlaceAndGoOneByOne)
{
    const int before = VFCurve::GetRecordingMemory();
    CurvePtr curve = NewCurve();
    curve->ResizeKeyBuffer(5000);
    for (int i = 0; i < 5000; ++i)
        curve->KeyAppendFast(Frames(i), float(i));
    const void* early = curve->InternalKeyAddress(100);
    const void* late = curve->InternalKeyAddress(2900);
    ASSERT_TRUE(curve->Delete(3000, 4999));
    curve->KeyShrink();
    EXPECT_TRUE(curve->CheckCurve());
    EXPECT_EQ(curve->InternalKeyAddress(100), early);
    EXPECT_EQ(curve->InternalKeyAddress(2900), late);
    // Key by key, then sized ahead again, past the table's first size.
    for (int i = 3000; i < 4100; ++i)
        curve->KeyAppendFast(Frames(i), float(i));
    curve->ResizeKeyBuffer(9000);
    for (int i = 4100; i < 9000; ++i)
        curve->KeyAppendFast(Frames(i), float(i));
    EXPECT_TRUE(curve->CheckCurve());
    EXPECT_EQ(curve->InternalKeyAddress(2900), late);
    CurvePtr copy = NewCurve();
    copy->CopyFrom(*curve);
    for (int i : {0, 100, 2999, 3000, 4099, 4100, 8999}) {
        EXPECT_EQ(curve->KeyGetValue(i), float(i)) << i;
        EXPECT_EQ(copy->KeyGetValue(i), float(i)) << i;
    }
    curve.reset();
    EXPECT_EQ(copy->KeyGetValue(8999), 8999.0f);
    copy->KeyClear();
    EXPECT_EQ(VFCurve::GetRecordingMemory(), before);
}

// Blocks that cannot be had together leave the curve as it was, and the
// failed allocation is counted as memory running short. Curves are sized
// until one meets the refusal: the first ones may be cut from memory had
// before.
TEST(VFCurve, BlocksRefusedTogetherLeaveTheCurveAndAreCounted)
{
    struct RefusedLarge
    {
        static void* Malloc(size_t size) { return size > 4096 ? nullptr : std::malloc(size); }
    };
    const unsigned long failures = QmtSdkAllocationFailures();
    const QmtSdkMallocHandler old = malloc_handler;
    SetMallocHandler(&RefusedLarge::Malloc);
    std::vector<CurvePtr> sized;
    CurvePtr curve;
    for (int tries = 0; tries < 4000 && QmtSdkAllocationFailures() == failures; ++tries) {
        if (curve != nullptr)
            sized.push_back(std::move(curve));
        curve = NewCurve();
        for (int i = 0; i < 40; ++i)
            curve->KeyAppendFast(Frames(i), float(i));
        curve->ResizeKeyBuffer(1000);
    }
    SetMallocHandler(old);
    sized.clear();
    EXPECT_GT(QmtSdkAllocationFailures(), failures);
    EXPECT_TRUE(curve->CheckCurve());
    EXPECT_EQ(curve->KeyGetCount(), 40);
    EXPECT_EQ(curve->KeyGetValue(39), 39.0f);
    for (int i = 40; i < 1000; ++i)
        EXPECT_GE(curve->KeyAppendFast(Frames(i), float(i)), 0);
    EXPECT_EQ(curve->KeyGetValue(999), 999.0f);
}

// Allocations of 1 MB and more made through the hooks, and whether each has
// been given back.
struct LargeAllocations
{
    struct Entry
    {
        size_t size;
        bool freed;
    };
    static inline std::map<const char*, Entry>* seen = nullptr;
    static void* Malloc(size_t size)
    {
        void* memory = std::malloc(size);
        if (memory != nullptr && size >= (size_t(1) << 20))
            (*seen)[static_cast<const char*>(memory)] = {size, false};
        return memory;
    }
    static void Free(void* memory)
    {
        auto found = seen->find(static_cast<const char*>(memory));
        if (found != seen->end())
            found->second.freed = true;
        std::free(memory);
    }
    LargeAllocations() : mOldMalloc(malloc_handler), mOldFree(free_handler)
    {
        seen = &mSeen;
        SetMallocHandler(&Malloc);
        SetFreeHandler(&Free);
    }
    ~LargeAllocations()
    {
        SetMallocHandler(mOldMalloc);
        SetFreeHandler(mOldFree);
        seen = nullptr;
    }
    // The allocation holding `key`; end() when none does.
    std::map<const char*, Entry>::const_iterator Holding(const void* key) const
    {
        const char* at = reinterpret_cast<const char*>(key);
        auto next = mSeen.upper_bound(at);
        if (next == mSeen.begin())
            return mSeen.end();
        auto holding = std::prev(next);
        return at < holding->first + holding->second.size ? holding : mSeen.end();
    }
    std::map<const char*, Entry> mSeen;
    QmtSdkMallocHandler mOldMalloc;
    QmtSdkFreeHandler mOldFree;
};

// Curves sized ahead for fewer than 130k keys get their blocks cut from
// shared pools, several curves to an allocation, and a larger curve keeps
// an allocation of its own. Whatever order the curves go in, the others'
// keys stay where they were and intact, and a pool is given back exactly
// when no curve is left in it, but for the one still cut from (kept for
// the next curves): the sanitizer build catches one given back early or
// never. The first curves may be cut from a pool made before.
TEST(VFCurve, CurvesSizedAheadShareAllocationsGivenBackWithTheirLastCurve)
{
    // Key counts: short slabs, three-megabyte ones that fill more than one
    // pool, and one past the pooled size.
    std::vector<int> keyCounts = {1000, 70};
    keyCounts.insert(keyCounts.end(), 6, 96000);
    const int large = int(keyCounts.size());
    keyCounts.push_back(200000);
    keyCounts.insert(keyCounts.end(), 6, 96000);
    keyCounts.push_back(5000);
    std::vector<int> forward(keyCounts.size());
    for (size_t c = 0; c < forward.size(); ++c)
        forward[c] = int(c);
    std::vector<int> backward(forward.rbegin(), forward.rend());
    std::vector<int> evensFirst;
    for (int parity : {0, 1})
        for (int c : forward)
            if (c % 2 == parity)
                evensFirst.push_back(c);
    std::vector<int> shuffled = forward;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    const std::vector<std::vector<int>> orders = {forward, backward, evensFirst, shuffled};
    const int probe = 40; // a key in the second block, which a slab holds
    for (const std::vector<int>& order : orders) {
        const std::string trace = "order " + std::to_string(&order - orders.data());
        LargeAllocations allocations;
        std::vector<CurvePtr> curves;
        std::vector<const void*> probes;
        for (size_t c = 0; c < keyCounts.size(); ++c) {
            curves.push_back(NewCurve());
            curves[c]->ResizeKeyBuffer(keyCounts[c]);
            for (int i = 0; i <= probe; ++i)
                curves[c]->KeyAppendFast(Frames(i), float(c * 1000 + i));
            probes.push_back(curves[c]->InternalKeyAddress(probe));
        }
        // The allocation holding each curve's blocks (null: made before).
        std::vector<const char*> held;
        for (const void* key : probes) {
            auto holding = allocations.Holding(key);
            held.push_back(holding == allocations.mSeen.end() ? nullptr : holding->first);
        }
        ASSERT_NE(held[large], nullptr) << trace;
        std::set<const char*> pools;
        for (size_t c = 0; c < keyCounts.size(); ++c) {
            if (c != size_t(large)) {
                EXPECT_NE(held[c], held[large]) << trace << ", " << c;
                pools.insert(held[c]);
            }
        }
        pools.erase(nullptr);
        EXPECT_GE(pools.size(), 2u) << trace;
        EXPECT_LT(pools.size(), keyCounts.size() / 3) << trace;
        // The last curve but the large one was cut from the pool made last.
        const char* cutting = held[keyCounts.size() - 1];
        ASSERT_NE(cutting, nullptr) << trace;
        for (int gone : order) {
            curves[gone].reset();
            for (size_t c = 0; c < keyCounts.size(); ++c) {
                if (curves[c] == nullptr)
                    continue;
                EXPECT_EQ(curves[c]->InternalKeyAddress(probe), probes[c]) << trace << ", curve " << c;
                EXPECT_EQ(curves[c]->KeyGetValue(probe), float(c * 1000 + probe)) << trace << ", curve " << c;
            }
            for (const auto& [start, entry] : allocations.mSeen) {
                bool inUse = start == cutting;
                for (size_t c = 0; c < keyCounts.size(); ++c)
                    inUse = inUse || (curves[c] != nullptr && held[c] == start);
                EXPECT_EQ(entry.freed, !inUse) << trace << ", after curve " << gone;
            }
        }
    }
}

// A curve sized ahead for several blocks gets its first block in the same
// allocation as the others. Shrunk to that block alone, the block moves
// out with its keys, so that the allocation of the others goes.
TEST(VFCurve, FirstBlockSizedAheadComesWithTheOthersAndLeavesThemOnAShrink)
{
    const int before = VFCurve::GetRecordingMemory();
    {
        LargeAllocations allocations;
        CurvePtr curve = NewCurve();
        curve->ResizeKeyBuffer(200000); // past the pooled size: an allocation of its own
        for (int i = 0; i < 200000; ++i)
            curve->KeyAppendFast(Frames(i), float(i));
        const auto holding = allocations.Holding(curve->InternalKeyAddress(0));
        ASSERT_NE(holding, allocations.mSeen.end());
        EXPECT_EQ(allocations.Holding(curve->InternalKeyAddress(199999)), holding);
        ASSERT_TRUE(curve->Delete(20, 199999));
        curve->KeyShrink();
        EXPECT_TRUE(curve->CheckCurve());
        EXPECT_TRUE(holding->second.freed);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(curve->KeyGetValue(i), float(i)) << i;
        for (int i = 20; i < 100; ++i)
            curve->KeyAppendFast(Frames(i), float(i));
        EXPECT_TRUE(curve->CheckCurve());
        EXPECT_EQ(curve->KeyGetValue(99), 99.0f);
    }
    EXPECT_EQ(VFCurve::GetRecordingMemory(), before);
}

// Curves made and freed on several threads at once cut their slabs from
// the same pools: every curve keeps its keys, and every pool is given back
// but the one still cut from (the sanitizer build catches one freed twice,
// early or never).
TEST(VFCurve, CurvesSizedAheadOnSeveralThreadsKeepTheirKeys)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([t, &wrong] {
            std::vector<CurvePtr> kept;
            for (int round = 0; round < 200; ++round) {
                CurvePtr curve = NewCurve();
                curve->ResizeKeyBuffer(100 + round);
                for (int i = 0; i < 100 + round; ++i)
                    curve->KeyAppendFast(Frames(i), float(t * 1000 + i));
                if (curve->KeyGetValue(99) != float(t * 1000 + 99))
                    ++wrong[t];
                // Some curves outlive later ones, so that pools are shared.
                if (round % 3 == 0)
                    kept.push_back(std::move(curve));
            }
            for (const CurvePtr& curve : kept)
                if (curve->KeyGetValue(99) != float(t * 1000 + 99))
                    ++wrong[t];
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
}

// Short curves hold their keys in a smaller first block, which grows as keys
// come (one at a time, by a size asked ahead, by a copy) and becomes a whole
// block before a second one is added. Every road keeps the keys written,
// counts the first block as a whole block, and leaves a consistent curve.
TEST(VFCurve, ShortCurvesGrowTheirFirstBlockAndKeepEveryKey)
{
    auto check = [](VFCurve& curve, int count, const char* what) {
        ASSERT_EQ(curve.KeyGetCount(), count) << what;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(curve.KeyGetTime(i), Frames(i)) << what << " key " << i;
            EXPECT_EQ(curve.KeyGetValue(i), float(i)) << what << " key " << i;
        }
        EXPECT_TRUE(curve.CheckCurve()) << what;
    };
    const int before = VFCurve::GetRecordingMemory();
    for (int count : {1, 3, 4, 5, 17, 32, 33, 70}) {
        CurvePtr appended = NewCurve();
        CurvePtr added = NewCurve();
        CurvePtr sized = NewCurve();
        sized->ResizeKeyBuffer(count);
        for (int i = 0; i < count; ++i) {
            appended->KeyAppendFast(Frames(i), float(i));
            // Added from the last key to the first: every key moves up.
            VFCurveKey key{};
            const int k = count - 1 - i;
            key.Set(Frames(k), float(k), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                    kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
            EXPECT_EQ(added->KeyAdd(Frames(k), key), 0);
            sized->KeySet(i, Frames(i), float(i), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                          kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f,
                          0.0f);
        }
        const std::string name = std::to_string(count) + " keys";
        check(*appended, count, (name + " appended").c_str());
        check(*added, count, (name + " added").c_str());
        check(*sized, count, (name + " sized first").c_str());
        const int blocks = (count + kVFCURVE_BLOCK_KEYS - 1) / kVFCURVE_BLOCK_KEYS;
        EXPECT_EQ(VFCurve::GetRecordingMemory() - before, 3 * (256 + blocks * kVFCURVE_BLOCK_BYTES)) << name;

        // Copies between short and long curves, both ways.
        CurvePtr longer = MakeLinear({});
        for (int i = 0; i < 40; ++i)
            longer->KeyAppendFast(Frames(i), -1.0f);
        longer->CopyFrom(*appended, true);
        check(*longer, count, (name + " copied over 40 keys").c_str());
        CurvePtr shorter = NewCurve();
        shorter->KeyAppendFast(Frames(0), -1.0f);
        shorter->CopyFrom(*appended, true);
        check(*shorter, count, (name + " copied over 1 key").c_str());
        appended->KeyShrink();
        check(*appended, count, (name + " shrunk").c_str());
        appended->KeyAppendFast(Frames(count), float(count));
        check(*appended, count + 1, (name + " shrunk, then one more").c_str());
    }
    EXPECT_EQ(VFCurve::GetRecordingMemory(), before);
}

// A curve sized ahead for a few keys gets a first block of exactly that many;
// keys beyond it, by any road (set past the end, added before the others,
// appended, inserted in a batch out of order), grow it and keep every key.
TEST(VFCurve, ACurveSizedForAFewKeysTakesManyMore)
{
    struct Road
    {
        const char* name;
        void (*write)(VFCurve& curve, int i, int count);
    };
    const Road roads[] = {
        {"set in order",
         [](VFCurve& curve, int i, int) {
             curve.KeySet(i, Frames(i), float(i), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                          kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f,
                          0.0f);
         }},
        {"appended", [](VFCurve& curve, int i, int) { curve.KeyAppendFast(Frames(i), float(i)); }},
        {"added last first",
         [](VFCurve& curve, int i, int count) {
             const int k = count - 1 - i;
             VFCurveKey key{};
             key.Set(Frames(k), float(k), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                     kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
             curve.KeyAdd(Frames(k), key);
         }},
        {"batch out of order",
         [](VFCurve& curve, int i, int count) {
             // Even frames first, then the odd ones between them.
             const int half = (count + 1) / 2;
             const int k = i < half ? 2 * i : 2 * (i - half) + 1;
             VFCurveKey key{};
             key.Set(Frames(k), float(k), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                     kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
             curve.KeyModifyBegin();
             curve.KeyAdd(Frames(k), key);
             curve.KeyModifyEnd();
         }},
    };
    const int before = VFCurve::GetRecordingMemory();
    for (int sized : {1, 2, 3, 5}) {
        for (int count : {sized, sized + 1, 31, 33, 200}) {
            for (const Road& road : roads) {
                const std::string what =
                    std::string(road.name) + ", sized " + std::to_string(sized) + ", " + std::to_string(count) + " keys";
                CurvePtr curve = NewCurve();
                curve->ResizeKeyBuffer(sized);
                for (int i = 0; i < count; ++i)
                    road.write(*curve, i, count);
                ASSERT_EQ(curve->KeyGetCount(), count) << what;
                for (int i = 0; i < count; ++i) {
                    EXPECT_EQ(curve->KeyGetTime(i), Frames(i)) << what << " key " << i;
                    EXPECT_EQ(curve->KeyGetValue(i), float(i)) << what << " key " << i;
                }
                EXPECT_TRUE(curve->CheckCurve()) << what;
            }
        }
    }
    EXPECT_EQ(VFCurve::GetRecordingMemory(), before);
}

// A key written past the end leaves the keys it skips cleared, whatever the
// storage held there before.
TEST(VFCurve, KeysSkippedByAWritePastTheEndAreCleared)
{
    CurvePtr curve = NewCurve();
    for (int i = 0; i < 20; ++i)
        curve->KeyAppendFast(Frames(i), 7.0f);
    curve->KeyClear();
    for (int i = 0; i < 20; ++i)
        curve->KeyAppendFast(Frames(i), 7.0f);
    curve->Delete(2, 19);
    ASSERT_EQ(curve->KeyGetCount(), 2);
    curve->KeySet(9, Frames(9), 9.0f, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                  kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
    ASSERT_EQ(curve->KeyGetCount(), 10);
    const VFCurveKey cleared{};
    for (int i = 2; i < 9; ++i) {
        const VFCurveKey key = curve->KeyGet(i);
        EXPECT_EQ(std::memcmp(&key, &cleared, sizeof(VFCurveKey)), 0) << "key " << i;
    }
    EXPECT_EQ(curve->KeyGetValue(9), 9.0f);
    EXPECT_TRUE(curve->CheckCurve());
}

TEST(VFCurve, KeyAddPlacesKeysByTime)
{
    CurvePtr curve = MakeLinear({{1, 1}, {2, 2}, {3, 3}});
    VFCurveKey key = curve->KeyGet(0);
    key.SetValue(9.0f);

    EXPECT_EQ(curve->KeyAdd(Seconds(2), key), 1); // same time: replaced
    EXPECT_EQ(curve->KeyGetCount(), 3);
    EXPECT_EQ(curve->KeyGetValue(1), 9.0f);
    EXPECT_EQ(curve->KeyGetTime(1), Seconds(2));

    EXPECT_EQ(curve->KeyAdd(Seconds(0), key), 0);
    EXPECT_EQ(curve->KeyAdd(Seconds(5), key), 4);
    EXPECT_EQ(curve->KeyAdd(Seconds(2.5), key), 3);
    ASSERT_EQ(curve->KeyGetCount(), 6);
    for (int i = 1; i < 6; ++i)
        EXPECT_LT(curve->KeyGetTime(i - 1), curve->KeyGetTime(i));
}

TEST(VFCurve, InsertingAtTheFrontMovesKeysAcrossBlocks)
{
    for (int n : {32, 33, 64}) {
        CurvePtr curve = NewCurve();
        for (int i = 0; i < n; ++i)
            curve->KeyAppendFast(Frames(i + 1), float(i + 1));
        VFCurveKey key = curve->KeyGet(0);
        key.SetValue(0.0f);
        EXPECT_EQ(curve->KeyAdd(Frames(0), key), 0);
        ASSERT_EQ(curve->KeyGetCount(), n + 1);
        for (int i = 0; i <= n; ++i) {
            EXPECT_EQ(curve->KeyGetTime(i), Frames(i)) << n << " " << i;
            EXPECT_EQ(curve->KeyGetValue(i), float(i));
        }
        EXPECT_TRUE(curve->CheckCurve());
    }
}

TEST(VFCurve, KeySetRefusesAKeyOutOfOrder)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 1}, {2, 2}});
    VFCurveKey key = curve->KeyGet(1);
    key.SetTime(Seconds(2));
    EXPECT_FALSE(curve->KeySet(1, key));
    key.SetTime(Seconds(0));
    EXPECT_FALSE(curve->KeySet(1, key));
    EXPECT_EQ(curve->KeyGetTime(1), Seconds(1));
    key.SetTime(Seconds(1.5));
    EXPECT_TRUE(curve->KeySet(1, key));
    EXPECT_EQ(curve->KeyGetTime(1), Seconds(1.5));
}

TEST(VFCurve, BatchDeliversOneMergedEvent)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}});
    EventLog log;
    curve->CallbackRegister(EventLog::Callback, &log);
    curve->KeyModifyBegin();
    curve->KeySetValue(5, 1.0f);
    curve->KeySetValue(2, 1.0f);
    curve->KeySetValue(9, 1.0f);
    EXPECT_TRUE(log.events.empty());
    curve->KeyModifyEnd();
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].mEventType, kVFCURVEEVENT_EDITKEY_VALUE);
    EXPECT_EQ(log.events[0].mKeyIndexStart, 2);
    EXPECT_EQ(log.events[0].mKeyIndexStop, 9);
    EXPECT_EQ(log.events[0].mEventCount, 3);

    curve->KeyModifyBegin();
    curve->KeySetValue(5, 2.0f);
    curve->SetValue(3.0f);
    curve->KeyModifyEnd();
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].mKeyIndexStart, -1);
    EXPECT_EQ(log.events[1].mEventType, kVFCURVEEVENT_EDITKEY_VALUE | kVFCURVEEVENT_DEFAULT_VALUE);

    const unsigned int update = curve->GetUpdateId();
    curve->KeySetSelected(0, true);
    EXPECT_EQ(curve->GetUpdateId() - update, 0x10000u);
    curve->CallbackUnregister(EventLog::Callback, &log);
}

TEST(VFCurve, BatchSortsKeysAddedOutOfOrderWhenItEnds)
{
    CurvePtr curve = MakeLinear({{10, 100}, {20, 200}});
    EventLog log;
    curve->CallbackRegister(EventLog::Callback, &log);
    const unsigned int update = curve->GetUpdateId();
    auto add = [&](double seconds, float value) {
        VFCurveKey key{};
        key.Set(Seconds(seconds), value, kVFCURVE_INTERPOLATION_LINEAR, 0, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
                kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
        return curve->KeyAdd(Seconds(seconds), key);
    };
    curve->KeyModifyBegin();
    EXPECT_EQ(add(30, 300.0f), 2); // after every key: at its place at once
    const int late = add(15, 150.0f);
    EXPECT_EQ(late, 3); // set aside, and addressable there until the batch ends
    curve->KeySetValue(late, 151.0f);
    add(5, 50.0f);
    add(25, 250.0f);
    add(5, 55.0f);   // the later key at one time stays
    add(20, 201.0f); // replaces a key that was there
    add(1, 10.0f);
    EXPECT_TRUE(log.events.empty());
    curve->KeyModifyEnd();

    const double times[] = {1, 5, 10, 15, 20, 25, 30};
    const float values[] = {10.0f, 55.0f, 100.0f, 151.0f, 201.0f, 250.0f, 300.0f};
    ASSERT_EQ(curve->KeyGetCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(curve->KeyGetTime(i), Seconds(times[i])) << i;
        EXPECT_EQ(curve->KeyGetValue(i), values[i]) << i;
    }
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].mEventType, kVFCURVEEVENT_EDITKEY_ADDED | kVFCURVEEVENT_EDITKEY_ALL);
    EXPECT_EQ(log.events[0].mKeyIndexStart, 0);
    EXPECT_EQ(curve->GetUpdateId() - update, 8u); // one per key added or changed
    curve->CallbackUnregister(EventLog::Callback, &log);

    // A search inside a batch sees the keys in order.
    curve->KeyModifyBegin();
    add(12, 120.0f);
    EXPECT_FLOAT_EQ(curve->Evaluate(Seconds(11)), 110.0f);
    EXPECT_EQ(curve->KeyGetTime(3), Seconds(12));
    curve->KeyModifyEnd();
    EXPECT_EQ(curve->KeyGetCount(), 8);
}

// Keys added one by one out of order, removed one by one and by ranges move
// across the storage blocks: the curve keeps the same keys as a sorted map.
TEST(VFCurve, KeysMoveAcrossBlocksLikeASortedMap)
{
    CurvePtr curve = NewCurve();
    std::map<int, float> model;
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
        const int frame = static_cast<int>(random() % 400);
        VFCurveKey key{};
        key.Set(Frames(frame), float(i), kVFCURVE_INTERPOLATION_LINEAR, 0, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
                kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
        curve->KeyAdd(Frames(frame), key);
        model[frame] = float(i);
    }
    auto expectModel = [&] {
        ASSERT_EQ(curve->KeyGetCount(), int(model.size()));
        int i = 0;
        for (const auto& [frame, value] : model) {
            ASSERT_EQ(curve->KeyGetTime(i), Frames(frame)) << i;
            ASSERT_EQ(curve->KeyGetValue(i), value) << i;
            ++i;
        }
    };
    expectModel();
    for (int i = 0; i < 40; ++i) {
        const int index = static_cast<int>(random() % model.size());
        ASSERT_TRUE(curve->KeyRemove(index));
        model.erase(std::next(model.begin(), index));
    }
    expectModel();
    ASSERT_TRUE(curve->Delete(5, 80));
    model.erase(std::next(model.begin(), 5), std::next(model.begin(), 81));
    expectModel();

    // The same within one batch: sorted into place when it ends.
    curve->KeyModifyBegin();
    for (int i = 0; i < 300; ++i) {
        const int frame = static_cast<int>(random() % 600);
        VFCurveKey key{};
        key.Set(Frames(frame), float(1000 + i), kVFCURVE_INTERPOLATION_LINEAR, 0, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
                kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
        curve->KeyAdd(Frames(frame), key);
        model[frame] = float(1000 + i);
    }
    curve->KeyModifyEnd();
    expectModel();
}

TEST(VFCurve, UnregisterRemovesTheLatestMatchingPair)
{
    EventLog first;
    EventLog other;
    CurvePtr curve = NewCurve();
    curve->CallbackRegister(EventLog::Callback, &first);
    curve->CallbackRegister(EventLog::Callback, &other);
    curve->CallbackRegister(EventLog::Callback, &first);
    curve->CallbackUnregister(EventLog::Callback, &first);
    curve->SetValue(1.0f);
    EXPECT_EQ(first.events.size(), 1u);
    EXPECT_EQ(other.events.size(), 1u);
    curve->CallbackUnregister(EventLog::Callback, &first);
    curve->CallbackUnregister(EventLog::Callback, &other);
}

TEST(VFCurve, DestroyingTellsTheListeners)
{
    EventLog log;
    VFCurve* curve = VFCurveCreate();
    curve->KeyAppendFast(Seconds(0), 1.0f);
    curve->CallbackRegister(EventLog::Callback, &log);
    curve->Destroy();
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back().mEventType & kVFCURVEEVENT_DESTROY, kVFCURVEEVENT_DESTROY);
}

TEST(VFCurve, CandidateIsDroppedByShapeEditsOnly)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 10}});
    curve->CandidateSet(Seconds(0.5), 3.0);
    EXPECT_TRUE(curve->IsCandidate());
    EXPECT_EQ(curve->CandidateEvaluate(Seconds(0.5)), 3.0);
    curve->KeySetValue(0, 1.0f);
    EXPECT_TRUE(curve->IsCandidate());
    curve->KeyModifyBegin();
    curve->KeyModifyEnd();
    EXPECT_FALSE(curve->IsCandidate());
    EXPECT_NEAR(curve->CandidateEvaluate(Seconds(0.5)), 5.5, 1e-5);
    EXPECT_TRUE(curve->CandidateClear());
    EXPECT_FALSE(curve->IsCandidate());
}

TEST(VFCurve, SelectionAndScaling)
{
    CurvePtr curve = MakeCurve({{0, 1, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER},
                                {1, 2, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER},
                                {2, 3, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO}});
    curve->KeySetDataFloat(0, eVFCURVE_RIGHT_SLOPE, 1.0f);
    curve->KeySetSelected(0, true);
    EXPECT_EQ(curve->KeyGetSelectionCount(), 1);
    curve->KeyScaleValueAndTangeant(true, 2.0f);
    EXPECT_EQ(curve->KeyGetValue(0), 2.0f);
    EXPECT_EQ(curve->KeyGetDataFloat(0, eVFCURVE_RIGHT_SLOPE), 2.0f);
    EXPECT_EQ(curve->KeyGetValue(1), 2.0f);

    curve->KeyScaleValue(false, 10.0f);
    EXPECT_EQ(curve->KeyGetValue(2), 30.0f);
    curve->KeySelectAll();
    EXPECT_EQ(curve->KeyGetSelectionCount(), 3);
    curve->KeyMoveValueTo(true, 7.0f);
    EXPECT_EQ(curve->KeyGetValue(1), 7.0f);
    curve->KeyUnselectAll();
    EXPECT_EQ(curve->KeyGetSelectionCount(), 0);

    CurvePtr empty = NewCurve();
    empty->SetValue(2.0f);
    empty->KeyScaleValue(true, 3.0f);
    EXPECT_EQ(empty->GetValue(), 2.0f);
    empty->KeyScaleValue(false, 3.0f);
    EXPECT_EQ(empty->GetValue(), 6.0f);
}

TEST(VFCurve, CopiesAreDeepAndExplicit)
{
    CurvePtr source = MakeLinear({{0, 1}, {1, 2}});
    source->SetValue(4.0f);
    const float red[3] = {1.0f, 0.0f, 0.0f};
    source->SetColor(red);
    source->SetPostExtrapolation(kVFCURVE_EXTRAPOLATION_REPETITION);
    source->SetPostExtrapolationCount(3);

    CurvePtr copy(source->Copy());
    ASSERT_EQ(copy->KeyGetCount(), 2);
    EXPECT_EQ(copy->KeyGetValue(1), 2.0f);
    EXPECT_NE(copy->InternalKeyAddress(0), source->InternalKeyAddress(0));
    source->KeySetValue(1, 8.0f);
    EXPECT_EQ(copy->KeyGetValue(1), 2.0f);
    EXPECT_EQ(copy->GetPostExtrapolationCount(), 3u);

    CurvePtr settings = MakeLinear({{5, 5}});
    settings->CopyFrom(*source, false);
    EXPECT_EQ(settings->KeyGetCount(), 0);
    EXPECT_EQ(settings->GetValue(), 4.0f);
    EXPECT_EQ(settings->GetColor()[1], 0.0f);
    EXPECT_EQ(settings->GetPostExtrapolation(), kVFCURVE_EXTRAPOLATION_REPETITION);
}
// The library's reallocation hook refusing every growth after the first
// `allowed` ones: the first array of a pair grows, its partner does not.
struct RefusedGrowth
{
    static inline int allowed = 0;
    static void* Realloc(void* memory, size_t size)
    {
        if (size != 0 && allowed-- <= 0)
            return nullptr;
        return std::realloc(memory, size);
    }
    explicit RefusedGrowth(int growths) : mOld(realloc_handler)
    {
        allowed = growths;
        SetReallocHandler(&Realloc);
    }
    ~RefusedGrowth() { SetReallocHandler(mOld); }
    QmtSdkReallocHandler mOld;
};

// A callback whose registration ran short of memory is not registered at
// all: the functions and their data stay in step, so that the events still
// reach the callbacks registered, and unregistering finds nothing to remove.
TEST(VFCurve, ACallbackRegistrationShortOfMemoryRegistersNothing)
{
    CurvePtr curve = MakeLinear({{0, 0}, {1, 1}});
    EventLog lost;
    EventLog kept;
    for (int growths : {0, 1}) {
        RefusedGrowth refused(growths);
        EXPECT_FALSE(curve->CallbackRegister(EventLog::Callback, &lost)) << growths;
    }
    EXPECT_TRUE(curve->CallbackRegister(EventLog::Callback, &kept));
    curve->KeySetValue(1, 2.0f);
    EXPECT_TRUE(lost.events.empty());
    EXPECT_EQ(kept.events.size(), 1u);
    curve->CallbackUnregister(EventLog::Callback, &lost);
    curve->CallbackUnregister(EventLog::Callback, &kept);
    curve->KeySetValue(1, 3.0f);
    EXPECT_EQ(kept.events.size(), 1u);
}
} // namespace
