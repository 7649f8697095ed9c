#include "object/datatypes/QmtValueServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

typedef qmtVectorTemplate2<double> Double2;
typedef qmtVectorTemplate3<double> Double3;
typedef qmtVectorTemplate4<double> Double4;

TEST(QmtValueServices, CreateMakesInitialisedDefaultsAndDestroyFreesThem)
{
    for (int type = 1; type < eQmtTypeCount; ++type) {
        void* value = qmtCreate(type);
        ASSERT_NE(nullptr, value) << type;
        // Every default reads as an empty text or a zero, never garbage.
        VString text("unset");
        if (qmtCopy(&text, eQmtString, value, static_cast<EQmtType>(type))) {
            if (type == eQmtBool) {
                EXPECT_STREQ("false", text);
            } else if (type == eQmtInteger || type == eQmtEnum) {
                EXPECT_STREQ("0", text);
            } else if (type == eQmtDouble44 || (type >= eQmtFloat && type <= eQmtDouble4)) {
                EXPECT_EQ(0, strncmp("0.000000", text, 8)) << type;
            }
        }
        EXPECT_TRUE(qmtDestroy(type, value)) << type;
    }
    qmtDistance* distance = static_cast<qmtDistance*>(qmtCreate(eQmtDistance));
    EXPECT_EQ(0.0f, distance->value());
    EXPECT_STREQ("cm", distance->unitName());
    qmtDestroy(eQmtDistance, distance);

    EXPECT_EQ(nullptr, qmtCreate(eQmtUndefined));
    EXPECT_EQ(nullptr, qmtCreate(16));
    EXPECT_TRUE(qmtDestroy(eQmtString, nullptr));
    EXPECT_FALSE(qmtDestroy(eQmtUndefined, nullptr));
    EXPECT_FALSE(qmtDestroy(16, nullptr));
}

TEST(QmtValueServices, TypeSizes)
{
    EXPECT_EQ(0u, QmtTypeSizeOf[eQmtUndefined]);
    EXPECT_EQ(1u, QmtTypeSizeOf[eQmtBool]);
    EXPECT_EQ(1u, QmtTypeSizeOf[eQmtReference]);
    EXPECT_EQ(128u, QmtTypeSizeOf[eQmtDouble44]);
    EXPECT_EQ(0u, QmtGetTypeSize(99));
    EXPECT_EQ(0u, QmtGetTypeSize(-1));
}

TEST(QmtValueServices, NumbersConvertAsTheTableSays)
{
    int i = 99;
    EXPECT_TRUE(qmtCopy(i, -2.7));
    EXPECT_EQ(-2, i);
    EXPECT_TRUE(qmtCopy(i, 2.7f));
    EXPECT_EQ(2, i);
    EXPECT_TRUE(qmtCopy(i, 1e30)); // saturates instead of overflowing
    EXPECT_EQ(std::numeric_limits<int>::max(), i);
    EXPECT_TRUE(qmtCopy(i, std::nan("")));
    EXPECT_EQ(0, i);

    float f = 0;
    EXPECT_TRUE(qmtCopy(f, 0.1));
    EXPECT_EQ(0.1f, f);

    bool b = false;
    EXPECT_TRUE(qmtCopy(b, std::nan(""))); // NaN counts as not 0
    EXPECT_TRUE(b);
    EXPECT_TRUE(qmtCopy(b, 0));
    EXPECT_FALSE(b);

    Double3 v3(9, 9, 9);
    EXPECT_TRUE(qmtCopy(v3, 4));
    EXPECT_EQ(4.0, v3[0]);
    EXPECT_EQ(4.0, v3[2]);
    Double4 v4(9, 9, 9, 9);
    EXPECT_FALSE(qmtCopy(v4, 4.0)); // a number does not fill four doubles
    EXPECT_EQ(9.0, v4[0]);

    double d = 0;
    EXPECT_TRUE(qmtCopy(d, true));
    EXPECT_EQ(1.0, d);
}

TEST(QmtValueServices, VectorsAndMatrices)
{
    Double4 v4(9, 9, 9, 9);
    EXPECT_TRUE(qmtCopy(v4, Double3(1, 2, 3)));
    EXPECT_EQ(1.0, v4[0]);
    EXPECT_EQ(3.0, v4[2]);
    EXPECT_EQ(9.0, v4[3]);

    Double3 v3;
    EXPECT_TRUE(qmtCopy(v3, Double4(5, 6, 7, 8)));
    EXPECT_EQ(7.0, v3[2]);
    EXPECT_FALSE(qmtCopy(v3, Double2(1, 2)));
    Double2 v2;
    EXPECT_FALSE(qmtCopy(v2, Double3(1, 2, 3)));
    EXPECT_FALSE(qmtCopy(v4, Double2(1, 2)));
    bool b;
    EXPECT_FALSE(qmtCopy(b, Double3(1, 2, 3)));
    int i;
    EXPECT_FALSE(qmtCopy(i, Double3(1, 2, 3)));

    VString text;
    EXPECT_TRUE(qmtCopy(text, Double2(1.5, 2)));
    EXPECT_STREQ("1.500000,2.000000", text);

    qmtMatrix4x4Storage matrix;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            matrix[r][c] = r * 4 + c;
    EXPECT_TRUE(qmtCopy(text, matrix));
    EXPECT_STREQ("0.000000,1.000000,2.000000,3.000000", text);
    double d = -1;
    EXPECT_TRUE(qmtCopy(d, matrix));
    EXPECT_EQ(0.0, d);
    qmtBlob blob;
    EXPECT_TRUE(qmtCopy(blob, matrix));
    ASSERT_EQ(128, blob.Size());
    EXPECT_EQ(15.0, static_cast<const double*>(blob.Access())[15]);
}

TEST(QmtValueServices, TextReadersAndWriters)
{
    bool b = true;
    EXPECT_TRUE(qmtCopy(b, VString("True")));
    EXPECT_FALSE(b);
    EXPECT_TRUE(qmtCopy(b, VString("true")));
    EXPECT_TRUE(b);

    int i = 0;
    EXPECT_TRUE(qmtCopy(i, VString("12abc")));
    EXPECT_EQ(12, i);
    EXPECT_TRUE(qmtCopy(i, VString("99999999999")));
    EXPECT_EQ(std::numeric_limits<int>::max(), i);
    float f = 3;
    EXPECT_FALSE(qmtCopy(f, VString("1.5")));
    EXPECT_EQ(3.0f, f);
    double d = 0;
    EXPECT_TRUE(qmtCopy(d, VString("2.5e1x")));
    EXPECT_EQ(25.0, d);

    VString text;
    EXPECT_TRUE(qmtCopy(text, false));
    EXPECT_STREQ("false", text);
    EXPECT_TRUE(qmtCopy(text, -7));
    EXPECT_STREQ("-7", text);
    EXPECT_TRUE(qmtCopy(text, 0.25f));
    EXPECT_STREQ("0.250000", text);

    qmtBlob blob;
    EXPECT_TRUE(qmtCopy(blob, VString("abc")));
    ASSERT_EQ(3, blob.Size());
    EXPECT_EQ(0, memcmp("abc", blob.Access(), 3));
    EXPECT_TRUE(qmtCopy(text, blob));
    EXPECT_STREQ("<blob>", text);

    qmtDateTime dateTime;
    EXPECT_TRUE(qmtCopy(dateTime, VString("05/03/2009 14:07:09.042")));
    EXPECT_TRUE(dateTime == qmtDateTime(5, 3, 2009, 14, 7, 9, 42));
    EXPECT_FALSE(qmtCopy(dateTime, VString("05/13/2009 14:07:09.042")));
    EXPECT_TRUE(qmtCopy(text, dateTime));
    EXPECT_STREQ("05/03/2009 14:07:09.042", text);
}

TEST(QmtValueServices, DistanceTimeAndBlobs)
{
    const qmtDistance distance(2.54f, "cm");
    double d = 0;
    EXPECT_TRUE(qmtCopy(d, distance));
    EXPECT_EQ(static_cast<double>(static_cast<float>(2.54f / 2.54)), d);
    VString text;
    EXPECT_TRUE(qmtCopy(text, distance));
    EXPECT_STREQ("2.540000 cm", text);
    int i;
    EXPECT_FALSE(qmtCopy(i, distance));

    const VTime time(46186158000LL * 3);
    EXPECT_TRUE(qmtCopy(d, time));
    EXPECT_EQ(3.0, d);
    qmtBlob blob;
    EXPECT_TRUE(qmtCopy(blob, time));
    ASSERT_EQ(8, blob.Size());
    int64_t ticks;
    memcpy(&ticks, blob.Access(), 8);
    EXPECT_EQ(time.Get(), ticks);
    EXPECT_TRUE(qmtCopy(text, time));
    EXPECT_FALSE(text.IsEmpty());

    qmtBlob shared;
    EXPECT_TRUE(qmtCopy(shared, blob));
    EXPECT_EQ(2, blob.RefCount());
}

TEST(QmtValueServices, PairsWithoutConversionLeaveTheDestination)
{
    char byte = 1;
    double d = 5;
    EXPECT_FALSE(qmtCopy(&d, eQmtDouble, &byte, eQmtReference));
    EXPECT_FALSE(qmtCopy(&d, eQmtDouble, &byte, eQmtUndefined));
    EXPECT_FALSE(qmtCopy(&d, eQmtDouble, &byte, static_cast<EQmtType>(40)));
    EXPECT_FALSE(qmtCopy(&byte, eQmtReference, &d, eQmtDouble));
    EXPECT_FALSE(qmtCopy(&d, eQmtDouble, nullptr, eQmtDouble));
    EXPECT_EQ(5.0, d);
    VTime time;
    EXPECT_FALSE(qmtCopy(time, 2.0));
    qmtDateTime dateTime;
    EXPECT_FALSE(qmtCopy(dateTime, 2));
}

// A scratch value is the default qmtCreate makes, of every type, in place
// or not; the largest held in place takes a whole value.
TEST(QmtValueServices, ScratchValuesAreTheDefaultsOfTheirType)
{
    EXPECT_EQ(nullptr, QmtScratchValue(eQmtUndefined).Get());
    for (int type = 1; type < eQmtTypeCount; ++type) {
        const EQmtType basic = static_cast<EQmtType>(type);
        const QmtScratchValue scratch(basic);
        void* made = qmtCreate(basic);
        ASSERT_NE(nullptr, scratch.Get()) << type;
        VString fromScratch("unset");
        VString fromMade("unset");
        EXPECT_EQ(qmtCopy(&fromMade, eQmtString, made, basic), qmtCopy(&fromScratch, eQmtString, scratch.Get(), basic))
            << type;
        EXPECT_STREQ(fromMade, fromScratch) << type;
        qmtDestroy(basic, made);
    }
    const QmtScratchValue matrix(eQmtDouble44);
    double values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = i + 0.5;
    ASSERT_TRUE(qmtCopy(matrix.Get(), eQmtDouble44, values, eQmtDouble44));
    EXPECT_TRUE(qmtValuesEqual(matrix.Get(), values, eQmtDouble44));
}
