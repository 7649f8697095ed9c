// The toolkit's wide and narrow strings and their conversions.

#include "components/Base/OS/otCString.h"
#include "components/Base/OS/otIString.h"
#include "components/Base/OS/otStringConv.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

using otString::CString;
using otString::IString;

namespace {
// Runs a test body in a given C locale and restores the previous one.
class LocaleScope
{
public:
    explicit LocaleScope(const char* name)
    {
        mSaved = std::setlocale(LC_ALL, nullptr);
        mOk = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_ALL, mSaved.c_str()); }
    bool ok() const { return mOk; }

private:
    std::string mSaved;
    bool mOk;
};

const char* const kUtf8Text = "G\xC3\xA9nial \xF0\x9F\x98\x80 \xF0\x90\x8D\x88 \xE6\x97\xA5";
} // namespace

TEST(otString, Utf8RoundTripsOutsideTheBasicPlane)
{
    const IString text(kUtf8Text, otString::kUTF8);
    ASSERT_EQ(12u, text.length());
    EXPECT_EQ(static_cast<wchar_t>(0x1F600), text[7]);
    EXPECT_EQ(static_cast<wchar_t>(0x10348), text[9]);
    EXPECT_STREQ(kUtf8Text, text.asUTF8());
    EXPECT_EQ(std::strlen(kUtf8Text) + 1, text.asUTF8StoreSize());
    EXPECT_STREQ(kUtf8Text, text.convertToCString().asChar());
    // A byte-order mark is dropped; invalid UTF-8 converts to nothing.
    EXPECT_EQ(L"abc", IString("\xEF\xBB\xBF"
                              "abc",
                              otString::kUTF8)
                          .text());
    EXPECT_TRUE(IString("", otString::kUTF8).isEmpty());
    EXPECT_TRUE(IString("a\xFF"
                        "b",
                        otString::kUTF8)
                    .isEmpty());
    EXPECT_EQ(3u, IString(L"\u00e9").asUTF8StoreSize());
    EXPECT_EQ(1u, IString().asUTF8StoreSize());
}

TEST(otString, NarrowCacheFollowsEveryChange)
{
    IString text(L"ab");
    EXPECT_STREQ("ab", text.asUTF8());
    text.append(L'c');
    EXPECT_STREQ("abc", text.asUTF8());
    ASSERT_EQ(2, text.format("%d", 42));
    EXPECT_STREQ("42", text.asUTF8());
    text.strip(L'4');
    EXPECT_STREQ("2", text.asMultibyte());
    IString other(L"xyz");
    text.swap(other);
    EXPECT_STREQ("xyz", text.asUTF8());
    EXPECT_STREQ("2", other.asUTF8());
}

TEST(otString, WideArgumentsFormatInEitherEncoding)
{
    const IString name(kUtf8Text, otString::kUTF8);
    IString text;
    ASSERT_GT(text.format(L"[%ls] %d", name.asWChar(), 7), 0);
    EXPECT_EQ(std::string("[") + kUtf8Text + "] 7", text.asUTF8());
    IString narrowFormat;
    ASSERT_GT(narrowFormat.format("<%ls>", name.asWChar()), 0);
    EXPECT_EQ(std::string("<") + kUtf8Text + ">", narrowFormat.asUTF8());

    {
        LocaleScope utf8("C.UTF-8");
        ASSERT_TRUE(utf8.ok());
        EXPECT_EQ(std::string("[") + kUtf8Text + "] 7", IString(text).asMultibyte(otString::kMultibyte));
    }
    {
        // A locale that cannot represent the text gets '?' for each
        // character of more than one byte.
        LocaleScope c("C");
        IString plain;
        ASSERT_GT(plain.format(L"%ls!", L"a\u00e9"), 0);
        EXPECT_STREQ("a?!", plain.asMultibyte(otString::kMultibyte));
        bool exact = true;
        char bytes[8] = {};
        EXPECT_EQ(2u, otString::WCStoMBS(L"a\u00e9", 2, bytes, sizeof bytes, &exact));
        EXPECT_STREQ("a?", bytes);
        EXPECT_FALSE(exact);
    }
}

TEST(otString, FormatRetriesLongResultsAndRefusesEmptyOnes)
{
    IString wide(L"keep");
    EXPECT_EQ(-1, wide.format(L"%s", ""));
    EXPECT_EQ(L"keep", wide.text());
    const std::string longText(300, 'x');
    EXPECT_EQ(300, wide.format(L"%s", longText.c_str()));
    EXPECT_EQ(300u, wide.length());
    EXPECT_EQ(-1, wide.format(0u, L"%s", "abc"));

    CString narrow("keep");
    EXPECT_EQ(-1, narrow.format("%s", ""));
    EXPECT_STREQ("keep", narrow.asChar());
    EXPECT_EQ(300, narrow.format("%s", longText.c_str()));
    EXPECT_EQ(3, narrow.format(2u, "%s", "abc"));
    EXPECT_EQ(-1, narrow.format(0u, "%s", "abc"));

    char buffer[10];
    EXPECT_EQ(8, OT_snprintf(buffer, sizeof buffer, "%s", "12345678"));
    EXPECT_EQ(-1, OT_snprintf(buffer, sizeof buffer, "%s", "123456789"));
    EXPECT_STREQ("123456789", buffer);
    EXPECT_EQ(-1, OT_snprintf(buffer, 0, "%s", "1"));
}

TEST(otString, SearchesAndEdits)
{
    const IString path(L"a/b/c");
    EXPECT_EQ(3u, path.rfind(L'/'));
    EXPECT_EQ(IString::npos, IString(L"abc").rfind(L'/'));
    EXPECT_EQ(IString::npos, path.find(L""));
    EXPECT_EQ(IString::npos, IString().find(L"a"));
    EXPECT_EQ(IString::npos, path.find(L"a", 9));
    EXPECT_EQ(1u, path.find(otString::isPunct));
    EXPECT_EQ(0u, IString().last());
    EXPECT_EQ(0u, IString(L"x").last());

    EXPECT_EQ(L"a/b", IString(L"///a/b").strip(L'/').text());
    EXPECT_EQ(L"a", IString(L"a//").rstrip(L'/').text());
    EXPECT_TRUE(IString(L"ccc").strip(L'c').isEmpty());
    EXPECT_EQ(L"xx", IString(L"abab").replace(IString(L"ab"), IString(L"x")).text());
    EXPECT_EQ(L"aaaa", IString(L"aa").replace(IString(L"a"), IString(L"aa")).text());
    EXPECT_EQ(L"a", IString(L"  a \t").stripSpaces().rstripSpaces().text());

    IString edited(L"abc");
    EXPECT_THROW(edited.insert(4, L"x"), std::out_of_range);
    EXPECT_THROW(edited.substr(4), std::out_of_range);
    EXPECT_THROW(edited.erase(5, 1), std::out_of_range);
    EXPECT_EQ(L"abc", edited.text());
    IString().erase(3, 1);
    EXPECT_EQ(L"bc", edited.substr(1).text());
    EXPECT_EQ(L"aXc", edited.replace(1, 1, L'X').text());

    CString bytes("a\0b", 3);
    EXPECT_EQ(3u, bytes.substr(0).length());
    EXPECT_EQ(1u, IString(L"a\0b", 3).substr(0).length());
    const IString withNul(L"a\0b", 3);
    const IString copy(withNul);
    EXPECT_EQ(1u, copy.length());
}

TEST(otString, Comparisons)
{
    EXPECT_LT(IString(L"ab").compare(IString(L"abc")), 0);
    EXPECT_EQ(0, IString(L"ABC").compareNoCase(IString(L"abc")));
    EXPECT_GT(CString("\xE9").compare(CString("a")), 0);
    EXPECT_TRUE(otString::equal(CString("x"), "x"));
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).isNull());
    EXPECT_TRUE(IString(static_cast<const wchar_t*>(nullptr)).isNull());
    EXPECT_TRUE(otString::less(IString(L"a"), IString(L"b")));
}

TEST(otStringConv, Conversions)
{
    EXPECT_EQ(2u, otString::WCStoUTF8(L"\u00e9", 1, nullptr, 0));
    EXPECT_EQ(3u, otString::WCStoUTF8(L"\u00e9", otString::kNpos, nullptr, 0));
    char small[1];
    EXPECT_EQ(0u, otString::WCStoUTF8(L"\u00e9", 1, small, sizeof small));
    EXPECT_EQ(1u, otString::UTF8toWCS("\xEF\xBB\xBF"
                                      "a",
                                      4, nullptr, 0, false));
    EXPECT_EQ(2u, otString::UTF8toWCS("\xEF\xBB\xBF"
                                      "a",
                                      4, nullptr, 0, true));
    EXPECT_EQ(0, otString::detectUTF8BOM(nullptr, -1));
    EXPECT_EQ(0, otString::detectUTF8BOM("\xEF\xBB\xBF", 2));
    EXPECT_EQ(3, otString::detectUTF8BOM("\xEF\xBB\xBF", -1));
    {
        LocaleScope utf8("C.UTF-8");
        ASSERT_TRUE(utf8.ok());
        wchar_t out[8] = {};
        EXPECT_EQ(3u, otString::MBStoWCS("a\xFF"
                                         "b",
                                         3, out, 8));
        EXPECT_EQ(std::wstring(L"a?b"), out);
    }
}

TEST(otStringConv, Classification)
{
    EXPECT_TRUE(otString::isLetterModifier(static_cast<wchar_t>(0x30FC)));
    EXPECT_FALSE(otString::isLetterModifier(static_cast<wchar_t>(0x30FB)));
    EXPECT_TRUE(otString::isAlpha(static_cast<wchar_t>(0x30FC)));
    EXPECT_FALSE(otString::isPunct(static_cast<wchar_t>(0x2103)));
    EXPECT_FALSE(otString::isDigit('\xE9'));
    EXPECT_FALSE(otString::isAlpha('\xE9'));
    EXPECT_EQ('\xE9', otString::toUpper('\xE9'));
    EXPECT_TRUE(otString::isNewLine('\r'));
}
