#include "vqmtio/collada/VColladaReadUtilities.h"

#include "base/core/QmtSdkMemory.h"

#include <libxml/parser.h>
#include <libxml/xmlmemory.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
// A parsed document whose root element tests use.
class Xml
{
public:
    explicit Xml(const std::string& text)
        : mDocument(xmlReadMemory(text.data(), static_cast<int>(text.size()), "test.xml", nullptr, XML_PARSE_NONET))
    {
    }
    ~Xml() { xmlFreeDoc(mDocument); }
    xmlNode* Root() const { return xmlDocGetRootElement(mDocument); }

private:
    xmlDoc* mDocument;
};

double Number(const char* text)
{
    return strtodouble(&text);
}
} // namespace

TEST(ColladaReadUtilities, NumbersTakeEveryFormOfXmlSchema)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* mText;
        double mValue;
    } cases[] = {
        {"1.5", 1.5},  {"1e+5", 100000.0}, {"2.5E-1", 0.25},  {"+2.5", 2.5}, {"+3", 3.0},   {"1e3", 1000.0},
        {".5", 0.5},   {"-0.25", -0.25},   {"INF", inf},      {"-INF", -inf}, {"abc", 0.0}, {"12abc", 12.0},
        {"  7 ", 7.0}, {"", 0.0},          {"1e400", inf},    {"-", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mText);
        EXPECT_EQ(Number(c.mText), c.mValue);
    }
    EXPECT_TRUE(std::isnan(Number("NaN")));
    // Single precision, as Collada numbers are written.
    EXPECT_EQ(Number("0.1"), static_cast<double>(0.1f));
}

// A comma between digits of a number that has no '.' is its decimal point;
// a comma between numbers is not, and the number before it is read. The
// first number read so is kept as written.
TEST(ColladaReadUtilities, ADecimalCommaIsTheDecimalPointOfItsNumber)
{
    const struct
    {
        const char* mText;
        double mValue;
        const char* mComma;
    } cases[] = {
        {"1,450607", 1.450607, "1,450607"}, {"-0,5", -0.5, "-0,5"},   {"+2,25e1", 22.5, "+2,25e1"},
        {"26,647949", 26.647949, "26,647949"}, {"1,2,3", 1.0, ""},   {"1,", 1.0, ""},
        {",5", 0.0, ""},                    {"1.5,2", 1.5, ""},       {"1,5e", 1.0, ""},
        {"1,5x", 1.0, ""},                  {"7", 7.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mText);
        const char* cursor = c.mText;
        std::string comma;
        EXPECT_EQ(strtodouble(&cursor, &comma), static_cast<double>(static_cast<float>(c.mValue)));
        EXPECT_EQ(comma, c.mComma);
    }
    // The first one is kept; integers are read as before.
    const char* text = "0,5 1,25";
    std::string comma;
    strtodouble(&text, &comma);
    strtodouble(&text, &comma);
    EXPECT_EQ(comma, "0,5");
    std::vector<int> integers;
    EXPECT_EQ(strtoints("1,5 2", integers), 2);
    EXPECT_EQ(integers, (std::vector<int>{15, 2}));

    // Sources: a float array reads the fractions and names the first such
    // number; in an int array such a number is no number, and refused.
    for (const char* array : {"float_array", "int_array"}) {
        SCOPED_TRACE(array);
        const Xml xml(std::string("<source><") + array + ">1 0,25 2,5</" + array +
                      "><technique_common><accessor count=\"3\"/></technique_common></source>");
        DAE_Source read;
        std::string reason;
        const bool real = std::string(array) == "float_array";
        ASSERT_EQ(DAE_ReadSource(xml.Root(), false, read, reason), real) << reason;
        EXPECT_EQ(read.mNumbers, real ? (std::vector<double>{1.0, 0.25, 2.5}) : std::vector<double>());
        EXPECT_EQ(read.mCommaNumber, real ? "0,25" : "");
        EXPECT_EQ(reason, real ? "" : "\"0,25\" is not a number, value 2 of the array");
    }
}

// The place of a number's last digit, as written, in every form; the
// finest place of the array that a source read.
TEST(ColladaReadUtilities, ThePlaceOfTheLastDigitIsReadAsWritten)
{
    const struct
    {
        const char* mText;
        int mPlace;
    } cases[] = {
        {"0.0333", -4},
        {"-0.033", -3},
        {"12", 0},
        {"12.", 0},
        {"3.3e-2", -3},
        {"1e2", 2},
        {"1.5E+3", 2},
        {"0,25", -2},
        {"+.5", -1},
        {"INF", DAE_Source::kNoPlace},
        {"NaN", DAE_Source::kNoPlace},
        {"-", DAE_Source::kNoPlace},
    };
    for (const auto& c : cases) {
        const char* end = c.mText + std::strlen(c.mText);
        EXPECT_EQ(DAE_PrintedPlace(c.mText, end), c.mPlace) << c.mText;
    }
    const Xml xml("<source><float_array>0 0.0333 1.5 0.0667</float_array><technique_common><accessor "
                  "count=\"4\"/></technique_common></source>");
    DAE_Source read;
    std::string reason;
    ASSERT_TRUE(DAE_ReadSource(xml.Root(), false, read, reason)) << reason;
    EXPECT_EQ(DAE_FinestPlace(read.mArray), -4);
    EXPECT_EQ(DAE_FinestPlace(nullptr), DAE_Source::kNoPlace);
}

TEST(ColladaReadUtilities, CursorsMoveToTheNextToken)
{
    const char* text = "12abc 7";
    EXPECT_EQ(strtodouble(&text), 12.0);
    EXPECT_EQ(strtodouble(&text), 7.0);
    EXPECT_EQ(*text, '\0');
    const char* integers = "12 34";
    EXPECT_EQ(strtoint(&integers), 12);
    EXPECT_STREQ(integers, "34");
    const char* comma = "1,000";
    EXPECT_EQ(strtoint(&comma), 1000);
    const char* huge = "99999999999999999999";
    EXPECT_EQ(strtoint(&huge), std::numeric_limits<int>::max());
}

TEST(ColladaReadUtilities, ListsReplaceThenAppend)
{
    std::vector<double> numbers{9.0, 9.0};
    EXPECT_EQ(strtodoubles("1 2 3", numbers), 3);
    EXPECT_EQ(numbers, (std::vector<double>{1.0, 2.0, 3.0}));
    std::vector<double> blanks;
    EXPECT_EQ(strtodoubles("   ", blanks), 1);
    std::vector<std::string> names;
    EXPECT_EQ(strtostrings("\n joint1 joint2\n", names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"joint1", "joint2"}));
    std::vector<int> ints;
    EXPECT_EQ(strtoints("", ints), 0);
}

// The one-pass integer list reader of the primitives reads what strtoints
// reads, appending.
TEST(ColladaReadUtilities, AppendedIntegersAreThoseOfTheIntegerReader)
{
    const char* const texts[] = {"", "42", "1 2 3", "  1 2", "1 2  ", "1,000 -7 3- x5", "12\r34 5", "1 \r",
                                 "   ", "a b", "1 a 2", "\t9\n8\n", "99999999999 -99999999999", "--5 -"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::vector<int> expected;
        const int count = strtoints(text, expected);
        std::vector<int> appended{77};
        EXPECT_EQ(DAE_AppendInts(text, appended), static_cast<size_t>(count));
        expected.insert(expected.begin(), 77);
        EXPECT_EQ(appended, expected);
    }
}

TEST(ColladaReadUtilities, MatricesLandWithTheirTranslationInRowThree)
{
    const char* text = "1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1";
    VQmtXMatrix matrix;
    strtomatrix(text, matrix);
    EXPECT_EQ(matrix.Get(3, 0), 5.0);
    EXPECT_EQ(matrix.Get(3, 1), 6.0);
    EXPECT_EQ(matrix.Get(3, 2), 7.0);
    const qmtVectorTemplate3<double> white = strtocolor("");
    EXPECT_EQ(white[0], 1.0);
}

TEST(ColladaReadUtilities, FindersMatchExactly)
{
    Xml xml("<r><a id='x' name='n'/><b/><c url='a.dae#x#y'/><technique profile='HOXA'/></r>");
    EXPECT_EQ(findChildById(xml.Root(), ""), nullptr);
    ASSERT_NE(findChildById(xml.Root(), "x"), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(findChildByName(xml.Root(), "")->name), "b");
    EXPECT_EQ(findChildByType(xml.Root(), std::vector<std::string>{"c", "b"}), xml.Root()->children->next);
    const DAE_UrlParts url = DAE_GetUrl(findChildByType(xml.Root(), "c"));
    EXPECT_STREQ(url.mFragment, "x#y");
    EXPECT_STREQ(DAE_GetUrl(findChildByType(xml.Root(), "b")).mUrl, "");
    EXPECT_NE(getTechniqueNode(xml.Root(), "HOXA"), nullptr);
    EXPECT_EQ(arrayOfType("Name"), "");
}

// An attribute that the XML library cannot copy for want of memory is a
// failed allocation of the read, not an attribute the node lacks: a scene
// whose url could not be copied would otherwise be read as holding nothing.
TEST(ColladaReadUtilities, AnAttributeThatCannotBeCopiedIsAFailedAllocation)
{
    Xml xml("<r><a id='x' url='#scene'/></r>");
    xmlNode* a = xml.Root()->children;
    xmlFreeFunc oldFree = nullptr;
    xmlMallocFunc oldMalloc = nullptr;
    xmlReallocFunc oldRealloc = nullptr;
    xmlStrdupFunc oldStrdup = nullptr;
    xmlMemGet(&oldFree, &oldMalloc, &oldRealloc, &oldStrdup);
    const auto failing = [](size_t) -> void* { return nullptr; };
    const auto failingRealloc = [](void*, size_t) -> void* { return nullptr; };
    const auto failingStrdup = [](const char*) -> char* { return nullptr; };
    const unsigned long before = QmtSdkAllocationFailures();
    xmlMemSetup(oldFree, failing, failingRealloc, failingStrdup);
    const VString url = DAE_GetProperty(a, "url");
    const unsigned long afterPresent = QmtSdkAllocationFailures();
    const VString absent = DAE_GetProperty(a, "name");
    const unsigned long afterAbsent = QmtSdkAllocationFailures();
    xmlNode* found = findChildById(xml.Root(), "x");
    const unsigned long afterFind = QmtSdkAllocationFailures();
    xmlMemSetup(oldFree, oldMalloc, oldRealloc, oldStrdup);
    EXPECT_STREQ(url, "");
    EXPECT_EQ(afterPresent, before + 1);
    EXPECT_STREQ(absent, "");
    EXPECT_EQ(afterAbsent, afterPresent) << "an attribute the node lacks is no failure";
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(afterFind, afterAbsent + 1);
    // With memory, the same calls find what is there.
    EXPECT_STREQ(DAE_GetProperty(a, "url"), "#scene");
    EXPECT_EQ(findChildById(xml.Root(), "x"), a);
    EXPECT_EQ(QmtSdkAllocationFailures(), afterFind);
}

TEST(ColladaReadUtilities, SourcesAreCheckedAgainstTheArrayThere)
{
    auto source = [](const std::string& accessor, const std::string& values) {
        return "<source name='s'><float_array>" + values + "</float_array><technique_common><accessor " + accessor +
               "/></technique_common></source>";
    };
    const struct
    {
        std::string mText;
        bool mRead;
        size_t mValues;
    } cases[] = {
        {source("count='2' stride='3'", "1 2 3 4 5 6"), true, 6},
        {source("count='2' stride='3' offset='1'", "0 1 2 3 4 5 6"), true, 6},
        {source("count='3' stride='3'", "1 2 3 4 5 6"), false, 0},
        {source("count='2000000000' stride='3'", "1 2 3"), false, 0},
        {source("count='-1'", "1"), false, 0},
        {source("count='1' stride='0'", "1"), false, 0},
        {source("count='1' stride='99999999'", "1"), false, 0},
        {"<source><float_array>1</float_array></source>", false, 0},
        {source("count='0'", ""), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mText);
        Xml xml(c.mText);
        DAE_Source read;
        std::string error;
        EXPECT_EQ(DAE_ReadSource(xml.Root(), false, read, error), c.mRead) << error;
        EXPECT_EQ(read.mNumbers.size(), c.mValues);
        if (!c.mRead) {
            EXPECT_FALSE(error.empty());
        }
    }
}

// An accessor's count, stride or offset without digits is no count: the
// count is what the array holds, the stride 1 and the offset 0, each named
// in the source's note; a negative count is out of range, said.
TEST(ColladaReadUtilities, AccessorCountsThatAreNoneAreNamed)
{
    const struct
    {
        const char* accessor;
        bool read;
        int count;
        const char* note; // of the accessor, or the error when not read
    } cases[] = {
        {"count='abc' stride='3'", true, 2,
         "the count \"abc\" of the accessor of <float_array> is no count: the 2 elements of the array are read"},
        {"count='6' stride='x'", true, 6, "the stride \"x\" of the accessor of <float_array> is no count: it is read as 1"},
        {"count='5' offset='?'", true, 5, "the offset \"?\" of the accessor of <float_array> is no count: it is read as 0"},
        {"count='' stride='3'", true, 0, ""},
        {"count='-1' stride='3'", false, 0, "the accessor's count -1 is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accessor);
        Xml xml(std::string("<source><float_array>1 2 3 4 5 6</float_array><technique_common><accessor ") + c.accessor +
                "/></technique_common></source>");
        DAE_Source read;
        std::string error;
        ASSERT_EQ(DAE_ReadSource(xml.Root(), false, read, error), c.read) << error;
        EXPECT_EQ(c.read ? read.mAccessorNote : error, c.note);
        if (c.read) {
            EXPECT_EQ(read.mCount, c.count);
        }
    }
}

TEST(ColladaReadUtilities, SourceViewsTakeTheirComponents)
{
    Xml xml("<source><float_array>1 2 3 4 5 6 7 8</float_array><technique_common><accessor count='2' stride='4'/>"
            "</technique_common></source>");
    DAE_Source read;
    std::string error;
    ASSERT_TRUE(DAE_ReadSource(xml.Root(), false, read, error));
    std::vector<VQmtVector4> vectors;
    DAE_SourceVectors(read, vectors);
    ASSERT_EQ(vectors.size(), 2u);
    EXPECT_EQ(vectors[1][0], 5.0);
    EXPECT_EQ(vectors[1][2], 7.0);
    std::vector<VQmtVector2> uvs;
    DAE_SourceUVs(read, uvs);
    EXPECT_EQ(uvs[1][1], 6.0);
    std::vector<VQmtColor> colors;
    EXPECT_TRUE(DAE_SourceColors(read, colors));
    std::vector<VQmtXMatrix> matrices;
    EXPECT_FALSE(DAE_SourceMatrices(read, matrices));
}

// An array's "count" says how many of its values are read, for every kind
// of array: values past it are noted and not read (not even parsed), a
// count past the values held is noted, and only an accessor that needs
// values the count does not give refuses the source.
TEST(ColladaReadUtilities, AnArrayReadsTheFirstValuesOfItsCount)
{
    auto source = [](const std::string& array, const std::string& count, const std::string& values,
                     const std::string& accessor) {
        return "<source><" + array + " id='a' count='" + count + "'>" + values + "</" + array +
               "><technique_common><accessor source='#a' " + accessor + "/></technique_common></source>";
    };
    const struct
    {
        std::string mText;
        bool mNames;
        bool mRead;
        std::vector<std::string> mValues; // numbers as %g, or names
        std::string mNote;                // of the count, or of the refusal
    } cases[] = {
        {source("float_array", "4", "1 2 3 4 5 6", "count='4'"), false, true, {"1", "2", "3", "4"},
         "<float_array id=\"a\"> holds 6 values where its count is 4: its first 4 are read"},
        // A word past the count is not read, so it is no fault.
        {source("float_array", "2", "1.5 2 junk", "count='2'"), false, true, {"1.5", "2"},
         "holds 3 values where its count is 2"},
        {source("int_array", "3", "7 8 9 10", "count='3'"), false, true, {"7", "8", "9"},
         "<int_array id=\"a\"> holds 4 values where its count is 3"},
        {source("bool_array", "2", "true false true", "count='2'"), false, true, {"1", "0"},
         "<bool_array id=\"a\"> holds 3 values where its count is 2"},
        {source("Name_array", "2", "hip knee ankle", "count='2'"), true, true, {"hip", "knee"},
         "<Name_array id=\"a\"> holds 3 values where its count is 2"},
        {source("IDREF_array", "1", "smile frown", "count='1'"), true, true, {"smile"},
         "<IDREF_array id=\"a\"> holds 2 values where its count is 1"},
        // Fewer values than the count: read when the accessor needs no more.
        {source("float_array", "4", "1 2", "count='2'"), false, true, {"1", "2"},
         "<float_array id=\"a\"> holds 2 values where its count is 4: the 2 it holds are read"},
        {source("float_array", "3", "1 2", "count='3'"), false, false, {},
         "<float_array id=\"a\"> holds 2 values where its count is 3, and the accessor asks for 3"},
        // The accessor may not read values past the count, though the text holds them.
        {source("float_array", "2", "1 2 3", "count='3'"), false, false, {},
         "holds 3 values where its count is 2, and the accessor asks for 3"},
        {source("Name_array", "1", "hip knee", "count='2'"), true, false, {},
         "holds 2 values where its count is 1, and the accessor asks for 2"},
        // Agreeing counts, or none, note nothing.
        {source("float_array", "2", "1 2", "count='2'"), false, true, {"1", "2"}, ""},
        {"<source><float_array id='a'>1 2 3</float_array><technique_common><accessor source='#a' count='3'/>"
         "</technique_common></source>",
         false, true, {"1", "2", "3"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mText);
        Xml xml(c.mText);
        DAE_Source read;
        std::string error;
        ASSERT_EQ(DAE_ReadSource(xml.Root(), c.mNames, read, error), c.mRead) << error;
        const std::string& note = c.mRead ? read.mCountNote : error;
        if (c.mNote.empty())
            EXPECT_EQ(note, "");
        else
            EXPECT_NE(note.find(c.mNote), std::string::npos) << note;
        if (!c.mRead)
            continue;
        std::vector<std::string> values = read.mNames;
        for (double number : read.mNumbers) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", number);
            values.push_back(text);
        }
        EXPECT_EQ(values, c.mValues);
    }
}
