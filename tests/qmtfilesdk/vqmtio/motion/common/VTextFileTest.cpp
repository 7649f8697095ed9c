/*
 * Reads small scratch files through VTextFile and compares lines, tokens, numbers and messages
 * with what the text should give, then does the same for writing. A reader stands on a line with
 * content after Open; NextLine moves it on, and the token reads advance a position inside the
 * line, which a refused number leaves where it was. Output reaches its target only through a
 * successful Close, so the writing tests start from a file holding "old" and look at it again
 * after each outcome.
 */
#include "MotionFixture.h"

#include "base/core/QmtSdkMemory.h"
#include "vqmtio/motion/common/VTextFile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

class TextFileTest : public MotionScratch
{
protected:
    // A text file with blanks and tabs between tokens and "#" comments.
    struct File : VTextFile
    {
        // The comma-free default set includes the carriage return, so a token at the end of a
        // "\r\n" line comes out without it. The last flag lets messages through to the callbacks;
        // Quiet, further down, passes false there.
        File(const char* delimiters = " \t\r\n") : VTextFile("TEST", delimiters, "#", true, true) {}
    };
};

// Global because the callback is a plain function that receives nothing but the text. A test that
// uses it clears it first.
std::vector<std::string> gMessages;
void Collect(const char* message)
{
    gMessages.push_back(message);
}

TEST_F(TextFileTest, BlankAndCommentLinesAreSkippedAndCounted)
{
    File file;
    ASSERT_TRUE(file.Open(Put("a.txt", "# one\n  # two\n\t \nfirst line\n\n  second\n").c_str(), "r"));
    EXPECT_FALSE(file.IsEndOfFile());
    EXPECT_EQ(4, file.GetLineNumber());
    EXPECT_STREQ("first line", file.GetPosition());
    ASSERT_TRUE(file.NextLine());
    EXPECT_EQ(6, file.GetLineNumber());
    EXPECT_STREQ("second", file.GetPosition());
    EXPECT_FALSE(file.NextLine());
    EXPECT_TRUE(file.IsEndOfFile());
    // Going back works even after the end was reached, and lands on the first line with content, 4
    // and not 1.
    ASSERT_TRUE(file.FirstLine());
    EXPECT_EQ(4, file.GetLineNumber());

    File empty;
    ASSERT_TRUE(empty.Open(Put("b.txt", "# only\n \t \n\n").c_str(), "r"));
    // Opening succeeds although there is nothing to read; the end of the file is the sign of it.
    EXPECT_TRUE(empty.IsEndOfFile());
    EXPECT_FALSE(empty.NextLine());

    File missing;
    EXPECT_FALSE(missing.Open(Path("none.txt").c_str(), "r"));
    // A failed Open also reports the end, so a loop that runs until the end does not start.
    EXPECT_TRUE(missing.IsEndOfFile());
    EXPECT_FALSE(missing.Close());
}

TEST_F(TextFileTest, LongLinesAreReadWholeAndCarriageReturnsStay)
{
    const std::string line(30000, 'x');
    File file;
    ASSERT_TRUE(file.Open(Put("a.txt", line + "\nnext\r\n").c_str(), "r"));
    EXPECT_EQ(line, file.GetLine());
    EXPECT_GE(file.GetCapacity(), 30000);
    ASSERT_TRUE(file.NextLine());
    // GetLine gives the raw line with its carriage return, while GetString below treats that
    // character as a delimiter and then finds the line used up.
    EXPECT_STREQ("next\r", file.GetLine());
    VString word;
    ASSERT_TRUE(file.GetString(word));
    EXPECT_STREQ("next", word);
    EXPECT_TRUE(file.AtLineEnd());
}

TEST_F(TextFileTest, TokenTablesMatchPrefixesInTableOrder)
{
    // The counts start at 5 so that the reset to 0 by InitTokens can be seen.
    VToken tokens[] = {{"ROOT", 5}, {"ROOTS", 5}, {"", 0}};
    File::InitTokens(tokens);
    EXPECT_EQ(0, tokens[0].mCount);
    File file;
    ASSERT_TRUE(file.Open(Put("a.txt", "roots x\n").c_str(), "r"));
    // Case is ignored and the first entry that is a prefix wins: "roots" gives index 0 for ROOT,
    // although ROOTS would match more of it. Check only looks, while Handle also steps over the
    // four letters and raises the entry's count.
    EXPECT_EQ(0, file.Check(tokens));
    EXPECT_STREQ("roots x", file.GetPosition());
    EXPECT_EQ(0, file.Handle(tokens));
    EXPECT_STREQ("s x", file.GetPosition());
    EXPECT_EQ(1, tokens[0].mCount);
    // Steps over the three characters of "s x" to the end of the line, where no entry matches.
    file.SetPosition(file.GetPosition() + 3);
    EXPECT_EQ(-1, file.Check(tokens));
    EXPECT_EQ(-1, file.Handle(tokens));
}

TEST_F(TextFileTest, NumbersPairsVectorsAndInfinities)
{
    // With commas and parentheses as delimiters, "-160.0, 20.0)" reads as a plain pair and the
    // closing parenthesis does not keep the line from being at its end.
    File file(" \t, ()\r\n");
    ASSERT_TRUE(file.Open(Put("a.txt", "12 -3.5 abc\n1 2 3 rest\n-INF INF\n-160.0, 20.0)\n-inf\n99999999999\n").c_str(),
                          "r"));
    int i = 0;
    double d = 0.0;
    ASSERT_TRUE(file.GetInteger(i));
    EXPECT_EQ(12, i);
    // The second argument is a factor on the value read: -3.5 times 2 gives -7. GetVector and
    // GetPair apply theirs to each component, as in 3 times 10 below.
    ASSERT_TRUE(file.GetDouble(d, 2.0));
    EXPECT_EQ(-7.0, d);
    EXPECT_FALSE(file.GetDouble(d));
    EXPECT_STREQ("abc", file.GetPosition());

    ASSERT_TRUE(file.NextLine());
    double v[3] = {0, 0, 0};
    ASSERT_TRUE(file.GetVector(v, 10.0));
    EXPECT_EQ(30.0, v[2]);
    EXPECT_STREQ("rest", file.GetPosition());

    ASSERT_TRUE(file.NextLine());
    double pair[2] = {0, 0};
    ASSERT_TRUE(file.GetPair(pair, 1.0));
    EXPECT_TRUE(std::isinf(pair[0]) && pair[0] < 0);
    EXPECT_TRUE(std::isinf(pair[1]) && pair[1] > 0);
    ASSERT_TRUE(file.NextLine());
    ASSERT_TRUE(file.GetPair(pair, 2.0));
    EXPECT_EQ(-320.0, pair[0]);
    EXPECT_EQ(40.0, pair[1]);
    EXPECT_TRUE(file.AtLineEnd());

    ASSERT_TRUE(file.NextLine());
    ASSERT_TRUE(file.GetDouble(d, 5.0));
    EXPECT_TRUE(std::isinf(d) && d < 0);
    EXPECT_TRUE(file.AtLineEnd());

    // A number too large for an int is no integer.
    ASSERT_TRUE(file.NextLine());
    EXPECT_FALSE(file.GetInteger(i));
    // The 12 of the first line is still there: a refused read does not touch the caller's
    // variable.
    EXPECT_EQ(12, i);
}

TEST_F(TextFileTest, NumbersReadAsStrtodReadsThem)
{
    // Each text alone on a line: the value strtod gives and what stays after
    // it, for the plain decimal forms and for those only strtod knows. A
    // number that runs into a letter, digit, point or underscore ("12abc",
    // "1.5e") is no number: nothing is read and the position stays.
    const char* const texts[] = {"0.1",    "-12.3456", "7",       "-0",      ".5",     "-.25",    "5.",
                                 "1e3",    "2.5E-3",   "1.5e",    "1.5e+",   "1-2",    "+4.5",    "0x1p3",
                                 "1e-400", "1e400",    "-1e400",  "nan",     "1.2.3",  "12abc",   "3_4",
                                 "0.30000000000000004", "123456789012345678901234567890", "4.9e-324",
                                 // Around the most digits and decimals one division reads exactly.
                                 "123456789012345", "1234567890123456", "-98765.4321098765", "9007199254740993",
                                 "0.0000000000000000000001", "0.00000000000000000000001", "000000000000000000012.5",
                                 "-0.0000", "179.99999999999999", "0.1x", "7."};
    // One text to a line keeps the file in step with the loop below, so each branch there has to
    // end with NextLine, or every later text would be compared with the wrong line.
    std::string text;
    for (const char* t : texts)
        text += std::string(t) + "\n";
    File file;
    ASSERT_TRUE(file.Open(Put("numbers.txt", text).c_str(), "r"));
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        char* end = nullptr;
        const double expected = std::strtod(t, &end);
        double value = 0.0;
        // The character where strtod stopped decides. "12abc" stops at "a" and "1.2.3" at the
        // second point, so both are refused; "1-2" stops at "-", so 1 is read and "-2" stays.
        if (std::isalnum(static_cast<unsigned char>(*end)) || *end == '.' || *end == '_') {
            const char* before = file.GetPosition();
            EXPECT_FALSE(file.GetDouble(value));
            EXPECT_EQ(before, file.GetPosition());
            file.NextLine();
            continue;
        }
        // Too large for a double: refused, the read's error naming it.
        if (std::isinf(expected) && std::strpbrk(t, "iI") == nullptr) {
            // An infinity from a text without an "i" comes from overflow, as with "1e400", and not
            // from a spelled infinity.
            EXPECT_FALSE(file.GetDouble(value));
            EXPECT_NE(std::string(file.GetReadError().Buffer()).find(std::string("the number \"") + t +
                                                                        "\" is too large for a double"),
                      std::string::npos)
                << file.GetReadError().Buffer();
            // Cleared so that the error checked for the next text is its own; "-1e400" follows
            // directly on "1e400".
            file.ClearReadError();
            file.NextLine();
            continue;
        }
        ASSERT_TRUE(file.GetDouble(value));
        // A NaN is unequal even to itself, so it needs its own check. Likewise -0 equals 0, and
        // only the sign bit below tells "-0" from "0".
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(value));
        } else {
            EXPECT_EQ(expected, value);
            EXPECT_EQ(std::signbit(expected), std::signbit(value));
        }
        EXPECT_STREQ(end, file.GetPosition());
        file.NextLine();
    }
}

TEST_F(TextFileTest, StringsAreCutAtTheGivenLength)
{
    const std::string token = std::string(50, 'a') + std::string(10, 'b');
    File file;
    ASSERT_TRUE(file.Open(Put("a.txt", token + " next\n").c_str(), "r"));
    // One more than the length passed to GetString, for the terminating null.
    char buffer[51];
    ASSERT_TRUE(file.GetString(buffer, 50));
    EXPECT_EQ(std::string(50, 'a'), buffer);
    // The rest of a cut token is not dropped: the 10 letters beyond the first 50 come back as the
    // next string.
    ASSERT_TRUE(file.GetString(buffer, 50));
    EXPECT_STREQ("bbbbbbbbbb", buffer);
    ASSERT_TRUE(file.GetString(buffer, 50));
    EXPECT_STREQ("next", buffer);
    EXPECT_FALSE(file.GetString(buffer, 50));
}

TEST_F(TextFileTest, MessagesGoToTheCallbacksOnlyWhenSwitchedOn)
{
    gMessages.clear();
    File file;
    ASSERT_TRUE(file.Open(Put("a.txt", "\nline\n").c_str(), "r"));
    file.SetErrorCallback(Collect);
    // Error returns 1 and Warning 0 whether or not a callback hears of it, as Quiet shows. The
    // line is 2 because Open skipped the empty first one.
    EXPECT_EQ(1, file.Error("bad %d", 7));
    ASSERT_EQ(1u, gMessages.size());
    EXPECT_EQ("TEST read error (line 2): bad 7", gMessages[0]);

    struct Quiet : VTextFile
    {
        Quiet() : VTextFile("Q", " ", "", true, false) {}
    } quiet;
    quiet.SetErrorCallback(Collect);
    EXPECT_EQ(1, quiet.Error("nothing"));
    EXPECT_EQ(0, quiet.Warning("nothing"));
    EXPECT_EQ(1u, gMessages.size());
}

TEST_F(TextFileTest, WritingReplacesTheTargetOnlyWhenClosed)
{
    const std::string path = Put("out.txt", "old\n");
    {
        File file;
        ASSERT_TRUE(file.Open(path.c_str(), "w"));
        // 4 is the length of "a 1\n"; the indentation is not counted. A level of indentation is
        // two blanks, as "  b" shows for level 1.
        EXPECT_EQ(4, file.Print(2, "a %d\n", 1));
        EXPECT_EQ("old\n", Load(path));
        // Dropped without Close: the target stays as it was.
    }
    EXPECT_EQ("old\n", Load(path));
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), "w"));
    file.Print(1, "b\n");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ("  b\n", Load(path));

    // A file that cannot be made is reported.
    EXPECT_FALSE(file.Open(Path("no/such/folder/x.txt").c_str(), "w"));
}

TEST_F(TextFileTest, WriteErrorsAreReportedOnClose)
{
    const std::string path = Put("out.txt", "old\n");
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), "w"));
    {
        // The loop prints 11000 bytes, far above the limit, and Close runs inside the block so
        // that it meets the limit too.
        FileSizeLimit limit(1000);
        for (int i = 0; i < 1000; ++i)
            file.Print(0, "0123456789\n");
        EXPECT_FALSE(file.Close());
    }
    EXPECT_NE(std::string::npos, std::string(file.GetWriteError()).find("out.txt"));
    EXPECT_EQ("old\n", Load(path));
}

// A write may go on past an allocation that failed (a value or a line it
// could not hold left out): a file written while one failed is not put in
// place, and the reason says so. Failures before the file was opened are
// not its own.
TEST_F(TextFileTest, AFileWrittenWhileMemoryRanOutIsNotPutInPlace)
{
    const std::string path = Put("out.txt", "old\n");
    File file;
    // Noted before Open, so it must not count against this file; the one between the two Prints
    // does.
    QmtSdkNoteAllocationFailure();
    ASSERT_TRUE(file.Open(path.c_str(), "w"));
    file.Print(0, "new\n");
    QmtSdkNoteAllocationFailure();
    file.Print(0, "short\n");
    EXPECT_FALSE(file.Close());
    EXPECT_EQ("could not write \"" + path + "\": out of memory", file.GetWriteError());
    EXPECT_EQ("old\n", Load(path));
    // Lists the folder to show that the refused write left no second file beside the target.
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        closedir(dir);
    }
    EXPECT_EQ(std::vector<std::string>{"out.txt"}, names);

    // The same object can be opened again after the failed Close, and neither the earlier failures
    // nor this one spoil the new file.
    QmtSdkNoteAllocationFailure();
    ASSERT_TRUE(file.Open(path.c_str(), "w"));
    file.Print(0, "new\n");
    EXPECT_TRUE(file.Close()) << file.GetWriteError();
    EXPECT_EQ("new\n", Load(path));
}

} // namespace
