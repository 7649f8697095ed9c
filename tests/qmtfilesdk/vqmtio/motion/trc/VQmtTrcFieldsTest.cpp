/*
 * Writes small TRC texts to disk, reads them through VQmtReaderMotionAnalysisTrc and checks what
 * comes out: refused or read, the exact warning or refusal text, the marker names, and the
 * positions and occlusion flags in the scene. ReadText does the reading and leaves its result in
 * the fixture's readScene, which Names and At then query, so a read has to come before either of
 * them. The texts give millimetres and the expected values are centimetres, so 12.5 in a row is
 * compared as 1.25. Messages are compared whole, so a change of wording in the reader shows up
 * here.
 */
#include "../common/MarkerSceneFixture.h"

#include "object/VQmtTakeInfo.h"
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// TRC files as analysis tools and capture systems write them: fields padded
// with blanks, header words apart by blanks, takes shorter than their
// header says.
namespace {

// Adds the TRC read and two queries of its result to the shared fixture. The queries work on the
// scene of the latest read, and a further ReadText destroys that scene, so no node, curve or take
// info pointer may be kept across two reads.
class TrcFields : public MarkerSceneFixture
{
protected:
    // Reads text as name.trc into a new readScene; false with the reason.
    bool ReadText(const std::string& name, const std::string& text, std::string& reason)
    {
        // Several tests call ReadText in a loop within one fixture. The scene of the previous case
        // goes first, so its markers cannot be counted or named as part of the next one.
        if (readScene != nullptr)
            readScene->Destroy();
        // The destroyed scene must not stay reachable through the fixture's pointer while the next
        // read is set up.
        readScene = nullptr;
        VQmtReaderMotionAnalysisTrc reader(*manager);
        const bool read = ReadFile(reader, Put(name + ".trc", text));
        // On success the reason carries the warnings, and it is empty when there are none, so one
        // string serves both outcomes. It is copied out here because the reader that owns the
        // messages ends with this function.
        reason = read ? reader.GetWarnings().Buffer() : reader.GetLastErrorString();
        return read;
    }

    // The marker's position (centimetres) and occlusion at frame f.
    std::vector<double> At(int marker, const char* take, int f) const
    {
        // The take is asked for by the name given to ReadText, not by the path in the header:
        // kHeader says p.trc in tests whose take is "wide" or "short". Both marker and f count
        // from 0, while the reader's messages count from 1.
        const Key key = KeyAt(ReferenceNode()->GetChild(marker), take, f);
        // The flag travels as a fourth number, 1 for occluded and 0 for seen, so one ExpectNear
        // call checks position and occlusion together.
        return {key.x, key.y, key.z, key.occluded};
    }

    // Names come in child order, so the index of a name here is the marker number that At takes.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < ReferenceNode()->GetChildCount(); ++i)
            names.push_back(ReferenceNode()->GetChild(i)->GetName());
        return names;
    }
};

const char* const kHeader = "PathFileType\t4\t(X/Y/Z)\tp.trc\n"
                            "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\t"
                            "OrigNumFrames\n";

// Compares positions in float precision (keys hold floats).
void ExpectNear(const std::vector<double>& expected, const std::vector<double>& actual)
{
    // The sizes must agree before the loop indexes both vectors. A fatal assertion returns from
    // this helper alone, so the calling test goes on after a mismatch.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5) << "value " << i;
}

TEST_F(TrcFields, PaddedFieldsHoldTheirValuesInPlace)
{
    // Right-aligned columns: blanks before the values, before the names and
    // in the empty fields of an occluded marker; one row ends in padding.
    const std::string text = std::string(kHeader) + "100\t100\t3\t2\tmm\t100\t1\t3\n"
                                                    "Frame#\tTime\t   Left Knee\t\t\t  B\t\t\n"
                                                    "\t\t   X1\t   Y1\t   Z1\t   X2\t   Y2\t   Z2\n"
                                                    "\n"
                                                    "1\t0\t 1\t 2\t 3\t10\t20\t30\n"
                                                    "   2\t  0.01\t     \t     \t     \t  12.5\t -20\t  30.25   \n"
                                                    "3\t0.02\t4\t5\t6\t7\t8\t9\t   \t\t  \n";
    std::string reason;
    ASSERT_TRUE(ReadText("p", text, reason)) << reason;
    // An empty reason also shows that the blank fields after marker B in row 3 do not count as
    // fields beyond the header, which would otherwise give the warning of the next test.
    EXPECT_EQ(reason, "");
    // Blanks around a name are dropped, while the one inside "Left Knee" stays.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Left Knee", "B"}));
    ExpectNear({0.1, 0.2, 0.3, 0.0}, At(0, "p", 0));
    ExpectNear({1.0, 2.0, 3.0, 0.0}, At(1, "p", 0));
    // Fields of blanks are empty: the marker is occluded and holds its
    // last position.
    ExpectNear({0.1, 0.2, 0.3, 1.0}, At(0, "p", 1));
    // The row holds 12.5, -20 and 30.25 mm with blanks before and after them. Divided by 10 they
    // give 1.25, -2.0 and 3.025 cm, so the padding neither shifts a column nor spoils a number.
    ExpectNear({1.25, -2.0, 3.025, 0.0}, At(1, "p", 1));
    ExpectNear({0.7, 0.8, 0.9, 0.0}, At(1, "p", 2));
}

TEST_F(TrcFields, RowsWiderThanTheHeaderAreSaidOnce)
{
    // One marker needs 2 + 3 = 5 fields in a row. The first row has 8, so 3 extra fields make one
    // more marker. The last row has 9, and its 4 extra fields make one marker with the value 10
    // left over. The middle row has none to spare.
    const std::string text = std::string(kHeader) + "100\t100\t3\t1\tmm\t100\t1\t3\n"
                                                    "Frame#\tTime\tA\t\t\n"
                                                    "\t\tX1\tY1\tZ1\n"
                                                    "\n"
                                                    "1\t0\t1\t2\t3\t 4\t 5\t 6\n"
                                                    "2\t0.01\t1\t2\t3\n"
                                                    "3\t0.02\t1\t2\t3\t 7\t 8\t 9\t 10\n";
    std::string reason;
    ASSERT_TRUE(ReadText("wide", text, reason)) << reason;
    EXPECT_EQ(reason, "2 rows hold more fields than the 1 marker of the header (the first at line 7): their "
                      "values were read as 1 unnamed marker; 1 field that makes no whole marker was left out.\n");
    // The number in an unnamed marker's name is its place among the markers, counted from 1, so
    // the first one after A is 2.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "*Unnamed_2"}));
    ExpectNear({0.4, 0.5, 0.6, 0.0}, At(1, "wide", 0));
    // Row 2 stops after A and has no sample for the extra marker, which is therefore occluded
    // there. Only the flag is checked.
    EXPECT_EQ(At(1, "wide", 1)[3], 1.0);
    ExpectNear({0.7, 0.8, 0.9, 0.0}, At(1, "wide", 2));
}

TEST_F(TrcFields, HeaderWordsMayBeApartByBlanks)
{
    const std::string rest = "Frame#\tTime\tA\t\t\n\t\tX1\tY1\tZ1\n\n1\t0\t1\t2\t3\n";
    // Blanks may stand in for tabs on the three header lines, also when the path itself contains
    // blanks and a comma. Commas as the separator are refused with the line where they first
    // occur, and so is a first line without the parentheses around X/Y/Z.
    struct Case
    {
        const char* header;
        const char* refusal; // null: the file reads
    } cases[] = {
        {"PathFileType  4\t(X/Y/Z)\tp.trc\n"
         "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
         "100\t100\t1\t1\tmm\t100\t1\t1\n",
         nullptr},
        {"PathFileType\t4\t(X/Y/Z) a.trc\n"
         "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
         "100\t100\t1\t1\tmm\t100\t1\t1\n",
         nullptr},
        {"PathFileType 4 (X/Y/Z) C:\\My Takes\\a, b.trc\n"
         "DataRate  CameraRate NumFrames \t NumMarkers Units OrigDataRate OrigDataStartFrame OrigNumFrames\n"
         "  100.00   100.00   1   1   mm   100.00   1   1\n",
         nullptr},
        {"PathFileType,4,(X/Y/Z),a.trc\n"
         "DataRate,CameraRate,NumFrames,NumMarkers,Units,OrigDataRate,OrigDataStartFrame,OrigNumFrames\n"
         "100,100,1,1,mm,100,1,1\n",
         "File is corrupted: its fields are separated by commas, not tabs (line 1)"},
        {"PathFileType\t4\t(X/Y/Z)\ta.trc\n"
         "DataRate,CameraRate,NumFrames,NumMarkers,Units,OrigDataRate,OrigDataStartFrame,OrigNumFrames\n"
         "100,100,1,1,mm,100,1,1\n",
         "File is corrupted: its fields are separated by commas, not tabs (line 2)"},
        {"PathFileType\t4\tX/Y/Z\ta.trc\n", "File is corrupted: the PathFileType line lacks \"(X/Y/Z)\" (line 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        std::string reason;
        const bool read = ReadText("h", std::string(c.header) + rest, reason);
        EXPECT_EQ(c.refusal == nullptr, read) << reason;
        if (c.refusal != nullptr) {
            EXPECT_EQ(c.refusal, reason);
        } else if (read) {
            // The same sample is expected for each accepted header, which shows that the rate, the
            // counts and the unit were found in their places however the words were spaced.
            ExpectNear({0.1, 0.2, 0.3, 0.0}, At(0, "h", 0));
        }
    }
}

TEST_F(TrcFields, ATakeShorterThanItsHeaderKeepsItsRows)
{
    // Both lines end with one tab more than two markers need, 9 fields instead of 8. The expected
    // messages mention no third marker, so the trailing empty field must not become one.
    const std::string names = "Frame#\tTime\tA\t\t\tB\t\t\t\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\t\n\n";
    const std::string header = std::string(kHeader) + "30.00\t30.00\t900\t2\tmm\t30.00\t1\t900\n" + names;
    const std::string rows = "1\t0.000\t1\t2\t3\t4\t5\t6\n2\t0.033\t1\t2\t3\t4\t5\t6\n";
    // A whole row has 2 + 3 * 2 = 8 fields. The row "3, 0.067, 1, 2, 3, 4, 5" has 7 and ends
    // inside marker 2, so it is dropped even where a line end and a blank line follow it. Dropping
    // is for a last row with whole rows before it; a short row with others after it, or as the
    // only one, refuses the file.
    struct Case
    {
        std::string text;
        int frames;          // read; 0: refused
        const char* message; // the warning, or the refusal
    } cases[] = {
        {header + rows, 2, "The header announces 900 frames but the file holds 2: 2 frames were read.\n"},
        // The last row cut inside a field, as a writer stopped: left out.
        {header + rows + "3\t0.067\t1\t2\t3\t4", 2,
         "The header announces 900 frames but the file holds 2 and a last row cut short, which was left out: 2 "
         "frames were read.\n"},
        {header + rows + "3\t0.067\t1\t2\t3\t4\t5\n\n", 2,
         "The header announces 900 frames but the file holds 2 and a last row cut short, which was left out: 2 "
         "frames were read.\n"},
        {header + rows + "3\t0.0", 2,
         "The header announces 900 frames but the file holds 2 and a last row cut short, which was left out: 2 "
         "frames were read.\n"},
        // Cut short before the last row, or no row at all: refused.
        {header + "1\t0.000\t1\t2\t3\t4\n" + rows, 0,
         "File is corrupted: frame 1 (from 1) ends inside marker 2: the line is cut short (line 7)"},
        {header, 0, "File is corrupted: the file ends before frame 1 (from 1) (line 6)"},
        {header + "1\t0.000\t1\t2", 0,
         "File is corrupted: frame 1 (from 1) ends inside marker 1: the line is cut short (line 7)"},
    };
    for (const Case& c : cases) {
        // The trace shows only the rows, since the header is the same throughout. Each text begins
        // with header, so the offset is never past the end; for the case without rows it equals
        // the length, which substr allows and answers with an empty string.
        SCOPED_TRACE(c.text.substr(header.size()));
        std::string reason;
        const bool read = ReadText("short", c.text, reason);
        EXPECT_EQ(c.frames > 0, read) << reason;
        EXPECT_EQ(c.message, reason);
        if (!read || c.frames == 0) {
            // A refused file must leave the scene without nodes, not with the markers built up to
            // the bad line.
            EXPECT_EQ(0, readScene->GetRootNode()->GetChildCount());
            continue;
        }
        // Child 1 is marker B. Its X curve must have one key for each frame read, not one for each
        // of the 900 announced.
        VFCurve* x = ReferenceNode()->GetChild(1)->LclTranslation.GetVFCurve("X", "short");
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.frames, x->KeyGetCount());
        ExpectNear({0.4, 0.5, 0.6, 0.0}, At(1, "short", c.frames - 1));
        // The take ends at the last frame read.
        const VQmtTakeInfo* info = readScene->GetTakeInfo(VString("short"));
        ASSERT_NE(nullptr, info);
        // With two frames at 30 a second the take stops at the time of frame index 1. This is
        // derived from the rate, not from the rounded 0.033 in the row, and not from the announced
        // length.
        EXPECT_EQ(FrameTime(c.frames - 1, 30.0), info->mLocalTimeSpan.GetStop());
    }
}

TEST_F(TrcFields, CoordinatesThatAreNoNumberAreGapsSaidOnce)
{
    // NaN and infinities where tools write a marker they lost: gaps, which
    // take the marker's last position; in the first frame, the origin.
    const std::string text = std::string(kHeader) + "100\t100\t4\t2\tmm\t100\t1\t4\n"
                                                    "Frame#\tTime\tA\t\t\tB\t\t\n"
                                                    "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n"
                                                    "\n"
                                                    "1\t0\tNaN\tNaN\tNaN\t10\t20\t30\n"
                                                    "2\t0.01\t1\t2\t3\t11\tinf\t31\n"
                                                    "3\t0.02\t4\t5\t6\t-Infinity\tnan\t-inf\n"
                                                    "4\t0.03\t7\t8\t9\t14\t24\t34\n";
    // The warning counts samples, not coordinates: A in frame 1 and B in frames 2 and 3 make 3,
    // although 7 single values are not finite.
    std::string reason;
    ASSERT_TRUE(ReadText("lost", text, reason)) << reason;
    EXPECT_EQ("3 samples hold a coordinate that is no finite number (NaN or an infinity; the first of marker \"A\" "
              "at frame 1, from 1): they were read as occluded, like a gap of the marker.\n",
              reason);
    // Indexed by marker, then frame, then x, y, z and the occlusion flag. In frame 2 marker B has
    // only its Y infinite, yet the whole sample is a gap: 11 and 31 are not used and B stays at 1,
    // 2, 3 until frame 4.
    const double expected[2][4][4] = {
        {{0, 0, 0, 1}, {0.1, 0.2, 0.3, 0}, {0.4, 0.5, 0.6, 0}, {0.7, 0.8, 0.9, 0}},
        {{1, 2, 3, 0}, {1, 2, 3, 1}, {1, 2, 3, 1}, {1.4, 2.4, 3.4, 0}},
    };
    for (int m = 0; m < 2; ++m) {
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE("marker " + std::to_string(m) + " frame " + std::to_string(f));
            ExpectNear(std::vector<double>(expected[m][f], expected[m][f] + 4), At(m, "lost", f));
        }
    }
}

TEST_F(TrcFields, HeaderCountsThatDisagreeWithTheLinesReadWhatIsThere)
{
    // A name far longer than usual has to arrive whole, with neither a cut nor a warning.
    const std::string longName(1500, 'N');
    const std::string labels = "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\tX3\tY3\tZ3\n\n";
    // Each row carries 2 + 9 fields, so three markers are there to read whatever the header or the
    // names line says.
    const std::string rows = "1\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9\n2\t0.01\t1\t2\t3\t4\t5\t6\t7\t8\t9\n";
    // The samples in the rows decide how many markers there are, and a count or names line that
    // disagrees gives a warning. A last row with all its fields but no line end is kept and
    // reported, because its final 9 could be the start of a longer number. Only a file without
    // samples is refused.
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::string> names; // empty: refused
        std::string message;            // the warnings, or the refusal
    } cases[] = {
        {"fewer names than NumMarkers",
         std::string(kHeader) + "100\t100\t2\t3\tmm\t100\t1\t2\nFrame#\tTime\tA\t\t\tB\n" + labels + rows,
         {"A", "B", "*Unnamed_3"},
         "line 4 names 2 markers where the header announces 3 (NumMarkers): the samples of the markers after them "
         "are read as unnamed markers\n2 rows hold more fields than the 2 named markers (the first at line 7): "
         "their values were read as 1 unnamed marker.\n"},
        {"NumMarkers 0 beside rows of samples",
         std::string(kHeader) + "100\t100\t2\t0\tmm\t100\t1\t2\nFrame#\tTime\t\n\n" + rows,
         {"*Unnamed_1", "*Unnamed_2", "*Unnamed_3"},
         "2 rows hold more fields than the 0 markers of the header (the first at line 6): their values were read "
         "as 3 unnamed markers.\n"},
        {"a name of 1,500 bytes",
         std::string(kHeader) + "100\t100\t2\t3\tmm\t100\t1\t2\nFrame#\tTime\t" + longName + "\t\t\tB\t\t\tC\n" +
             labels + rows,
         {longName, "B", "C"},
         ""},
        {"a last row without its line end",
         std::string(kHeader) + "100\t100\t2\t3\tmm\t100\t1\t2\nFrame#\tTime\tA\tB\tC\n" + labels +
             rows.substr(0, rows.size() - 1),
         {"A", "B", "C"},
         "The last row (line 8) ends without a line end, as a row cut inside its last field does: it was read as "
         "it stands.\n"},
        {"no marker",
         std::string(kHeader) + "100\t100\t0\t0\tmm\t100\t1\t0\nFrame#\tTime\n",
         {},
         "Nothing to import: the file holds no markers"},
        {"no marker in its rows",
         std::string(kHeader) + "100\t100\t2\t0\tmm\t100\t1\t2\nFrame#\tTime\n\t\t\n\n1\t0\n2\t0.01\n",
         {},
         "Nothing to import: the file holds no markers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        const bool read = ReadText("counts", c.text, reason);
        EXPECT_EQ(!c.names.empty(), read) << reason;
        EXPECT_EQ(c.message, reason);
        if (!read || c.names.empty())
            continue;
        EXPECT_EQ(c.names, Names());
        // The third marker has 7, 8, 9 mm in the second row. It is checked in each accepted case
        // because it is the one that loses its name or gets lost when a count is too low.
        ExpectNear({0.7, 0.8, 0.9, 0.0}, At(2, "counts", 1));
    }
}

// A name stays with the column above its samples: an empty name column is
// a marker without a name, which is named as the host names one (its kind
// and the lowest number no marker has) and said; blanks in a name are
// kept. A line whose names stand one tab apart lists them in order.
TEST_F(TrcFields, NamesStayWithTheirColumns)
{
    const std::string labels = "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\tX3\tY3\tZ3\n\n";
    // The three markers differ by factors of ten, so samples attached to the wrong name would show
    // up at once in the positions below.
    const std::string rows = "1\t0\t1\t2\t3\t10\t20\t30\t100\t200\t300\n";
    // A name normally opens a group of three fields, so after Time the text "\t\t\t\tM1" leaves
    // the first group empty and M1 belongs to marker 2. When several names are missing, the
    // message gives the count and only the first marker concerned. Blanks around " Matt:C7 " go,
    // while the two inside "A  B" stay.
    struct Case
    {
        const char* what;
        const char* names; // the names' line after "Frame#\tTime"
        std::vector<std::string> read;
        std::string message;
    } cases[] = {
        {"the first column empty",
         "\t\t\t\tM1\t\t\tM2\t\t\t",
         {"locator1", "M1", "M2"},
         "1 marker has no name in the file and was named by kind and number: marker 1 (from 1) is \"locator1\".\n"},
        {"the middle column empty, locator1 taken",
         "\tlocator1\t\t\t\t\t\tC\t\t\t",
         {"locator1", "locator2", "C"},
         "1 marker has no name in the file and was named by kind and number: marker 2 (from 1) is \"locator2\".\n"},
        {"two columns empty",
         "\t\t\t\t\t\t\tC\t\t\t",
         {"locator1", "locator2", "C"},
         "2 markers have no name in the file and were named by kind and number: marker 1 (from 1) is "
         "\"locator1\", the first.\n"},
        {"blanks and a colon kept", "\tLeft Knee\t\t\t Matt:C7 \t\t\tA  B", {"Left Knee", "Matt:C7", "A  B"}, ""},
        {"names one tab apart", "\tA\tB\tC", {"A", "B", "C"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text =
            std::string(kHeader) + "100\t100\t1\t3\tmm\t100\t1\t1\nFrame#\tTime" + c.names + "\n" + labels + rows;
        std::string reason;
        ASSERT_TRUE(ReadText("names", text, reason)) << reason;
        EXPECT_EQ(c.message, reason);
        EXPECT_EQ(c.read, Names());
        // The positions are the same in each case: an empty or closely spaced name must not move
        // the samples.
        ExpectNear({0.1, 0.2, 0.3, 0.0}, At(0, "names", 0));
        ExpectNear({1.0, 2.0, 3.0, 0.0}, At(1, "names", 0));
        ExpectNear({10.0, 20.0, 30.0, 0.0}, At(2, "names", 0));
    }
}

// A DataRate that no take runs at is refused, naming it: the frames would
// have no time of their own (0, negative, not a number) or the writers no
// end (1e9 frames a second).
TEST_F(TrcFields, ADataRateNoTakeRunsAtIsRefused)
{
    for (const char* rate : {"0", "-5", "nan", "inf", "1e9"}) {
        SCOPED_TRACE(rate);
        // Only DataRate takes the bad value. CameraRate and OrigDataRate stay at 100, so the
        // refusal can come from that one field alone.
        const std::string text = std::string(kHeader) + rate +
                                 "\t100\t1\t1\tmm\t100\t1\t1\n"
                                 "Frame#\tTime\tA\n\t\tX1\tY1\tZ1\n\n1\t0\t1\t2\t3\n";
        std::string reason;
        EXPECT_FALSE(ReadText("rate", text, reason));
        char expected[200];
        // The expected number goes through strtod and %g because the message does not repeat the
        // file's spelling: 1e9 is printed as 1e+09.
        std::snprintf(expected, sizeof(expected),
                      "File is corrupted: the frame rate %g (DataRate) is no rate a take runs at: a rate is a number "
                      "above 0 and at most 1000000 frames a second (line 3)",
                      std::strtod(rate, nullptr));
        EXPECT_EQ(expected, reason);
    }
}

TEST_F(TrcFields, MoreMarkersThanTheFileCanHoldAreRefusedWithTheCountsAndTheLine)
{
    // 8192 markers are within the bound of the next test, so the refusal here comes from the size
    // of the file: a few short lines cannot hold that many.
    const std::string text = std::string(kHeader) + "100\t100\t1\t8192\tmm\t100\t1\t1\n"
                                                    "Frame#\tTime\tA\t\t\tB\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n"
                                                    "1\t0\t1\t2\t3\t4\t5\t6\n";
    std::string reason;
    EXPECT_FALSE(ReadText("many", text, reason));
    // The limit is half the byte count, rounded down, plus the reader's kMarkerSlack. It is
    // computed from the text so that the text can be edited freely, but it matches only if the
    // file on disk has exactly text.size() bytes.
    EXPECT_EQ("File is corrupted: the header announces 8192 markers (NumMarkers, line 3), more than the file can "
              "hold: a file of " +
                  std::to_string(text.size()) + " bytes holds at most " +
                  std::to_string(text.size() / 2 + VQmtReaderMotionAnalysisTrc::kMarkerSlack),
              reason);
}

TEST_F(TrcFields, MoreMarkersThanAReadTakesAreRefusedNamingTheBound)
{
    // The bound a marker file is read to, written out: a smaller one would
    // refuse files of as many markers as capture systems record.
    const int bound = 8192;
    // One row with 3 * 8193 = 24579 coordinates, one marker over the bound. At two bytes each they
    // take about 49 KB, half of which is well above 8193, so the check against the file size
    // passes and the bound itself is what refuses.
    std::string row = "1\t0";
    for (int i = 0; i < 3 * (bound + 1); ++i)
        row += "\t1";
    // The bound applies to the markers found as well as to those announced. With NumMarkers 1 the
    // other 8192 come from the extra fields of the row, and the refusal names 8193 in both cases.
    struct Case
    {
        int announced; // NumMarkers
        int markers;   // in the refusal
    } cases[] = {{1, bound + 1}, {bound + 1, bound + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        const std::string text = std::string(kHeader) + "100\t100\t1\t" + std::to_string(c.announced) +
                                 "\tmm\t100\t1\t1\nFrame#\tTime\tA\n\t\tX1\tY1\tZ1\n\n" + row + "\n";
        std::string reason;
        EXPECT_FALSE(ReadText("many", text, reason));
        EXPECT_EQ("The file holds " + std::to_string(c.markers) + " markers, more than the " + std::to_string(bound) +
                      " that a marker file may hold here",
                  reason);
        EXPECT_EQ(0, readScene->GetRootNode()->GetChildCount());
    }
}

} // namespace

namespace {

// The fuzzers' seed of padded fields, blanks in the header, a wider row
// and a last row cut short: every one of them read with what it holds.
TEST_F(TrcFields, ThePaddedSeedReadsWithWhatItHolds)
{
    // Binary mode keeps the line ends of the seed as they are, so ReadText writes the same bytes
    // into its own file.
    std::ifstream in(std::string(QMT_TEST_DATA_DIR) + "/../seeds/text/padded.trc", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A seed that cannot be opened gives an empty text. Stopping here points to the missing file
    // instead of to a refusal by the reader.
    ASSERT_FALSE(text.empty());
    std::string reason;
    ASSERT_TRUE(ReadText("padded", text, reason)) << reason;
    EXPECT_EQ(reason, "The header announces 9 frames but the file holds 3 and a last row cut short, which was left "
                      "out: 3 frames were read.\n"
                      "1 row holds more fields than the 2 markers of the header (the first at line 9): its values "
                      "were read as 1 unnamed marker.\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Left Knee", "B", "*Unnamed_3"}));
    ExpectNear({1.25, -2.0, 3.025, 0.0}, At(1, "padded", 1));
    ExpectNear({0.1, 0.2, 0.3, 0.0}, At(2, "padded", 2));
}

// The fuzzers' seed of a names line short of NumMarkers, repeated names,
// NaN and infinite coordinates and a last row without its line end, read
// with renaming as the host reads it.
TEST_F(TrcFields, TheCountsSeedReadsWithWhatItHolds)
{
    // ReadText takes no options, so this test runs the reader itself and keeps it alive to fetch
    // its warnings afterwards.
    VQmtReaderMotionAnalysisTrc reader(*manager);
    ASSERT_TRUE(
        ReadFile(reader, std::string(QMT_TEST_DATA_DIR) + "/../seeds/text/counts.trc",
                 [](VQmtStreamOptions& options) { VMotionOptions::SetBool(options, "RENAME DUPLICATE NAMES", true); }))
        << reader.GetLastErrorString();
    EXPECT_EQ("line 4 names 2 markers where the header announces 3 (NumMarkers): the samples of the markers after "
              "them are read as unnamed markers\n"
              "1 marker name that was already taken was made unique: \"A\" as \"A_1\".\n"
              "3 rows hold more fields than the 2 named markers (the first at line 7): their values were read as 1 "
              "unnamed marker. The last row (line 9) ends without a line end, as a row cut inside its last field "
              "does: it was read as it stands.\n"
              "2 samples hold a coordinate that is no finite number (NaN or an infinity; the first of marker \"A\" "
              "at frame 2, from 1): they were read as occluded, like a gap of the marker.\n",
              std::string(reader.GetWarnings().Buffer()));
    // The second A becomes A_1 because renaming is switched on. The third marker has no entry in
    // the names line and is numbered by its place.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A_1", "*Unnamed_3"}));
    ExpectNear({0.1, 0.2, 0.3, 1.0}, At(0, "counts", 1));
    // The unnamed marker follows the same rule for gaps as the named ones: it holds its last
    // position and is flagged as occluded.
    ExpectNear({0.7, 0.8, 0.9, 1.0}, At(2, "counts", 1));
    // The last row lacks its line end but has all its fields, so its values count and the marker
    // is seen again.
    ExpectNear({0.7, 0.8, 0.95, 0.0}, At(2, "counts", 2));
}

} // namespace
