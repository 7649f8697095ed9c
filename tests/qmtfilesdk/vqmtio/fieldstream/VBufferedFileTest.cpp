#include "vqmtio/fieldstream/VBufferedReadFile.h"
#include "vqmtio/fieldstream/VBufferedWriteFile.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "QmtTestFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {
std::string RandomBytes(std::mt19937& random, size_t length)
{
    std::string bytes(length, 0);
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Bytes drawn from the alphabet.
std::string RandomText(std::mt19937& random, size_t length, const std::string& alphabet)
{
    std::string text(length, 0);
    for (char& c : text)
        c = alphabet[random() % alphabet.size()];
    return text;
}

// The line ReadString(buffer, room) reads next, where the read buffer holds
// it: its first byte and length, or null when the buffer does not tell.
// `held` is the bytes held from its start on.
const char* HeldLine(VBufferedReadFile& file, int room, int& length, unsigned long& held)
{
    const char* data = file.PeekHeld(held);
    if (!data)
        return nullptr;
    const unsigned long span = std::min(held, static_cast<unsigned long>(room > 0 ? room - 1 : 0));
    unsigned long end = 0;
    while (end < span && data[end] != '\n' && data[end] != '\r')
        ++end;
    const long skipped = VChainedFile::HeldLineLength(data, held, room, end);
    length = static_cast<int>(skipped);
    if (skipped < 0)
        return nullptr;
    file.SetPosition(file.GetPosition() + skipped);
    return data;
}

// One file read straight and through a read buffer, side by side.
struct PlainAndBuffered
{
    explicit PlainAndBuffered(const std::string& path) : buffered(new VChainedFile(), true)
    {
        EXPECT_TRUE(plain.Open(path.c_str(), "rb"));
        EXPECT_TRUE(buffered.Open(path.c_str(), "rb"));
    }
    void SetPosition(long at)
    {
        plain.SetPosition(at);
        ASSERT_EQ(buffered.SetPosition(at), 0);
    }
    VChainedFile plain;
    VBufferedReadFile buffered;
};
} // namespace

// The same writes, moves and reads through the write buffer and straight to
// a file give the same answers and the same file: short writes, going back to
// complete a header (near, or far past what the buffer keeps), long writes,
// and reads in between.
TEST(VBufferedFile, WriteBufferMatchesAPlainFile)
{
    TempDir dir;
    std::mt19937 source(99);
    const std::string longBytes = RandomBytes(source, VBufferedWriteFile::kDirectBytes + 100000);
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string plainPath = dir.File("plain.bin");
        const std::string bufferedPath = dir.File("buffered.bin");
        VChainedFile plain;
        ASSERT_TRUE(plain.Open(plainPath.c_str(), "w+b"));
        VChainedFile* storage = new VChainedFile();
        VBufferedWriteFile buffered(storage, true);
        ASSERT_TRUE(buffered.Open(bufferedPath.c_str(), "w+b"));

        std::mt19937 random(seed);
        long end = 0;
        for (int step = 0; step < 2000; ++step) {
            const unsigned kind = random() % 100;
            if (kind < 80) {
                const std::string bytes = RandomBytes(random, 1 + random() % 200);
                ASSERT_EQ(plain.Write(bytes.data(), bytes.size()), bytes.size());
                ASSERT_EQ(buffered.Write(bytes.data(), bytes.size()), bytes.size());
            } else if (kind < 92) {
                // Back to a header, near or far, and on to the end again.
                const long reach = random() % 2 ? 300 : 3 * static_cast<long>(VBufferedWriteFile::kLimitBytes);
                const long back = end - static_cast<long>(random() % static_cast<unsigned long>(reach + 1));
                const long at = back < 0 ? 0 : back;
                const std::string header = RandomBytes(random, 12);
                plain.SetPosition(at);
                buffered.SetPosition(at);
                ASSERT_EQ(buffered.GetPosition(), at);
                plain.Write(header.data(), header.size());
                buffered.Write(header.data(), header.size());
                const long after = plain.GetPosition() > end ? plain.GetPosition() : end;
                plain.SetPosition(after);
                buffered.SetPosition(after);
            } else if (kind < 96) {
                const std::string bytes =
                    longBytes.substr(random() % 1000, VBufferedWriteFile::kDirectBytes + random() % 99000);
                ASSERT_EQ(plain.Write(bytes.data(), bytes.size()), bytes.size());
                ASSERT_EQ(buffered.Write(bytes.data(), bytes.size()), bytes.size());
            } else if (end > 0) {
                const long at = static_cast<long>(random() % static_cast<unsigned long>(end));
                char a[64] = {};
                char b[64] = {};
                plain.SetPosition(at);
                buffered.SetPosition(at);
                ASSERT_EQ(plain.Read(a, sizeof(a)), buffered.Read(b, sizeof(b)));
                ASSERT_EQ(std::string(a, sizeof(a)), std::string(b, sizeof(b))) << "step " << step;
                plain.SetPosition(end);
                buffered.SetPosition(end);
            }
            ASSERT_EQ(buffered.GetPosition(), plain.GetPosition()) << "step " << step;
            if (plain.GetPosition() > end)
                end = plain.GetPosition();
        }
        EXPECT_TRUE(buffered.Sync());
        EXPECT_EQ(buffered.GetError(), 0);
        plain.Close();
        buffered.Close();
        const std::string expected = ReadAll(plainPath);
        EXPECT_EQ(expected.size(), static_cast<size_t>(end));
        EXPECT_TRUE(ReadAll(bufferedPath) == expected);
    }
}

namespace {
// A layer that takes writes, fails them on demand the way a buffered
// stream does (the write seems whole, the error shows afterwards) and
// counts how often it is asked for its error.
class ErrorLayer : public VChainedFile
{
public:
    unsigned long Write(const void*, unsigned long count) override
    {
        if (mFailWrites)
            mError = 5;
        mPosition += static_cast<long>(count);
        return count;
    }
    long GetPosition() override { return mPosition; }
    int SetPosition(long position) override
    {
        mPosition = position;
        return 0;
    }
    bool IsOpened() override
    {
        ++mOpenAsks;
        return mOpen;
    }
    void Close() override { mOpen = false; }
    int GetError() override
    {
        ++mErrorAsks;
        return mError;
    }
    void ClearError() override { mError = 0; }

    bool mFailWrites = false;
    int mError = 0;
    int mErrorAsks = 0;
    bool mOpen = true;
    int mOpenAsks = 0;
    long mPosition = 0;
};
} // namespace

// Writes that only fill the memory leave the layers below unasked; a
// failure below shows from the write that met it on, until cleared; a
// closed layer below is seen closed.
TEST(VBufferedFile, WriteBufferAsksBelowForErrorsOnlyAfterCallingIt)
{
    ErrorLayer* below = new ErrorLayer;
    VBufferedWriteFile buffered(below, true);
    const std::string bytes(1000, 'x');
    ASSERT_EQ(buffered.Write(bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(buffered.GetError(), 0);
    const int asks = below->mErrorAsks;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(buffered.Write(bytes.data(), bytes.size()), bytes.size());
        ASSERT_EQ(buffered.GetError(), 0);
    }
    EXPECT_EQ(below->mErrorAsks, asks);
    EXPECT_TRUE(buffered.IsOpened());
    const int openAsks = below->mOpenAsks;
    ASSERT_EQ(buffered.Write(bytes.data(), bytes.size()), bytes.size());
    EXPECT_TRUE(buffered.IsOpened());
    EXPECT_EQ(below->mOpenAsks, openAsks);

    below->mFailWrites = true;
    for (unsigned long written = 0; written <= VBufferedWriteFile::kLimitBytes; written += bytes.size())
        buffered.Write(bytes.data(), bytes.size());
    EXPECT_NE(buffered.GetError(), 0);
    EXPECT_NE(buffered.GetError(), 0);

    below->mFailWrites = false;
    buffered.ClearError();
    EXPECT_EQ(buffered.GetError(), 0);
    buffered.Close();
    EXPECT_FALSE(buffered.IsOpened());
    EXPECT_FALSE(buffered.IsOpened());
}

// Reads through the read buffer give what the file holds, wherever they
// start and however long they are, up to and past its end.
TEST(VBufferedFile, ReadBufferMatchesAPlainFile)
{
    TempDir dir;
    const std::string path = dir.File("data.bin");
    std::mt19937 random(7);
    const std::string content = RandomBytes(random, 3 * VBufferedReadFile::kPieceBytes + 1234);
    WriteAll(path, content);

    VChainedFile* storage = new VChainedFile();
    VBufferedReadFile buffered(storage, true);
    ASSERT_TRUE(buffered.Open(path.c_str(), "rb"));
    const long size = static_cast<long>(content.size());
    std::vector<char> out(2 * VBufferedReadFile::kPieceBytes);
    for (int step = 0; step < 2000; ++step) {
        const long at = static_cast<long>(random() % static_cast<unsigned long>(size + 10));
        const unsigned long length =
            random() % 8 == 0 ? VBufferedReadFile::kPieceBytes + random() % 1000 : 1 + random() % 300;
        if (random() % 2) {
            ASSERT_EQ(buffered.SetPosition(at), 0);
        }
        const long from = buffered.GetPosition();
        const unsigned long expected =
            from >= size ? 0 : std::min<unsigned long>(length, static_cast<unsigned long>(size - from));
        ASSERT_EQ(buffered.Read(out.data(), length), expected) << "step " << step;
        ASSERT_EQ(std::string(out.data(), expected),
                  content.substr(static_cast<size_t>(std::min(from, size)), expected));
        ASSERT_EQ(buffered.GetPosition(), from + static_cast<long>(expected));
        if (expected < length) {
            EXPECT_TRUE(buffered.EndOfFile());
        } else if (from + static_cast<long>(expected) < size) {
            EXPECT_FALSE(buffered.EndOfFile());
        }
    }
}

// Lines read through the read buffer are cut as reading the file straight
// cuts them: at a line feed, a lone carriage return or a carriage return and
// line feed (whose line feed stays unread when the room ends on the carriage
// return), at the room given, across pieces, with zero bytes inside, after
// moves and at the end of the file.
TEST(VBufferedFile, ReadStringMatchesAPlainFile)
{
    TempDir dir;
    const std::string path = dir.File("lines.txt");
    std::mt19937 random(11);
    const std::string content =
        RandomText(random, 2 * VBufferedReadFile::kPieceBytes + 777, std::string("ab {\n\r\0cde", 10));
    WriteAll(path, content);

    PlainAndBuffered files(path);
    VChainedFile& plain = files.plain;
    VBufferedReadFile& buffered = files.buffered;
    const long size = static_cast<long>(content.size());
    std::vector<char> expected(8192), got(8192);
    for (int step = 0; step < 40000; ++step) {
        if (random() % 500 == 0)
            files.SetPosition(static_cast<long>(random() % static_cast<unsigned long>(size + 10)));
        const int room = random() % 50 == 0 ? 6144 : 1 + static_cast<int>(random() % 24);
        std::fill(expected.begin(), expected.end(), '#');
        std::fill(got.begin(), got.end(), '#');
        const char* want = plain.ReadString(expected.data(), room);
        const char* have = buffered.ReadString(got.data(), room);
        ASSERT_EQ(have == nullptr, want == nullptr) << "step " << step;
        ASSERT_EQ(std::string(got.data(), static_cast<size_t>(room)),
                  std::string(expected.data(), static_cast<size_t>(room)))
            << "step " << step;
        ASSERT_EQ(buffered.GetPosition(), plain.GetPosition()) << "step " << step;
    }
}

// A line looked at where the read buffer holds it, skipped from its first
// line feed or carriage return, is the line ReadString gives, and the
// position moves past it the same; when the line is not held whole (it runs
// past the piece, or whether a line feed follows its carriage return lies
// past it), none is skipped and the position stays, and ReadString reads
// it. Lines of every end, zero bytes inside, rooms of one
// byte to a long line's, moves, and the end of the file.
TEST(VBufferedFile, LinesHeldAreTheLinesReadStringGives)
{
    TempDir dir;
    const std::string path = dir.File("held.txt");
    std::mt19937 random(29);
    std::string content =
        RandomText(random, 3 * VBufferedReadFile::kPieceBytes + 555, std::string("ab {\n\r\r\0cde\"", 12));
    // Runs without a line end, longer than the longest room.
    for (int run = 0; run < 6; ++run) {
        const size_t at = random() % (content.size() - 9000);
        for (size_t i = at; i < at + 7000 + random() % 1500; ++i)
            content[i] = 'y';
    }
    WriteAll(path, content);

    PlainAndBuffered files(path);
    const long size = static_cast<long>(content.size());
    std::vector<char> expected(8192), got(8192);
    int held = 0;
    int notHeld = 0;
    for (int step = 0; step < 60000; ++step) {
        if (random() % 700 == 0)
            files.SetPosition(static_cast<long>(random() % static_cast<unsigned long>(size + 10)));
        const int room = random() % 40 == 0 ? 6144 : 1 + static_cast<int>(random() % 24);
        const long from = files.buffered.GetPosition();
        const char* want = files.plain.ReadString(expected.data(), room);
        int length = -1;
        unsigned long inMemory = 0;
        const char* line = HeldLine(files.buffered, room, length, inMemory);
        if (line) {
            ++held;
            ASSERT_NE(want, nullptr) << "step " << step;
            ASSERT_GE(inMemory, static_cast<unsigned long>(length));
            ASSERT_LE(from + static_cast<long>(inMemory), size);
            ASSERT_EQ(std::string(line, inMemory), content.substr(static_cast<size_t>(from), inMemory));
            // The bytes up to where ReadString moved are its line, zero
            // bytes and all.
            ASSERT_EQ(from + length, files.plain.GetPosition()) << "step " << step;
            ASSERT_EQ(std::string(line, static_cast<size_t>(length)),
                      std::string(expected.data(), static_cast<size_t>(length)))
                << "step " << step;
        } else {
            notHeld += from < size ? 1 : 0;
            ASSERT_EQ(from, files.buffered.GetPosition()) << "step " << step;
            const char* have = files.buffered.ReadString(got.data(), room);
            ASSERT_EQ(have == nullptr, want == nullptr) << "step " << step;
            const size_t read = static_cast<size_t>(files.plain.GetPosition() - from);
            ASSERT_EQ(std::string(got.data(), read), std::string(expected.data(), read)) << "step " << step;
        }
        ASSERT_EQ(files.buffered.GetPosition(), files.plain.GetPosition()) << "step " << step;
    }
    EXPECT_GT(held, 10 * notHeld) << "most lines lie in the piece";
    EXPECT_GT(notHeld, 0);
}

// Lines at the end of a piece, read on from the start of the file: a line
// whose end (a line feed, a lone carriage return, or a carriage return and
// the line feed after it) is the piece's last byte, or lies one or a few
// bytes past it, is handed out in place only when the piece holds it whole,
// with the line feed that follows a carriage return; else ReadString reads
// it, across the pieces. Rooms that end on the carriage return too.
TEST(VBufferedFile, LinesAtTheEndOfAPieceAreHeldOnlyWhole)
{
    TempDir dir;
    const std::string path = dir.File("ends.txt");
    const size_t pieceEnd = VBufferedReadFile::kPieceBytes;
    for (const char* end : {"\n", "\r", "\r\n"}) {
        for (size_t shift = 0; shift < 4; ++shift) {
            for (int room : {6144, 4, 3}) {
                SCOPED_TRACE(std::string(end[1] ? "CR LF" : end[0] == '\r' ? "CR" : "LF") + ", " +
                             std::to_string(shift) + " bytes past the piece, room " + std::to_string(room));
                std::string content;
                while (content.size() + 64 < pieceEnd)
                    content += std::string(30, 'a') + "\n";
                content += std::string(pieceEnd - content.size() - 1 + shift, 'b') + end + "cc\rdd\n";
                WriteAll(path, content);
                PlainAndBuffered files(path);
                std::vector<char> expected(8192), got(8192);
                for (int line = 0;; ++line) {
                    const long from = files.plain.GetPosition();
                    const char* want = files.plain.ReadString(expected.data(), room);
                    int length = 0;
                    unsigned long held = 0;
                    const char* have = HeldLine(files.buffered, room, length, held);
                    if (!have && files.buffered.ReadString(got.data(), room)) {
                        have = got.data();
                        length = static_cast<int>(files.buffered.GetPosition() - from);
                    }
                    ASSERT_EQ(have == nullptr, want == nullptr) << "line " << line;
                    if (!want)
                        break;
                    ASSERT_EQ(files.buffered.GetPosition(), files.plain.GetPosition()) << "line " << line;
                    ASSERT_EQ(std::string(have, static_cast<size_t>(length)),
                              std::string(expected.data(), static_cast<size_t>(files.plain.GetPosition() - from)))
                        << "line " << line;
                }
            }
        }
    }
}

namespace {
// Counts the bytes read from the layer below.
class ByteCountingLayer : public VChainedFile
{
public:
    unsigned long Read(void* buffer, unsigned long count) override
    {
        const unsigned long read = VChainedFile::Read(buffer, count);
        mBytesRead += read;
        return read;
    }
    unsigned long mBytesRead = 0;
};
} // namespace

// A walk as a reader of records makes it: heads looked at, records run past
// the piece, jumps over a block and steps back into it (a nested block read
// after the block around it). What Peek, PeekHeld and Read give is what the
// file holds, up to and past its end; and while the steps back stay within
// the bytes a piece keeps, no byte is read from the layer below twice.
TEST(VBufferedFile, RecordWalksSeeTheFileAndReadEachByteOnce)
{
    TempDir dir;
    const std::string path = dir.File("walk.bin");
    std::mt19937 random(23);
    const std::string content = RandomBytes(random, 9 * VBufferedReadFile::kPieceBytes + 4321);
    WriteAll(path, content);
    const long size = static_cast<long>(content.size());

    for (bool stepsBack : {false, true}) {
        SCOPED_TRACE(stepsBack ? "steps back" : "forward only");
        ByteCountingLayer* storage = new ByteCountingLayer();
        VBufferedReadFile buffered(storage, true);
        ASSERT_TRUE(buffered.Open(path.c_str(), "rb"));
        long at = 0;
        std::vector<char> out(512);
        for (int step = 0; at < size + 100; ++step) {
            ASSERT_EQ(buffered.SetPosition(at), 0);
            const unsigned kind = random() % 100;
            const unsigned long count = 1 + random() % 300;
            const unsigned long left = at >= size ? 0 : static_cast<unsigned long>(size - at);
            if (kind < 60) {
                const char* bytes = buffered.Peek(count);
                if (count <= left) {
                    ASSERT_NE(bytes, nullptr) << "step " << step;
                    ASSERT_EQ(std::string(bytes, count), content.substr(static_cast<size_t>(at), count));
                } else {
                    ASSERT_EQ(bytes, nullptr) << "step " << step;
                }
            } else if (kind < 80) {
                unsigned long held = 0;
                const char* bytes = buffered.PeekHeld(held);
                ASSERT_LE(held, left) << "step " << step;
                ASSERT_EQ(bytes == nullptr, held == 0);
                if (bytes) {
                    ASSERT_EQ(std::string(bytes, held), content.substr(static_cast<size_t>(at), held));
                }
            } else {
                const unsigned long expected = std::min(count, left);
                ASSERT_EQ(buffered.Read(out.data(), count), expected) << "step " << step;
                ASSERT_EQ(std::string(out.data(), expected), content.substr(static_cast<size_t>(at), expected));
                ASSERT_EQ(buffered.GetPosition(), at + static_cast<long>(expected));
            }
            // On by a record, now and then past a block of a few thousand
            // bytes, and (when stepping back) back into the block passed.
            const long jump = random() % 10 == 0 ? 2000 + static_cast<long>(random() % 6000) : 1 + random() % 120;
            at += jump;
            if (stepsBack && jump > 1000 && random() % 2)
                at -= static_cast<long>(random() % static_cast<unsigned long>(jump));
        }
        EXPECT_LE(storage->mBytesRead, content.size());
        EXPECT_GE(storage->mBytesRead, content.size() - 200);
    }
}
