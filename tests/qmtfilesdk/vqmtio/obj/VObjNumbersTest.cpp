// Numbers of an OBJ file that no double holds, or that are no number, stop
// the read with their line and text; infinities and NaNs, which OBJ readers
// commonly take, are kept where they stand with one message.

#include "vqmtio/obj/VObjModel.h"
#include "vqmtio/obj/VObjMtlParser.h"
#include "vqmtio/obj/VObjParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Holds what one parse leaves behind. The caller owns it, and the parser fills the model in place,
// so the tests can look at the model after the parser is gone.
struct ObjNumbersParsed
{
    VObjModel model;
    bool ok = false;
    std::string messages;
    std::string error;
};

// Runs the parser over a temporary file that holds text and fills parsed. Messages and error are
// taken before the parser goes out of scope, and the file is closed here, which also deletes it.
void ParseObjText(const std::string& text, ObjNumbersParsed& parsed)
{
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    // Writing left the position at the end of the file; without going back to the start the parser
    // would find nothing to read.
    std::rewind(file);
    VObjParser parser(parsed.model, VObjInputPaths("/nonexistent", false));
    parsed.ok = parser.Parse(file);
    parsed.messages = parser.GetMessages();
    parsed.error = parser.GetError();
    std::fclose(file);
}

// A value as text, NaNs and infinities with their sign.
std::string Shown(double value)
{
    // NaNs are told apart by their sign bit, as the way printf spells a negative NaN differs
    // between C libraries.
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    char text[64];
    // Seventeen significant digits tell any two different doubles apart, and a negative zero
    // prints as "-0", which a comparison with == would take for 0.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
} // namespace

TEST(VObjNumbersTest, ANumberThatIsNoValueStopsTheReadWithItsLineAndText)
{
    const std::string before = "v 0 0 0\nv 3.5 0 0\n";
    struct Case
    {
        const char* mLine;
        const char* mError;
    };
    const Case cases[] = {
        {"v 1e309 5 7", "line 3: the number \"1e309\" is too large for a double"},
        {"v 1 -1e999 7", "line 3: the number \"-1e999\" is too large for a double"},
        {"vt 1e400 0", "line 3: the number \"1e400\" is too large for a double"},
        {"vn 0 0 0x1p2000", "line 3: the number \"0x1p2000\" is too large for a double"},
        {"vp 2e308", "line 3: the number \"2e308\" is too large for a double"},
        {"v 1.5x 2 3", "line 3: \"1.5x\" is not a number"},
        {"vt 0.5 abc", "line 3: \"abc\" is not a number"},
        {"v 1 2 3 -", "line 3: \"-\" is not a number"},
        {"cstype bspline\nsurf 0 1e999 0 1 1 2 3", "line 4: the number \"1e999\" is too large for a double"},
        {"cstype bspline\nsurf 0 1 0 1 1 2 3\nparm u 0 x 1", "line 5: \"x\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLine);
        ObjNumbersParsed parsed;
        ParseObjText(before + c.mLine + "\nf 1 2 3\n", parsed);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error, c.mError);
        // In "v 1 -1e999 7" the first number is good, yet no position may be added from it.
        EXPECT_EQ(parsed.model.mPositions.size(), 2u) << "nothing of the line is taken";
    }
}

TEST(VObjNumbersTest, EveryValueIsTakenAsWrittenAndOnlyInfinitiesAndNaNsAreTold)
{
    struct Case
    {
        const char* mCoordinates;
        const char* mExpected[3];
        bool mTold;
    };
    // Numbers too small for a double are not refused as too large ones are: 1e-400 becomes 0 and
    // -2e-999 becomes -0, both without a message. 0x1p3 is hexadecimal, 1 times 2 to the power 3,
    // so 8.
    const Case cases[] = {
        {"nan 5 7", {"nan", "5", "7"}, true},
        {"1 -inf 7", {"1", "-inf", "7"}, true},
        {"1 2 Infinity", {"1", "2", "inf"}, true},
        {"+2 0x1p3 -0.5e1", {"2", "8", "-5"}, false},
        {"1e-310 1e-400 -2e-999", {"9.9999999999999694e-311", "0", "-0"}, false},
        {"1 2 3 # a comment", {"1", "2", "3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mCoordinates);
        ObjNumbersParsed parsed;
        ParseObjText(std::string("v 0 0 0\nv 3.5 0 0\nv ") + c.mCoordinates + "\nf 1 2 3\n", parsed);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        ASSERT_EQ(parsed.model.mPositions.size(), 3u);
        VQmtVector4 read = parsed.model.mPositions[2];
        for (int i = 0; i < 3; ++i) {
            // Infinities go through Shown on both sides, since C lets printf write either "inf" or
            // "infinity".
            if (std::string(c.mExpected[i]) == "inf")
                EXPECT_EQ(Shown(read[i]), Shown(INFINITY));
            else if (std::string(c.mExpected[i]) == "-inf")
                EXPECT_EQ(Shown(read[i]), Shown(-INFINITY));
            else
                EXPECT_EQ(Shown(read[i]), c.mExpected[i]) << "coordinate " << i;
        }
        EXPECT_EQ(read[3], 1.0);
        EXPECT_EQ(parsed.messages.find("not a finite number") != std::string::npos, c.mTold) << parsed.messages;
    }
}

TEST(VObjNumbersTest, InfinitiesAndNaNsAreToldOnceWithTheFirstLineAndTheirCount)
{
    ObjNumbersParsed parsed;
    ParseObjText("v 0 0 0\nv 1 0 0\nv nan 5 7\nvt inf 0\nvn 0 -nan 1\nf 1 2 3\n", parsed);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.messages, "Line 3: \"nan\" is not a finite number; it is kept as written, as are the 2 later "
                               "ones.\n");
    EXPECT_TRUE(std::isinf(parsed.model.mTextureCoordinates[0][0]));
    EXPECT_EQ(parsed.model.mTextureCoordinates[0][1], 0.0);
    EXPECT_TRUE(std::isnan(parsed.model.mNormals[0][1]));
    EXPECT_EQ(parsed.model.mNormals[0][2], 1.0);
}

TEST(VObjNumbersTest, AMaterialNumberThatIsNoFiniteValueRefusesTheLibraryWithItsLine)
{
    struct Case
    {
        const char* mLine;
        const char* mError; // empty: read
    };
    // A library is stricter than an OBJ file: "nan" refuses it here, while the OBJ parser keeps
    // such a value. 1e-320 is below the normal range of a double but still finite, so it is read.
    const Case cases[] = {
        {"Kd 1 1e309 0", "line 2: Kd the number \"1e309\" is too large for a double"},
        {"Ns abc", "line 2: Ns \"abc\" is not a number"},
        {"d nan", "line 2: d \"nan\" is not a finite number"},
        {"Kd 1 1", ""}, // too few numbers: the colour is not given, as before
        {"Ka 0.5 0.25 1e-320", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLine);
        const std::string text = std::string("newmtl red\n") + c.mLine + "\n";
        FILE* file = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
        std::vector<VObjMtlEntry> entries;
        std::string error;
        const bool read = VObjMtlParser::Parse(file, entries, error);
        std::fclose(file);
        // An empty mError stands for success, so the result and the error text are both checked
        // against the one field.
        EXPECT_EQ(read, std::string(c.mError).empty());
        EXPECT_EQ(error, c.mError);
    }
}
