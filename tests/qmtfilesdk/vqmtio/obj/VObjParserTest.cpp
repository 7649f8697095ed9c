/*
 * Checks how OBJ and MTL text is read, at three levels: the line reader that joins and splits
 * lines, the parser that fills a VObjModel, and the material parser that gives a list of entries.
 * Each test writes its text to a temporary file, runs one of them over it and compares the results
 * with values worked out by hand. Input that stops the read is looked for in the error, and input
 * that is passed over with a notice in the messages, whose wording and line numbers are part of
 * what is checked. The tests share no state, as each makes its own file and result.
 */
#include "vqmtio/obj/VObjLineReader.h"
#include "vqmtio/obj/VObjModel.h"
#include "vqmtio/obj/VObjMtlParser.h"
#include "vqmtio/obj/VObjParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// A file holding text, read from its start.
FILE* TextFile(const std::string& text)
{
    // The caller must close the file, which also deletes it. The position is set back to the start
    // because the write leaves it at the end.
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

// One parse's outcome, owned by the test. The model is filled in place, and the texts are copies
// that stay valid after the parser is gone.
struct Parsed
{
    VObjModel model;
    bool ok = false;
    std::string messages;
    std::string error;
};

// Goes through the whole parser, line reading included, so line numbers in messages count the
// lines of text from 1.
void Parse(const std::string& text, Parsed& parsed)
{
    FILE* file = TextFile(text);
    VObjParser parser(parsed.model, VObjInputPaths("/nonexistent", false));
    parsed.ok = parser.Parse(file);
    parsed.messages = parser.GetMessages();
    parsed.error = parser.GetError();
    std::fclose(file);
}

// Collects what the line reader gives, one string per logical line, until Next returns false.
std::vector<std::string> LogicalLines(const std::string& text)
{
    FILE* file = TextFile(text);
    std::vector<std::string> lines;
    {
        // The inner block ends the reader's life before the file it reads from is closed.
        VObjLineReader reader(file);
        std::string_view line;
        // The view points at bytes the reader may move or overwrite on the next call, so each line
        // is copied into a string of its own.
        while (reader.Next(line))
            lines.emplace_back(line);
    }
    std::fclose(file);
    return lines;
}

// The corners of a group's faces as (position, texture, normal) triples.
std::vector<std::vector<int>> Corners(const VObjMesh& mesh)
{
    // The list runs over all faces without a break, so with triangles only, corner k of face n is
    // at 3 * n + k. Indices count from 0, and -1 marks a part the corner does not have.
    std::vector<std::vector<int>> corners;
    for (const VIndexGroup& corner : mesh.mCorners)
        corners.push_back({corner.mPosition, corner.mTexture, corner.mNormal});
    return corners;
}
} // namespace

TEST(VObjLineReaderTest, JoinsContinuationsAndTakesEveryLineEnd)
{
    // The backslash and the line end together become one blank. With the blank already before the
    // backslash that makes two between 2 and 3.
    EXPECT_EQ(LogicalLines("f 1 2 \\\n3\n"), (std::vector<std::string>{"f 1 2  3"}));
    // A carriage return with a line feed is one line end, not two, so no empty line appears
    // between "a" and "b"; a carriage return alone ends a line as well.
    EXPECT_EQ(LogicalLines("a\r\nb\rc\nlast"), (std::vector<std::string>{"a", "b", "c", "last"}));
    EXPECT_EQ(LogicalLines("a \\  \nb\n"), (std::vector<std::string>{"a  b"})) << "blanks after the backslash";
    const std::string longLine = "f" + std::string(3000, ' ') + "1 2 3";
    EXPECT_EQ(LogicalLines(longLine + "\n"), (std::vector<std::string>{longLine}));
}

// A last line without a line end: the reader moves it to the front of its
// block before it finds the file's end, and must give the moved bytes, also
// when the line is longer than what came before it and when it ends where a
// block ends.
TEST(VObjLineReaderTest, ALastLineWithoutALineEndIsReadWhole)
{
    EXPECT_EQ(LogicalLines("v 1 2 3\nv 4 5 6 7 8 9 10"), (std::vector<std::string>{"v 1 2 3", "v 4 5 6 7 8 9 10"}));
    // The sizes are multiples of 64 KiB, so that the file's end can fall on the end of a block.
    for (size_t total : {size_t(64) << 10, size_t(192) << 10, size_t(1) << 20, size_t(2) << 20}) {
        SCOPED_TRACE(total);
        const std::string first = "v 1 2 3";
        std::string last = "g ";
        // The first line and its line feed take 8 bytes, so the last line gets total - 8 and the
        // file is exactly total bytes long: 65528 + 8 = 65536 for the first size. The digits run
        // in a cycle so that bytes moved to the wrong place show up, which a run of one character
        // would hide.
        while (last.size() < total - first.size() - 1)
            last.push_back(static_cast<char>('0' + last.size() % 10));
        const std::vector<std::string> lines = LogicalLines(first + "\n" + last);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], first);
        // Compared inside EXPECT_TRUE so that a failure does not print two strings of up to two
        // megabytes.
        EXPECT_TRUE(lines[1] == last) << "the last line differs from what the file holds";
    }
}

TEST(VObjLineReaderTest, LinesLongerThanTheLimitFailExceptComments)
{
    const std::string big(5000, 'x');
    FILE* file = TextFile("# " + big + "\nv 1 2 3\nf " + big + "\n");
    // The limit is lowered to 1000 bytes so that lines of about 5000 bytes pass it.
    VObjLineReader reader(file, 1000);
    std::string_view line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "#") << "a long comment is skipped";
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "v 1 2 3");
    EXPECT_FALSE(reader.Next(line));
    EXPECT_TRUE(reader.Failed());
    EXPECT_NE(reader.GetError().find("line 3 is longer than 1000 bytes"), std::string::npos) << reader.GetError();
    std::fclose(file);
}

TEST(VObjParserTest, TabsSeparateWordsAndCornersOfFaces)
{
    Parsed parsed;
    Parse("v\t0 0 0\nv 1\t0\t0\nv 0 1 0\nf\t1\t2\t3\n", parsed);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.model.mGroups.size(), 1u);
    EXPECT_EQ(parsed.model.mGroups[0].GetCount(), 1) << "the face is kept";
    EXPECT_EQ(parsed.model.mPositions[1][0], 1.0);
}

TEST(VObjParserTest, VertexNumbersGiveWeightAndColour)
{
    Parsed parsed;
    // The count of numbers decides their meaning: three are a position, four add a weight, six add
    // a colour, and seven add a weight followed by a colour. The last line checks the forms a
    // number may take: an exponent, a plus sign and a negative exponent.
    Parse("v 1 2 3\nv 1 2 3 0.5\nv 1 2 3 0.25 0.5 0.75\nv 1 2 3 2 0.1 0.2 0.3\nv 1e1 +2 -3.5e-1\n", parsed);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const std::vector<VQmtVector4>& p = parsed.model.mPositions;
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0][3], 1.0);
    EXPECT_EQ(p[1][3], 0.5);
    EXPECT_EQ(p[2][3], 1.0) << "v x y z r g b: the red value is no weight";
    EXPECT_EQ(p[3][3], 2.0);
    EXPECT_EQ(p[4][0], 10.0);
    EXPECT_EQ(p[4][1], 2.0);
    EXPECT_EQ(p[4][2], -0.35);
    const std::vector<VQmtVector4>& c = parsed.model.mColors;
    // Once a vertex has a colour, the list has one entry per position. The first colour comes with
    // the third vertex, so the two before it are filled with white, and so is the fifth, which has
    // none.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0][0], 1.0) << "white before the first colour";
    EXPECT_EQ(c[2][0], 0.25);
    EXPECT_EQ(c[2][2], 0.75);
    EXPECT_EQ(c[3][0], 0.1);
    EXPECT_EQ(c[4][1], 1.0);
}

TEST(VObjParserTest, CornerTokensAndRelativeIndices)
{
    Parsed parsed;
    // Six triangles use each form a corner can take. A negative index counts back from the items
    // read so far: -3/-2/-1 with 3 positions, 2 texture coordinates and 1 normal gives 3 - 3, 2 -
    // 2 and 1 - 1, so 0 for each part.
    Parse("v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvn 0 0 1\n"
          "f 1 2 3\nf 1/1 2/2 3/2\nf 1/1/1 2/2/1 3/1/1\nf 1//1 2//1 3//1\nf -3 -2 -1\nf -3/-2/-1 -2/-1/-1 -1//-1\n",
          parsed);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.model.mGroups.size(), 1u);
    const VObjMesh& mesh = parsed.model.mGroups[0];
    // Faces before any "g" statement go into a group of this name.
    EXPECT_EQ(mesh.mName, "default");
    ASSERT_EQ(mesh.GetCount(), 6);
    const std::vector<std::vector<int>> corners = Corners(mesh);
    EXPECT_EQ(corners[0], (std::vector<int>{0, -1, -1}));
    EXPECT_EQ(corners[4], (std::vector<int>{1, 1, -1}));
    EXPECT_EQ(corners[6], (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(corners[9], (std::vector<int>{0, -1, 0}));
    EXPECT_EQ(corners[12], (std::vector<int>{0, -1, -1})) << "-3 is the third position from the end";
    EXPECT_EQ(corners[15], (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(corners[17], (std::vector<int>{2, -1, 0}));
    // The flag of a face needs a normal at every corner, and the flag of the mesh needs it of
    // every face; the first face alone is enough to clear the latter.
    EXPECT_FALSE(mesh.mFaces[0].mHasAllNormals);
    EXPECT_TRUE(mesh.mFaces[2].mHasAllNormals);
    EXPECT_FALSE(mesh.mAllFacesHaveNormals);
}

TEST(VObjParserTest, PositionIndicesPastTheEndLeaveTheCornerOut)
{
    struct Case
    {
        const char* mFace;
        int mCorners; // of the face kept; 0: the face is left out
        const char* mMessage;
    };
    // A face survives while three corners are left: "f 1 2 4" drops to two and goes, "f 1 2 -4 3"
    // keeps three. 1099511627776 is 2 to the power 40, which cut to 32 bits would be 0, and the
    // longest index does not fit 64 bits either; both must be reported as they are written.
    const Case cases[] = {
        {"f 1 2 4", 0,
         "Line 4: index 4 is past the end of the 3 positions read so far; 1 face corner is left out (the first on "
         "that line), and 1 face left with fewer than three corners is left out.\n"},
        {"f 1 2 -4 3", 3,
         "Line 4: index -4 is past the end of the 3 positions read so far; 1 face corner is left out (the first on "
         "that line).\n"},
        {"f 1 2 1099511627776", 0, "Line 4: index 1099511627776 is past the end of the 3 positions"},
        {"f 1/1/1 2/1/1 4/1/1 3/1/1", 3, "Line 4: index 4 is past the end of the 3 positions"},
        {"f 1 2 99999999999999999999999999", 0,
         "Line 4: index 99999999999999999999999999 is past the end of the 3 positions"},
        // Position 0 names nothing: the corner is left out, not the face.
        {"f 0 1 2 3", 3,
         "Line 4: index 0 names no item: the positions are counted from 1; 1 face corner is left out (the first "
         "on that line).\n"},
        {"f 1/1 -0/1 2/1 3/1", 3, "Line 4: index -0 names no item"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mFace);
        Parsed parsed;
        Parse(std::string("v 0 0 0\nv 1 0 0\nv 1 1 0\n") + test.mFace + "\nvt 0 0\n", parsed);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        // The group is made even when its only face is left out; it is then there with no faces.
        ASSERT_EQ(parsed.model.mGroups.size(), 1u);
        const VObjMesh& mesh = parsed.model.mGroups[0];
        ASSERT_EQ(mesh.GetCount(), test.mCorners > 0 ? 1 : 0);
        if (test.mCorners > 0) {
            // Whichever corner was left out, the three good ones stay in the order of the face.
            EXPECT_EQ(Corners(mesh), (std::vector<std::vector<int>>{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}}));
        }
        EXPECT_NE(parsed.messages.find(test.mMessage), std::string::npos) << parsed.messages;
    }
    // "vt" after the face: the face may name only what was read before it.
    Parsed later;
    Parse("v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nf 1/1 2/1 3/1\n", later);
    EXPECT_TRUE(later.ok) << later.error;
}

TEST(VObjParserTest, CornersGoWithoutATextureCoordinateOrNormalPastTheEnd)
{
    // Two texture coordinates and one normal; line 7 names texture
    // coordinate 7 and normal 5, line 8 texture coordinate -3 and normal 2.
    Parsed parsed;
    // Texture coordinates 7 and -3 are both out of range, the latter because 2 - 3 lies before the
    // first item. Normals 5 and 2 are out of range too, which gives the count of 2 in each
    // message.
    Parse("v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvn 0 0 1\n"
          "f 1/1/1 2/7/1 3/2/5\nf 1/-3/2 2/2/1 3/1/1\n",
          parsed);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.model.mGroups.size(), 1u);
    const VObjMesh& mesh = parsed.model.mGroups[0];
    ASSERT_EQ(mesh.GetCount(), 2) << "the faces stay";
    const std::vector<std::vector<int>> corners = Corners(mesh);
    EXPECT_EQ(corners[0], (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(corners[1], (std::vector<int>{1, -1, 0})) << "texture coordinate 7 is past the end";
    EXPECT_EQ(corners[2], (std::vector<int>{2, 1, -1})) << "normal 5 is past the end";
    // Both the texture coordinate and the normal of this corner are bad; each is dropped on its
    // own and the position stays.
    EXPECT_EQ(corners[3], (std::vector<int>{0, -1, -1}));
    EXPECT_EQ(corners[4], (std::vector<int>{1, 1, 0}));
    // One message per part, naming the first line and counting the corners.
    EXPECT_EQ(parsed.messages, "Line 7: index 7 is past the end of the 2 texture coordinates read so far; 2 face "
                               "corners are read without their texture coordinate (the first on that line).\n"
                               "Line 7: index 5 is past the end of the 1 normals read so far; 2 face corners are "
                               "read without their normal (the first on that line).\n");
}

TEST(VObjParserTest, TextureCoordinateOrNormalIndexZeroIsReportedAsPositionsAre)
{
    // Written as 0 names no item: the corner goes without that part and the
    // line is named; an empty part ("1//1") is no reference and says nothing.
    struct Case
    {
        const char* mFace;
        std::vector<int> mSecond; // the second corner: position, texture, normal
        const char* mMessage;     // empty: none
    };
    const Case cases[] = {
        {"f 1/1/1 2/0/1 3/1/1",
         {1, -1, 0},
         "Line 6: index 0 names no item: the texture coordinates are counted from 1; 1 face corner is read without "
         "its texture coordinate (the first on that line).\n"},
        {"f 1/1/1 2/1/0 3/1/1",
         {1, 0, -1},
         "Line 6: index 0 names no item: the normals are counted from 1; 1 face corner is read without its normal "
         "(the first on that line).\n"},
        {"f 1/1/1 2/-0/-0 3/1/1", {1, -1, -1}, "Line 6: index -0 names no item: the texture coordinates"},
        {"f 1/1/1 2/9/1 3/1/1", {1, -1, 0}, "Line 6: index 9 is past the end of the 1 texture coordinates"},
        {"f 1//1 2//1 3//1", {1, -1, 0}, ""},
        {"f 1/1 2/1 3/1", {1, 0, -1}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mFace);
        Parsed parsed;
        Parse(std::string("v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\n") + test.mFace + "\n", parsed);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        ASSERT_EQ(parsed.model.mGroups.size(), 1u);
        ASSERT_EQ(parsed.model.mGroups[0].GetCount(), 1) << "the face stays";
        EXPECT_EQ(Corners(parsed.model.mGroups[0])[1], test.mSecond);
        // Searching for an empty text always succeeds, so a case that expects no message has to
        // compare the whole text instead.
        if (*test.mMessage == '\0')
            EXPECT_EQ(parsed.messages, "");
        else
            EXPECT_NE(parsed.messages.find(test.mMessage), std::string::npos) << parsed.messages;
    }
}

TEST(VObjParserTest, MalformedStatements)
{
    struct Case
    {
        const char* mText;
        bool mOk;
        const char* mWords; // in the error when not ok, else in the messages
    };
    // Too few numbers in a vertex, normal, "vt" or "vp" stop the read, as does "surf" with no
    // curve type set. Statements that are not supported are only told, and so are "parm" and "end"
    // outside a curve or surface. A corner that is no number costs the whole face, whereas index 0
    // costs just its corner, though here the two corners left are too few for a face.
    const Case cases[] = {
        {"v 1 2\n", false, "line 1: a vertex (\"v\") needs three coordinates"},
        {"vn 1 2\n", false, "line 1: a normal"},
        {"vt\n", false, "\"vt\" needs a number"},
        {"vp\n", false, "\"vp\" needs a number"},
        {"surf 0 1 0 1 1\n", false, "before any curve type"},
        {"l 1 2\np 1\n", true, "Object not supported : l\nObject not supported : p\n"},
        {"parm u 0 1\nend\n", true, "Object not supported : parm\nObject not supported : end\n"},
        {"v 0 0 0\nf 1 x 1\n", true, "Line 2: the face corner \"x\" names no position; the face is left out."},
        {"v 0 0 0\nf 1 0 1\n", true,
         "Line 2: index 0 names no item: the positions are counted from 1; 1 face corner is left out (the first on "
         "that line), and 1 face left with fewer than three corners is left out."},
        {"v 0 0 0\nf 1 1\n", true, "Line 2: a face needs three corners"},
        {"curv 0 1 1 2\nparm u 0 1\n", true, "is not closed by \"end\""},
    };
    for (const Case& test : cases) {
        Parsed parsed;
        Parse(test.mText, parsed);
        EXPECT_EQ(parsed.ok, test.mOk) << test.mText;
        // The words are looked for in the error of a refused text and in the messages of an
        // accepted one, so a case also fails when they turn up in the wrong place.
        const std::string& where = test.mOk ? parsed.messages : parsed.error;
        EXPECT_NE(where.find(test.mWords), std::string::npos) << test.mText << ": " << where;
    }
    Parsed texture;
    Parse("vt 0.5\n", texture);
    ASSERT_EQ(texture.model.mTextureCoordinates.size(), 1u);
    // A "vt" with one number is enough; the second coordinate is then 0.
    EXPECT_EQ(texture.model.mTextureCoordinates[0][1], 0.0);
}

TEST(VObjParserTest, MessagesStopGrowingAfterTheirLimit)
{
    std::string text;
    // Each line is a problem of its own. At 25 bytes for "Object not supported : l" and its line
    // end, keeping them all would take 2500000 bytes.
    for (int i = 0; i < 100000; ++i)
        text += "l 1 2\n";
    Parsed parsed;
    Parse(text, parsed);
    EXPECT_TRUE(parsed.ok);
    // The bound allows 100 bytes for each message kept, so it follows the limit if that is
    // changed.
    EXPECT_LT(parsed.messages.size(), 100u * VObjParser::kMaxMessages);
    EXPECT_NE(parsed.messages.find("More problems were found"), std::string::npos);
}

TEST(VObjParserTest, GroupsAndSmoothingGroups)
{
    Parsed parsed;
    // Five faces go to three groups. "g body" goes back to the group of "g Body", as case does not
    // matter and the first spelling stays, and "g" without a name means the default group.
    Parse("v 0 0 0\nv 1 0 0\nv 1 1 0\n"
          "g Body\ns 4\nf 1 2 3\ng a b c\nf 1 2 3\ng body\ns off\nf 1 2 3\ns x\nf 1 2 3\ng\ns 0\nf 1 2 3\n",
          parsed);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.model.mGroups.size(), 3u);
    EXPECT_EQ(parsed.model.mGroups[0].mName, "Body");
    // Of the blanks in "a b c" the first becomes an underscore and the second stays.
    EXPECT_EQ(parsed.model.mGroups[1].mName, "a_b c");
    EXPECT_EQ(parsed.model.mGroups[2].mName, "default");
    const VObjMesh& body = parsed.model.mGroups[0];
    ASSERT_EQ(body.GetCount(), 3) << "g Body and g body are one group";
    EXPECT_EQ(body.mFaces[0].mSmoothingGroup, 4);
    // "s off" gives 0. The "s x" after it is no number and changes nothing, so the next face has 0
    // as well.
    EXPECT_EQ(body.mFaces[1].mSmoothingGroup, 0);
    EXPECT_EQ(body.mFaces[2].mSmoothingGroup, 0) << "s x keeps the group";
}

TEST(VObjParserTest, FreeFormBlocks)
{
    Parsed parsed;
    // The first "surf" has the ranges 0 to 1 and 0 to 2, then the control points 1, 2, -1 and 9.
    // With two positions read, -1 is the second one, so the indices kept are 0, 1 and 1.
    Parse("v 0 0 0\nv 1 0 0\ng a\ncstype rat bspline\ndeg 3 2\n"
          "curv 0 1 1 2\nparm u 0 0 1 1\nend\n"
          "surf 0 1 0 2 1 2 -1 9\nparm u 0 0 1\nparm w 5\nparm v 1\nend\n"
          "cstype foo\nsurf 0 1 0 1 1\nend\ncstype bezier\nsurf 0 1 0 1 1\nend\n",
          parsed);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // The "curv" block is read to its "end" but gives no surface, so only the three "surf"
    // statements count.
    ASSERT_EQ(parsed.model.mSurfaces.size(), 3u);
    const VObjSurf& first = parsed.model.mSurfaces[0];
    EXPECT_EQ(first.mCurveType, VObjSurf::eBSpline);
    EXPECT_TRUE(first.mRational);
    EXPECT_EQ(first.mDegreeU, 3);
    EXPECT_EQ(first.mDegreeV, 2);
    EXPECT_EQ(first.mT1, 2.0);
    EXPECT_EQ(first.mControlPoints, (std::vector<int>{0, 1, 1})) << "9 is past the end and left out";
    // A word that is no number refuses the file (see VObjNumbersTest).
    EXPECT_EQ(first.mUParameters, (std::vector<double>{0.0, 0.0, 1.0}));
    // "parm w 5" names neither direction, so its value appears in neither list.
    EXPECT_EQ(first.mVParameters, (std::vector<double>{1.0}));
    EXPECT_EQ(first.GetGroupName(), "a");
    EXPECT_EQ(parsed.model.mSurfaces[1].mCurveType, VObjSurf::eBSpline) << "cstype foo keeps the type";
    EXPECT_FALSE(parsed.model.mSurfaces[1].mRational) << "but is no rational statement";
    EXPECT_EQ(parsed.model.mSurfaces[2].mCurveType, VObjSurf::eBezier);
    EXPECT_NE(parsed.messages.find("the surface point \"9\" is past the end"), std::string::npos);
}

TEST(VObjMtlParserTest, EntriesAndTheirValues)
{
    // The first "Kd" stands before any "newmtl" and makes no entry, so three are expected. The
    // blanks around the map's value are there to be cut off, while its options and the blanks
    // inside it must stay.
    FILE* file = TextFile("Kd 1 1 1\nnewmtl red\nKa 1 0\nKd 1 0 0\nTr 0.25\nillum 1\nmap_Kd  -s 2 2 1 wood.png  \n"
                          "newmtl glass\nd 0.25\nKs 1 1 1\nNs 50\nillum x\nnewmtl mixed\nd 0.5\nTr 0.75\n");
    std::vector<VObjMtlEntry> entries;
    std::string error;
    ASSERT_TRUE(VObjMtlParser::Parse(file, entries, error));
    std::fclose(file);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].mName, "red");
    EXPECT_FALSE(entries[0].mAmbientGiven) << "a colour needs three numbers";
    EXPECT_TRUE(entries[0].mDiffuseGiven);
    // Transparency is turned into opacity on reading: 1 - 0.25 = 0.75.
    EXPECT_EQ(entries[0].mOpacity, 0.75) << "Tr is the transparency";
    EXPECT_EQ(entries[0].mIllumination, 1);
    EXPECT_EQ(entries[0].mDiffuseMap, "-s 2 2 1 wood.png");
    EXPECT_EQ(entries[1].mOpacity, 0.25) << "d is the opacity";
    // "illum x" does not refuse the library, as a bad number after "Ns" does; the entry has 2
    // here.
    EXPECT_EQ(entries[1].mIllumination, 2);
    EXPECT_EQ(entries[1].mShininess, 50.0);
    // "d 0.5" is followed by "Tr 0.75", which gives 1 - 0.75 = 0.25; had the earlier statement
    // won, it would be 0.5.
    EXPECT_EQ(entries[2].mOpacity, 0.25) << "the later of d and Tr wins";
}
