#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VCrcFile.h"

#include "base/core/QmtSdkMemory.h"

#include <gtest/gtest.h>

#include <vector>


TEST(VCrcFile, AppendsTheCheckAndVerifiesIt)
{
    unsigned char* buffer = static_cast<unsigned char*>(QmtSdkMalloc(1));
    VChainedFile* base = new VChainedFile();
    ASSERT_TRUE(base->Open(buffer, 0, true));
    {
        VCrcFile writer(0, base, VChainedFile::eWrite, false);
        writer.Write("123456789", 9);
        writer.Close();
    }
    unsigned long size = 0;
    unsigned char* data = static_cast<unsigned char*>(base->GetMemoryFileInfo(size));
    ASSERT_EQ(13u, size);
    EXPECT_EQ(0xFC, data[9]);
    EXPECT_EQ(0x89, data[10]);
    EXPECT_EQ(0x19, data[11]);
    EXPECT_EQ(0x18, data[12]);

    std::vector<unsigned char> file(data, data + size);
    QmtSdkFree(data);
    delete base;

    VChainedFile reader;
    ASSERT_TRUE(reader.Open(file.data(), file.size(), false));
    {
        VCrcFile check(0, &reader, VChainedFile::eRead, false);
        reader.SetPosition(5);
        EXPECT_TRUE(check.CheckCrc());
        EXPECT_EQ(VCrcFile::kResidue, check.ReadCrc());
        EXPECT_EQ(5, reader.GetPosition()) << "the position is restored";
    }
    for (size_t i = 0; i < file.size(); ++i)
    {
        std::vector<unsigned char> damaged = file;
        damaged[i] ^= 0x10;
        VChainedFile layer;
        layer.Open(damaged.data(), damaged.size(), false);
        VCrcFile check(0, &layer, VChainedFile::eRead, false);
        EXPECT_FALSE(check.CheckCrc()) << "byte " << i;
    }
    VCrcFile writeMode(0, &reader, VChainedFile::eWrite, false);
    EXPECT_FALSE(writeMode.CheckCrc());
}

TEST(VCrcFile, FilesShorterThanTheTrailerFail)
{
    for (size_t length = 0; length < 4; ++length)
    {
        unsigned char bytes[4] = {0x00, 0x00, 0x00, 0x00};
        VChainedFile layer;
        layer.Open(bytes, length, false);
        VCrcFile check(0, &layer, VChainedFile::eRead, false);
        EXPECT_FALSE(check.CheckCrc()) << length;
    }
}
