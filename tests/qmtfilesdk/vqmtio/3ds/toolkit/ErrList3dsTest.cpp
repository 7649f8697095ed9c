/*
 * Drives the toolkit's error list through pushing, reading, dumping and clearing. PushErrList3ds
 * fills the array that ReturnErrorList3ds hands out and raises ftkerr3ds, and ClearErrList3ds
 * resets both. Codes are stored oldest first, while the dump prints them newest first.
 */
#include "Chunk3dsFixture.h"

using namespace tds;

namespace {
// The buffer and its size are settled only once the stream is flushed or closed, so fclose comes
// before the string is built. open_memstream allocates the buffer, and the caller has to free it.
std::string Dump()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    DumpErrList3ds(stream);
    std::fclose(stream);
    std::string result(text, size);
    std::free(text);
    return result;
}
} // namespace

TEST_F(Chunk3dsTest, TheErrorListRecordsCodesInOrderAndDumpsTheLatestFirst)
{
    // Pushing the "no error" code must leave the list empty and the flag down.
    PushErrList3ds(NO_FTK_ERRORS);
    EXPECT_EQ(ftkerr3ds, 0);
    EXPECT_EQ(ReturnErrorList3ds()[0].id, NO_FTK_ERRORS);

    PushErrList3ds(ERR_NO_MEM);
    PushErrList3ds(ERR_INVALID_ARG);
    PushErrList3ds(ERR_INVALID_DATA);
    // Still 1 after three pushes: ftkerr3ds is a flag, not a count.
    EXPECT_EQ(ftkerr3ds, 1);
    const errentry3ds* list = ReturnErrorList3ds();
    EXPECT_EQ(list[0].id, ERR_NO_MEM);
    EXPECT_EQ(list[2].id, ERR_INVALID_DATA);
    EXPECT_EQ(list[3].id, NO_FTK_ERRORS);
    EXPECT_EQ(Dump(), std::string(ErrCodeToString3ds(ERR_INVALID_DATA)) + "\n" + ErrCodeToString3ds(ERR_INVALID_ARG) +
                          "\n" + ErrCodeToString3ds(ERR_NO_MEM) + "\n");

    ClearErrList3ds();
    EXPECT_EQ(ftkerr3ds, 0);
    EXPECT_EQ(ReturnErrorList3ds()[0].id, NO_FTK_ERRORS);
    EXPECT_EQ(Dump(), "");
}

TEST_F(Chunk3dsTest, TheErrorListKeepsNineteenAndCountsTheRestInItsOverflowRecord)
{
    // Nineteen pushes fill entries 0 to 18. Entry 19 stays the end mark, so the twentieth code
    // goes to entry 20, the overflow record.
    for (int i = 0; i < 19; ++i)
        PushErrList3ds(ERR_READING_FILE);
    PushErrList3ds(ERR_WRITING_FILE);
    const errentry3ds* list = ReturnErrorList3ds();
    EXPECT_EQ(list[18].id, ERR_READING_FILE);
    EXPECT_EQ(list[19].id, NO_FTK_ERRORS);
    EXPECT_EQ(list[20].id, ERR_WRITING_FILE);
    // A second code beyond the nineteen no longer fits the single overflow record, which then
    // reads N_ERRORS and heads the dump.
    PushErrList3ds(ERR_NO_MEM);
    EXPECT_EQ(list[20].id, N_ERRORS);
    EXPECT_EQ(Dump().substr(0, 8), "N_ERRORS");
    ClearErrList3ds();
    EXPECT_EQ(list[20].id, NO_FTK_ERRORS);
}

TEST_F(Chunk3dsTest, EveryCodeHasItsText)
{
    EXPECT_STREQ(ErrCodeToString3ds(NO_FTK_ERRORS), "NO_FTK_ERRORS: No errors are pending");
    EXPECT_STREQ(ErrCodeToString3ds(ERR_READING_FILE), "ERR_READING_FILE: Error occured while reading file");
    EXPECT_STREQ(ErrCodeToString3ds(ERR_TOO_MANY_FILES),
                 "ERR_TOO_MANY_FILES: The toolkit has reached its maximum open file limit of 252 files.");
    EXPECT_STREQ(ErrCodeToString3ds(N_ERRORS), "N_ERRORS: More errors were reported then could be recorded.");
    for (int code : {20, 21, 23, -1})
        EXPECT_STREQ(ErrCodeToString3ds(static_cast<errorid3ds>(code)), "Unknown error code was encountered");
}
