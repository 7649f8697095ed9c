// The IFF class layer: tags, buffered and unbuffered writing, typed
// chunks, copying and the parser.

#include "components/iff/FLIB/otIffFile.h"

#include "../../../base/files/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
const otIffTag kTEST('T', 'E', 'S', 'T');
const otIffTag kABCD('A', 'B', 'C', 'D');

std::string Fixture(const char* name)
{
    return ScratchDir::ReadFile(std::string(QMT_TEST_DATA_DIR) + "/" + name);
}

// Writes one FOR4 group of a 5-byte chunk, a patched string chunk and a
// typed chunk.
void WriteSample(otIffFile& file)
{
    ASSERT_EQ(0, file.beginWriteGroup(otIffTag::kFOR4, kTEST));
    ASSERT_EQ(0, file.beginPut(kABCD, 5));
    ASSERT_EQ(5, file.put("12345", 5));
    ASSERT_EQ(0, file.endPut());
    // The top bit alone, a negative number as int32_t, says that the length is not known yet;
    // endPut fills it in.
    ASSERT_EQ(0, file.beginPut(otIffTag::kNAME, static_cast<int32_t>(0x80000000u)));
    // The terminating zero is written too, which makes the chunk four bytes long.
    ASSERT_EQ(0, file.putString("abc"));
    ASSERT_EQ(0, file.endPut());
    ASSERT_EQ(0, file.endWriteGroup());
}

// The callbacks are given no user pointer, so they record here. Each parse appends, which is why
// the test clears it before starting one.
std::vector<std::string> gSeen;
bool gStopAtEFGH = false;

// Serves as both group callbacks. It records the group's type, not its id, and returns 0 to go on.
int OnGroup(otIffFile*, otIffTag id, otIffTag type)
{
    (void)id;
    gSeen.push_back("G:" + std::to_string(type.value()));
    return 0;
}

int OnLeaf(otIffFile*, otIffTag tag, int32_t length)
{
    gSeen.push_back("L:" + std::to_string(tag.value()) + "/" + std::to_string(length));
    // Stops only at EFGH with the flag set. The entry is recorded first, so the leaf that stops
    // the walk is still listed.
    return tag == otIffTag('E', 'F', 'G', 'H') && gStopAtEFGH ? otIffFile::kStopWalk : 0;
}
} // namespace

TEST(otIffTag, SpellingsAgreeAndSwapRestores)
{
    otIffTag tag('F', 'O', 'R', '4');
    EXPECT_EQ(otIffTag("FOR4"), tag);
    EXPECT_EQ(otIffTag::kFOR4, tag);
    // The first character takes the highest byte: 0x46 is F and 0x34 is 4.
    EXPECT_EQ(0x464f5234u, tag.value());
    tag.swapBytes();
    EXPECT_NE(otIffTag::kFOR4, tag);
    tag.swapBytes();
    EXPECT_EQ(otIffTag::kFOR4, tag);
    EXPECT_EQ(otIffTag("CAT "), otIffTag::kCAT);
    EXPECT_EQ(otIffTag::kFORx.value(), otIffTag::kFOR8.value() & otIffTag::kGMSK.value());
    EXPECT_EQ(0u, otIffTag::kZERO.value());
}

TEST(otIffFile, BufferedAndUnbufferedGroupsWriteTheSameBytes)
{
    ScratchDir dir;
    const std::string plain = dir / "plain.iff", buffered = dir / "buffered.iff";
    {
        // No close is called here; the file is finished by its destructor at the end of the block,
        // before the bytes are read.
        otIffFile file(plain.c_str(), "w", 0, 0);
        WriteSample(file);
    }
    {
        otIffFile file(buffered.c_str(), "w", 0, 0);
        // The setting is static and not tied to this file, so it is made right before the group to
        // be buffered. Ending the group switches it off again, as checked below.
        otIffFile::setBufferingMode(true);
        WriteSample(file);
        EXPECT_FALSE(otIffFile::fsNeedToBufferData);
        EXPECT_EQ(0, file.close());
        // The buffers are static as well and are released by this call, separately from closing
        // the file.
        otIffFile::freeBuffers();
    }
    // The group length is 4 + 16 + 12 = 32 = 0x20, with ABCD padded from 5 to 8 bytes.
    const std::string expected = std::string("FOR4\0\0\0\x20TEST", 12) +
                                 std::string("ABCD\0\0\0\x05"
                                             "12345\0\0\0",
                                             16) +
                                 std::string("NAME\0\0\0\x04"
                                             "abc\0",
                                             12);
    EXPECT_EQ(expected, ScratchDir::ReadFile(plain));
    EXPECT_EQ(expected, ScratchDir::ReadFile(buffered));

    otIffFile reader(plain.c_str(), "r", 0, 0);
    ASSERT_NE(nullptr, reader.handle());
    otIffTag tag, type;
    int32_t length = 0;
    // Chunks are read inside a group only.
    EXPECT_EQ(nullptr, reader.getTypedChunk(tag, length, type));
    EXPECT_EQ(FL_ERR_NOGROUP, FLerror());
    // The refused read did not move the file: the first skip passes over the whole group, the
    // second finds the end.
    EXPECT_EQ(0, reader.skipGroup());
    EXPECT_EQ(FL_END, reader.skipGroup());
}

TEST(otIffFile, TypedChunksReadBackWithTheirType)
{
    ScratchDir dir;
    const std::string path = dir / "typed.iff";
    {
        otIffFile file(path.c_str(), "w", 0, 0);
        ASSERT_EQ(0, file.beginWriteGroup(otIffTag::kFORM, kTEST));
        // The length counts the data without its type, unlike FLputchunkTyped, where the four
        // bytes of the type are included.
        ASSERT_EQ(0, file.putTypedChunk(otIffTag::kDATA, 8, "01234567", otIffTag::kBODY));
        ASSERT_EQ(0, file.putTypedChunk(otIffTag::kFILE, 2, "xy", otIffTag::kUSER));
        ASSERT_EQ(0, file.putChunk(otIffTag::kSHOW, 3, "abc"));
        ASSERT_EQ(0, file.endWriteGroup());
    }
    otIffFile file(path.c_str(), "r", 0, 0);
    uint32_t id = 0, type = 0;
    // The group is entered through the C functions; the class methods then read from the same
    // handle and see the open group.
    ASSERT_EQ(0, FLbgnrgroup(file.handle(), &id, &type));
    otIffTag tag, chunkType;
    int32_t length = 0;
    // The returned data belongs to the file and is not freed here, whereas readTypedChunk below
    // hands over memory that the caller must free.
    const char* data = static_cast<const char*>(file.getTypedChunk(tag, length, chunkType));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(otIffTag::kDATA, tag);
    EXPECT_EQ(otIffTag::kBODY, chunkType);
    EXPECT_EQ("01234567", std::string(data, static_cast<size_t>(length)));
    char* owned = static_cast<char*>(file.readTypedChunk(tag, length, chunkType));
    ASSERT_NE(nullptr, owned);
    EXPECT_EQ(otIffTag::kUSER, chunkType);
    EXPECT_EQ("xy", std::string(owned, static_cast<size_t>(length)));
    // The pointer lies just past the four-byte type, so the allocation starts 4 bytes earlier;
    // passing owned itself to free would be invalid.
    std::free(owned - 4);
    EXPECT_EQ(nullptr, file.getTypedChunk(tag, length, chunkType)); // 3 bytes: shorter than a type
}

TEST(otIffFile, LargeBufferedGroupFallsBackToPatchedLength)
{
    ScratchDir dir;
    const std::string path = dir / "large.iff";
    // The data alone is as large as the limit, so with the headers the group goes beyond it.
    const std::string big(otIffFile::kMaxBufferedGroup, 'x');
    {
        otIffFile file(path.c_str(), "w", 0, 0);
        otIffFile::setBufferingMode(true);
        ASSERT_EQ(0, file.beginWriteGroup(otIffTag::kFOR4, kTEST));
        // Still buffered when the limit is passed, so it must be written out before BODY and with
        // its length of 3, which the read below checks.
        ASSERT_EQ(0, file.beginPut(kABCD, -1));
        ASSERT_EQ(3, file.put("abc", 3));
        ASSERT_EQ(0, file.endPut());
        ASSERT_EQ(0, file.beginPut(otIffTag::kBODY, -1));
        ASSERT_EQ(static_cast<int32_t>(big.size()), file.put(big.data(), static_cast<int32_t>(big.size())));
        // Buffering has been switched off in the middle of the chunk; endPut and endWriteGroup
        // then work on the file directly.
        EXPECT_FALSE(otIffFile::fsNeedToBufferData);
        ASSERT_EQ(0, file.endPut());
        ASSERT_EQ(0, file.endWriteGroup());
        otIffFile::freeBuffers();
    }
    otIffFile file(path.c_str(), "r", 0, 0);
    uint32_t id = 0, type = 0;
    ASSERT_EQ(0, FLbgnrgroup(file.handle(), &id, &type));
    int32_t length = 0;
    ASSERT_NE(nullptr, FLgetchunk(file.handle(), &id, &length));
    EXPECT_EQ(3, length);
    const char* body = static_cast<const char*>(FLgetchunk(file.handle(), &id, &length));
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(big, std::string(body, static_cast<size_t>(length)));
}

TEST(otIffFile, CopyReproducesTheFile)
{
    ScratchDir dir;
    const std::string source = dir / "odd.iff", target = dir / "copy.iff";
    ScratchDir::WriteFile(source, Fixture("form_odd.iff"));
    {
        otIffFile from(source.c_str(), "r", 0, 0), to(target.c_str(), "w", 0, 0);
        EXPECT_EQ(0, otIffFile::copy(from, to));
        // The first call has copied the one top-level group; with nothing left the result is 1,
        // which is not a failure like the -1 below.
        EXPECT_EQ(1, otIffFile::copy(from, to));
    }
    // Compared after the block, when both files have been closed.
    EXPECT_EQ(Fixture("form_odd.iff"), ScratchDir::ReadFile(target));
    // A file that was never opened reports -1 from both ways of closing.
    otIffFile never;
    EXPECT_EQ(-1, never.close());
    EXPECT_EQ(-1, never.quickClose());
}

TEST(otIffFile, ParserReportsGroupsAndLeavesAndStopsOnRequest)
{
    ScratchDir dir;
    const std::string path = dir / "odd.iff";
    ScratchDir::WriteFile(path, Fixture("form_odd.iff"));
    gSeen.clear();
    otIffFile file(path.c_str(), "r", 0, 0);
    file.setParserCallbacks(OnGroup, OnGroup, OnLeaf);
    // FL_END is the normal result of a complete walk.
    EXPECT_EQ(FL_END, file.parseKernel());
    // The end of a group arrives as a leaf with the tag GEND and length 0. The first closes SUBG,
    // the second the outer form, and the third stands for the end of the file.
    const std::vector<std::string> expected = {
        "G:" + std::to_string(FLmaketag('T', 'E', 'S', 'T')),
        "L:" + std::to_string(FLmaketag('A', 'B', 'C', 'D')) + "/5",
        "G:" + std::to_string(FLmaketag('S', 'U', 'B', 'G')),
        "L:" + std::to_string(FLmaketag('X', 'Y', '1', '2')) + "/3",
        "L:" + std::to_string(FLmaketag('G', 'E', 'N', 'D')) + "/0",
        "L:" + std::to_string(FLmaketag('E', 'F', 'G', 'H')) + "/1",
        "L:" + std::to_string(FLmaketag('G', 'E', 'N', 'D')) + "/0",
        "L:" + std::to_string(FLmaketag('G', 'E', 'N', 'D')) + "/0",
    };
    EXPECT_EQ(expected, gSeen);
    EXPECT_EQ(0, FLerror());

    gSeen.clear();
    gStopAtEFGH = true;
    otIffFile stopped(path.c_str(), "r", 0, 0);
    stopped.setParserCallbacks(OnGroup, OnGroup, OnLeaf);
    // The value returned by the callback comes back as the result of the parse.
    EXPECT_EQ(otIffFile::kStopWalk, stopped.parseKernel());
    // The flag is global and would otherwise stop later parses as well.
    gStopAtEFGH = false;
    // The entries up to and including EFGH; the two closing GEND entries are not reached.
    EXPECT_EQ(6u, gSeen.size());
    EXPECT_EQ(0, FLerror());
}

TEST(otIffFile, PopsStopAtTheEndOfTheData)
{
    // A one-byte flag, a big-endian word and one byte left over.
    const unsigned char bytes[] = {1, 0x12, 0x34, 0x56, 0x78, 9};
    int remaining = 6;
    bool flag = false;
    uint32_t word = 0;
    unsigned char byte = 0;
    // Each pop returns the advanced cursor and lowers remaining, so both must be carried into the
    // next call: 6, then 5, then 1.
    const unsigned char* cursor = otIffFile::popbool(flag, remaining, bytes);
    cursor = otIffFile::popTuInt32(word, remaining, cursor);
    EXPECT_TRUE(flag);
    EXPECT_EQ(0x12345678u, word);
    // One byte is too little for a word: the value becomes 0 and the leftover byte is used up, so
    // the cursor stops at the end and not three bytes beyond it.
    cursor = otIffFile::popTuInt32(word, remaining, cursor);
    EXPECT_EQ(0u, word);
    EXPECT_EQ(0, remaining);
    EXPECT_EQ(bytes + 6, cursor);
    // With nothing remaining the cursor stays where it is.
    cursor = otIffFile::popTbyte(byte, remaining, cursor);
    EXPECT_EQ(bytes + 6, cursor);
}
