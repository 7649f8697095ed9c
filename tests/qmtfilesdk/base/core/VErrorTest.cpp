/*
 * Checks an object that keeps a last error as an id with its own copy of the text, and can look
 * texts up in a table given with its length. Setting an id fetches the table's text, setting a
 * string leaves the id alone, and setting both bypasses the table. Ids without a table entry are
 * kept but read as an empty text.
 */
#include "base/core/VError.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The position in the array is the error id, so the order matters to the tests.
const char* kMessages[] = {"Success", "Out of memory", "File not found"};
} // namespace

TEST(VError, TableErrorsGoFromNoneToSetAndBack)
{
    VError lError(kMessages, 3);
    EXPECT_EQ(3, lError.GetErrorCount());
    // With a table, 0 is a valid index, so -1 stands for no error.
    EXPECT_EQ(-1, lError.GetLastErrorID());
    EXPECT_STREQ("", lError.GetLastErrorString());

    lError.SetLastErrorID(2);
    EXPECT_EQ(2, lError.GetLastErrorID());
    EXPECT_STREQ("File not found", lError.GetLastErrorString());
    EXPECT_STREQ("Out of memory", lError.GetErrorString(1));

    // The text is a copy, not the table's pointer.
    EXPECT_NE(kMessages[2], lError.GetLastErrorString());

    lError.SetLastErrorString("x");
    EXPECT_EQ(2, lError.GetLastErrorID());
    EXPECT_STREQ("x", lError.GetLastErrorString());

    lError.ClearLastError();
    EXPECT_EQ(-1, lError.GetLastErrorID());
    EXPECT_STREQ("", lError.GetLastErrorString());
}

TEST(VError, CustomMessagesIgnoreTheTable)
{
    VError lError(kMessages, 3);
    lError.SetLastError(1, "custom");
    EXPECT_EQ(1, lError.GetLastErrorID());
    EXPECT_STREQ("custom", lError.GetLastErrorString());

    lError.SetLastError(7, nullptr); // null reads as an empty text
    EXPECT_EQ(7, lError.GetLastErrorID());
    EXPECT_STREQ("", lError.GetLastErrorString());
}

TEST(VError, DefaultObjectHasNoTable)
{
    VError lError;
    // Without a table the starting id is 0, not -1.
    EXPECT_EQ(0, lError.GetLastErrorID());
    EXPECT_EQ(0, lError.GetErrorCount());
    EXPECT_STREQ("", lError.GetLastErrorString());
    lError.SetLastError(4, "bad");
    EXPECT_STREQ("bad", lError.GetLastErrorString());
    // Ids reach no table: nothing is read.
    lError.SetLastErrorID(0);
    EXPECT_EQ(0, lError.GetLastErrorID());
    EXPECT_STREQ("", lError.GetLastErrorString());
}

TEST(VError, IdsOutsideTheTableReadNothing)
{
    // A table with a hole and a count larger than the message list would read
    // past it; the object must stay within [0, count).
    const char* lTable[] = {"zero", nullptr};
    VError lError(lTable, 2);
    // With a count of 2 the valid ids are 0 and 1, so 2 is the first one past the end.
    for (int lId : {-5, -1, 2, 1000}) {
        lError.SetLastErrorID(lId);
        EXPECT_EQ(lId, lError.GetLastErrorID());
        EXPECT_STREQ("", lError.GetLastErrorString()) << lId;
        EXPECT_STREQ("", lError.GetErrorString(lId)) << lId;
    }
    // In range, but the entry is null, which must read as an empty text.
    lError.SetLastErrorID(1);
    EXPECT_STREQ("", lError.GetLastErrorString());
    lError.SetLastErrorID(0);
    EXPECT_STREQ("zero", lError.GetLastErrorString());
}

TEST(VError, CopiesKeepTheirOwnText)
{
    VError lError(kMessages, 3);
    lError.SetLastErrorID(1);
    VError lCopy(lError);
    // Changing the source after the copy would show in lCopy if both shared one text buffer.
    lError.SetLastErrorString("changed");
    EXPECT_STREQ("Out of memory", lCopy.GetLastErrorString());
    EXPECT_EQ(1, lCopy.GetLastErrorID());
}
