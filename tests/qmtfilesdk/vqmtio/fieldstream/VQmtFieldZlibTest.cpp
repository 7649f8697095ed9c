/*
 * Compresses buffers with VQmtFieldZlib into consumers, which take the output either in a fixed
 * buffer or in a chained file, and inflates the result to compare it with the source. The source
 * may be strided, while the inflated data is always packed. Settings, the limit of one open stream
 * for each direction and refused input are checked as well.
 */
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VQmtFieldZlib.h"
#include "vqmtio/fieldstream/VQmtFieldZlibConsumer.h"

#include "base/core/QmtSdkMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(VQmtFieldZlib, SettingsAndRecommendation)
{
    VQmtFieldZlib zlib;
    EXPECT_EQ(3, zlib.GetCompressionLevel());
    // A level of 12 is ignored and leaves the 3 in place; 9, the highest level zlib has, is taken.
    zlib.CompressionLevel(12);
    EXPECT_EQ(3, zlib.GetCompressionLevel());
    zlib.CompressionLevel(9);
    EXPECT_EQ(9, zlib.GetCompressionLevel());
    // The two calls differ only in the second argument, which puts the boundary between 255 and
    // 256.
    EXPECT_TRUE(zlib.IsCompressionRecommended(nullptr, 256, 1, 0, 4));
    EXPECT_FALSE(zlib.IsCompressionRecommended(nullptr, 255, 1, 0, 4));
}

TEST(VQmtFieldZlib, OneCompressionAtATime)
{
    VQmtFieldZlib zlib;
    VQmtCookie* first = zlib.StartCompressBuffer();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(nullptr, zlib.StartCompressBuffer());
    // Ending the first compression is what allows the next start; until then a second start gives
    // null.
    zlib.EndCompressBuffer(first);
    VQmtCookie* again = zlib.StartCompressBuffer();
    EXPECT_NE(nullptr, again);
    VQmtCookie* inflating = zlib.StartDecompressBuffer();
    EXPECT_NE(nullptr, inflating) << "compression and decompression are independent";
    EXPECT_EQ(nullptr, zlib.StartDecompressBuffer());
    // The destructor ends both.
}

TEST(VQmtFieldZlib, StridedItemsArePackedWithoutTheirGaps)
{
    struct Item
    {
        float xyz[3];
        float pad;
    };
    const int count = 1000;
    std::vector<Item> items(count);
    std::vector<float> packed;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            items[i].xyz[k] = static_cast<float>(i * 3 + k);
            packed.push_back(items[i].xyz[k]);
        }
        // The packed values run from 0 to 2999, so a -1 in the inflated data would show that a gap
        // had been compressed too.
        items[i].pad = -1.0f;
    }
    std::vector<unsigned char> stream(64 * 1024);
    VQmtFieldZlib zlib;
    VQmtFieldZlibBufferConsumer sink(stream.data(), static_cast<int>(stream.size()));
    // Each item gives 3 floats, 12 bytes, out of a stride of 16, so 12000 bytes go into the stream
    // for the 1000 items.
    const int written = zlib.CompressBuffer(&sink, items.data(), count, 3, sizeof(Item), sizeof(float));
    ASSERT_GT(written, 0);
    EXPECT_EQ(written, sink.GetUsed());

    std::vector<float> out(packed.size());
    VQmtFieldZlibBufferConsumer exact(out.data(), static_cast<int>(out.size() * sizeof(float)));
    // The result is the number of compressed bytes consumed, not the inflated size, so it is
    // compared with what the compression wrote.
    EXPECT_EQ(written, zlib.DecompressBuffer(&exact, stream.data(), written));
    EXPECT_EQ(packed, out);

    // One byte too small: the inflate fails.
    std::vector<unsigned char> small(out.size() * sizeof(float) - 1);
    VQmtFieldZlibBufferConsumer tooSmall(small.data(), static_cast<int>(small.size()));
    EXPECT_LT(zlib.DecompressBuffer(&tooSmall, stream.data(), written), 0);

    // Garbage is a failure, not a crash.
    std::vector<unsigned char> junk(100, 0xAB);
    VQmtFieldZlibBufferConsumer any(out.data(), 16);
    EXPECT_LE(zlib.DecompressBuffer(&any, junk.data(), 100), 0);
}

TEST(VQmtFieldZlib, LargeItemsAndFileSink)
{
    // Items of 2 KiB with a stride: one deflate per item, written to a file layer.
    const int itemBytes = 2048;
    const int stride = itemBytes + 64;
    const int count = 5;
    std::vector<unsigned char> source(static_cast<size_t>(stride) * count);
    // The pattern repeats every 256 bytes and the stride of 2112 shifts it by 64 from item to
    // item: item 0 starts with 0, item 1 with 192. Reading on without skipping the gap would
    // therefore give other bytes.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 7);
    VChainedFile file;
    // A null pointer with size 0, opened for writing, makes a file in memory that grows as the
    // sink writes to it. The cast and the 0ul pick the overload.
    ASSERT_TRUE(file.Open(static_cast<void*>(nullptr), 0ul, true));
    VQmtFieldZlibFileConsumer sink(&file);
    VQmtFieldZlib zlib;
    const int written = zlib.CompressBuffer(&sink, source.data(), count, itemBytes, stride, 1);
    ASSERT_GT(written, 0);
    unsigned long size = 0;
    unsigned char* stream = static_cast<unsigned char*>(file.GetMemoryFileInfo(size));
    ASSERT_EQ(static_cast<unsigned long>(written), size);

    std::vector<unsigned char> out(static_cast<size_t>(itemBytes) * count);
    VQmtFieldZlibBufferConsumer exact(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(written, zlib.DecompressBuffer(&exact, stream, written));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(0, std::memcmp(out.data() + i * itemBytes, source.data() + i * stride, itemBytes)) << i;
    // The memory obtained from GetMemoryFileInfo is not released by Close; it belongs to the
    // caller, who gives it back with QmtSdkFree.
    file.Close();
    QmtSdkFree(stream);
}

TEST(VQmtFieldZlib, RefusesMissingInput)
{
    VQmtFieldZlib zlib;
    unsigned char buffer[16];
    VQmtFieldZlibBufferConsumer sink(buffer, 16);
    EXPECT_EQ(0, zlib.CompressBuffer(&sink, nullptr, 4, 1, 0, 4));
    EXPECT_EQ(0, zlib.CompressBuffer(&sink, buffer, 0, 1, 0, 4));
    EXPECT_EQ(0, zlib.CompressBuffer(&sink, buffer, 4, 0, 8, 4)) << "a stride with items of no length";
    EXPECT_EQ(0, zlib.DecompressBuffer(&sink, buffer, 0));
    // The consumer itself also takes nothing from a null source or for a negative length, and
    // reports 0 bytes written.
    EXPECT_EQ(0, sink.Write(nullptr, 4));
    EXPECT_EQ(0, sink.Write(buffer, -1));
}
