// The sources and targets of binary-data blocks: the chunks a blob and a
// file are handed out in, and what the blob and file targets take.
#include "Qmt7Fixture.h"

#include "base/files/VFile.h"
#include "vqmtio/qmt7/VQmtBinaryBlobReader.h"
#include "vqmtio/qmt7/VQmtBinaryBlobTarget.h"
#include "vqmtio/qmt7/VQmtBinaryFileReader.h"
#include "vqmtio/qmt7/VQmtBinaryFileTarget.h"

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The lengths of every chunk, and the bytes they hand out in order.
std::vector<int> Chunks(VQmtBinaryDataReader& reader, int limit, std::vector<char>& bytes)
{
    std::vector<int> lengths;
    const char* data = nullptr;
    int length = 0;
    while (reader.GetNextChunk(data, length, limit)) {
        lengths.push_back(length);
        bytes.insert(bytes.end(), data, data + length);
    }
    return lengths;
}

std::vector<char> Pattern(size_t size)
{
    std::vector<char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131) % 251);
    return bytes;
}

class BinaryDataTest : public Qmt7Fixture
{
protected:
    std::string Write(const std::string& name, const std::vector<char>& bytes)
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

} // namespace

// A blob goes out in place, in chunks of the limit; a null pointer starts
// over from the first byte.
TEST_F(BinaryDataTest, ABlobIsHandedOutInChunksOfTheLimit)
{
    const std::vector<char> bytes = Pattern(10);
    VQmtBinaryBlobReader reader(qmtBlob(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(10, reader.GetSize());
    std::vector<char> out;
    EXPECT_EQ((std::vector<int>{4, 4, 2}), Chunks(reader, 4, out));
    EXPECT_EQ(bytes, out);
    out.clear();
    EXPECT_EQ((std::vector<int>{10}), Chunks(reader, INT_MAX, out));
    EXPECT_EQ(bytes, out);

    VQmtBinaryBlobReader empty((qmtBlob()));
    EXPECT_EQ(0, empty.GetSize());
    EXPECT_TRUE(Chunks(empty, 4, out).empty());
}

// A file of 1,000,000 bytes goes out in raw values of 524,288 and 475,712
// bytes without a limit, and of 2688 bytes (372 of them, then 64) in an
// ASCII file; the buffer is refilled in whole chunks, so every byte comes
// out once, in order.
TEST_F(BinaryDataTest, AFileIsHandedOutThroughItsBufferInWholeChunks)
{
    const std::vector<char> bytes = Pattern(1000000);
    const std::string path = Write("media.bin", bytes);
    struct Case
    {
        int mLimit;
        int mChunks;
        int mFirst;
        int mLast;
    };
    for (const Case& c : {Case{INT_MAX, 2, 524288, 475712}, Case{2688, 373, 2688, 64}, Case{762, 1313, 762, 256}}) {
        SCOPED_TRACE(c.mLimit);
        VFile file;
        ASSERT_TRUE(file.Open(path.c_str(), "rb"));
        VQmtBinaryFileReader reader(file);
        EXPECT_EQ(1000000, reader.GetSize());
        EXPECT_TRUE(reader.FitsByteCount());
        std::vector<char> out;
        const std::vector<int> lengths = Chunks(reader, c.mLimit, out);
        ASSERT_EQ(static_cast<size_t>(c.mChunks), lengths.size());
        EXPECT_EQ(c.mFirst, lengths.front());
        EXPECT_EQ(c.mLast, lengths.back());
        EXPECT_TRUE(bytes == out);
        file.Close();
    }
}

// The blob target takes no more bytes than its count, and a negative count
// not at all.
TEST_F(BinaryDataTest, TheBlobTargetTakesNoMoreThanItsCount)
{
    VQmtBinaryBlobTarget target;
    EXPECT_FALSE(target.Initialize(-1));
    ASSERT_TRUE(target.Initialize(5));
    EXPECT_TRUE(target.AppendData("abc", 3));
    EXPECT_FALSE(target.AppendData("def", 3));
    EXPECT_TRUE(target.AppendData("de", 2));
    const qmtBlob blob = target.GetBlob();
    ASSERT_EQ(5, blob.Size());
    EXPECT_EQ(0, std::string(static_cast<const char*>(blob.Access()), 5).compare("abcde"));
}

// The file target writes into a fresh temporary file of its folder, never
// over a file there, and removes it when it goes.
TEST_F(BinaryDataTest, TheFileTargetWritesAFreshTemporaryFileItRemoves)
{
    const std::string existing = Write("keep.png", {'k', 'e', 'e', 'p'});
    std::string temporary;
    {
        VQmtBinaryFileTarget target(folder);
        EXPECT_FALSE(target.Initialize(-1));
        ASSERT_TRUE(target.Initialize(6));
        temporary = target.GetPath();
        EXPECT_EQ(0u, temporary.rfind(folder + "/", 0));
        EXPECT_NE(existing, temporary);
        EXPECT_TRUE(target.AppendData("abcdef", 6));
        EXPECT_TRUE(target.Close());
        std::ifstream in(temporary, std::ios::binary);
        EXPECT_EQ("abcdef", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        EXPECT_FALSE(target.AppendData("g", 1));
    }
    struct stat info;
    EXPECT_NE(0, stat(temporary.c_str(), &info));
    std::ifstream kept(existing, std::ios::binary);
    EXPECT_EQ("keep", std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()));
}
