/*
 * Drives the toolkit's primitive reads and writes on small files built byte by byte. Bytes go to a
 * file, the file becomes the current context, and the read and write calls then work at that
 * context's position without naming a file. Failures collect in one error list, which a test
 * empties before it goes on, because a recorded error cuts multi-step reads short.
 */
#include "Chunk3dsFixture.h"

#include "vqmtio/3ds/toolkit/ByteOrder3ds.h"
#include "vqmtio/3ds/toolkit/Prim3ds.h"

using namespace tds;

namespace {
// Opens bytes for reading as the current context.
file3ds* OpenBytes(const std::string& path, const std::string& bytes)
{
    WriteWhole(path, bytes);
    file3ds* file = OpenFile3ds(path.c_str(), "rb");
    SetContext3ds(file);
    return file;
}
} // namespace

TEST_F(Chunk3dsTest, StringsStopAtTheirLimit)
{
    // "tenletters" and its zero fill offsets 0 to 10, "elevenchars" and its zero 11 to 22, and
    // "abc" starts at 23. The seven 0x07 bytes fill its field up to 11 bytes, so 'z' lies at 34.
    OpenBytes(Path("s.3ds"), Z("tenletters") + Z("elevenchars") + Z("abc") + std::string(7, '\x07') + "z");
    char* name = nullptr;
    ReadAndAllocString3ds(&name, 10);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "tenletters");
    sm_free(name);
    name = nullptr;
    ReadAndAllocString3ds(&name, 10);
    EXPECT_EQ(name, nullptr);
    EXPECT_TRUE(HasError(ERR_READING_FILE));
    // The refused string used up 11 characters, one more than the limit, and its zero at 22 is
    // still unread; hence the seek to 23.
    EXPECT_EQ(GetFilePosition3ds(), 11 + 11);
    ClearErrList3ds();
    FileSeek3ds(23);
    char field[11];
    ReadFixedString3ds(field, 11);
    EXPECT_STREQ(field, "abc");
    EXPECT_EQ(ReadUByte3ds(), 'z');
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

TEST_F(Chunk3dsTest, WritesPutLittleEndianValuesAndPatchHeaders)
{
    file3ds* file = OpenFile3ds(Path("w.3ds").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    SetContext3ds(file);
    WriteFixedString3ds("abc", 11);
    WriteFixedString3ds("much_too_long", 5);
    WriteDouble3ds(1.5);
    keyheader3ds key = DefKeyHeader3ds;
    key.time = 7;
    key.rflags = 0x25;
    key.tension = 1;
    key.continuity = 9; // its bit is clear: not written
    key.bias = 2;
    WriteKeyHeader3ds(&key);
    while (GetFilePosition3ds() < 250)
        WriteUByte3ds(0);
    // The length 250 - 100 = 150 lands at offset 102, behind the two-byte tag, and the position
    // returns to 250 for the next write.
    FinishHeader3ds(100, 250);
    EXPECT_EQ(GetFilePosition3ds(), 250);
    WriteUByte3ds(1);
    CloseFile3ds(file);
    const std::string bytes = ReadWhole(Path("w.3ds"));
    ASSERT_EQ(bytes.size(), 251u);
    EXPECT_EQ(bytes.substr(0, 11), "abc" + std::string(8, '\0'));
    EXPECT_EQ(bytes.substr(11, 5), "much" + std::string(1, '\0'));
    double d = 0;
    std::memcpy(&d, bytes.data() + 16, 8);
    EXPECT_EQ(d, 1.5);
    // 0x25 sets bits 0, 2 and 5: tension and bias follow the flags, continuity (bit 1) does not,
    // so 4 + 2 + 4 + 4 = 14 bytes.
    EXPECT_EQ(bytes.substr(24, 14), U32(7) + U16(0x25) + F32(1) + F32(2));
    EXPECT_EQ(bytes.substr(102, 4), U32(150));
    EXPECT_EQ(bytes[250], '\x01');

    // The same key header read back: 14 bytes, the absent values 0 and the
    // upper flag bits kept.
    OpenBytes(Path("w.3ds"), bytes);
    FileSeek3ds(24);
    keyheader3ds back;
    ReadKeyHeader3ds(&back);
    EXPECT_EQ(GetFilePosition3ds(), 24 + 14);
    EXPECT_EQ(back.rflags, 0x25);
    EXPECT_EQ(back.tension, 1.0f);
    EXPECT_EQ(back.continuity, 0.0f);
    EXPECT_EQ(back.bias, 2.0f);
}

TEST_F(Chunk3dsTest, AFailedReadKeepsTheDefaultsOfTheFieldsNotRead)
{
    // Six bytes hold x and only half of y.
    OpenBytes(Path("p.3ds"), F32(5) + U16(9));
    point3ds point;
    ReadPoint3ds(&point);
    EXPECT_TRUE(HasError(ERR_READING_FILE));
    EXPECT_EQ(point.x, 5.0f);
    EXPECT_EQ(point.y, 0.0f);
    EXPECT_EQ(point.z, 0.0f);

    ClearErrList3ds();
    FileSeek3ds(4);
    face3ds face;
    ReadFace3ds(&face);
    EXPECT_EQ(face.v1, 9);
    EXPECT_EQ(face.v2, 1);
    EXPECT_EQ(face.v3, 2);
    EXPECT_EQ(face.flag, 0);

    // With an error recorded, a multi-step read stops after its first step;
    // with errors ignored it goes on.
    FileSeek3ds(0);
    ReadPoint3ds(&point);
    EXPECT_EQ(GetFilePosition3ds(), 4);
    ignoreftkerr3ds = 1;
    FileSeek3ds(0);
    textvert3ds vertex;
    ReadTextVert3ds(&vertex);
    // Both steps ran: four bytes, then the two that were left.
    EXPECT_EQ(GetFilePosition3ds(), 6);
}

TEST_F(Chunk3dsTest, ByteOrderConversionsKeepLittleEndianBytes)
{
    const uint16_t value = 0x1234;
    unsigned char bytes[2] = {};
    N2IShort3ds(&value, bytes);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    uint16_t back = 0;
    I2NShort3ds(bytes, &back);
    EXPECT_EQ(back, value);
}
