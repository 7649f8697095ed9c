/*
 * Writes curve records into scene files on disk and checks what comes back when they are read.
 * SceneFile owns the temporary file, and a test must call its Write before its Read. Records come
 * either from the curve's own QmtStore or from WriteRecord, which lays the fields down by hand so
 * that odd versions, counts and key values reach VFCurveCreate. The VFCurveRecord tests run once
 * on a binary and once on an ASCII file.
 */
#include "animation/fcurve/VFCurve.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

#include "CurveTestHelpers.h"

using namespace curvetest;

namespace {
// A scene file in a fresh temporary folder, written by one callback and read
// back by another.
class SceneFile
{
public:
    explicit SceneFile(bool binary) : mBinary(binary)
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/qmtcurveXXXXXX";
        const char* made = mkdtemp(pattern);
        mFolder = made != nullptr ? made : "";
        mPath = mFolder + "/curve.qmt";
    }
    ~SceneFile()
    {
        // The file goes first because rmdir removes only an empty directory.
        unlink(mPath.c_str());
        rmdir(mFolder.c_str());
    }

    // A failed ASSERT leaves only this function, so the calling test carries on. Errors from the
    // callback's writes are looked for before the close, with -1 meaning none.
    void Write(const std::function<void(VQmt&)>& write)
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(mPath.c_str(), mBinary, false, nullptr)) << file.GetLastErrorString();
        write(file);
        EXPECT_EQ(file.GetLastErrorID(), -1) << file.GetLastErrorString();
        ASSERT_TRUE(file.ProjectClose());
    }

    // An ASSERT failing inside the callback returns from the callback alone, so the file is still
    // closed. The last error is not checked here, unlike in Write.
    void Read(const std::function<void(VQmt&)>& read)
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectOpen(mPath.c_str(), false, true, nullptr)) << file.GetLastErrorString();
        read(file);
        file.ProjectClose();
    }

    // Writes the curve's record and reads it into a new curve.
    CurvePtr RoundTrip(VFCurve& curve, bool version5Keys = false)
    {
        // The flags of QmtStore, as the tests below show them: the first limits the record to the
        // default value, the second adds the colour, the third chooses the older key encoding,
        // KeyVer 4004 in place of 4005.
        Write([&](VQmt& file) { curve.QmtStore(&file, false, true, version5Keys); });
        CurvePtr back;
        Read([&](VQmt& file) { back.reset(VFCurveCreate(&file)); });
        return back;
    }

private:
    bool mBinary;
    std::string mFolder;
    std::string mPath;
};

// One key of every form the record knows.
CurvePtr EveryKeyForm()
{
    CurvePtr curve = NewCurve();
    curve->SetValue(2.5f);
    // Index of the next key, shared with the lambda by reference: index 3 gives frame 15 and value
    // 0. The lambda returns the index it has just used, for the calls that refine that key.
    int i = 0;
    auto add = [&](unsigned int interpolation, unsigned int mode, float d0 = 0.0f, float d1 = 0.0f) {
        curve->KeySet(i, Frames(i * 5), float(i) - 3.0f, interpolation, mode, d0, d1);
        return i++;
    };
    add(kVFCURVE_INTERPOLATION_CONSTANT, 0);
    const int next = add(kVFCURVE_INTERPOLATION_CONSTANT, 0);
    curve->KeySetConstantMode(next, kVFCURVE_CONSTANT_NEXT);
    add(kVFCURVE_INTERPOLATION_LINEAR, 0);
    add(kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO | kVFCURVE_GENERIC_CLAMP);
    // The second number of a key belongs to the left side of the key after it. The -20 given here
    // is therefore the left value of the auto key on the next line.
    add(kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER, 1.5f, -20.0f);
    add(kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 20.0f, -7.0f); // smooth: left -20
    const int broken = add(kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO_BREAK, 33.0f, 0.0f);
    curve->KeySetTangeantWeightMode(broken, kVFCURVE_WEIGHTED_NONE);
    const int weighted = add(kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_BREAK, -2.0f, 4.0f);
    curve->KeySetTangeantWeightMode(weighted, kVFCURVE_WEIGHTED_ALL);
    curve->KeySetDataDouble(weighted, eVFCURVE_RIGHT_WEIGHT, 0.25f);
    curve->KeySetDataDouble(weighted, eVFCURVE_NEXT_LEFT_WEIGHT, 0.75f);
    const int right = add(kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER, 0.5f, 0.5f);
    curve->KeySetTangeantWeightMode(right, kVFCURVE_WEIGHTED_RIGHT);
    curve->KeySetDataDouble(right, eVFCURVE_RIGHT_WEIGHT, 0.125f);
    const int tcb = add(kVFCURVE_INTERPOLATION_CUBIC, 0);
    curve->KeySetTCB(tcb, Frames(tcb * 5), 1.0f, 0.25f, -0.5f, 0.75f);
    add(kVFCURVE_INTERPOLATION_CUBIC, 0, 1.0f, 2.0f);                      // no tangent mode
    add(kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_GENERIC_BREAK, 3.0f, 4.0f); // break alone
    add(kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO);
    curve->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_REPETITION);
    curve->SetPreExtrapolationCount(3);
    curve->SetPostExtrapolation(kVFCURVE_EXTRAPOLATION_KEEP_SLOPE);
    // The file holds this count as the signed number -1. Where unsigned long has 64 bits, widening
    // that with its sign would not give 0xFFFFFFFF back.
    curve->SetPostExtrapolationCount(0xFFFFFFFFul);
    const float color[3] = {0.25f, 0.5f, 0.75f};
    curve->SetColor(color);
    return curve;
}

// Uses exact equality, since a round trip must not round anything. Weights and the TCB bias are
// compared only where the expected key's modes use them, and weights as the integers the key
// stores.
void ExpectSameKeys(VFCurve& expected, VFCurve& actual)
{
    ASSERT_EQ(actual.KeyGetCount(), expected.KeyGetCount());
    for (int i = 0; i < expected.KeyGetCount(); ++i) {
        const VFCurveKey a = expected.KeyGet(i);
        const VFCurveKey b = actual.KeyGet(i);
        EXPECT_EQ(b.GetTime(), a.GetTime()) << i;
        EXPECT_EQ(b.GetValue(), a.GetValue()) << i;
        EXPECT_EQ(b.GetFlags(), a.GetFlags()) << i;
        EXPECT_EQ(b.GetDataFloat(eVFCURVE_RIGHT_SLOPE), a.GetDataFloat(eVFCURVE_RIGHT_SLOPE)) << i;
        EXPECT_EQ(b.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE), a.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE)) << i;
        if (a.GetTangeantMode() == kVFCURVE_TANGEANT_TCB) {
            EXPECT_EQ(b.GetDataFloat(eVFCURVE_TCB_BIAS), a.GetDataFloat(eVFCURVE_TCB_BIAS)) << i;
        }
        if ((a.GetTangeantWeightMode() & kVFCURVE_WEIGHTED_RIGHT) != 0) {
            EXPECT_EQ(b.GetStoredWeight(0), a.GetStoredWeight(0)) << i;
        }
        if ((a.GetTangeantWeightMode() & kVFCURVE_WEIGHTED_NEXT_LEFT) != 0) {
            EXPECT_EQ(b.GetStoredWeight(1), a.GetStoredWeight(1)) << i;
        }
    }
}

class VFCurveRecord : public ::testing::TestWithParam<bool>
{
};

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, VFCurveRecord, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Ascii"; });

TEST_P(VFCurveRecord, EveryKeyFormReadsBackKeyForKey)
{
    SceneFile scene(GetParam());
    CurvePtr curve = EveryKeyForm();
    CurvePtr back = scene.RoundTrip(*curve);
    ASSERT_NE(back, nullptr);
    ExpectSameKeys(*curve, *back);
    EXPECT_EQ(back->GetValue(), 2.5f);
    EXPECT_EQ(back->GetPreExtrapolation(), kVFCURVE_EXTRAPOLATION_REPETITION);
    EXPECT_EQ(back->GetPreExtrapolationCount(), 3u);
    EXPECT_EQ(back->GetPostExtrapolation(), kVFCURVE_EXTRAPOLATION_KEEP_SLOPE);
    EXPECT_EQ(back->GetPostExtrapolationCount(), 0xFFFFFFFFul);
    EXPECT_EQ(back->GetColor()[2], 0.75f);
    // The keys lie on frames 0 to 60 and the samples on -10 to 77, so both extrapolations are
    // evaluated too.
    for (int f = -10; f < 80; f += 3)
        EXPECT_EQ(back->Evaluate(Frames(f)), curve->Evaluate(Frames(f))) << f;
}

TEST_P(VFCurveRecord, CurveWithoutKeysWritesItsDefaultAndColourOnly)
{
    SceneFile scene(GetParam());
    CurvePtr curve = NewCurve();
    curve->SetValue(-4.0f);
    curve->SetPostExtrapolation(kVFCURVE_EXTRAPOLATION_REPETITION);
    scene.Write([&](VQmt& file) { curve->QmtStore(&file, false, true, false); });
    scene.Read([&](VQmt& file) {
        EXPECT_FALSE(file.FieldReadBegin("KeyVer"));
        EXPECT_FALSE(file.FieldReadBegin("Post-Extrapolation"));
        EXPECT_TRUE(file.FieldReadBegin("Color"));
        file.FieldReadEnd();
        CurvePtr target = NewCurve();
        // The record carries no extrapolation, so reading it must leave the target's own setting
        // alone; a value given beforehand makes a reset visible.
        target->SetPreExtrapolation(kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
        EXPECT_TRUE(target->QmtRetrieve(&file));
        EXPECT_EQ(target->GetValue(), -4.0f);
        EXPECT_EQ(target->KeyGetCount(), 0);
        EXPECT_EQ(target->GetPreExtrapolation(), kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION);
        EXPECT_FALSE(target->QmtRetrieve(&file)); // no second "Default"
    });
}

TEST_P(VFCurveRecord, ExtrapolationBlocksOnlyWhenNotPlainConstant)
{
    // One row per rule. Constant writes no block with count 0 but does with count 3. Type 0 writes
    // none in spite of its count of 5, and type 9 comes out as the letter '0' with its count kept.
    struct Case
    {
        unsigned int type;
        unsigned long count;
        bool written;
        char letter;
        int repetition;
    } cases[] = {{kVFCURVE_EXTRAPOLATION_CONST, 0, false, 0, 0},
                 {kVFCURVE_EXTRAPOLATION_CONST, 3, true, 'C', 3},
                 {kVFCURVE_EXTRAPOLATION_KEEP_SLOPE, 0xFFFFFFFFul, true, 'K', -1},
                 {0, 5, false, 0, 0},
                 {9, 2, true, '0', 2}};
    for (const Case& c : cases) {
        SceneFile scene(GetParam());
        CurvePtr curve = MakeLinear({{0, 0}, {1, 1}});
        curve->SetPreExtrapolation(c.type);
        curve->SetPreExtrapolationCount(c.count);
        scene.Write([&](VQmt& file) { curve->QmtStore(&file, false, false, false); });
        scene.Read([&](VQmt& file) {
            EXPECT_EQ(file.FieldReadI("KeyVer", 0), 4005);
            EXPECT_FALSE(file.FieldReadBegin("Color"));
            ASSERT_EQ(file.FieldReadBegin("Pre-Extrapolation"), c.written) << c.type;
            if (!c.written)
                return;
            ASSERT_TRUE(file.FieldReadBlockBegin());
            // The fallbacks 'x' and 99 are values no row expects, so a missing field fails the
            // comparison.
            EXPECT_EQ(file.FieldReadCH("Type", 'x'), c.letter);
            EXPECT_EQ(file.FieldReadI("Repetition", 99), c.repetition);
            file.FieldReadBlockEnd();
            file.FieldReadEnd();
        });
    }
}

TEST_P(VFCurveRecord, OlderKeyEncodingOfAutoKeys)
{
    SceneFile scene(GetParam());
    CurvePtr curve = MakeCurve({{0, 0, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO | kVFCURVE_GENERIC_CLAMP},
                                {1, 1, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO},
                                {2, 3, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER},
                                {3, 3, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO}});
    // The right slope of the user key is kept in its own data, its left slope in the data of key
    // 1. In the same way the 50 set on key 2 is the left auto parameter of key 3, which makes that
    // key not flat.
    curve->KeySetDataFloat(2, eVFCURVE_RIGHT_SLOPE, 2.0f);
    curve->KeySetDataFloat(1, eVFCURVE_NEXT_LEFT_SLOPE, 1.5f); // left slope of the user key
    curve->KeySetDataFloat(2, eVFCURVE_NEXT_LEFT_SLOPE, 50.0f);
    scene.Write([&](VQmt& file) { curve->QmtStore(&file, false, false, true); });
    scene.Read([&](VQmt& file) {
        EXPECT_EQ(file.FieldReadI("KeyVer", 0), 4004);
        // The keys form one run of values that must be read in order and with matching types:
        // time, value, interpolation letter, tangent letter, then whatever the tangent letter
        // calls for. Here 'a' is followed directly by the next time, 'd' by one slope and a
        // letter, 's' by two slopes and a letter.
        ASSERT_TRUE(file.FieldReadBegin("Key"));
        file.FieldReadT();
        file.FieldReadD();
        EXPECT_EQ(file.FieldReadCH(), 'U');
        EXPECT_EQ(file.FieldReadCH(), 'a'); // flat, no clamp letter
        file.FieldReadT();
        file.FieldReadD();
        EXPECT_EQ(file.FieldReadCH(), 'U');
        EXPECT_EQ(file.FieldReadCH(), 'd'); // flat before a user key
        EXPECT_EQ(file.FieldReadD(), 1.5);
        EXPECT_EQ(file.FieldReadCH(), 'n');
        file.FieldReadT();
        file.FieldReadD();
        EXPECT_EQ(file.FieldReadCH(), 'U');
        EXPECT_EQ(file.FieldReadCH(), 's');
        file.FieldReadD();
        file.FieldReadD();
        EXPECT_EQ(file.FieldReadCH(), 'n');
        file.FieldReadT();
        file.FieldReadD();
        EXPECT_EQ(file.FieldReadCH(), 'U');
        EXPECT_EQ(file.FieldReadCH(), 's'); // not flat: its slopes
        file.FieldReadEnd();
    });
    CurvePtr back = scene.RoundTrip(*curve, true);
    ASSERT_EQ(back->KeyGetCount(), 4);
    // The older encoding keeps the shape up to the user key; the auto
    // parameter the user key holds for the auto key after it is written as is.
    for (int f = 0; f <= 60; f += 5)
        EXPECT_NEAR(back->Evaluate(Frames(f)), curve->Evaluate(Frames(f)), 1e-4) << f;
}

// A record written field by field, as an older or damaged file could hold it.
void WriteRecord(VQmt& file, int keyVersion, int keyCount, const std::function<void(VQmt&)>& keys)
{
    file.FieldWriteBegin("Default");
    file.FieldWriteD(9.0);
    file.FieldWriteEnd();
    file.FieldWriteI("KeyVer", keyVersion);
    // Written as given, whether or not it matches what the callback puts down, so a test can claim
    // a count the values do not bear out.
    file.FieldWriteI("KeyCount", keyCount);
    file.FieldWriteBegin("Key");
    keys(file);
    file.FieldWriteEnd();
}

void LinearKey(VQmt& file, int frame, double value)
{
    file.FieldWriteT(Frames(frame));
    file.FieldWriteD(value);
    file.FieldWriteCH('L');
}

TEST_P(VFCurveRecord, KeysOutOfOrderAreDroppedAndTheRestStaySorted)
{
    SceneFile scene(GetParam());
    scene.Write([](VQmt& file) {
        // Five keys are claimed and five written, so only the order can cost keys. Each time is
        // held against the last key kept: 5 and 7 both lie before 10 and go, although 7 follows 5.
        WriteRecord(file, 4005, 5, [](VQmt& f) {
            for (int frame : {0, 10, 5, 7, 12})
                LinearKey(f, frame, frame);
        });
    });
    scene.Read([](VQmt& file) {
        CurvePtr curve(VFCurveCreate(&file));
        ASSERT_NE(curve, nullptr);
        ASSERT_EQ(curve->KeyGetCount(), 3);
        EXPECT_EQ(curve->KeyGetTime(0), Frames(0));
        EXPECT_EQ(curve->KeyGetTime(1), Frames(10));
        EXPECT_EQ(curve->KeyGetTime(2), Frames(12));
        EXPECT_EQ(curve->GetValue(), 9.0f);
    });
}

TEST_P(VFCurveRecord, KeyCountIsBoundedByTheValuesPresent)
{
    // Two keys are present each time. Counts of 0x7FFFFFFF and 3 must stop where the values end
    // and give 2 keys; -3 gives none, even though the values are there.
    for (int count : {0x7FFFFFFF, -3, 3}) {
        SceneFile scene(GetParam());
        scene.Write([count](VQmt& file) {
            WriteRecord(file, 4005, count, [](VQmt& f) {
                LinearKey(f, 0, 1);
                LinearKey(f, 1, 2);
            });
        });
        scene.Read([count](VQmt& file) {
            CurvePtr curve(VFCurveCreate(&file));
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(curve->KeyGetCount(), count < 0 ? 0 : 2) << count;
            EXPECT_TRUE(curve->CheckCurve());
        });
    }
}

TEST_P(VFCurveRecord, OldKeyVersionsAndStoredWeights)
{
    SceneFile scene(GetParam());
    scene.Write([](VQmt& file) {
        WriteRecord(file, 4000, 2, [](VQmt& f) {
            f.FieldWriteT(Frames(0));
            f.FieldWriteD(1.0);
            f.FieldWriteCH('U');
            f.FieldWriteCH('a');
            // Unless the reader consumes this number, it looks for the time of the next key in the
            // wrong place.
            f.FieldWriteD(0.5); // the extra value of this generation
            f.FieldWriteT(Frames(10));
            f.FieldWriteD(2.0);
            f.FieldWriteCH('L');
        });
    });
    scene.Read([](VQmt& file) {
        CurvePtr curve(VFCurveCreate(&file));
        ASSERT_EQ(curve->KeyGetCount(), 2);
        // The 100 is not in the file; the reader supplies it for the left side of the linear key
        // that follows.
        EXPECT_EQ(curve->KeyGetDataFloat(0, eVFCURVE_NEXT_LEFT_SLOPE), 100.0f); // after-linear left auto
        EXPECT_EQ(curve->KeyGetInterpolation(1), kVFCURVE_INTERPOLATION_LINEAR);
    });

    SceneFile weights(GetParam());
    weights.Write([](VQmt& file) {
        WriteRecord(file, 4005, 2, [](VQmt& f) {
            f.FieldWriteT(Frames(0));
            f.FieldWriteD(1.0);
            f.FieldWriteCH('U');
            f.FieldWriteCH('s');
            f.FieldWriteD(0.0);
            f.FieldWriteD(0.0);
            // After the two slopes this letter announces two weights, right and then next left.
            // The values 1 and 0 come back as the stored integers 9899 and 1.
            f.FieldWriteCH('a');
            f.FieldWriteD(1.0);
            f.FieldWriteD(0.0);
            LinearKey(f, 10, 2);
        });
    });
    weights.Read([](VQmt& file) {
        CurvePtr curve(VFCurveCreate(&file));
        ASSERT_EQ(curve->KeyGetCount(), 2);
        EXPECT_EQ(curve->KeyGet(0).GetStoredWeight(0), 9899);
        EXPECT_EQ(curve->KeyGet(0).GetStoredWeight(1), 1);
    });
}

TEST(VFCurveRecordBinary, UnreadableKeyIsDroppedAndReadingResumesAtTheNextTime)
{
    SceneFile scene(true);
    scene.Write([](VQmt& file) {
        WriteRecord(file, 4005, 3, [](VQmt& f) {
            LinearKey(f, 0, 1);
            f.FieldWriteT(Frames(5));
            f.FieldWriteD(2.0);
            f.FieldWriteCH('U');
            f.FieldWriteCH('?'); // no such tangent
            // These two values must be passed over until a time turns up. Frame 10 then starts a
            // good key, so 2 of the 3 claimed keys remain.
            f.FieldWriteD(1.0);
            f.FieldWriteI(4);
            LinearKey(f, 10, 3);
        });
    });
    scene.Read([](VQmt& file) {
        CurvePtr curve(VFCurveCreate(&file));
        ASSERT_EQ(curve->KeyGetCount(), 2);
        EXPECT_EQ(curve->KeyGetTime(1), Frames(10));
        EXPECT_EQ(curve->KeyGetValue(1), 3.0f);
    });
}

TEST(VFCurveRecordBinary, CubicKeyWithoutTangentLetterBecomesAuto)
{
    SceneFile scene(true);
    scene.Write([](VQmt& file) {
        WriteRecord(file, 4005, 2, [](VQmt& f) {
            f.FieldWriteT(Frames(0));
            f.FieldWriteD(1.0);
            // A time follows instead of a tangent letter. The reader must leave it for the next
            // key; finding two keys afterwards shows that it did.
            f.FieldWriteCH('U');
            LinearKey(f, 10, 3);
        });
    });
    scene.Read([](VQmt& file) {
        CurvePtr curve(VFCurveCreate(&file));
        ASSERT_EQ(curve->KeyGetCount(), 2);
        EXPECT_EQ(curve->KeyGetTangeantMode(0), kVFCURVE_TANGEANT_AUTO);
    });
}

TEST_P(VFCurveRecord, ScrambledKeyValuesNeverBreakTheCurve)
{
    uint32_t seed = 12345;
    auto next = [&seed]() {
        // Unsigned arithmetic wraps at 32 bits by definition. The low 8 bits are dropped because
        // in a generator of this kind they repeat within 256 steps; the result stays below 2^24.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const char letters[] = "CLUTBIHORAZapqsbdtxlrnc?";
    for (int round = 0; round < 20; ++round) {
        SceneFile scene(GetParam());
        scene.Write([&](VQmt& file) {
            // Versions run from 3990 to 4009 and counts from -10 to 389, against 0 to 299 values,
            // so a count can be negative or too large.
            WriteRecord(file, int(3990 + next() % 20), int(next() % 400) - 10, [&](VQmt& f) {
                const int values = int(next() % 300);
                for (int v = 0; v < values; ++v) {
                    switch (next() % 6) {
                    case 0:
                        f.FieldWriteT(VTime(int64_t(next()) * 1000003 - int64_t(next()) * 7919));
                        break;
                    case 1:
                        f.FieldWriteD(double(int(next() % 2001) - 1000) / 7.0);
                        break;
                    case 2:
                    case 3:
                        f.FieldWriteCH(letters[next() % (sizeof(letters) - 1)]);
                        break;
                    case 4:
                        f.FieldWriteI(int(next()));
                        break;
                    default:
                        f.FieldWriteD(1e30);
                        break;
                    }
                }
            });
        });
        scene.Read([&](VQmt& file) {
            CurvePtr curve(VFCurveCreate(&file));
            // The Default field is intact in each round, so a curve is expected however bad the
            // key values are.
            ASSERT_NE(curve, nullptr);
            EXPECT_TRUE(curve->CheckCurve());
            for (int i = 1; i < curve->KeyGetCount(); ++i)
                EXPECT_LT(curve->KeyGetTime(i - 1), curve->KeyGetTime(i)) << round;
            // The results are not looked at, since the keys hold arbitrary numbers; the calls only
            // have to return.
            for (int f = -5; f < 40; f += 7)
                curve->Evaluate(Frames(f));
        });
    }
}

TEST(VFCurveRecordDefaults, DefaultsOnlyAndReadingIntoAGivenCurve)
{
    SceneFile scene(true);
    CurvePtr curve = MakeLinear({{0, 0}, {1, 1}});
    curve->SetValue(6.0f);
    scene.Write([&](VQmt& file) { curve->QmtStore(&file, true, true, false); });
    scene.Read([](VQmt& file) {
        EXPECT_FALSE(file.FieldReadBegin("Color"));
        CurvePtr target = MakeLinear({{3, 3}});
        // Given a curve, the call fills it and returns the same pointer, so target remains the
        // owner. The key it had is removed.
        VFCurve* same = VFCurveCreate(&file, target.get(), true, true);
        EXPECT_EQ(same, target.get());
        EXPECT_EQ(target->KeyGetCount(), 0);
        EXPECT_EQ(target->GetValue(), 6.0f);
        // The only record has been used up, so a further read returns null and not the curve.
        EXPECT_EQ(VFCurveCreate(&file, target.get()), nullptr);
    });
}
} // namespace
