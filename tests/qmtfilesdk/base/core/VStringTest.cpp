/*
 * Checks the string class together with its line-end and UTF-8 helpers and its memory pool. A
 * string is either valid or in an error state that reads as an empty text, so many checks ask IsOK
 * as well as comparing content. The error state passes through copies and appends until a new
 * value is assigned or the string is emptied. The last tests swap the process-wide malloc handler
 * and drop the shared pool, and leave both usable again.
 */
#include "base/core/VString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/core/QmtSdkMemory.h"
#include "base/core/VMemoryAllocator.h"

namespace {
// Takes the stored length, so zeros inside the text are compared too; a C string comparison would
// stop at the first one.
std::string Bytes(const VString& pText)
{
    return std::string(pText.Buffer(), pText.GetLen());
}

// Building from a null pointer gives the error state. The cast picks the const char* constructor.
VString ErrorString()
{
    return VString(static_cast<const char*>(nullptr));
}
} // namespace

TEST(VStringTest, EmptyStringsShareOneBufferAndErrorReadsEmpty)
{
    VString lDefault;
    VString lFromEmpty("");
    EXPECT_EQ(lDefault.GetLen(), 0u);
    EXPECT_EQ(lDefault.Buffer(), lFromEmpty.Buffer());
    EXPECT_TRUE(lDefault.IsOK());

    VString lError = ErrorString();
    EXPECT_FALSE(lError.IsOK());
    EXPECT_STREQ(lError, "");
    EXPECT_EQ(lError.GetLen(), 0u);
    // The error state has a buffer of its own, which tells it apart from a valid empty string
    // although both read as "".
    EXPECT_NE(lError.Buffer(), lDefault.Buffer());
    EXPECT_EQ(lError, "");

    // Appending does not repair an error string, while the valid empty string below accepts the
    // same text.
    lError += "a";
    EXPECT_FALSE(lError.IsOK());
    EXPECT_STREQ(lError, "");
    lDefault += "a";
    EXPECT_EQ(lDefault, "a");
}

TEST(VStringTest, ErrorStateSurvivesCopiesAndConcatenation)
{
    VString lError = ErrorString();
    VString lCopy(lError);
    EXPECT_FALSE(lCopy.IsOK());
    VString lAssigned("x");
    lAssigned = lError;
    EXPECT_FALSE(lAssigned.IsOK());
    EXPECT_FALSE((lError + "abc").IsOK());
    EXPECT_FALSE((VString("abc") + lError).IsOK());
    // A null operand counts as an error here, not as an empty text.
    EXPECT_FALSE((VString("abc") + static_cast<const char*>(nullptr)).IsOK());
    VString lAppended("abc");
    lAppended += lError;
    EXPECT_FALSE(lAppended.IsOK());
    EXPECT_FALSE(lError.Upper().IsOK());
    EXPECT_FALSE(lError.Pad(VString::eBoth, 4, '*').IsOK());
    EXPECT_FALSE(lError.UnPad(VString::eBoth).IsOK());
    // ConvertToUnix is the exception in this group: its result is valid even when the source is
    // not.
    EXPECT_TRUE(lError.ConvertToUnix().IsOK());

    // Assigning a new text or calling Empty are the ways out of the error state.
    lAssigned = "x";
    EXPECT_TRUE(lAssigned.IsOK());
    EXPECT_EQ(lAssigned, "x");
    lCopy.Empty();
    EXPECT_TRUE(lCopy.IsOK());
    VString lMoved(std::move(lError));
    EXPECT_FALSE(lMoved.IsOK());
}

TEST(VStringTest, ConstructionAndAppendSizes)
{
    VString lText;
    lText += "abc";
    EXPECT_EQ(lText.GetLen(), 3u);
    // Short texts get exactly the room they need, so one more character raises the capacity from 3
    // to 4.
    EXPECT_EQ(lText.GetCapacity(), 3u);
    lText += 'd';
    EXPECT_EQ(lText.GetCapacity(), 4u);

    const char lWithZero[] = {'a', 'b', 0, 'c'};
    VString lCounted(lWithZero, 4);
    EXPECT_EQ(lCounted.GetLen(), 4u);
    EXPECT_EQ(Bytes(lCounted), std::string(lWithZero, 4));
    // A count of zero gives the shared empty buffer, but a null pointer with a count is an error.
    EXPECT_EQ(VString(lWithZero, 0).Buffer(), VString().Buffer());
    EXPECT_FALSE(VString(static_cast<const char*>(nullptr), 3).IsOK());

    EXPECT_EQ(VString('x', 3), "xxx");
    EXPECT_EQ(VString('x', 0).GetLen(), 0u);
    EXPECT_EQ(VString(1.5f), "1.500000");
    EXPECT_EQ(VString(-3), "-3");
    // 21 digits, a point and six decimals make 28 characters, so the conversion needs room for far
    // more than a usual number.
    EXPECT_EQ(VString(1e20).GetLen(), strlen("100000000000000000000.000000"));

    VString lAppend("x");
    lAppend.AppendN("abc", 2);
    EXPECT_EQ(lAppend, "xab");
    // The count is an upper limit: the source ends after 3 characters, so asking for 10 adds only
    // "abc".
    lAppend.AppendN("abc", 10);
    EXPECT_EQ(lAppend, "xababc");
    // A count of zero puts the target into the error state, unlike the constructor, where it gives
    // an empty string.
    lAppend.AppendN("abc", 0);
    EXPECT_FALSE(lAppend.IsOK());

    VString lZero;
    // A zero character is stored and counted like any other when it is appended or assigned as a
    // char.
    lZero += '\0';
    EXPECT_EQ(lZero.GetLen(), 1u);
    lZero = '\0';
    EXPECT_EQ(lZero.GetLen(), 1u);

    VString lCopy;
    lCopy.Copy(2, "abc");
    EXPECT_EQ(lCopy, "ab");
    lCopy.Copy(10, "abc");
    EXPECT_EQ(lCopy, "abc");

    VString lSelf("ab");
    // Source and target are the same buffer, so the old text must be read before that buffer is
    // given up.
    lSelf += lSelf;
    EXPECT_EQ(lSelf, "abab");
    lSelf = lSelf.Mid(1);
    EXPECT_EQ(lSelf, "bab");
    // An int is appended as decimal text, not as the character with that code.
    lSelf += 7;
    EXPECT_EQ(lSelf, "bab7");
    EXPECT_EQ(VString("n") + 1 + 'c' + 2.5, "n1c2.500000");
    EXPECT_EQ("pre" + VString("fix"), "prefix");
}

TEST(VStringTest, IndexOperatorStaysInsideTheBuffer)
{
    VString lText("abc");
    // An index outside the text still yields something that can be written to, but the write does
    // not reach the text, and reading index 10 afterwards gives 0, not 'z'.
    lText[10] = 'z';
    lText[-1] = 'z';
    EXPECT_EQ(lText, "abc");
    EXPECT_EQ(lText[10], 0);
    lText[1] = 'X';
    EXPECT_EQ(lText, "aXc");
    const VString& lConst = lText;
    EXPECT_EQ(lConst[-1], 0);
    EXPECT_EQ(lConst[2], 'c');
    EXPECT_EQ(lConst[size_t(2)], 'c');
}

TEST(VStringTest, Searches)
{
    VString lText("abc");
    // A start beyond the end finds nothing instead of reading past the buffer.
    EXPECT_EQ(lText.Find('c', 100), -1);
    EXPECT_EQ(lText.Find('c'), 2);
    // A null pattern matches at once at position 0, while a null character set in FindOneOf
    // matches nothing.
    EXPECT_EQ(lText.Find(static_cast<const char*>(nullptr), 0), 0);
    EXPECT_EQ(lText.Find("bc", 0), 1);
    EXPECT_EQ(lText.Find("bc", 2), -1);
    EXPECT_EQ(lText.FindOneOf(nullptr, 0), -1);
    // The earliest place in the text wins, not the first character of the set: 'b' at 1 comes
    // before 'c' at 2.
    EXPECT_EQ(lText.FindOneOf("xcb", 0), 1);
    // The closing zero can be found and its index equals the length, whereas IsIn does not count
    // it as a member of the set.
    EXPECT_EQ(lText.Find('\0'), 3);
    EXPECT_EQ(lText.ReverseFind('\0'), 3);
    EXPECT_EQ(VString("abca").ReverseFind('a'), 3);
    EXPECT_EQ(lText.ReverseFind('z'), -1);
    EXPECT_FALSE(VString::IsIn('\0', "abc"));
    EXPECT_FALSE(VString::IsIn('a', nullptr));
    EXPECT_TRUE(VString::IsIn('b', "abc"));

    // Null compares as an empty text, so "abc" is greater and an empty string is equal.
    EXPECT_GT(lText.Compare(nullptr), 0);
    EXPECT_LT(VString().Compare("a"), 0);
    EXPECT_EQ(VString("ABC").CompareNoCase("abc"), 0);
    EXPECT_TRUE(VString("a") < VString("b"));
    EXPECT_TRUE("b" > VString("a"));
    EXPECT_TRUE(VString() == static_cast<const char*>(nullptr));
}

TEST(VStringTest, Substrings)
{
    VString lText("abc");
    // A start equal to the length is still valid and gives an empty text; one position further is
    // an error.
    EXPECT_EQ(lText.Mid(3), "");
    EXPECT_TRUE(lText.Mid(3).IsOK());
    EXPECT_FALSE(lText.Mid(4).IsOK());
    EXPECT_FALSE(lText.Mid(4, 1).IsOK());
    EXPECT_EQ(lText.Mid(1, 100), "bc");
    // Start plus count would wrap round to 0 here, so the count has to be cut to the 2 characters
    // left.
    EXPECT_EQ(lText.Mid(1, size_t(-1)), "bc");
    EXPECT_EQ(lText.Right(5), "abc");
    EXPECT_EQ(lText.Right(2), "bc");
    EXPECT_EQ(lText.Left(0), "");
    EXPECT_EQ(lText.Left(2), "ab");
    EXPECT_EQ(lText.Upper(), "ABC");
    EXPECT_EQ(VString("AbC").Lower(), "abc");
    // An odd length keeps its middle character in place; the even length below has none.
    EXPECT_EQ(lText.Reverse(), "cba");
    EXPECT_EQ(VString("abcd").Reverse(), "dcba");
}

TEST(VStringTest, Tokens)
{
    VString lText(",a,,b,");
    // Separators at the ends or next to each other make no empty tokens, so ",a,,b," holds just
    // "a" and "b". An index out of range gives an empty string.
    EXPECT_EQ(lText.GetTokenCount(","), 2);
    EXPECT_EQ(lText.GetToken(0, ","), "a");
    EXPECT_EQ(lText.GetToken(1, ","), "b");
    EXPECT_EQ(lText.GetToken(2, ","), "");
    EXPECT_EQ(lText.GetToken(-1, ","), "");
    EXPECT_EQ(VString().GetTokenCount(","), 0);
    // Without separators the whole text is one token.
    EXPECT_EQ(VString("a b").GetTokenCount(nullptr), 1);
    EXPECT_EQ(VString("a b").GetToken(0, nullptr), "a b");
    EXPECT_EQ(VString("x y  z").GetToken(2, " "), "z");
    EXPECT_EQ(ErrorString().GetTokenCount(","), 0);
}

TEST(VStringTest, FindAndReplace)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        size_t start;
        bool result;
        const char* expected;
    };
    // A null pattern matches at the start, so the replacement is inserted in front. A null or
    // empty replacement deletes the match. Searching "abcb" from 2 skips the first "b" and removes
    // the one at 3.
    const Case lCases[] = {
        {"abc", "b", "XY", 0, true, "aXYc"},  {"abc", "z", "XY", 0, false, "abc"},
        {"abc", "b", "XY", 2, false, "abc"},  {"abc", nullptr, "X", 0, true, "Xabc"},
        {"abc", "b", nullptr, 0, true, "ac"}, {"abcb", "b", "", 2, true, "abc"},
    };
    for (const Case& c : lCases) {
        VString lText(c.text);
        EXPECT_EQ(lText.FindAndReplace(c.pattern, c.replacement, c.start), c.result) << c.text;
        EXPECT_EQ(lText, c.expected) << c.text;
    }

    // A match past 4095 is left alone; a long result is kept whole.
    VString lLong('a', 5000);
    // The "b" lands at index 5000, outside the range that is searched.
    lLong += "b";
    EXPECT_FALSE(lLong.FindAndReplace("b", "c", 0));
    VString lGrow("xb");
    EXPECT_TRUE(lGrow.FindAndReplace("b", VString('c', 6000), 0));
    EXPECT_EQ(lGrow.GetLen(), 6001u);
}

TEST(VStringTest, PadAndUnPad)
{
    EXPECT_EQ(VString("abc").Pad(VString::eBoth, 7, '*'), "**abc**");
    // Three fill characters cannot be split evenly, so the right side gets the extra one.
    EXPECT_EQ(VString("abc").Pad(VString::eBoth, 6, '*'), "*abc**");
    EXPECT_EQ(VString("42").Pad(VString::eLeft, 5, '0'), "00042");
    EXPECT_EQ(VString("42").Pad(VString::eRight, 4, '-'), "42--");
    // A width below the length cuts the text instead of leaving it whole.
    EXPECT_EQ(VString("abcd").Pad(VString::eRight, 2, ' '), "ab");
    // A value that is no known padding type leaves the text unpadded.
    EXPECT_EQ(VString("ab").Pad(static_cast<VString::PaddingType>(9), 5, '*'), "ab");

    // Blank, tab and newline are all stripped. The calls return new strings, so each one starts
    // from the same text.
    VString lText(" \tab \n");
    EXPECT_EQ(lText.UnPad(VString::eBoth), "ab");
    EXPECT_EQ(lText.UnPad(VString::eRight), " \tab");
    EXPECT_EQ(lText.UnPad(VString::eLeft), "ab \n");
    EXPECT_EQ(VString("  ").UnPad(VString::eBoth), "");
}

TEST(VStringTest, LineEndConversion)
{
    EXPECT_EQ(Bytes(VString("a\r\nb\r\n").ConvertToUnix()), "a\nb\n");
    // Only the pair is converted; a carriage return on its own stays.
    EXPECT_EQ(Bytes(VString("a\rb\r").ConvertToUnix()), "a\rb\r");
    EXPECT_EQ(Bytes(VString("a\nb").ConvertToWindows()), "a\r\nb");
    // A newline that already has its carriage return is left alone, so converting twice does not
    // double it.
    EXPECT_EQ(Bytes(VString("a\r\nb").ConvertToWindows()), "a\r\nb");
    // A newline in first place has no character before it to look at and still gets its carriage
    // return.
    EXPECT_EQ(Bytes(VString("\n").ConvertToWindows()), "\r\n");
    EXPECT_EQ(Bytes(VString("x").ConvertToWindows()), "x");
    EXPECT_EQ(Bytes(VString("\n\n").ConvertToWindows()), "\r\n\r\n");
}

TEST(VStringTest, Utf8ToAnsi)
{
    char lOut[10];
    // The two bytes C3 A9 encode one character and become one '?', not two.
    UTF8_to_ANSI("h\xC3\xA9t", lOut, sizeof(lOut), '?');
    EXPECT_STREQ(lOut, "h?t");
    // The size includes the closing zero, so 2 leaves room for one character.
    UTF8_to_ANSI("h\xC3\xA9t", lOut, 2, '?');
    EXPECT_STREQ(lOut, "h");
    UTF8_to_ANSI("\xE2\x82\xAC!", lOut, sizeof(lOut), '#');
    EXPECT_STREQ(lOut, "#!");
    // With size 0 not even the closing zero may be written, so the marker must survive.
    lOut[0] = 'q';
    UTF8_to_ANSI("abc", lOut, 0, '?');
    EXPECT_EQ(lOut[0], 'q');
}

TEST(VStringTest, HeapHelpersAndSwap)
{
    VString* lEmpty = VString::Create();
    // The empty string is freed here and must not be used again; a string with content comes back
    // unchanged and still has to be destroyed.
    EXPECT_EQ(VString::DestroyIfEmpty(lEmpty), nullptr);
    VString* lFull = VString::Create();
    *lFull = "a";
    EXPECT_EQ(VString::DestroyIfEmpty(lFull), lFull);
    // Given an existing string, Create returns that same object, so one Destroy is enough.
    EXPECT_EQ(VString::Create(lFull), lFull);
    VString::Destroy(lFull);
    VString::Destroy(nullptr);
    EXPECT_EQ(VString::DestroyIfEmpty(nullptr), nullptr);

    // The same shared object is handed out for every null, which is why it is not destroyed here.
    VString* lShared = VString::StringOrEmpty(nullptr);
    ASSERT_NE(lShared, nullptr);
    EXPECT_EQ(*lShared, "");
    EXPECT_EQ(VString::StringOrEmpty(nullptr), lShared);

    VString lA("a");
    VString lB = ErrorString();
    lA.Swap(lB);
    EXPECT_FALSE(lA.IsOK());
    EXPECT_EQ(lB, "a");
    lB.Swap(lB);
    EXPECT_EQ(lB, "a");
    lB.Invalidate();
    EXPECT_FALSE(lB.IsOK());
}

// A long text built by appends moves to a new buffer a logarithmic number of
// times, so that n appends cost O(n); copies and short texts stay exact.
TEST(VStringTest, LongTextsGrowByAppendsWithRoom)
{
    const struct
    {
        const char* mName;
        void (*mAppend)(VString&);
    } cases[] = {
        {"C string", [](VString& text) { text += "line of a log\n"; }},
        {"character", [](VString& text) { text += 'x'; }},
        {"VString", [](VString& text) { text += VString("warning"); }},
        {"counted", [](VString& text) { text.AppendN("abcdef", 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        VString text;
        std::string expected;
        // The longest text is 20000 * 14 = 280000 characters. Growing by half from 256 takes about
        // 18 moves to get there, well inside the 40 allowed below.
        int moves = 0;
        const char* buffer = text.Buffer();
        for (int i = 0; i < 20000; ++i) {
            // Running the same append on an empty string shows what it adds, so the expected text
            // needs no second list.
            VString piece;
            c.mAppend(piece);
            expected += static_cast<const char*>(piece);
            c.mAppend(text);
            if (text.Buffer() != buffer) {
                ++moves;
                buffer = text.Buffer();
            }
        }
        ASSERT_TRUE(text.IsOK());
        EXPECT_EQ(Bytes(text), expected);
        // Exact growth up to 256 characters, then by half at least.
        EXPECT_LT(moves, 256 + 40);
        // Spare room is limited to half the length: a text of 300 may hold at most 450. A copy,
        // checked next, keeps none of it.
        EXPECT_LE(text.GetCapacity(), text.GetLen() + text.GetLen() / 2);
        VString copy(text);
        EXPECT_EQ(copy.GetCapacity(), copy.GetLen());
    }
    // Appending a part of the text itself while it grows.
    VString self(std::string(300, 'a').c_str());
    self += "b";
    // The source is the tail "aab" inside the string's own buffer, so it has to be copied before
    // that buffer could be released.
    self += self.Buffer() + 298;
    EXPECT_EQ(Bytes(self), std::string(300, 'a') + "b" + "aab");
}

namespace {
// Lets FailingMalloc refuse memory only while a test asks for it.
bool gFailAllocations = false;
void* FailingMalloc(size_t pSize)
{
    return gFailAllocations ? nullptr : malloc(pSize);
}
} // namespace

TEST(VStringTest, FailedAllocationGivesErrorState)
{
    // The pool is set up before memory runs out, so that the failures below hit the strings and
    // not the creation of the allocator.
    VString::AllocatorGet();
    QmtSdkMallocHandler lOld = malloc_handler;
    SetMallocHandler(FailingMalloc);
    gFailAllocations = true;
    VString lText("abc");
    VString lGrown;
    lGrown += "xyz";
    // Memory is available again before the checks, and the old handler goes back in so later tests
    // are not affected.
    gFailAllocations = false;
    SetMallocHandler(lOld);
    EXPECT_FALSE(lText.IsOK());
    EXPECT_FALSE(lGrown.IsOK());
}

TEST(VStringTest, AllocatorReleaseAndRecreate)
{
    // This string is alive across the release, so its text must outlast the pool that is dropped.
    VString lText("kept");
    VString::AllocatorPurge();
    VString::AllocatorRelease();
    EXPECT_EQ(VString::mMemoryPool, nullptr);
    lText += "!"; // recreates the allocator
    EXPECT_NE(VString::mMemoryPool, nullptr);
    EXPECT_EQ(lText, "kept!");
    EXPECT_EQ(VString::AllocatorGet(), VString::mMemoryPool);
}
