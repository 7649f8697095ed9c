/*
 * Writes small scene files with VQmt, in memory and on disk, then checks what reads back, which
 * errors are kept and which files are left in the folder. The record tests mostly use a
 * MemoryScene: a test writes into it, may call Reopen once to turn it into a reader of the same
 * bytes, and then reads. The file tests work in a temporary folder and compare file contents and
 * folder entries around a close or a swap. Tests share no state, as each makes its own files.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include "QmtTestFiles.h"
#include "base/core/QmtSdkMemory.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using qmttest::Exists;
using qmttest::FolderEntries;
using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {
// A binary scene file in memory, its main section open for writing.
class MemoryScene
{
public:
    // With a null buffer and a size of zero the new file collects its bytes in memory, and
    // ProjectClose hands them over. Failure is noted with EXPECT because gtest's ASSERT returns,
    // which a constructor does not allow.
    explicit MemoryScene(bool qmt7 = true)
    {
        // Set before the file is created. ArrayValidation passes false to get a file that refuses
        // arrays.
        mFile.Qmt7Support(qmt7);
        EXPECT_TRUE(mFile.ProjectCreate(nullptr, 0u, true, false, nullptr));
    }
    // An empty mBytes means the file was only written, so the buffer from ProjectClose has to be
    // freed here. After Reopen the bytes are the vector's, which frees them itself.
    ~MemoryScene()
    {
        void* buffer = nullptr;
        unsigned long size = 0;
        mFile.ProjectClose(&buffer, &size);
        // A block opened for reading stays the caller's (here mBytes).
        if (mBytes.empty())
            QmtSdkFree(buffer);
    }
    // Size of the memory file so far. Tests take it before and after a refused call to show that
    // the call added nothing.
    unsigned long Size()
    {
        unsigned long size = 0;
        mFile.GetMemoryFileInfo(size);
        return size;
    }
    // Closes the file and opens its bytes again for reading.
    void Reopen()
    {
        void* buffer = nullptr;
        unsigned long size = 0;
        // A failed ASSERT leaves only this method; the test that called it goes on.
        ASSERT_TRUE(mFile.ProjectClose(&buffer, &size));
        // Copied before the buffer is freed. The copy has to stay in place as long as the file is
        // open for reading.
        mBytes.assign(static_cast<char*>(buffer), static_cast<char*>(buffer) + size);
        QmtSdkFree(buffer);
        ASSERT_TRUE(mFile.ProjectOpen(mBytes.data(), mBytes.size(), false, true, nullptr))
            << mFile.GetLastErrorString();
    }
    VQmt& operator*() { return mFile; }
    VQmt* operator->() { return &mFile; }

private:
    // Members go in reverse order, so mBytes is destroyed before mFile. The close in the
    // destructor's body comes before both, so the file is no longer open on the bytes when they
    // go.
    VQmt mFile;
    std::vector<char> mBytes;
};

} // namespace

TEST(VQmtRecord, WriteErrorsAreStickyAndStopWriting)
{
    {
        MemoryScene file;
        file->FieldWriteBegin("A");
        // "A" is still open and not in a block, so a second record cannot begin. This is the error
        // that the calls below must not get past.
        file->FieldWriteBegin("B");
        EXPECT_STREQ(file->GetLastErrorString(), "Begin Field error last field not closed");
        // Taken after the error, so that whatever the first Begin wrote is already counted.
        const unsigned long size = file.Size();
        file->FieldWriteI(1);
        file->FieldWriteEnd();
        file->FieldWriteC("C", "text");
        EXPECT_EQ(file.Size(), size) << "nothing is written after an error";
    }
    {
        MemoryScene file;
        file->FieldWriteI(5);
        EXPECT_EQ(file->GetLastErrorID(), VQmt::eInvalidData);
        EXPECT_STREQ(file->GetLastErrorString(), "Write field error : Field not opened");
    }
    {
        MemoryScene file;
        file->FieldWriteBegin("T");
        file->FieldWriteC(nullptr);
        EXPECT_STREQ(file->GetLastErrorString(), "Write field error : NULL value");
    }
    {
        MemoryScene file;
        // 256 characters is the shortest name over the limit.
        file->FieldWriteI(std::string(256, 'n').c_str(), 1);
        EXPECT_EQ(file->GetLastErrorID(), VQmt::eInvalidData) << "a name longer than 255 bytes is refused";
    }
}

// Runs of values written in one call give the bytes of the same values
// written one by one: record counts, value codes, ASCII separators and line
// breaks included.
TEST(VQmtRecord, ValueRunsWriteWhatSingleValuesWrite)
{
    std::vector<double> doubles;
    std::vector<int> ints;
    for (int i = 0; i < 2500; ++i) {
        // Every seventh value is tiny (i = 7 gives -7e-300) and the rest run from about -1.1 to 2
        // million, so their ASCII texts differ much in length and the line breaks fall at varied
        // places.
        doubles.push_back(i % 7 == 0 ? -1e-300 * i : 1234.5678901234 * (i - 900));
        // Every third value lies at the low end of int: i = 0 gives -2147483648, i = 3 gives
        // -2147483645. The other products stay below 121 million, so none overflows.
        ints.push_back(i % 3 == 0 ? -2147483647 - 1 + i : i * 48271);
    }
    // Makes the same record both ways. Only the value calls differ, so a difference in the bytes
    // comes from them.
    const auto write = [&](VQmt& file, bool runs) {
        file.FieldWriteBegin("Values");
        file.FieldWriteC("first");
        if (runs) {
            file.FieldWriteValuesD(doubles.data(), static_cast<int>(doubles.size()));
            // An empty run between two full ones must leave no trace, since the single-value
            // branch writes nothing in its place.
            file.FieldWriteValuesI(ints.data(), 0);
            file.FieldWriteValuesI(ints.data(), static_cast<int>(ints.size()));
        } else {
            for (double value : doubles)
                file.FieldWriteD(value);
            for (int value : ints)
                file.FieldWriteI(value);
        }
        // The outer record holds 1 + 2500 + 2500 = 5001 values before its block. A run that
        // counted wrongly would show in this header or in that of the inner record.
        file.FieldWriteBlockBegin();
        file.FieldWriteBegin("Inner");
        if (runs)
            file.FieldWriteValuesI(ints.data(), 3);
        else
            for (int i = 0; i < 3; ++i)
                file.FieldWriteI(ints[static_cast<size_t>(i)]);
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteI("After", 1);
    };
    TempDir dir;
    for (const bool binary : {true, false}) {
        std::string bytes[2];
        for (const bool runs : {false, true}) {
            const std::string path = dir.File(runs ? "runs.qmt" : "single.qmt");
            VQmt file;
            ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 6100, binary, false));
            write(file, runs);
            EXPECT_EQ(file.GetLastErrorID(), -1) << file.GetLastErrorString();
            ASSERT_TRUE(file.ProjectClose());
            bytes[runs ? 1 : 0] = ReadAll(path);
        }
        // At least five bytes for each of the 5000 numbers, so that two files cut short in the
        // same way do not pass as equal.
        ASSERT_GT(bytes[0].size(), 5000u * 5u) << binary;
        // Compared as a bool, so that a difference does not print both files whole.
        EXPECT_TRUE(bytes[0] == bytes[1]) << (binary ? "binary" : "ASCII") << " files differ";
    }

    // Outside a record a run is refused as a single value is.
    MemoryScene scene;
    scene->FieldWriteValuesD(doubles.data(), 2);
    EXPECT_STREQ(scene->GetLastErrorString(), "Write field error : Field not opened");
}

TEST(VQmtRecord, ArrayValidation)
{
    // Holds only four ints, so the cases with huge counts depend on being refused before the data
    // is read.
    const int values[4] = {1, 2, 3, 4};
    struct Case
    {
        // Whether a record is begun before the array is written.
        bool open;
        bool qmt7;
        int count;
        const int* data;
        // Ints per entry: the array holds count * size of them. 65536 * 32768 is 2147483648, one
        // more than an int holds, and 65536 * 65536 is 2^32, which would wrap to 0 and look like
        // an empty array.
        int size;
        const char* message;
    } cases[] = {
        {false, true, 1, values, 1, "Write field error : Field not opened"},
        {true, true, -1, values, 1, "Write Array Count : negative count"},
        {true, true, 2, nullptr, 1, "Write Field Error : NULL pointer received"},
        {true, false, 1, values, 1, "Write field error : Arrays are not supported in QMT files versions prior to 7.0"},
        {true, false, 0, nullptr, 1, "Write field error : Arrays are not supported in QMT files versions prior to 7.0"},
        {true, true, 1, values, 0, "Write Array Error : Size must be at least one."},
        {true, true, 1 << 16, values, 1 << 15, "Write Array Error : Attempt to write too many entries in the array."},
        // The product of count and size wraps in 32 bits; it is still refused.
        {true, true, 1 << 16, values, 1 << 16, "Write Array Error : Attempt to write too many entries in the array."},
    };
    // Each case has a fresh file, because an error stays with its file and would hide the next
    // message.
    for (const Case& c : cases) {
        MemoryScene file(c.qmt7);
        if (c.open)
            file->FieldWriteBegin("A");
        // Taken after the record was begun, so that only the array call is measured.
        const unsigned long size = file.Size();
        file->FieldWriteArrayI(c.count, c.data, c.size);
        EXPECT_STREQ(file->GetLastErrorString(), c.message);
        EXPECT_EQ(file.Size(), size) << c.message;
    }

    // An empty array with version-7 support is written and reads as empty.
    MemoryScene file;
    file->FieldWriteBegin("Empty");
    file->FieldWriteArrayI(0, nullptr, 1);
    // A plain value after the empty array shows that the array takes its own place in the record
    // and does not swallow what follows.
    file->FieldWriteI(3);
    file->FieldWriteEnd();
    EXPECT_EQ(file->GetLastErrorID(), -1);
    file.Reopen();
    ASSERT_TRUE(file->FieldReadBegin("Empty"));
    // Lower case marks an array; separate doubles give 'D' in the test below.
    EXPECT_EQ(file->FieldReadGetType(), 'i');
    // Starts at -1, so that the 0 must come from the read. The pointer is not null even though
    // there is nothing to point at.
    int count = -1;
    EXPECT_NE(file->FieldReadArrayI(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(file->FieldReadI(), 3);
}

TEST(VQmtRecord, ReadingByNameWithDefaults)
{
    MemoryScene file;
    file->FieldWriteI("Version", 232);
    const double pos[2] = {1, 2};
    file->FieldWriteDn("Pos", pos, 2);
    const double three[3] = {4, 5, 6};
    file->FieldWriteDn("Three", three, 3);
    file->FieldWriteBegin("Empty");
    file->FieldWriteEnd();
    file.Reopen();

    EXPECT_EQ(file->FieldReadI("Missing", 100), 100);
    EXPECT_EQ(file->FieldReadI("version", 100), 232) << "names are read without case";
    EXPECT_EQ(file->FieldReadI("Version", 100), 100) << "every instance was read";
    // An index reaches an instance that reading by name has already passed. Index 1 is refused, as
    // "Version" was written once.
    EXPECT_TRUE(file->FieldReadBegin("Version", 0));
    EXPECT_FALSE(file->FieldReadBegin("Version", 1));

    double values[3] = {-1, -1, -1};
    const double defaults[3] = {7, 8, 9};
    // Three values are asked for and two are stored: the third becomes 0, not the default 9.
    // Defaults serve only when the field itself is missing, as in the next read.
    file->FieldReadDn("Pos", values, defaults, 3);
    EXPECT_EQ(std::vector<double>(values, values + 3), (std::vector<double>{1, 2, 0}));
    file->FieldReadDn("Nothing", values, defaults, 3);
    EXPECT_EQ(std::vector<double>(values, values + 3), (std::vector<double>{7, 8, 9}));

    ASSERT_TRUE(file->FieldReadBegin("Three"));
    EXPECT_EQ(file->FieldReadGetCount(), 3);
    EXPECT_EQ(file->FieldReadGetType(), 'D') << "separate values, not an array";
    file->FieldReadEnd();

    // A present field without values gives empty results, not defaults.
    EXPECT_EQ(file->FieldReadI("Empty", 100), 0);
    EXPECT_STREQ(file->FieldReadC("Empty", "x"), "x") << "its one instance was read already";
    // Opening by index gets back to the instance that the read above used up. With no value in it,
    // the text is empty and the type is 'S'.
    ASSERT_TRUE(file->FieldReadBegin("Empty", 0));
    EXPECT_STREQ(file->FieldReadC(), "");
    EXPECT_EQ(file->FieldReadGetType(), 'S');
    EXPECT_FALSE(file->FieldReadBlockBegin());

    // Field names are listed in sorted order, without case.
    EXPECT_EQ(file->FieldGetCount(), 7);
    // Four of the seven names are the test's own; the other three, this one among them, come with
    // the file.
    EXPECT_STREQ(file->FieldGetName(0), "CreationTime");
    EXPECT_EQ(file->FieldGetName(7), nullptr);

    // Without an open section there is nothing to read.
    file->ProjectCloseSection();
    EXPECT_FALSE(file->FieldReadBegin("Version"));
    EXPECT_EQ(file->FieldGetInstanceCount("Version"), 0);
    // Without a section the name is an empty string, whereas an index past the last name of an
    // open section gives null.
    EXPECT_STREQ(file->FieldGetName(0), "");
}

TEST(VQmtFiles, NamesAndDataFolders)
{
    TempDir dir;
    {
        VQmt file;
        EXPECT_TRUE(file.ProjectClose()) << "closing what was never opened";
        // The name already has an extension and keeps it; "b" below has none and gets ".qmt".
        ASSERT_TRUE(file.ProjectCreateEmpty(dir.File("b.tmp").c_str(), 0, true, false));
        file.ProjectClose();
        ASSERT_TRUE(file.ProjectCreateEmpty(dir.File("b").c_str(), 0, true, false));
        file.ProjectClose();
    }
    EXPECT_TRUE(Exists(dir.File("b.tmp")));
    EXPECT_TRUE(Exists(dir.File("b.qmt")));

    // 'scene' is 'scene.qmt', unless the data folder 'scene.qmp' exists.
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(dir.File("scene.qmt").c_str(), true, false, nullptr));
        file.FieldWriteI("Where", 1);
        file.ProjectClose();
    }
    VQmt reader;
    ASSERT_TRUE(reader.ProjectOpen(dir.File("scene").c_str(), false, true, nullptr));
    EXPECT_EQ(reader.FieldReadI("Where", 0), 1);
    EXPECT_STREQ(reader.GetFilename(), "scene.qmt");
    EXPECT_STREQ(reader.GetRelativeFilePath(dir.File("maps/a.png").c_str()), "maps/a.png");
    reader.ProjectClose();

    // The folder is made only now, so the same name that opened scene.qmt above leads to the
    // folder, although scene.qmt still exists.
    ASSERT_EQ(mkdir(dir.File("scene.qmp").c_str(), 0700), 0);
    WriteAll(dir.File("scene.qmp/Project.txt"), "; QMT 6.1.0 project file\nWhere: 2\n");
    // Not readable as a scene, so the 2 read below can only come from Project.txt.
    WriteAll(dir.File("scene.qmp/Project.bin"), "not a scene file");
    ASSERT_TRUE(reader.ProjectOpen(dir.File("scene").c_str(), false, true, nullptr));
    EXPECT_EQ(reader.FieldReadI("Where", 0), 2);
    EXPECT_STREQ(reader.GetFilename(), "Project");
}

TEST(VQmtFiles, AFailedWriteKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = dir.File("keep.qmt");
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, nullptr));
        file.FieldWriteI("Generation", 1);
        ASSERT_TRUE(file.ProjectClose());
    }
    // Permissions set by hand, so that the check at the end can tell whether the replacement took
    // them over.
    chmod(path.c_str(), 0640);
    const std::string first = ReadAll(path);
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, nullptr));
        file.FieldWriteI("Generation", 2);
        EXPECT_EQ(ReadAll(path), first) << "the target is untouched while the new file is written";
        // A value outside a record is an error that sticks, which is what makes the close fail.
        file.FieldWriteI(3);
        EXPECT_FALSE(file.ProjectClose()) << "an incomplete file does not replace the target";
    }
    EXPECT_EQ(ReadAll(path), first);
    // The new file was written beside the target, so this also shows that the failed one was
    // removed.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.qmt"});
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, nullptr));
        file.FieldWriteI("Generation", 3);
    } // the destructor closes and replaces
    VQmt reader;
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, true, nullptr));
    EXPECT_EQ(reader.FieldReadI("Generation", 0), 3);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replacement keeps the permissions";
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.qmt"});
}

TEST(VQmtFiles, TemporaryProjectNames)
{
    // Only ".qmt" is replaced by ".tmp"; any other extension stays and ".tmp" is added to it.
    EXPECT_STREQ(VQmt::GetTmpProjectName("a/scene.qmt"), "a/scene.tmp");
    EXPECT_STREQ(VQmt::GetTmpProjectName("a/scene.abc"), "a/scene.abc.tmp");

    TempDir dir;
    const std::string target = dir.File("scene.qmt");
    WriteAll(target, "old");
    char message[1024] = {};
    // There is no scene.tmp yet, so the swap has nothing to rename.
    EXPECT_FALSE(VQmt::SwapFromTmpProject(target.c_str(), message));
    EXPECT_EQ(ReadAll(target), "old") << "without a new file the old one stays";
    EXPECT_NE(std::string(message).find("Failed at renaming the new saved"), std::string::npos);
    // A link in place of the new file would replace the target by the link.
    WriteAll(dir.File("elsewhere"), "linked");
    // The link's target is relative to the link's own folder, so it leads to an existing file: the
    // swap is refused because of the link, not because the file is missing.
    ASSERT_EQ(symlink("elsewhere", dir.File("scene.tmp").c_str()), 0);
    EXPECT_FALSE(VQmt::SwapFromTmpProject(target.c_str(), message));
    EXPECT_EQ(ReadAll(target), "old");
    ASSERT_EQ(unlink(dir.File("scene.tmp").c_str()), 0);
    WriteAll(dir.File("scene.tmp"), "new");
    // Present during the swap that succeeds, to show that only the file is replaced.
    ASSERT_EQ(mkdir(dir.File("scene.qmp").c_str(), 0700), 0);
    EXPECT_TRUE(VQmt::SwapFromTmpProject(target.c_str(), message));
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_FALSE(Exists(dir.File("scene.tmp")));
    EXPECT_TRUE(Exists(dir.File("scene.qmp"))) << "folders named after the target are left alone";
}

TEST(VQmtRecord, ValuesHandedOutStayWhileOtherRecordsAreRead)
{
    // Records of one block are turned into readable values only when read,
    // and the object that reads one is reused for the next: what a read
    // handed out must not go with it.
    const int kItems = 40;
    MemoryScene file;
    // Written once, so the by-name read in the loop finds 232 on the first pass (i = 39) and gets
    // the default -1 on the 39 after it.
    file->FieldWriteI("Version", 232);
    for (int i = 0; i < kItems; ++i) {
        file->FieldWriteBegin("Item");
        file->FieldWriteC(("Model::Item " + std::to_string(i)).c_str());
        file->FieldWriteI(i);
        // Texts of different lengths before them leave the doubles at any
        // alignment: aligned ones are handed out where the record's values
        // were read, the others from a copy.
        const double values[2] = {i * 0.5, -i * 0.25};
        file->FieldWriteArrayD(2, values);
        file->FieldWriteEnd();
        // Bool arrays are always handed out from a copy of their own.
        file->FieldWriteBegin("Flags");
        const bool flags[3] = {i % 2 == 0, i % 3 == 0, true};
        file->FieldWriteArrayB(3, flags);
        file->FieldWriteEnd();
    }
    file->FieldWriteBegin("Group");
    file->FieldWriteI(7);
    file->FieldWriteI(8);
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Inner", 5);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    file.Reopen();

    std::vector<const char*> names;
    std::vector<const bool*> flags;
    std::vector<const double*> values;
    // Backwards, so that no record is read in file order.
    for (int i = kItems - 1; i >= 0; --i) {
        ASSERT_TRUE(file->FieldReadBegin("Item", i));
        // Put in at the front because the loop runs backwards: names[i] ends up as the text of
        // item i. The vector holds the pointers handed out, not copies of the text.
        names.insert(names.begin(), file->FieldReadC());
        EXPECT_EQ(file->FieldReadI(), i);
        int count = 0;
        values.insert(values.begin(), file->FieldReadArrayD(count));
        ASSERT_EQ(count, 2);
        file->FieldReadEnd();
        ASSERT_TRUE(file->FieldReadBegin("Flags", i));
        flags.insert(flags.begin(), file->FieldReadArrayB(count));
        ASSERT_EQ(count, 3);
        file->FieldReadEnd();
        // Other records of other names in between.
        EXPECT_EQ(file->FieldReadI("Version", -1), i == kItems - 1 ? 232 : -1);
    }
    // Looked at only after all 80 records were read and ended. A pointer into an object reused
    // since would show another record's values here.
    for (int i = 0; i < kItems; ++i) {
        EXPECT_EQ(names[static_cast<size_t>(i)], "Model::Item " + std::to_string(i)) << i;
        EXPECT_EQ(flags[static_cast<size_t>(i)][0], i % 2 == 0) << i;
        EXPECT_EQ(flags[static_cast<size_t>(i)][1], i % 3 == 0) << i;
        EXPECT_TRUE(flags[static_cast<size_t>(i)][2]) << i;
        EXPECT_EQ(values[static_cast<size_t>(i)][0], i * 0.5) << i;
        EXPECT_EQ(values[static_cast<size_t>(i)][1], -i * 0.25) << i;
    }

    // A record read twice reads the same both times.
    ASSERT_TRUE(file->FieldReadBegin("Item", 3));
    // Copied into a string, so that the comparison below is with the text as first read.
    const std::string first = file->FieldReadC();
    // Beginning the record again starts at its first value, even though the first reading was not
    // ended.
    ASSERT_TRUE(file->FieldReadBegin("Item", 3));
    EXPECT_EQ(first, file->FieldReadC());
    EXPECT_EQ(file->FieldReadI(), 3);

    // The record a nested block hangs from reads on after the block (its
    // nested records are read from the file in between).
    ASSERT_TRUE(file->FieldReadBegin("Group"));
    // Only the first of the two values is read before the block. The 8 after it shows that the
    // outer record kept its place while the block was read.
    EXPECT_EQ(file->FieldReadI(), 7);
    ASSERT_TRUE(file->FieldReadBlockBegin());
    EXPECT_EQ(file->FieldReadI("Inner", -1), 5);
    file->FieldReadBlockEnd();
    EXPECT_EQ(file->FieldReadI(), 8);
    file->FieldReadEnd();
}
