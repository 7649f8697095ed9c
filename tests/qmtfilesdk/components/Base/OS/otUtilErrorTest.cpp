/*
 * Checks that errors compare by code and text, with a null text equal to an empty one, and that a
 * copy keeps its formatted message when the original's is cleared.
 */
#include "components/Base/OS/otUtilError.h"

#include <gtest/gtest.h>

namespace {
void ClearMessage(otUtil::Error& error, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    error.setMsg(fmt, args);
    va_end(args);
}
} // namespace

TEST(otUtilError, ComparesCodesAndTexts)
{
    EXPECT_EQ(otUtil::Error(3, ""), otUtil::Error(3, static_cast<const char*>(nullptr)));
    EXPECT_NE(otUtil::Error(3, "a"), otUtil::Error(3, "b"));
    EXPECT_NE(otUtil::Error(3, "a"), otUtil::Error(3, ""));
    EXPECT_NE(otUtil::Error(3, "a"), otUtil::Error(4, "a"));
    otUtil::Error formatted(1, L"%ls %d", L"n\u00e9", 5);
    const otUtil::Error copy(formatted);
    EXPECT_EQ(formatted, copy);
    EXPECT_STREQ("", otUtil::Error().message().asChar());
    // An empty format removes the message object instead of storing an empty text.
    ClearMessage(formatted, "");
    EXPECT_EQ(nullptr, formatted.fMessage);
    EXPECT_EQ(L"n\u00e9 5", copy.fMessage->text());
}
