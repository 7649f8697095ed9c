#include "animation/fcurve/VFCurve.h"
#include "base/core/QmtSdkMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CurveTestHelpers.h"

using namespace curvetest;

namespace {
// A key with data words of its own: broken user slopes, both sides weighted
// and with velocities, each key's words told apart by its tag.
VFCurveKey FullKey(VTime time, float value, int tag)
{
    VFCurveKey key{};
    key.Set(time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_BREAK, 0.5f + float(tag), -0.25f - float(tag),
            kVFCURVE_WEIGHTED_ALL, 0.5f, 0.25f, 0.0625f * float(tag % 16 + 1), -0.5f);
    key.SetTangeantVelocityMode(kVFCURVE_VELOCITY_ALL);
    return key;
}

// A key whose right side alone has words of its own (user slope, weight,
// velocity): its removal hands a plain left side over to the key before.
VFCurveKey RightFullKey(VTime time, float value, int tag)
{
    VFCurveKey key{};
    key.Set(time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_BREAK, 0.5f + float(tag), 0.0f,
            kVFCURVE_WEIGHTED_RIGHT, 0.5f, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.25f, 0.0f);
    key.SetTangeantVelocityMode(kVFCURVE_VELOCITY_RIGHT);
    return key;
}

// A captured key: cubic auto, flat, no weights or velocities.
VFCurveKey PlainKey(VTime time, float value)
{
    VFCurveKey key{};
    key.Set(time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
            kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
    return key;
}

// Keys at frames 0, 1, ... of value 1, full at the given indices.
std::vector<VFCurveKey> KeysWithFullAt(int count, const std::vector<int>& full)
{
    std::vector<VFCurveKey> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(PlainKey(Frames(2 * i), 1.0f));
    for (int i : full)
        keys[size_t(i)] = FullKey(Frames(2 * i), 1.0f, i);
    return keys;
}

CurvePtr CurveOf(std::vector<VFCurveKey> keys)
{
    CurvePtr curve = NewCurve();
    curve->ResizeKeyBuffer(int(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(curve->KeySet(int(i), keys[i]));
    return curve;
}

// The curve holds exactly these keys, byte for byte.
void ExpectKeys(const VFCurve& curve, const std::vector<VFCurveKey>& keys, const std::string& trace)
{
    ASSERT_EQ(curve.KeyGetCount(), int(keys.size())) << trace;
    for (size_t i = 0; i < keys.size(); ++i) {
        const VFCurveKey key = curve.KeyGet(int(i));
        EXPECT_EQ(std::memcmp(&key, &keys[i], sizeof(VFCurveKey)), 0) << trace << ", key " << i;
    }
}

// Bytes the storage counts beyond the block table, which counts 256 bytes
// per 2048 keys of capacity.
int KeyBytes(int memoryBefore, int capacityKeys)
{
    const int table = (capacityKeys + kVFCURVE_TABLE_STEP - 1) / kVFCURVE_TABLE_STEP * 256;
    return VFCurve::GetRecordingMemory() - memoryBefore - table;
}

TEST(VFCurveKeyStorage, ACapturedCurveCostsSixteenBytesAKey)
{
    const int count = 200000;
    struct Case
    {
        const char* name;
        std::function<void(VFCurve&)> fill;
    } cases[] = {
        {"appended fast",
         [&](VFCurve& curve) {
             curve.ResizeKeyBuffer(count);
             for (int i = 0; i < count; ++i)
                 curve.KeyAppendFast(Frames(i), float(i % 7));
         }},
        {"set key by key",
         [&](VFCurve& curve) {
             curve.ResizeKeyBuffer(count);
             for (int i = 0; i < count; ++i)
                 curve.KeySet(i, Frames(i), float(i % 7), kVFCURVE_INTERPOLATION_LINEAR, 0);
         }},
        {"added without size known, some out of order in a batch",
         [&](VFCurve& curve) {
             curve.KeyModifyBegin();
             for (int i = 0; i < count; ++i) {
                 VFCurveKey key = PlainKey(Frames(i % 1000 == 999 ? i - 500 : i), 2.0f);
                 curve.KeyAdd(key.GetTime(), key);
             }
             curve.KeyModifyEnd();
         }},
    };
    for (const Case& c : cases) {
        const int before = VFCurve::GetRecordingMemory();
        {
            CurvePtr curve = NewCurve();
            c.fill(*curve);
            const int keys = curve->KeyGetCount();
            ASSERT_GT(keys, count / 2) << c.name;
            EXPECT_EQ(curve->GetExtraBlockCount(), 0) << c.name;
            // Room for every key added, keys replaced since included.
            EXPECT_LE(KeyBytes(before, count), 16 * (count + kVFCURVE_BLOCK_KEYS)) << c.name;
            EXPECT_TRUE(curve->CheckCurve()) << c.name;
        }
        EXPECT_EQ(VFCurve::GetRecordingMemory(), before) << c.name;
    }
}

// One key of a plain curve takes a weight, and loses it again: its data
// words are held while it needs them, and given back after, the other
// keys untouched throughout.
TEST(VFCurveKeyStorage, AKeyThatGetsAWeightAndLosesItLeavesTheCurvePlain)
{
    struct Case
    {
        const char* name;
        std::function<void(VFCurve&, int)> weigh;
        std::function<void(VFCurve&, int)> unweigh;
    } cases[] = {
        {"field by field",
         [](VFCurve& curve, int i) {
             curve.KeySetRightTangeantWeightedMode(i, true);
             curve.KeySetRightTangeantWeight(i, 0.5f);
         },
         [](VFCurve& curve, int i) {
             curve.KeySetRightTangeantWeight(i, kVFCURVE_DEFAULT_WEIGHT_VALUE);
             curve.KeySetRightTangeantWeightedMode(i, false);
         }},
        {"whole keys",
         [](VFCurve& curve, int i) {
             VFCurveKey key = curve.KeyGet(i);
             key.SetStoredWeight(0, 4999);
             key.SetTangeantWeightMode(kVFCURVE_WEIGHTED_RIGHT);
             ASSERT_TRUE(curve.KeySet(i, key));
         },
         [](VFCurve& curve, int i) {
             VFCurveKey key = PlainKey(curve.KeyGetTime(i), curve.KeyGetValue(i));
             ASSERT_TRUE(curve.KeySet(i, key));
         }},
    };
    for (const Case& c : cases) {
        const std::vector<VFCurveKey> keys = KeysWithFullAt(100, {});
        CurvePtr curve = CurveOf(keys);
        const int before = VFCurve::GetRecordingMemory();
        c.weigh(*curve, 40);
        EXPECT_EQ(curve->GetExtraBlockCount(), 1) << c.name;
        EXPECT_EQ(VFCurve::GetRecordingMemory() - before, kVFCURVE_EXTRA_BLOCK_BYTES) << c.name;
        EXPECT_EQ(curve->KeyGet(40).GetStoredWeight(0), 4999) << c.name;
        EXPECT_TRUE(curve->KeyIsRightTangeantWeighted(40)) << c.name;
        std::vector<VFCurveKey> weighted = keys;
        weighted[40] = curve->KeyGet(40);
        ExpectKeys(*curve, weighted, c.name);
        c.unweigh(*curve, 40);
        EXPECT_EQ(curve->GetExtraBlockCount(), 0) << c.name;
        EXPECT_EQ(VFCurve::GetRecordingMemory(), before) << c.name;
        ExpectKeys(*curve, keys, c.name);
    }
}

// Keys added before, between and after full keys at the edges of the
// storage blocks move every key up whole, data words with them.
TEST(VFCurveKeyStorage, InsertionsMoveFullKeysAcrossBlocksWhole)
{
    const std::vector<int> full = {0, 31, 32, 63, 64, 95};
    for (int before : {0, 1, 31, 32, 33, 64, 96}) {
        std::vector<VFCurveKey> keys = KeysWithFullAt(96, full);
        CurvePtr curve = CurveOf(keys);
        const std::string trace = "added before key " + std::to_string(before);
        for (const bool fullKey : {false, true}) {
            // Between the key before and this one, or after the last.
            const int at = before < int(keys.size()) ? before : int(keys.size());
            const VTime time = at < int(keys.size()) ? keys[size_t(at)].GetTime() - VTime(1) : Frames(1000);
            VFCurveKey key = fullKey ? FullKey(time, 3.0f, 1000 + before) : PlainKey(time, 3.0f);
            EXPECT_EQ(curve->KeyAdd(time, key), at) << trace;
            keys.insert(keys.begin() + at, key);
            ExpectKeys(*curve, keys, trace + (fullKey ? ", full" : ", plain"));
        }
        EXPECT_TRUE(curve->CheckCurve()) << trace;
    }
}

// Keys removed one by one or in runs, around and over full keys, leave the
// keys after them whole at their new places; with the full keys gone, so
// are their data words.
TEST(VFCurveKeyStorage, RemovalsMoveFullKeysDownAndGiveTheirWordsBack)
{
    const std::vector<int> full = {5, 31, 32, 70};
    struct Case
    {
        const char* name;
        int first;
        int last;
    } cases[] = {{"the first key", 0, 0},
                 {"a full key", 31, 31},
                 {"before a full key", 30, 30},
                 {"a run over a block edge", 20, 40},
                 {"a run up to a full key", 60, 69},
                 {"the last keys", 90, 99}};
    for (const Case& c : cases) {
        const std::vector<VFCurveKey> keys = KeysWithFullAt(100, full);
        CurvePtr curve = CurveOf(keys);
        ASSERT_TRUE(curve->Delete(c.first, c.last)) << c.name;
        ASSERT_EQ(curve->KeyGetCount(), 100 - (c.last - c.first + 1)) << c.name;
        // The key before the removed ones takes the left tangent of the key
        // after them; the others are as they were.
        for (int i = 0; i < curve->KeyGetCount(); ++i) {
            if (i == c.first - 1)
                continue;
            const VFCurveKey& expected = keys[size_t(i < c.first ? i : i + c.last - c.first + 1)];
            const VFCurveKey key = curve->KeyGet(i);
            EXPECT_EQ(std::memcmp(&key, &expected, sizeof(VFCurveKey)), 0) << c.name << ", key " << i;
        }
    }
    // Every full key removed, the last from the start of a block: the curve
    // is plain again and holds what it held plain.
    std::vector<VFCurveKey> keys = KeysWithFullAt(100, {});
    for (int i : full)
        keys[size_t(i)] = RightFullKey(keys[size_t(i)].GetTime(), 1.0f, i);
    CurvePtr curve = CurveOf(keys);
    const int before = VFCurve::GetRecordingMemory();
    EXPECT_EQ(curve->GetExtraBlockCount(), 3);
    for (int i : {70, 32, 31, 5})
        ASSERT_TRUE(curve->KeyRemove(i));
    EXPECT_EQ(curve->GetExtraBlockCount(), 0);
    EXPECT_EQ(VFCurve::GetRecordingMemory(), before - 3 * kVFCURVE_EXTRA_BLOCK_BYTES);
    std::vector<VFCurveKey> plain = KeysWithFullAt(96, {});
    for (int i = 0; i < 96; ++i)
        plain[size_t(i)].SetTime(curve->KeyGetTime(i));
    ExpectKeys(*curve, plain, "no full key left");
}

// The removal of marked keys in one pass, which moves keys in runs, leaves
// what removing them one by one leaves.
TEST(VFCurveKeyStorage, MarkedKeysRemovedInOnePassLeaveWhatOneByOneLeaves)
{
    const std::vector<int> full = {2, 31, 32, 33, 64, 65, 99};
    std::vector<unsigned char> marks(100, 0);
    for (int i : {1, 3, 30, 31, 34, 35, 36, 63, 66, 98})
        marks[size_t(i)] = 1;
    CurvePtr inOnePass = CurveOf(KeysWithFullAt(100, full));
    CurvePtr oneByOne = CurveOf(KeysWithFullAt(100, full));
    ASSERT_TRUE(inOnePass->DeleteKeys(marks, true));
    for (int i = 99; i >= 0; --i) {
        if (marks[size_t(i)] != 0) {
            ASSERT_TRUE(oneByOne->KeyRemove(i));
        }
    }
    std::vector<VFCurveKey> expected;
    for (int i = 0; i < oneByOne->KeyGetCount(); ++i)
        expected.push_back(oneByOne->KeyGet(i));
    ExpectKeys(*inOnePass, expected, "marked keys");
    EXPECT_EQ(inOnePass->GetExtraBlockCount(), oneByOne->GetExtraBlockCount());
}

// Full keys copied into another curve, whole curves or key by key, keep
// their words; the copies own them, and a plain curve copied over a full
// one leaves it plain.
TEST(VFCurveKeyStorage, CopiesBetweenCurvesCarryTheDataWords)
{
    const std::vector<VFCurveKey> keys = KeysWithFullAt(70, {0, 33, 69});
    const int before = VFCurve::GetRecordingMemory();
    {
        CurvePtr source = CurveOf(keys);
        CurvePtr copied(source->Copy());
        CurvePtr keyByKey = NewCurve();
        CurvePtr appended = NewCurve();
        for (int i = 0; i < source->KeyGetCount(); ++i) {
            keyByKey->KeyAdd(source->KeyGetTime(i), source.get(), i);
            appended->KeyAppend(source->KeyGetTime(i), source.get(), i);
        }
        CurvePtr setOver = CurveOf(KeysWithFullAt(70, {1, 2, 40}));
        for (int i = 0; i < source->KeyGetCount(); ++i)
            ASSERT_TRUE(setOver->KeySet(i, source.get(), i));
        source.reset();
        ExpectKeys(*copied, keys, "copy");
        ExpectKeys(*keyByKey, keys, "added key by key");
        ExpectKeys(*appended, keys, "appended");
        ExpectKeys(*setOver, keys, "set over other keys");
        EXPECT_EQ(copied->GetExtraBlockCount(), 3);
        EXPECT_EQ(setOver->GetExtraBlockCount(), 3);

        CurvePtr plain = CurveOf(KeysWithFullAt(70, {}));
        copied->CopyFrom(*plain);
        ExpectKeys(*copied, KeysWithFullAt(70, {}), "plain copied over");
        EXPECT_EQ(copied->GetExtraBlockCount(), 0);
    }
    EXPECT_EQ(VFCurve::GetRecordingMemory(), before);
}

// Keys written past the last one leave the keys between them cleared,
// data words too; a shrink and a clear give every word back.
TEST(VFCurveKeyStorage, ClearedGapsShrinkAndClearKeepTheWordsRight)
{
    const int before = VFCurve::GetRecordingMemory();
    {
        CurvePtr curve = NewCurve();
        curve->ResizeKeyBuffer(200);
        for (int i = 0; i < 10; ++i)
            curve->KeyAppendFast(Frames(i), 1.0f);
        curve->KeySet(100, Frames(100), 2.0f);
        const VFCurveKey cleared{};
        for (int i = 10; i < 100; ++i) {
            const VFCurveKey key = curve->KeyGet(i);
            EXPECT_EQ(std::memcmp(&key, &cleared, sizeof(VFCurveKey)), 0) << "key " << i;
        }
        const VFCurveKey last = curve->KeyGet(100);
        EXPECT_EQ(last.GetStoredWeight(0), kVFCURVE_DEFAULT_WEIGHT);
        EXPECT_GT(curve->GetExtraBlockCount(), 0);

        ASSERT_TRUE(curve->Delete(10, 100));
        curve->KeyShrink();
        EXPECT_EQ(curve->GetExtraBlockCount(), 0);
        EXPECT_TRUE(curve->CheckCurve());
        ExpectKeys(
            *curve,
            [&] {
                std::vector<VFCurveKey> keys;
                for (int i = 0; i < 10; ++i)
                    keys.push_back(PlainKey(Frames(i), 1.0f));
                return keys;
            }(),
            "after the shrink");

        VFCurveKey full = FullKey(Frames(20), 1.0f, 3);
        curve->KeyAdd(full.GetTime(), full);
        EXPECT_EQ(curve->GetExtraBlockCount(), 1);
        curve->KeyClear();
        EXPECT_EQ(curve->GetExtraBlockCount(), 0);
    }
    EXPECT_EQ(VFCurve::GetRecordingMemory(), before);
}

// While one lives, every allocation through the library's hooks fails.
struct NoMemory
{
    static void* Malloc(size_t) { return nullptr; }
    static void* Realloc(void*, size_t) { return nullptr; }
    NoMemory() : mOldMalloc(malloc_handler), mOldRealloc(realloc_handler)
    {
        SetMallocHandler(&Malloc);
        SetReallocHandler(&Realloc);
    }
    ~NoMemory()
    {
        SetMallocHandler(mOldMalloc);
        SetReallocHandler(mOldRealloc);
    }
    QmtSdkMallocHandler mOldMalloc;
    QmtSdkReallocHandler mOldRealloc;
};

// A full key that needs data words where its block has none, and no memory
// for them: the edit fails with std::bad_alloc and every key stays as it
// was, those a move would have shifted too.
TEST(VFCurveKeyStorage, AnEditWithoutMemoryForDataWordsLeavesEveryKeyInPlace)
{
    struct Case
    {
        const char* name;
        std::function<void(VFCurve&)> edit;
    } cases[] = {
        {"a key added before a full key at the end of a block",
         [](VFCurve& curve) {
             VFCurveKey key = PlainKey(Frames(-1), 2.0f);
             curve.KeyAdd(key.GetTime(), key);
         }},
        {"a plain key made full",
         [](VFCurve& curve) {
             VFCurveKey key = FullKey(curve.KeyGetTime(50), 1.0f, 50);
             curve.KeySet(50, key);
         }},
        {"a weight given to a plain key", [](VFCurve& curve) { curve.KeySetRightTangeantWeight(70, 0.5f); }},
    };
    for (const Case& c : cases) {
        const std::vector<VFCurveKey> keys = KeysWithFullAt(96, {31});
        CurvePtr curve = CurveOf(keys);
        curve->ResizeKeyBuffer(200);
        {
            NoMemory noMemory;
            EXPECT_THROW(c.edit(*curve), std::bad_alloc) << c.name;
        }
        ExpectKeys(*curve, keys, c.name);
        EXPECT_EQ(curve->GetExtraBlockCount(), 1) << c.name;
    }
}
} // namespace
