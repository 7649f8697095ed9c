// Writing and reading chunk files through the chunk-file library.

#include "components/iff/FLIB/flib.h"

#include "../../../base/files/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {
// The array type takes four characters and the terminator, so a literal of another length does not
// compile.
constexpr uint32_t Tag(const char (&t)[5])
{
    return FLmaketag(t[0], t[1], t[2], t[3]);
}

std::string Fixture(const char* name)
{
    return ScratchDir::ReadFile(std::string(QMT_TEST_DATA_DIR) + "/" + name);
}

// One entry of a file flattened in reading order; the depth keeps the nesting that the flat list
// would lose.
struct Item
{
    // 0 for a top-level group, one more for what lies directly inside it.
    int depth;
    uint32_t id;
    uint32_t type; // groups only
    std::string data;
    bool operator==(const Item& o) const { return depth == o.depth && id == o.id && type == o.type && data == o.data; }
};

// Reads every chunk and group of a file in order; stops at the first error,
// which is returned.
int ReadAll(_FLfile* f, std::vector<Item>& items, int depth = 0)
{
    for (;;) {
        uint32_t id = 0, type = 0;
        // Asking for a group first also classifies what comes next: 0 means a group was entered,
        // FL_DATA that a data chunk is waiting to be read, FL_END that the enclosing group or the
        // file is finished.
        const int r = FLbgnrgroup(f, &id, &type);
        if (r == 0) {
            items.push_back({depth, id, type, ""});
            // The nested call returns 0 once it meets the group's FL_END; only then may
            // FLendrgroup leave the group, so that the loop goes on with its next sibling.
            if (const int e = ReadAll(f, items, depth + 1))
                return e;
            if (const int e = FLendrgroup(f))
                return e;
            continue;
        }
        if (r == FL_DATA) {
            int32_t length = 0;
            // The buffer stays with the library and is not freed here; the item takes its own
            // copy, by length, so zero bytes inside the data are kept.
            void* data = FLgetchunk(f, &id, &length);
            // With no error code recorded, -1 stands in, so a failed read cannot pass for success.
            if (!data)
                return FLerror() ? FLerror() : -1;
            items.push_back({depth, id, 0, std::string(static_cast<char*>(data), static_cast<size_t>(length))});
            continue;
        }
        // Running out of chunks is the normal way to finish, so it becomes 0; other codes are
        // passed on as errors.
        return r == FL_END ? 0 : r;
    }
}

int ReadFileItems(const std::string& path, std::vector<Item>& items)
{
    _FLfile* f = FLopen(path.c_str(), "r");
    if (!f)
        return FLerror();
    const int r = ReadAll(f, items);
    FLclose(f);
    return r;
}

// Writes the form of the golden fixture; returns the first error.
int WriteOddForm(_FLfile* f)
{
    int first = 0;
    // A braced list is evaluated from left to right, so all seven calls run in file order before
    // the loop body looks at the first result. A failed call does not stop the later ones; the
    // loop just keeps the earliest nonzero code.
    for (int r : {FLbgnwgroup(f, Tag("FORM"), Tag("TEST")), FLputchunk(f, Tag("ABCD"), 5, "hello"),
                  FLbgnwgroup(f, Tag("FORM"), Tag("SUBG")), FLputchunk(f, Tag("XY12"), 3, "abc"), FLendwgroup(f),
                  FLputchunk(f, Tag("EFGH"), 1, "z"), FLendwgroup(f)})
        if (r != 0 && first == 0)
            first = r;
    return first;
}

// What ReadAll yields for WriteOddForm's output. The data lengths 5, 3 and 1 are all odd, so each
// chunk has a pad byte in the file that must not show up in the data.
const std::vector<Item> kOddForm = {
    {0, Tag("FORM"), Tag("TEST"), ""}, {1, Tag("ABCD"), 0, "hello"}, {1, Tag("FORM"), Tag("SUBG"), ""},
    {2, Tag("XY12"), 0, "abc"},        {1, Tag("EFGH"), 0, "z"},
};
} // namespace

TEST(FlibChunk, FormWithOddChunksAndNestedGroupMatchesGoldenAndReadsBack)
{
    ScratchDir dir;
    const std::string path = dir / "odd.iff";
    _FLfile* f = FLopen(path.c_str(), "w");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(0, WriteOddForm(f));
    ASSERT_EQ(0, FLclose(f));
    // The bytes are compared before the file is read back, since a mistake made alike by writer
    // and reader would pass the round trip alone.
    EXPECT_EQ(Fixture("form_odd.iff"), ScratchDir::ReadFile(path));

    std::vector<Item> items;
    ASSERT_EQ(0, ReadFileItems(path, items));
    EXPECT_EQ(kOddForm, items);
    EXPECT_EQ(0, FLerror());
}

// A file larger than the write buffer's first size: the buffer grows while
// the group is written, and the group's length is patched at the close.
TEST(FlibChunk, LargeGroupsWriteWholeThroughTheGrowingBuffer)
{
    ScratchDir dir;
    const std::string path = dir / "large.iff";
    _FLfile* f = FLopen(path.c_str(), "w");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(0, FLbgnwgroup(f, Tag("FORM"), Tag("TEST")));
    std::vector<Item> expected = {{0, Tag("FORM"), Tag("TEST"), ""}};
    for (int i = 0; i < 700; ++i) {
        // Lengths run from 3001 to 3007, so chunks with and without a pad byte alternate
        // irregularly through the buffer.
        std::string data(3001 + i % 7, static_cast<char>('a' + i % 26));
        // The low byte of i, together with the fill letter and the length, makes each of the 700
        // chunks different, so a swapped or repeated one would fail the comparison.
        data[0] = static_cast<char>(i);
        ASSERT_EQ(0, FLputchunk(f, Tag("DATA"), static_cast<int32_t>(data.size()), data.data())) << i;
        expected.push_back({1, Tag("DATA"), 0, data});
    }
    ASSERT_EQ(0, FLclose(f));
    // The data alone is 700 chunks of 3004 bytes on average, 2,102,800 bytes, just above the
    // 2,097,152 asked for here.
    EXPECT_GT(ScratchDir::ReadFile(path).size(), 2u << 20);
    std::vector<Item> items;
    ASSERT_EQ(0, ReadFileItems(path, items));
    EXPECT_TRUE(items == expected) << items.size() << " items read";
}

TEST(FlibChunk, GroupsLeftOpenAreFinishedAtCloseButNotByQuickClose)
{
    ScratchDir dir;
    const std::string closed = dir / "closed.iff", quick = dir / "quick.iff";
    for (const std::string& path : {closed, quick}) {
        _FLfile* f = FLopen(path.c_str(), "w");
        ASSERT_NE(nullptr, f);
        ASSERT_EQ(0, FLbgnwgroup(f, Tag("FORM"), Tag("TEST")));
        ASSERT_EQ(0, FLputchunk(f, Tag("ABCD"), 5, "hello"));
        ASSERT_EQ(0, FLbgnwgroup(f, Tag("FORM"), Tag("SUBG")));
        ASSERT_EQ(0, FLputchunk(f, Tag("XY12"), 3, "abc"));
        // A length of -1 means not known yet. This chunk and both groups around it are never ended
        // by the test, so the close has three things to finish.
        ASSERT_EQ(0, FLbgnput(f, Tag("EFGH"), -1));
        ASSERT_EQ(1, FLput(f, "z", 1));
        ASSERT_EQ(0, path == closed ? FLclose(f) : FLqclose(f));
    }
    const std::string bytes = ScratchDir::ReadFile(closed);
    // 12 bytes of outer header, 14 for ABCD, 12 of inner header, 12 for XY12 and 10 for EFGH, pad
    // bytes included.
    ASSERT_EQ(60u, bytes.size());
    // The outer length leaves out its own tag and length field: 60 - 8 = 52 = 0x34.
    EXPECT_EQ(std::string("\0\0\0\x34", 4), bytes.substr(4, 4));
    // Offset 30 is the SUBG form's length. EFGH was written while that form was still open and so
    // counts in it: 4 + 12 + 10 = 26 = 0x1a.
    EXPECT_EQ(std::string("\0\0\0\x1a", 4), bytes.substr(30, 4));
    // The unknown length has become 1; the pad byte follows but is not counted.
    EXPECT_EQ(std::string("EFGH\0\0\0\x01z\0", 10), bytes.substr(50));
    std::vector<Item> items;
    EXPECT_EQ(0, ReadFileItems(closed, items));
    // The quick close leaves every length as its begin wrote it.
    const std::string unpatched = ScratchDir::ReadFile(quick);
    // 0x80000001 marks an unknown length in a file whose lengths can be patched later; on a stream
    // the mark is 0x80000002.
    EXPECT_EQ(std::string("\x80\0\0\x01", 4), unpatched.substr(4, 4));
}

TEST(FlibChunk, Aligned4GroupPadsAndPatchesTheExactLength)
{
    ScratchDir dir;
    const std::string path = dir / "for4.iff";
    _FLfile* f = FLopen(path.c_str(), "w");
    ASSERT_NE(nullptr, f);
    // FOR4 pads its chunks to multiples of four bytes, where FORM pads to two.
    ASSERT_EQ(0, FLbgnwgroup(f, Tag("FOR4"), Tag("TEST")));
    ASSERT_EQ(0, FLputchunk(f, Tag("ABCD"), 5, "12345"));
    ASSERT_EQ(0, FLbgnput(f, Tag("UNKN"), -1));
    ASSERT_EQ(6, FLput(f, "abcdef", 6));
    ASSERT_EQ(0, FLendput(f));
    // The length of 12 covers the four-byte type as well as the eight bytes of data.
    ASSERT_EQ(0, FLputchunkTyped(f, Tag("TYPD"), 12, "01234567", Tag("DBLE")));
    ASSERT_EQ(0, FLendwgroup(f));
    ASSERT_EQ(0, FLclose(f));
    // Lengths exclude padding but the group counts it: 4 + 16 + 16 + 20 = 56 = 0x38. The literals
    // are split because a hex escape takes in following hex digits, such as the 1 of 12345, and
    // the explicit sizes keep the zero bytes.
    const std::string expected = std::string("FOR4\0\0\0\x38TEST", 12) +
                                 std::string("ABCD\0\0\0\x05"
                                             "12345\0\0\0",
                                             16) +
                                 std::string("UNKN\0\0\0\x06"
                                             "abcdef\0\0",
                                             16) +
                                 std::string("TYPD\0\0\0\x0c"
                                             "DBLE01234567",
                                             20);
    EXPECT_EQ(expected, ScratchDir::ReadFile(path));
    std::vector<Item> items;
    ASSERT_EQ(0, ReadFileItems(path, items));
    ASSERT_EQ(4u, items.size());
    EXPECT_EQ("abcdef", items[2].data);
    // A plain read does not separate the type, which comes back as the first four bytes of the
    // data.
    EXPECT_EQ("DBLE01234567", items[3].data);
}

TEST(FlibChunk, StructuralErrorsWhenWriting)
{
    ScratchDir dir;
    const std::string path = dir / "bad.iff";
    _FLfile* f = FLopen(path.c_str(), "w");
    ASSERT_NE(nullptr, f);
    // A data chunk needs an open group around it. The refusals up to here and the next two leave
    // the file usable, as the group begun after them shows.
    EXPECT_EQ(FL_ERR_TOP, FLbgnput(f, Tag("ABCD"), 4));
    EXPECT_EQ(FL_ERR_VARIANT, FLbgnwgroup(f, Tag("FOR2"), Tag("TEST")));
    EXPECT_EQ(FL_ERR_BADTYPE, FLbgnwgroup(f, Tag("FORM"), -5));
    ASSERT_EQ(0, FLbgnwgroup(f, Tag("FORM"), Tag("TEST")));
    // In IFF a PROP belongs inside a LIST, so a FORM may not hold one.
    EXPECT_EQ(FL_ERR_PROP, FLbgnwgroup(f, Tag("PROP"), Tag("TEST")));
    // FLputchunk needs the real length; -1 is accepted as unknown only by FLbgnput.
    EXPECT_EQ(FL_ERR_SIZE, FLputchunk(f, Tag("ABCD"), -1, "x"));
    ASSERT_EQ(0, FLbgnput(f, Tag("ABCD"), 2));
    // Three bytes do not fit the declared two, and nothing of them is written, not even the part
    // that would fit: the one byte put next is still accepted.
    EXPECT_EQ(0, FLput(f, "abc", 3));
    EXPECT_EQ(FL_ERR_PAST, FLerror());
    EXPECT_EQ(1, FLput(f, "a", 1));
    // One byte of the declared two was written, so the chunk cannot be ended. The close that
    // follows is therefore not checked.
    EXPECT_EQ(FL_ERR_SIZE, FLendput(f));
    FLclose(f);
}

TEST(FlibChunk, ReadsStopAtTheChunkAndSeekFromTheEnd)
{
    ScratchDir dir;
    const std::string path = dir / "odd.iff";
    ScratchDir::WriteFile(path, Fixture("form_odd.iff"));
    _FLfile* f = FLopen(path.c_str(), "r");
    ASSERT_NE(nullptr, f);
    uint32_t id = 0, type = 0;
    ASSERT_EQ(0, FLbgnrgroup(f, &id, &type));
    int32_t length = 0;
    ASSERT_EQ(0, FLbgnget(f, &id, &length));
    EXPECT_EQ(5, length);
    char buffer[16] = {};
    // Unlike FLput, a read past the end is cut short instead of refused: the five bytes are
    // delivered, and the error is recorded beside them.
    EXPECT_EQ(5, FLget(f, buffer, 16));
    EXPECT_EQ(FL_ERR_PAST, FLerror());
    EXPECT_EQ(0, FLendget(f));
    // Ending the group skips what was not read, here the nested form and EFGH, and so lands at the
    // end of the 60-byte file.
    EXPECT_EQ(0, FLendrgroup(f));
    EXPECT_EQ(60, FLtell(f));
    EXPECT_EQ(FL_END, FLbgnget(f, &id, &length));
    // From the end the offset counts backwards and is given as a positive number, unlike fseek: 60
    // - 10 = 50, where the EFGH chunk starts.
    EXPECT_EQ(0, FLseek(f, 10, 2));
    EXPECT_EQ(50, FLtell(f));
    FLclose(f);
}

// Damaged files are refused with the library's codes, reading nothing
// outside the file (the sanitizer build checks the reads).
TEST(FlibChunk, DamagedFilesAreRefused)
{
    const std::string good = Fixture("form_odd.iff");
    // Overwrites a big-endian length field in a copy of the good file. Offset 4 belongs to the
    // outer form, 16 to ABCD and 30 to the nested form.
    auto withLength = [&](size_t at, uint32_t length) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(length >> 24);
        bytes[at + 1] = static_cast<char>(length >> 16);
        bytes[at + 2] = static_cast<char>(length >> 8);
        bytes[at + 3] = static_cast<char>(length);
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::string bytes;
        // The result expected from ReadFileItems; 0 means that reading ends without an error.
        int error;
    };
    // Cutting at 40 bytes leaves both forms claiming more than is there, while 6 bytes do not even
    // hold one tag and length and read as an empty end. The length 0x40 is 64, more than the whole
    // 60-byte file, and 2 is less than the four bytes of a group's type.
    const Case cases[] = {
        {"truncated in the nested group", good.substr(0, 40), FL_ERR_SIZE},
        {"truncated in the header", good.substr(0, 6), 0},
        {"form claims more than the file", withLength(4, 0x7ffffff0u), FL_ERR_SIZE},
        {"chunk claims more than its group", withLength(16, 0x00100000u), FL_ERR_SIZE},
        {"chunk claims more than the file", withLength(16, 0x00000040u), FL_ERR_SIZE},
        {"invalid unknown length", withLength(16, 0x80000010u), FL_ERR_SIZE},
        {"top-level data chunk", "ABCD" + good.substr(4), FL_ERR_TOP},
        {"group shorter than its type", withLength(30, 2u), FL_ERR_PAST},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "damaged.iff";
        ScratchDir::WriteFile(path, c.bytes);
        std::vector<Item> items;
        EXPECT_EQ(c.error, ReadFileItems(path, items));
    }
}

TEST(FlibChunk, NestingIsBounded)
{
    std::string bytes;
    // Eight levels more than the library accepts.
    const int levels = FL_MAX_DEPTH + 8;
    for (int i = 0; i < levels; ++i) {
        // Each form holds its four-byte type and 12 bytes for each form inside it, so the
        // innermost has length 4 and the next one out 16. With all lengths right, depth is the
        // only thing left to refuse. The library's limit also ends the recursion in ReadAll.
        const uint32_t length = static_cast<uint32_t>(4 + 12 * (levels - 1 - i));
        bytes +=
            std::string("FORM") + char(length >> 24) + char(length >> 16) + char(length >> 8) + char(length) + "NEST";
    }
    ScratchDir dir;
    const std::string path = dir / "deep.iff";
    ScratchDir::WriteFile(path, bytes);
    std::vector<Item> items;
    EXPECT_EQ(FL_ERR_DEPTH, ReadFileItems(path, items));
}

TEST(FlibChunk, OpenRefusesEmptyFilesFoldersAndBadModes)
{
    ScratchDir dir;
    const std::string empty = dir / "empty.iff";
    ScratchDir::WriteFile(empty, "");
    EXPECT_EQ(nullptr, FLopen(empty.c_str(), "r"));
    EXPECT_EQ(FL_ERR_OS, FLerror());
    EXPECT_EQ(nullptr, FLopen(dir.Path().c_str(), "r"));
    EXPECT_EQ(nullptr, FLopen(empty.c_str(), "x"));
    EXPECT_EQ(FL_ERR_MODE, FLerror());
    EXPECT_EQ(nullptr, FLopen(nullptr, "r"));
    // A name starting with '|' is an ordinary file named "pipe:" + the rest.
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    _FLfile* f = FLopen("|x.iff", "w");
    ASSERT_NE(nullptr, f);
    FLclose(f);
    EXPECT_TRUE(ScratchDir::Exists(dir / "pipe:x.iff"));
    // The working folder belongs to the whole process, so it is moved out of the scratch folder
    // again.
    ASSERT_EQ(0, chdir("/"));
}

// On a stream nothing can be patched: a data chunk of unknown length ends
// with the marker "EOVC" 80 00 00 00, a group with a "GEND" chunk.
TEST(FlibChunk, StreamsEndUnknownLengthsWithMarkers)
{
    ScratchDir dir;
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::string received;
    // Opening a FIFO for writing waits for a reader, so the reading thread must be running before
    // FLopen.
    std::thread drain([&] { received = ScratchDir::ReadFile(fifo); });
    _FLfile* f = FLopen(fifo.c_str(), "w");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(0, FLbgnwgroup(f, Tag("FORM"), Tag("TEST")));
    ASSERT_EQ(0, FLbgnput(f, Tag("ABCD"), -1));
    ASSERT_EQ(5, FLput(f, "hello", 5));
    ASSERT_EQ(0, FLendput(f));
    ASSERT_EQ(0, FLputchunk(f, Tag("EFGH"), 1, "z"));
    ASSERT_EQ(0, FLendwgroup(f));
    ASSERT_EQ(0, FLclose(f));
    // The reader sees the end of the data when FLclose shuts the writing side; received may be
    // looked at only after the join.
    drain.join();
    // Only the group and ABCD, begun without a length, carry the 0x80000002 mark and an end
    // marker. EFGH had a known length and is written as in a file.
    const std::string expected = std::string("FORM\x80\0\0\x02TEST", 12) +
                                 std::string("ABCD\x80\0\0\x02hello\0\0\0EOVC\x80\0\0\0", 24) +
                                 std::string("EFGH\0\0\0\x01z\0", 10) + std::string("GEND\0\0\0\0", 8);
    ASSERT_EQ(expected, received);

    // The same bytes go back through the FIFO, again from a second thread, because each side's
    // open waits for the other.
    std::thread feed([&] { ScratchDir::WriteFile(fifo, expected); });
    f = FLopen(fifo.c_str(), "r");
    ASSERT_NE(nullptr, f);
    uint32_t id = 0, type = 0;
    ASSERT_EQ(0, FLbgnrgroup(f, &id, &type));
    int32_t length = 0;
    ASSERT_EQ(0, FLbgnget(f, &id, &length));
    // The size is not known in advance, so the reader reports the constant instead of a byte
    // count.
    EXPECT_EQ(FL_UNKNOWN_STREAM, length);
    char data[5];
    ASSERT_EQ(5, FLget(f, data, 5));
    // Must step over the padding and the EOVC marker; otherwise the next read would not find EFGH.
    EXPECT_EQ(0, FLendget(f));
    void* chunk = FLgetchunk(f, &id, &length);
    ASSERT_NE(nullptr, chunk);
    EXPECT_EQ('z', *static_cast<char*>(chunk));
    // The first FL_END comes from the GEND chunk, the one after FLendrgroup from the end of the
    // stream itself.
    EXPECT_EQ(FL_END, FLbgnget(f, &id, &length));
    EXPECT_EQ(0, FLendrgroup(f));
    EXPECT_EQ(FL_END, FLbgnget(f, &id, &length));
    EXPECT_EQ(0, FLclose(f));
    feed.join();
}

TEST(FlibChunk, ReopenFinishesWritingAndReadsFromTheStart)
{
    ScratchDir dir;
    const std::string path = dir / "reopen.iff";
    _FLfile* f = FLopen(path.c_str(), "w");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(0, FLbgnwgroup(f, Tag("FORM"), Tag("TEST")));
    ASSERT_EQ(0, FLputchunk(f, Tag("ABCD"), 5, "hello"));
    // A null name keeps the same file. The form is still open here; switching from writing to
    // reading has to finish it first, or its length would be unpatched when ReadAll gets to it.
    f = FLreopen(nullptr, "r", f);
    ASSERT_NE(nullptr, f);
    std::vector<Item> items;
    EXPECT_EQ(0, ReadAll(f, items));
    EXPECT_EQ(2u, items.size());
    f = FLreopen(nullptr, "r", f); // same kind: rewound
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0, FLtell(f));
    items.clear();
    EXPECT_EQ(0, ReadAll(f, items));
    EXPECT_EQ(2u, items.size());
    EXPECT_EQ(nullptr, FLreopen(nullptr, "x", f));
    EXPECT_EQ(FL_ERR_MODE, FLerror());
}

// The library's process-wide state is locked: threads writing and reading
// their own files at the same time do not disturb each other.
TEST(FlibChunk, ThreadsUseTheLibraryAtTheSameTime)
{
    ScratchDir dir;
    std::vector<std::thread> threads;
    // One counter for each thread, so they need no lock; they are read after the joins.
    std::vector<int> failures(4, 0);
    // t is captured by value because the loop changes it while the threads already run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const std::string path = dir / ("thread" + std::to_string(t) + ".iff");
            for (int round = 0; round < 40; ++round) {
                _FLfile* f = FLopen(path.c_str(), "w");
                if (!f) {
                    ++failures[t];
                    continue;
                }
                if (WriteOddForm(f) != 0)
                    ++failures[t];
                if (FLclose(f) != 0)
                    ++failures[t];
                std::vector<Item> items;
                if (ReadFileItems(path, items) != 0 || !(items == kOddForm))
                    ++failures[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), failures);
}

// A file is written beside its target and replaces it only at close,
// keeping the target's permissions; a link is written through in place.
TEST(FlibChunk, WritesReplaceTheTargetWhenComplete)
{
    ScratchDir dir;
    const std::string path = dir / "target.iff", link = dir / "link.iff";
    ScratchDir::WriteFile(path, "old");
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    _FLfile* f = FLopen(path.c_str(), "w");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(0, WriteOddForm(f));
    // Even data flushed from the buffer does not reach the target before the close.
    FLflushBuffer(f);
    EXPECT_EQ("old", ScratchDir::ReadFile(path));
    ASSERT_EQ(0, FLclose(f));
    EXPECT_EQ(Fixture("form_odd.iff"), ScratchDir::ReadFile(path));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(0640u, info.st_mode & 0777u);

    ASSERT_EQ(0, symlink(path.c_str(), link.c_str()));
    f = FLopen(link.c_str(), "w");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(0, FLbgnwgroup(f, Tag("FORM"), Tag("LINK")));
    ASSERT_EQ(0, FLclose(f));
    // lstat looks at the link itself, where stat would follow it; a replaced link would show up as
    // a regular file.
    ASSERT_EQ(0, lstat(link.c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(std::string("FORM\0\0\0\x04LINK", 12), ScratchDir::ReadFile(path));
}

// Older writers got the length of GRUP, SHAP and FRAM chunks wrong: the
// reader measures it up to the next such tag.
TEST(FlibChunk, ShapeChunkLengthsAreMeasured)
{
    // GRUP claims 12 bytes but only 8 precede the next tag; taking 12 would swallow the word SHAP.
    // The form's own length is right: 4 + 16 + 10 = 30 = 0x1e. SHAP has no tag after it and ends
    // with the group.
    const std::string bytes = std::string("FORM\0\0\0\x1eTEST", 12) +
                              std::string("GRUP\0\0\0\x0c"
                                          "abcdefgh",
                                          16) +
                              std::string("SHAP\0\0\0\x02xy", 10);
    ScratchDir dir;
    const std::string path = dir / "shapes.iff";
    ScratchDir::WriteFile(path, bytes);
    std::vector<Item> items;
    ASSERT_EQ(0, ReadFileItems(path, items));
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("abcdefgh", items[1].data);
    EXPECT_EQ("xy", items[2].data);
}
