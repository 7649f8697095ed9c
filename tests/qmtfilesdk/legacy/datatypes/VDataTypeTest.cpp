/*
 * Tests the global registry of named data types and the conversions those types offer. A type is
 * found by name or index and belongs to a family, its base type, which fixes member count and
 * size. Values are passed as untyped memory and go through Init, Set, Get and IsEqual, so the
 * buffer must match the size of the type. The formatting tests depend on a decimal count that is
 * read from a configuration file and then cached, so the fixture redirects the directory and
 * resets the cache around every test.
 */
#include "legacy/datatypes/VDataTypes.h"
#include "base/core/VLibEnvironment.h"
#include "base/time/VTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

TEST(VDataTypeRegistry, HoldsEveryTypeInNameOrder)
{
    // A new type changes this number, and the limits 46 and 47 used below with it.
    ASSERT_EQ(VDataTypeGetCount(), 47);
    EXPECT_STREQ(VDataTypeGet(0)->GetName(), "Action");
    EXPECT_STREQ(VDataTypeGet(46)->GetName(), "Weight");
    // The comparison is strict, so the loop also proves that no two types share a name.
    for (int i = 1; i < VDataTypeGetCount(); ++i)
        EXPECT_LT(std::strcmp(VDataTypeGet(i - 1)->GetName(), VDataTypeGet(i)->GetName()), 0) << i;
    EXPECT_EQ(VDataTypeGet(-1), nullptr);
    EXPECT_EQ(VDataTypeGet(47), nullptr);
}

TEST(VDataTypeRegistry, LookupByName)
{
    // "Trigger" is a second name for the Action type. The type itself reports "Action".
    EXPECT_EQ(VDataTypeGet("Trigger"), VDataTypeAction::DataType);
    EXPECT_EQ(VDataTypeGet("Action"), VDataTypeAction::DataType);
    EXPECT_EQ(VDataTypeGet("Lcl Rotation"), VDataTypeLclRotation::DataType);
    EXPECT_EQ(VDataTypeGet("Look at"), VDataTypeLookAt::DataType);
    // The match is exact, with case and full length. None of these falls back to a neighbouring
    // type.
    for (const char* name : {"Trigger2", "trigger", "number", "", "Zzz"})
        EXPECT_EQ(VDataTypeGet(name), nullptr) << name;
    EXPECT_EQ(VDataTypeGet(static_cast<const char*>(nullptr)), nullptr);
}

TEST(VDataTypeRegistry, FamiliesSizesAndBases)
{
    struct Case
    {
        const char* name;
        const char* base;
        int members;
        int size;
    };
    // Members are doubles, so the size is 8 times the member count: 16 gives 128. Time is the
    // exception, with no members but 8 bytes. Derived types such as "Lcl Rotation" take both
    // values from their base.
    const Case cases[] = {
        {"Number", "Number", 1, 8},
        {"Time", "Time", 0, 8},
        {"Vector", "Vector", 3, 24},
        {"Vector4", "Vector4", 4, 32},
        {"Matrix", "Matrix", 16, 128},
        {"Lcl Rotation", "Vector", 3, 24},
        {"ColorAndAlpha", "Vector4", 4, 32},
        {"Scaling UV", "Vector", 3, 24},
        {"Matrix Rotation", "Matrix", 16, 128},
        {"IK Reach Rotation", "Number", 1, 8},
        {"Lcl Quaternion", "Vector4", 4, 32},
    };
    for (const Case& c : cases) {
        VDataType* type = VDataTypeGet(c.name);
        // Stops the test on an unknown name, since the pointer is used right below.
        ASSERT_NE(type, nullptr) << c.name;
        EXPECT_STREQ(type->GetBaseDataType()->GetName(), c.base) << c.name;
        EXPECT_EQ(type->GetMemberCount(), c.members) << c.name;
        EXPECT_EQ(type->SizeOf(), c.size) << c.name;
    }
    // The head of a family is its own base, so code that asks for the base never has to handle
    // null here.
    EXPECT_EQ(VDataTypeNumber::DataType->GetBaseDataType(), VDataTypeNumber::DataType);
    EXPECT_EQ(VDataTypeTime::DataType->GetMemberDataType(), VDataTypeTime::DataType);
    EXPECT_EQ(VDataTypeColor::DataType->GetMemberDataType(), VDataTypeNumber::DataType);
}

TEST(VDataType, MemberNamesAndOrdinals)
{
    EXPECT_STREQ(VDataTypeTranslationUV::DataType->GetMemberName(1), "V");
    // The UV type has names for two members, so index 2 gives "?" like any index outside the
    // range.
    EXPECT_STREQ(VDataTypeTranslationUV::DataType->GetMemberName(2), "?");
    EXPECT_STREQ(VDataTypeColor::DataType->GetMemberName(0), "r");
    EXPECT_STREQ(VDataTypeColor::DataType->GetMemberName(3), "?");
    EXPECT_STREQ(VDataTypeColor::DataType->GetMemberName(-1), "?");
    EXPECT_STREQ(VDataTypeColorAndAlpha::DataType->GetMemberName(3), "a");
    EXPECT_STREQ(VDataTypeLclRotation::DataType->GetMemberName(2), "z");
    // Number and Matrix have no member names at all and answer null, not "?". Code that prints
    // names has to handle both.
    EXPECT_EQ(VDataTypeNumber::DataType->GetMemberName(0), nullptr);
    EXPECT_EQ(VDataTypeMatrix::DataType->GetMemberName(0), nullptr);
    EXPECT_STREQ(VDataTypeTime::DataType->GetMemberName(0), "?");
    EXPECT_STREQ(VDataTypeTime::DataType->GetMemberName(7), "?");

    for (const char* name : {"Bool", "Action", "Integer", "Enum", "Camera Index", "Visibility"})
        EXPECT_TRUE(VDataTypeGet(name)->IsOrdinal()) << name;
    for (const char* name : {"Real", "Shape", "TimeWarp", "Number", "Color"})
        EXPECT_FALSE(VDataTypeGet(name)->IsOrdinal()) << name;
}

TEST(VDataType, IsEqual)
{
    double a[3] = {0, 0, 0};
    double b[3] = {0, 0, 0.001};
    // The tolerance is inclusive: a difference of exactly 0.001 still counts as equal.
    EXPECT_TRUE(VDataTypeVector::DataType->IsEqual(a, b, 0.001));
    EXPECT_FALSE(VDataTypeVector::DataType->IsEqual(a, b, 0.0005));

    VTime t0(100), t1(101);
    // Times are compared exactly. Even a tolerance of 1e9 does not make 100 and 101 equal.
    EXPECT_FALSE(VDataTypeTime::DataType->IsEqual(&t0, &t1, 1e9));
    EXPECT_TRUE(VDataTypeTime::DataType->IsEqual(&t0, &t0, 0));

    VDataType plain("Plain", false);
    // A type outside the known families cannot compare its values and reports them as equal.
    EXPECT_TRUE(plain.IsEqual(&t0, &t1, 0));
}

TEST(VDataType, VectorParsing)
{
    struct Case
    {
        const char* text;
        int result;
    };
    // Blanks are accepted before a number but not before a comma or the closing brace. Text after
    // the closing brace is ignored, and a missing brace or member is a failure.
    const Case cases[] = {
        {"{1,2,3}", 1},  {"{ 1, 2, 3}", 1}, {"{1,2,3}xyz", 1}, {"{1 ,2,3}", 0},
        {"{1,2,3 }", 0}, {"{1,2}", 0},      {"1,2,3", 0},      {"{a,2,3}", 0},
    };
    for (const Case& c : cases) {
        double v[3] = {7, 7, 7};
        EXPECT_EQ(VDataTypeVector::DataType->Set(c.text, v), c.result) << c.text;
    }
    double v[3] = {7, 7, 7};
    EXPECT_EQ(VDataTypeVector::DataType->Set("1,2,3", v), 0);
    EXPECT_EQ(v[0], 7.0);
    // A failed parse is not undone: 4 and 5 are already stored when the third number turns out to
    // be missing. On a 0 result the target may hold a mix of old and new values.
    EXPECT_EQ(VDataTypeVector::DataType->Set("{4,5}", v), 0);
    EXPECT_EQ(v[0], 4.0);
    EXPECT_EQ(v[1], 5.0);

    double n = 0;
    EXPECT_EQ(VDataTypeReal::DataType->Set("  2.5abc", &n), 1);
    EXPECT_EQ(n, 2.5);
    // Single numbers are read leniently. Text without any number still reports success and stores
    // 0, so the result cannot be used to detect bad input.
    EXPECT_EQ(VDataTypeReal::DataType->Set("abc", &n), 1);
    EXPECT_EQ(n, 0.0);
}

TEST(VDataType, InitValues)
{
    double m[16];
    for (double& x : m)
        x = 5;
    // A matrix starts as all zeros, not as an identity.
    EXPECT_EQ(VDataTypeMatrix::DataType->Init(m), 1);
    for (double x : m)
        EXPECT_EQ(x, 0.0);
    VDataType plain("Plain", false);
    // Without a family, Init, Set and Get all answer 0.
    EXPECT_EQ(plain.Init(m), 0);
    EXPECT_EQ(plain.Set("{1}", m), 0);
    char buffer[8];
    EXPECT_EQ(plain.Get(buffer, 8, m), 0);
}

// Runs the formatting tests with a private configuration directory so that
// the decimal count comes from a known file.
class VDataTypeFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into this array, so it must be a writable buffer and not a
        // string literal.
        char pattern[] = "/tmp/vdatatypeXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
        // The old directory is saved before it is replaced, so TearDown can put it back for other
        // tests.
        mPrevious = VLib_GetConfigDirectory();
        VLib_SetConfigDirectory(mDir.c_str());
        // The decimal count may still be cached from an earlier test. Without the reset the new
        // directory would have no effect.
        VDataTypeResetDisplayCache();
    }
    void TearDown() override
    {
        VLib_SetConfigDirectory(mPrevious.c_str());
        // Drops the count read from the private directory, so it does not leak into later tests.
        VDataTypeResetDisplayCache();
        std::string command = "rm -rf '" + mDir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Writes the file the decimal count is read from, named after the host. It has to run before
    // the first formatting call of a test, because the count is cached from then on.
    void WriteDecimals(const char* value)
    {
        char host[256] = {0};
        VLib_GetComputerName(host, sizeof(host));
        std::string path = mDir + "/" + host + ".Application.txt";
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "[NumericField]\nDecimal = %s\n", value);
        std::fclose(file);
    }
    std::string mDir;
    std::string mPrevious;
};

TEST_F(VDataTypeFormat, DefaultTwoDecimals)
{
    char buffer[64];
    double v[3] = {1, 2.5, -3};
    EXPECT_EQ(VDataTypeVector::DataType->Get(buffer, sizeof buffer, v), 1);
    EXPECT_STREQ(buffer, "{1.00,2.50,-3.00}");
    double n = 1.5;
    EXPECT_EQ(VDataTypeNumber::DataType->Get(buffer, sizeof buffer, &n), 1);
    EXPECT_STREQ(buffer, "1.50");
    n = 123.456;
    // Four bytes hold three characters and the terminator, so the text is cut to "123". Cutting
    // still counts as success.
    EXPECT_EQ(VDataTypeNumber::DataType->Get(buffer, 4, &n), 1);
    EXPECT_STREQ(buffer, "123");
    // With no room even for the terminator the answer is 0.
    EXPECT_EQ(VDataTypeNumber::DataType->Get(buffer, 0, &n), 0);

    // In fixed notation this value needs about 300 digits. The output must stop at 63 characters
    // and the terminator.
    double huge = 1e300;
    EXPECT_EQ(VDataTypeNumber::DataType->Get(buffer, sizeof buffer, &huge), 1);
    EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
}

TEST_F(VDataTypeFormat, ConfiguredDecimalsAreReadOnce)
{
    WriteDecimals("5");
    char buffer[64];
    double n = 1.5;
    VDataTypeNumber::DataType->Get(buffer, sizeof buffer, &n);
    EXPECT_STREQ(buffer, "1.50000");
    double q[4] = {1, 2, 3, 4};
    VDataTypeQuaternion::DataType->Get(buffer, sizeof buffer, q);
    EXPECT_STREQ(buffer, "{1.00000,2.00000,3.00000,4.00000}");
    // The file now says 1, but the cached 5 stays in force until the cache is reset.
    WriteDecimals("1");
    VDataTypeNumber::DataType->Get(buffer, sizeof buffer, &n);
    EXPECT_STREQ(buffer, "1.50000");
    EXPECT_EQ(GetDisplayDecimalCount(), 5);
}

TEST_F(VDataTypeFormat, NegativeDecimalsClampToZero)
{
    WriteDecimals("-4");
    EXPECT_EQ(GetDisplayDecimalCount(), 0);
}

TEST_F(VDataTypeFormat, MatrixRoundTrip)
{
    double m[16], back[16];
    // The values run from -1 to 2.75 in steps of 0.25. Two decimals hold them exactly, and so do
    // doubles, which is why the loop below can compare without a tolerance.
    for (int i = 0; i < 16; ++i)
        m[i] = i * 0.25 - 1;
    char buffer[512];
    ASSERT_EQ(VDataTypeMatrix::DataType->Get(buffer, sizeof buffer, m), 1);
    // The text is read back through a derived matrix type, so both types must share one format.
    ASSERT_EQ(VDataTypeMatrixRotation::DataType->Set(buffer, back), 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back[i], m[i]) << i;
}

TEST_F(VDataTypeFormat, TimeTextRoundTrip)
{
    VTime time;
    time.SetTime(0, 0, 2, 0);
    char buffer[128];
    ASSERT_EQ(VDataTypeTime::DataType->Get(buffer, sizeof buffer, &time), 1);
    // Starts from a different time, so the equality below proves that Set really wrote the value.
    VTime back(5);
    ASSERT_EQ(VDataTypeTime::DataType->Set(buffer, &back), 1);
    EXPECT_EQ(back, time);
}
