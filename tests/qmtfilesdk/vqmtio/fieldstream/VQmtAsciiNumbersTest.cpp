// Numbers of an ASCII scene file: a value or array element too large for a
// double, or one that is no number, is damage named with its line; an
// infinity or NaN, which the writer prints for such values, reads back as
// itself.

#include "vqmtio/fieldstream/VQmt.h"

#include "QmtTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace asciinumbers {

// A record "Scalars" of a double and a record "Points" of an array of three
// doubles, the second value of each being the number text.
std::string FileWith(qmttest::TempDir& dir, const std::string& number)
{
    const std::string path = dir.File("numbers.qmt");
    {
        VQmt file;
        file.Qmt7Support(true);
        EXPECT_TRUE(file.ProjectCreate(path.c_str(), false, false, nullptr));
        file.FieldWriteBegin("Scalars");
        file.FieldWriteD(1.5);
        file.FieldWriteD(2.5);
        file.FieldWriteEnd();
        const double values[3] = {1.5, 2.5, 3.5};
        file.FieldWriteBegin("Points");
        file.FieldWriteArrayD(3, values);
        file.FieldWriteEnd();
        EXPECT_TRUE(file.ProjectClose()) << file.GetLastErrorString();
    }
    std::string text = qmttest::ReadAll(path);
    for (const char* written : {"1.5,2.5", "1.5,2.5,3.5"}) {
        const size_t at = text.find(written);
        EXPECT_NE(at, std::string::npos) << written;
        text.replace(at + 4, 3, number);
    }
    qmttest::WriteAll(path, text);
    return path;
}

} // namespace asciinumbers

TEST(VQmtAsciiNumbers, ValuesTooLargeOrNoNumbersAreDamageAndInfinitiesReadBack)
{
    qmttest::TempDir dir;
    struct Case
    {
        const char* mNumber;
        const char* mDamage; // empty: read
        double mValue;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1e309", "the number \"1e309\" is too large for a double, in value 2 of \"Scalars\"", 0.0},
        {"-1e999", "the number \"-1e999\" is too large for a double, in value 2 of \"Scalars\"", 0.0},
        {"2.5x", "\"2.5x\" is not a number, in value 2 of \"Scalars\"", 0.0},
        {"inf", "", inf},
        {"-inf", "", -inf},
        {"1e-310", "", 1e-310},
        {"1e-400", "", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mNumber);
        const std::string path = asciinumbers::FileWith(dir, c.mNumber);
        // The single value.
        {
            VQmt file;
            ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr));
            ASSERT_TRUE(file.FieldReadBegin("Scalars"));
            EXPECT_EQ(file.FieldReadD(), 1.5);
            const double value = file.FieldReadD();
            if (*c.mDamage != '\0') {
                EXPECT_EQ(file.GetLastErrorID(), VQmt::eFileCorrupted);
                EXPECT_NE(std::string(file.GetLastErrorString()).find(c.mDamage), std::string::npos)
                    << file.GetLastErrorString();
            } else {
                EXPECT_EQ(file.GetLastErrorID(), -1) << file.GetLastErrorString();
                EXPECT_EQ(value, c.mValue);
            }
        }
        // The array element.
        {
            VQmt file;
            ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr));
            ASSERT_TRUE(file.FieldReadBegin("Points"));
            int count = 0;
            const double* values = file.FieldReadArrayD(count);
            if (*c.mDamage != '\0') {
                EXPECT_EQ(count, 0);
                EXPECT_EQ(file.GetLastErrorID(), VQmt::eFileCorrupted);
            } else {
                ASSERT_EQ(count, 3) << file.GetLastErrorString();
                EXPECT_EQ(values[1], c.mValue);
                EXPECT_EQ(values[2], 3.5);
            }
        }
    }
    // A NaN reads back as a NaN.
    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(asciinumbers::FileWith(dir, "nan").c_str(), false, true, nullptr));
    ASSERT_TRUE(file.FieldReadBegin("Scalars"));
    file.FieldReadD();
    EXPECT_TRUE(std::isnan(file.FieldReadD()));
    EXPECT_EQ(file.GetLastErrorID(), -1) << file.GetLastErrorString();
}
