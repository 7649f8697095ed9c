/*
 * Tests a checksum layer over a chained file: closing the writer puts four check bytes after the
 * data, and CheckCrc on a reading layer tells whether data and trailer still agree. The first test
 * writes a real file, loads its bytes and goes on in memory, where copies with one flipped bit
 * must fail. The second gives it inputs too short to hold the trailer.
 */
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VCrcFile.h"

#include "base/core/QmtSdkMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

TEST(VCrcFile, AppendsTheCheckAndVerifiesIt)
{
    char pattern[] = "/tmp/qmtcrcXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string path = std::string(pattern) + "/crc.bin";
    {
        VCrcFile writer(0, new VChainedFile(), VChainedFile::eWrite, true);
        ASSERT_TRUE(writer.Open(path.c_str(), "w+b"));
        writer.Write("123456789", 9);
        writer.Close();
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::remove(path.c_str());
    rmdir(pattern);
    // Nine data bytes and the four that Close appends make 13.
    ASSERT_EQ(13u, file.size());
    EXPECT_EQ(0xFC, file[9]);
    EXPECT_EQ(0x89, file[10]);
    EXPECT_EQ(0x19, file[11]);
    EXPECT_EQ(0x18, file[12]);

    VChainedFile reader;
    ASSERT_TRUE(reader.Open(file.data(), file.size(), false));
    {
        VCrcFile check(0, &reader, VChainedFile::eRead, false);
        reader.SetPosition(5);
        EXPECT_TRUE(check.CheckCrc());
        EXPECT_EQ(VCrcFile::kResidue, check.ReadCrc());
        EXPECT_EQ(5, reader.GetPosition()) << "the position is restored";
    }
    // The loop covers the trailer too, so a flipped check byte must fail just as a data byte does.
    for (size_t i = 0; i < file.size(); ++i) {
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
    // Lengths 0 to 3 cannot hold four check bytes, so there is nothing to compare with.
    for (size_t length = 0; length < 4; ++length) {
        unsigned char bytes[4] = {0x00, 0x00, 0x00, 0x00};
        VChainedFile layer;
        layer.Open(bytes, length, false);
        VCrcFile check(0, &layer, VChainedFile::eRead, false);
        EXPECT_FALSE(check.CheckCrc()) << length;
    }
}
