#include "vqmtio/fieldstream/VEncryptedFile.h"

#include "base/core/QmtSdkMemory.h"
#include "vqmtio/fieldstream/VCipherWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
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

// What the storage holds after `prefix` clear bytes and the plaintext written
// through the layer: the clear bytes, then the plaintext completed to whole
// blocks with zero bytes and enciphered one block at a time.
std::vector<unsigned char> StorageOfBlocksOneByOne(int prefix, std::vector<unsigned char> plain)
{
    plain.resize((plain.size() + 15) / 16 * 16, 0);
    std::vector<unsigned char> storage(static_cast<size_t>(prefix), 'h');
    storage.resize(storage.size() + plain.size());
    VEncryptedFile cipher(kKey, 0, nullptr, VChainedFile::eClosed, false);
    for (size_t i = 0; i < plain.size(); i += 16)
        cipher.Encrypt(plain.data() + i, storage.data() + prefix + i);
    return storage;
}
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

// Writes of many sizes across several windows, with patches written back
// over earlier bytes (as record sizes are), give the storage exactly the
// blocks enciphered one by one; reads of many sizes, from the start and
// from positions across window boundaries, give the plaintext back.
TEST(VEncryptedFile, LongStreamsMatchTheBlocksEncipheredOneByOne)
{
    const int prefix = 5;
    MemoryChain chain(prefix);
    std::vector<unsigned char> plain;
    {
        VEncryptedFile layer(kKey, prefix, chain.base, VChainedFile::eWrite, false);
        unsigned seed = 7;
        while (plain.size() < 300000) {
            seed = seed * 1103515245u + 12345u;
            std::vector<unsigned char> piece((seed >> 16) % 2000 + 1);
            for (size_t i = 0; i < piece.size(); ++i)
                piece[i] = static_cast<unsigned char>(seed + i * 31);
            const size_t at = plain.size();
            ASSERT_EQ(layer.Write(piece.data(), piece.size()), piece.size());
            plain.insert(plain.end(), piece.begin(), piece.end());
            if (piece.size() % 5 == 0 && at > 70000) {
                // Back over an earlier window, then on at the end.
                const size_t back = at - 70000 + piece.size();
                ASSERT_EQ(layer.SetPosition(static_cast<long>(prefix + back)), 0);
                ASSERT_EQ(layer.Write("patch", 5), 5u);
                std::memcpy(plain.data() + back, "patch", 5);
                ASSERT_EQ(layer.SetPosition(static_cast<long>(prefix + plain.size())), 0);
            }
        }
        EXPECT_EQ(layer.GetPosition(), static_cast<long>(prefix + plain.size()));
        ASSERT_TRUE(layer.Flush());
    }
    std::vector<unsigned char> padded = plain;
    padded.resize((plain.size() + 15) / 16 * 16, 0);
    const std::vector<unsigned char> expected = StorageOfBlocksOneByOne(prefix, plain);
    std::vector<unsigned char> storage = chain.Storage();
    ASSERT_EQ(storage.size(), expected.size());
    EXPECT_TRUE(storage == expected) << "the file's bytes are those of the blocks enciphered one by one";

    VChainedFile reader;
    ASSERT_TRUE(reader.Open(storage.data(), storage.size(), false));
    VEncryptedFile layer(kKey, prefix, &reader, VChainedFile::eRead, false);
    layer.SetPosition(prefix);
    std::vector<unsigned char> back;
    for (unsigned long size = 1; back.size() < padded.size(); size = size * 3 % 70001 + 1) {
        std::vector<unsigned char> piece(size);
        const unsigned long got = layer.Read(piece.data(), size);
        back.insert(back.end(), piece.begin(), piece.begin() + static_cast<long>(got));
        if (got < size)
            break;
    }
    EXPECT_TRUE(back == padded) << "read " << back.size() << " of " << padded.size();
    for (long at : {65530L, 131070L, 12L, 262150L}) {
        layer.SetPosition(prefix + at);
        unsigned char piece[40] = {};
        ASSERT_EQ(layer.Read(piece, 40), 40u) << at;
        EXPECT_EQ(0, std::memcmp(piece, padded.data() + at, 40)) << at;
    }
}

namespace {
// A layer between the enciphering layer and its storage that counts what the
// enciphering layer asks of the storage. Every byte it writes went through
// the cipher for that write, every byte it reads goes through it again.
struct CountingLayer : VChainedFile
{
    explicit CountingLayer(VChainedFile* next) : VChainedFile(0, next, eWrite, false) {}
    unsigned long Write(const void* data, unsigned long count) override
    {
        ++writes;
        written += count;
        return VChainedFile::Write(data, count);
    }
    unsigned long Read(void* buffer, unsigned long count) override
    {
        read += count;
        return VChainedFile::Read(buffer, count);
    }
    unsigned long writes = 0;
    unsigned long written = 0;
    unsigned long read = 0;
};
} // namespace

// A stream of small records, each with a size completed after its body (as
// the binary writer does) and a flush now and then, sends each block through
// the cipher and to the storage once, in window-sized pieces, and reads
// nothing back; a size completed a window or more back costs one window read
// there and one at the end, not a pass over everything written since.
TEST(VEncryptedFile, SmallRecordsGoThroughTheCipherOnce)
{
    const int prefix = 3;
    const unsigned long window = 4096ul * VEncryptedFile::kBlockSize;
    MemoryChain chain(prefix);
    CountingLayer counter(chain.base);
    unsigned long flushes = 0;
    unsigned long farPatches = 0;
    std::vector<unsigned char> plain;
    {
        VEncryptedFile layer(kKey, prefix, &counter, VChainedFile::eWrite, false);
        // Completes the 4-byte size at `at` (a plaintext offset) with `value`
        // and goes back to the end.
        auto patch = [&](size_t at, unsigned value) {
            unsigned char size[4];
            std::memcpy(size, &value, 4);
            ASSERT_EQ(layer.SetPosition(static_cast<long>(prefix + at)), 0);
            ASSERT_EQ(layer.Write(size, 4), 4u);
            std::memcpy(plain.data() + at, size, 4);
            ASSERT_EQ(layer.SetPosition(static_cast<long>(prefix + plain.size())), 0);
        };
        size_t groupStart = 0;
        plain.resize(4);
        ASSERT_EQ(layer.Write("\0\0\0\0", 4), 4u);
        for (unsigned record = 0; record < 40000; ++record) {
            const size_t start = plain.size();
            std::vector<unsigned char> body(4 + record % 37, static_cast<unsigned char>(record));
            plain.insert(plain.end(), body.begin(), body.end());
            ASSERT_EQ(layer.Write(body.data(), body.size()), body.size());
            patch(start, static_cast<unsigned>(body.size()));
            if (record % 1000 == 999) {
                ASSERT_TRUE(layer.Flush());
                ++flushes;
            }
            if (record % 8000 == 7999) {
                // A group of 8000 records (more than a window) closes: its
                // size goes back to where it started, and a new one opens.
                patch(groupStart, static_cast<unsigned>(plain.size() - groupStart));
                ++farPatches;
                groupStart = plain.size();
                plain.resize(plain.size() + 4);
                ASSERT_EQ(layer.Write("\0\0\0\0", 4), 4u);
            }
        }
        ASSERT_TRUE(layer.Flush());
        ++flushes;
    }
    const unsigned long stored = (plain.size() + 15) / 16 * 16;
    ASSERT_GT(stored, 5 * window) << "the stream spans several windows";
    const std::vector<unsigned char> storage = chain.Storage();
    ASSERT_EQ(storage.size(), prefix + stored);

    // A flush puts out the last block, partly filled, once more when it is
    // completed later; a size completed in a flushed block, or behind a
    // window boundary, puts out the blocks from there to the end again (a
    // record's worth); a far one the block it lands in and the last block of
    // the end window. Only a far one reads a window back.
    const unsigned long windows = (stored + window - 1) / window;
    EXPECT_LE(counter.written, stored + (flushes + 2 * windows + farPatches) * 64);
    EXPECT_LE(counter.read, farPatches * window);
    EXPECT_LE(counter.writes, 3 * windows + flushes + farPatches * 2);

    // And the bytes are the blocks enciphered one by one.
    std::vector<unsigned char> padded = plain;
    padded.resize(stored, 0);
    VEncryptedFile cipher(kKey, 0, nullptr, VChainedFile::eClosed, false);
    for (size_t i = 0; i < padded.size(); i += 16) {
        unsigned char block[16];
        cipher.Encrypt(padded.data() + i, block);
        ASSERT_EQ(0, std::memcmp(block, storage.data() + prefix + i, 16)) << "block at " << i;
    }
}

// Reads going back and forth over a window boundary (as a record header
// that straddles it is read, skipped and read again) read each of the two
// windows from the storage once.
TEST(VEncryptedFile, ReadsBackAndForthOverAWindowBoundaryReadOnce)
{
    const long window = 4096L * VEncryptedFile::kBlockSize;
    MemoryChain chain(0);
    std::vector<unsigned char> plain(static_cast<size_t>(3 * window));
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<unsigned char>(i * 7 + i / 251);
    {
        VEncryptedFile writer(kKey, 0, chain.base, VChainedFile::eWrite, false);
        ASSERT_EQ(writer.Write(plain.data(), plain.size()), plain.size());
        ASSERT_TRUE(writer.Flush());
    }
    std::vector<unsigned char> storage = chain.Storage();
    VChainedFile reader;
    ASSERT_TRUE(reader.Open(storage.data(), storage.size(), false));
    CountingLayer counter(&reader);
    VEncryptedFile layer(kKey, 0, &counter, VChainedFile::eRead, false);
    for (int round = 0; round < 50; ++round) {
        for (long at : {window - 8, window + 8, window - 20}) {
            unsigned char piece[24] = {};
            ASSERT_EQ(layer.SetPosition(at), 0);
            ASSERT_EQ(layer.Read(piece, sizeof(piece)), sizeof(piece));
            ASSERT_EQ(0, std::memcmp(piece, plain.data() + at, sizeof(piece))) << "round " << round << " at " << at;
        }
    }
    EXPECT_EQ(counter.read, static_cast<unsigned long>(2 * window));
}

// A file of many windows goes through the cipher on the layer's helper
// threads, written in pieces of many sizes (some larger than a window) and
// read back the same way, with a tail that ends inside a block: the storage
// holds exactly the blocks enciphered one by one and the reads give the
// plaintext back. A small file starts no thread.
TEST(VEncryptedFile, HelperThreadsGiveTheBytesOfOneThread)
{
    const int prefix = 9;
    const bool machineHasHelpers = VCipherWorkers::HelpersForThisMachine() > 0;
    for (size_t size : {size_t(100000), size_t(40 * 65536 + 13)}) {
        SCOPED_TRACE(size);
        const bool large = size > 1000000;
        std::vector<unsigned char> plain(size);
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<unsigned char>(i * 131 + i / 977);
        MemoryChain chain(prefix);
        {
            VEncryptedFile layer(kKey, prefix, chain.base, VChainedFile::eWrite, false);
            size_t done = 0;
            for (size_t piece = 1; done < plain.size(); piece = piece * 7 % 200003 + 1) {
                const size_t count = std::min(piece, plain.size() - done);
                ASSERT_EQ(layer.Write(plain.data() + done, count), count);
                done += count;
            }
            ASSERT_TRUE(layer.Flush());
            EXPECT_EQ(layer.CipherHelpers() > 0, large && machineHasHelpers);
        }
        std::vector<unsigned char> storage = chain.Storage();
        EXPECT_TRUE(storage == StorageOfBlocksOneByOne(prefix, plain))
            << "the file's bytes are those of the blocks enciphered one by one";
        const size_t blocks = storage.size() - prefix;
        ASSERT_EQ(blocks, (size + 15) / 16 * 16);

        VChainedFile reader;
        ASSERT_TRUE(reader.Open(storage.data(), storage.size(), false));
        VEncryptedFile layer(kKey, prefix, &reader, VChainedFile::eRead, false);
        ASSERT_EQ(layer.SetPosition(prefix), 0);
        std::vector<unsigned char> back(blocks + 100);
        size_t done = 0;
        for (size_t piece = 3; done < back.size(); piece = piece * 5 % 150001 + 1) {
            const size_t count = std::min(piece, back.size() - done);
            const unsigned long got = layer.Read(back.data() + done, count);
            done += got;
            if (got < count)
                break;
        }
        ASSERT_EQ(done, blocks) << "reads end with the last block";
        back.resize(done);
        std::vector<unsigned char> padded = plain;
        padded.resize(blocks, 0);
        EXPECT_TRUE(back == padded) << "the reads give the plaintext back";
        EXPECT_EQ(layer.CipherHelpers() > 0, large && machineHasHelpers);
    }
}

// A process that cannot start a thread (its stack not mapped at a memory
// limit) still writes and reads a file of many windows: the cipher runs on
// the caller and the bytes are those of the blocks enciphered one by one.
TEST(VEncryptedFile, AFileIsCipheredOnTheCallerWhenNoHelperCanStart)
{
    struct Refuse
    {
        static std::thread Start(void (*)(VCipherWorkers*), VCipherWorkers*)
        {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
    };
    const VCipherWorkers::StartThread before = VCipherWorkers::SetStartThread(&Refuse::Start);
    const int prefix = 5;
    std::vector<unsigned char> plain(24 * 65536 + 7);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<unsigned char>(i * 29 + i / 613);
    MemoryChain chain(prefix);
    {
        VEncryptedFile layer(kKey, prefix, chain.base, VChainedFile::eWrite, false);
        for (size_t done = 0; done < plain.size(); done += 100000) {
            const size_t count = std::min<size_t>(100000, plain.size() - done);
            ASSERT_EQ(layer.Write(plain.data() + done, count), count);
        }
        ASSERT_TRUE(layer.Flush());
        EXPECT_EQ(layer.CipherHelpers(), 0);
    }
    std::vector<unsigned char> storage = chain.Storage();
    EXPECT_TRUE(storage == StorageOfBlocksOneByOne(prefix, plain));
    VChainedFile reader;
    ASSERT_TRUE(reader.Open(storage.data(), storage.size(), false));
    VEncryptedFile layer(kKey, prefix, &reader, VChainedFile::eRead, false);
    ASSERT_EQ(layer.SetPosition(prefix), 0);
    std::vector<unsigned char> back(plain.size());
    ASSERT_EQ(layer.Read(back.data(), back.size()), back.size());
    EXPECT_TRUE(back == plain);
    EXPECT_EQ(layer.CipherHelpers(), 0);
    VCipherWorkers::SetStartThread(before);
}

namespace {
// A layer between the enciphering layer and its storage whose one write,
// the n-th, takes nothing (as a full disk that frees up again would).
struct OneFailingWrite : VChainedFile
{
    OneFailingWrite(VChainedFile* next, unsigned long failing) : VChainedFile(0, next, eWrite, false), failing(failing)
    {
    }
    unsigned long Write(const void* data, unsigned long count) override
    {
        return ++writes == failing ? 0 : VChainedFile::Write(data, count);
    }
    unsigned long failing;
    unsigned long writes = 0;
};
} // namespace

// The blocks of a window left behind that the storage does not take are
// lost to the file, whether they went through the cipher on the calling
// thread (a small file) or on the helpers: the next Flush says so, and the
// one after it, with nothing more lost, succeeds.
TEST(VEncryptedFile, FlushReportsAWindowLeftBehindThatTheStorageRefused)
{
    struct Case
    {
        size_t size;
        unsigned long failingWrite;
    };
    for (const Case& c : {Case{200000, 2}, Case{20 * 65536 + 5, 8}}) {
        SCOPED_TRACE(c.size);
        MemoryChain chain(0);
        OneFailingWrite storage(chain.base, c.failingWrite);
        VEncryptedFile layer(kKey, 0, &storage, VChainedFile::eWrite, false);
        const std::vector<unsigned char> plain(c.size, 'p');
        for (size_t done = 0; done < plain.size(); done += 1000) {
            const size_t count = std::min<size_t>(1000, plain.size() - done);
            ASSERT_EQ(layer.Write(plain.data() + done, count), count);
        }
        EXPECT_FALSE(layer.Flush());
        EXPECT_GE(storage.writes, c.failingWrite);
        EXPECT_TRUE(layer.Flush());
    }
}
