#include "vqmtio/fieldstream/VEncryptedFile.h"

#include "base/core/QmtSdkMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
std::vector<unsigned char> Hex(const char* text)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; text[i] && text[i + 1]; i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(text + i, 2), nullptr, 16)));
    return bytes;
}

// A memory chain with `prefix` clear bytes before the enciphered region.
struct MemoryChain
{
    explicit MemoryChain(int prefix)
    {
        base = new VChainedFile();
        EXPECT_TRUE(base->Open(static_cast<void*>(nullptr), 0ul, true));
        std::vector<char> clear(static_cast<size_t>(prefix), 'h');
        if (prefix > 0)
            base->Write(clear.data(), clear.size());
    }
    std::vector<unsigned char> Storage()
    {
        unsigned long size = 0;
        const unsigned char* data = static_cast<const unsigned char*>(base->GetMemoryFileInfo(size));
        return std::vector<unsigned char>(data, data + size);
    }
    ~MemoryChain()
    {
        unsigned long size = 0;
        void* data = base->GetMemoryFileInfo(size);
        base->Close();
        QmtSdkFree(data);
        delete base;
    }
    VChainedFile* base;
};

const unsigned char kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
} // namespace

// The published 128-bit Twofish vectors: the first iterations of the
// chained table (key and plaintext taken from the previous two results) and
// its 49th result.
TEST(VEncryptedFile, MatchesPublishedTwofishVectors)
{
    std::vector<unsigned char> key(16, 0), plain(16, 0), cipher(16, 0);
    const char* const expected[] = {"9F589F5CF6122C32B6BFEC2F2AE8C35A", "D491DB16E7B1C39E86CB086B789F5419",
                                    "019F9809DE1711858FAAC3A3BA20FBC3"};
    for (int i = 1; i <= 49; ++i) {
        VEncryptedFile layer(key.data(), 0, nullptr, VChainedFile::eClosed, false);
        layer.Encrypt(plain.data(), cipher.data());
        std::vector<unsigned char> back(16);
        layer.Decrypt(cipher.data(), back.data());
        ASSERT_EQ(back, plain) << "iteration " << i;
        if (i <= 3) {
            EXPECT_EQ(cipher, Hex(expected[i - 1])) << "iteration " << i;
        }
        key = plain;
        plain = cipher;
    }
    EXPECT_EQ(cipher, Hex("5D9D4EEFFA9151575524F115815A12E0"));
}

TEST(VEncryptedFile, WritesWholeBlocksAndReadsThemBack)
{
    MemoryChain chain(7);
    const char text[] = "twenty bytes of text";
    {
        VEncryptedFile layer(kKey, 7, chain.base, VChainedFile::eWrite, false);
        EXPECT_EQ(layer.Write(text, 20), 20u);
        EXPECT_EQ(layer.GetPosition(), 27);
        EXPECT_TRUE(layer.Flush());
    }
    std::vector<unsigned char> storage = chain.Storage();
    ASSERT_EQ(storage.size(), 7u + 32u);
    EXPECT_EQ(std::string(storage.begin(), storage.begin() + 7), "hhhhhhh");
    EXPECT_NE(std::memcmp(storage.data() + 7, text, 16), 0) << "the bytes are enciphered";

    VChainedFile reader;
    ASSERT_TRUE(reader.Open(storage.data(), storage.size(), false));
    VEncryptedFile layer(kKey, 7, &reader, VChainedFile::eRead, false);
    layer.SetPosition(7);
    char back[100] = {};
    EXPECT_EQ(layer.Read(back, sizeof(back)), 32u) << "reads end with the last block";
    EXPECT_EQ(std::string(back, 20), text);
    for (int i = 20; i < 32; ++i)
        EXPECT_EQ(back[i], 0);
    // The clear bytes before the enciphered region read as they are.
    layer.SetPosition(0);
    char clear[7] = {};
    EXPECT_EQ(layer.Read(clear, 7), 7u);
    EXPECT_EQ(std::string(clear, 7), "hhhhhhh");
}

TEST(VEncryptedFile, RewritingInsideABlockKeepsTheRest)
{
    MemoryChain chain(0);
    VEncryptedFile layer(kKey, 0, chain.base, VChainedFile::eWrite, false);
    layer.Write("0123456789abcdefGHIJKLMNOPQRSTUV", 32);
    // Going back into the first block fetches it after the second is written.
    layer.SetPosition(6);
    layer.Write("wxyz", 4);
    layer.SetPosition(0);
    char back[40] = {};
    EXPECT_EQ(layer.Read(back, 40), 32u);
    EXPECT_EQ(std::string(back, 32), "012345wxyzabcdefGHIJKLMNOPQRSTUV");
}

TEST(VEncryptedFile, ReadsStopAtTheLastBlock)
{
    MemoryChain chain(0);
    VEncryptedFile writer(kKey, 0, chain.base, VChainedFile::eWrite, false);
    std::vector<char> data(56, 'x');
    writer.Write(data.data(), data.size());
    writer.Flush();
    std::vector<unsigned char> storage = chain.Storage();
    ASSERT_EQ(storage.size(), 64u);

    VChainedFile reader;
    ASSERT_TRUE(reader.Open(storage.data(), storage.size(), false));
    VEncryptedFile layer(kKey, 0, &reader, VChainedFile::eRead, false);
    layer.SetPosition(24);
    char back[100];
    EXPECT_EQ(layer.Read(back, 100), 40u);
    layer.Seek(2, -8);
    EXPECT_EQ(layer.GetPosition(), 56);
    layer.SetPosition(0);
    char line[80] = {};
    ASSERT_NE(layer.ReadString(line, 10), nullptr);
    EXPECT_EQ(std::string(line), "xxxxxxxxx");
}
