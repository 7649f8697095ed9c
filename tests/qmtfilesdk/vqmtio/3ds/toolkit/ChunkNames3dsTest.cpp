/*
 * Checks the table of chunk names and the text of the dump functions. The name test looks up
 * single tags and then walks the table by index; the dump test formats headers that are filled in
 * by hand, so no file is read. Output meant for a stream is caught in memory by Printed and
 * compared as a string.
 */
#include "Chunk3dsFixture.h"

#include <set>

#include "vqmtio/3ds/toolkit/ChunkDump3ds.h"
#include "vqmtio/3ds/toolkit/ChunkNames3ds.h"

using namespace tds;

namespace {
// Runs the callable on a memory stream and returns what it wrote.
template <class F>
std::string Printed(F print)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    print(stream);
    // The buffer and its size are final only after the close, and the buffer then belongs to the
    // caller, hence the free below.
    std::fclose(stream);
    std::string result(text, size);
    std::free(text);
    return result;
}
} // namespace

TEST_F(Chunk3dsTest, EveryNamedTagHasItsOwnName)
{
    EXPECT_STREQ(ChunkTagToString3ds(0x0000), "NULL_CHUNK");
    EXPECT_STREQ(ChunkTagToString3ds(0x4D4D), "M3DMAGIC");
    EXPECT_STREQ(ChunkTagToString3ds(0x4000), "NAMED_OBJECT");
    EXPECT_STREQ(ChunkTagToString3ds(0xFFFF), "DUMMY");
    EXPECT_STREQ(ChunkTagToString3ds(0x0C3C), "C_SXP_SELFI_MASKDATA");
    EXPECT_STREQ(ChunkTagToString3ds(0xCB3C), "UNKNOWN_CHUNK");
    EXPECT_STREQ(ChunkTagToString3ds(0xCA60), "C_AUTO_WELD ");
    EXPECT_STREQ(ChunkTagToString3ds(0x0995), "ChunkType");
    // Cut to 16 bits, 0x10000 would become 0 and be named NULL_CHUNK.
    for (int64_t unknown : {int64_t(1), int64_t(-1), int64_t(0x10000)})
        EXPECT_STREQ(ChunkTagToString3ds(unknown), "UNKNOWN_CHUNK");
    ASSERT_EQ(ChunkNameCount3ds(), 589u);
    std::set<std::string> names;
    for (size_t i = 0; i < ChunkNameCount3ds(); ++i) {
        if (i > 0) {
            // Strictly rising tags exclude duplicates; the set does the same for names.
            EXPECT_LT(ChunkNameTag3ds(i - 1), ChunkNameTag3ds(i));
        }
        names.insert(ChunkTagToString3ds(ChunkNameTag3ds(i)));
    }
    EXPECT_EQ(names.size(), 589u);
    EXPECT_EQ(names.count("UNKNOWN_CHUNK"), 0u);
}

TEST_F(Chunk3dsTest, TheDumpPrintsHeadersAndKeysIndented)
{
    EXPECT_STREQ(indent(0), "");
    EXPECT_STREQ(indent(2), "|  |  ");
    EXPECT_EQ(std::strlen(indent(14)), 42u);
    // The indent stops growing at 14 levels of three characters.
    EXPECT_EQ(std::strlen(indent(40)), 42u);

    chunk3ds chunk = {};
    chunk.tag = M3DMAGIC;
    // The decimal length is printed as signed: 0x80000010 - 2^32 = -2147483632.
    chunk.length = 0x80000010u;
    EXPECT_EQ(Printed([&](FILE* s) { ChunkHeaderReport3ds(s, &chunk, 1); }),
              "\n|  Chunk M3DMAGIC (4d4dH) \n|  Length is -2147483632 (80000010H) \n");

    keyheader3ds key = DefKeyHeader3ds;
    key.time = 12;
    EXPECT_EQ(Printed([&](FILE* s) { PrintKeyHeader3ds(s, &key, 0); }), "Frame 12\n");
    // Bits above the lowest five print nothing.
    key.rflags = 0xFF;
    key.tension = 1;
    key.continuity = 2;
    key.bias = 3;
    key.easeto = 4;
    key.easefrom = 5;
    EXPECT_EQ(Printed([&](FILE* s) { PrintKeyHeader3ds(s, &key, 0); }),
              "Frame 12, Tens 1.00, Cont 2.00, Bias 3.00, Ease to 4.00, Ease from 5.00\n");
}
