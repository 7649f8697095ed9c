/*
 * Exercises HostFile::read, write and sizeText against real files. The fixture makes a new
 * temporary folder before each test and removes it afterwards; put() lays down the starting files
 * without going through HostFile, and entries() lists what is in the folder, so a file left behind
 * by a write shows up. Failures are judged by the result and by a piece of the error text.
 */
#include "host/HostFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using hoxa::HostFile;

namespace {

class HostFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        // The result points into this local, hence the copy into folder.
        char pattern[] = "/tmp/hoxa_hostfile_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string file(const std::string& name) const { return folder + "/" + name; }
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before put returns.
    static void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        DIR* dir = opendir(folder.c_str());
        // A folder that does not open gives a null dir, and so an empty set.
        while (const dirent* entry = dir ? readdir(dir) : nullptr) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        if (dir) {
            closedir(dir);
        }
        return names;
    }

    std::string folder;
};

// What the host refuses to read, with the reason: a name the system would
// cut at a NUL byte, no regular file, more than the limit the caller states.
TEST_F(HostFileTest, ReadsOnlyWholeRegularFilesWithinTheLimit)
{
    // This file exists so that a name cut at its NUL byte would be found and read; the first case
    // can then pass only by refusing the name itself.
    put(file("zero"), "a regular file of that name");
    put(file("eleven"), "eleven byte");
    // Nobody writes to this pipe: a plain blocking open for reading would hang the test here.
    ASSERT_EQ(mkfifo(file("pipe").c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        size_t limit;
        const char* error;
    };
    const Case cases[] = {
        {file("zero") + std::string(1, '\0'), 100, "holds a NUL byte"},
        {std::string("/dev/zero") + std::string(1, '\0') + ".xml", 100, "holds a NUL byte"},
        {"", 100, "no file name"},
        {"/dev/zero", 1u << 30, "is not a regular file"},
        {file("pipe"), 100, "is not a regular file"},
        {folder, 100, "is not a regular file"},
        {file("missing"), 100, "No such file"},
        {file("eleven"), 10, "is larger than the 10 bytes the host reads of it"},
    };
    for (const Case& c : cases) {
        // Starts non-empty, so the check below proves that a failed read clears the text.
        std::string text = "untouched";
        std::string error;
        EXPECT_FALSE(HostFile::read(c.path, c.limit, text, error)) << c.path;
        EXPECT_TRUE(text.empty()) << c.path;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    }
    std::string text;
    std::string error;
    // The limit is inclusive: 11 bytes pass a limit of 11, while the table has them refused at 10.
    ASSERT_TRUE(HostFile::read(file("eleven"), 11, text, error)) << error;
    EXPECT_EQ(text, "eleven byte");
    EXPECT_EQ(HostFile::sizeText(16u << 20), "16 MB");
    EXPECT_EQ(HostFile::sizeText(3u << 10), "3 KB");
}

// A file written replaces the old one whole, keeps its permissions (and,
// for the administrator, its owner and group), and leaves nothing beside.
TEST_F(HostFileTest, WritingReplacesTheFileAndKeepsWhoOwnsIt)
{
    const std::string path = file("data.hc");
    put(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Giving a file to another user takes root. chown accepts bare numbers, so no account with
    // these ids has to exist.
    const bool administrator = geteuid() == 0;
    if (administrator) {
        ASSERT_EQ(chown(path.c_str(), 4242, 4343), 0);
    }
    std::string error;
    ASSERT_TRUE(HostFile::write(path, "new content", error)) << error;
    std::string text;
    ASSERT_TRUE(HostFile::read(path, 100, text, error)) << error;
    EXPECT_EQ(text, "new content");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (administrator) {
        EXPECT_EQ(info.st_uid, 4242u);
        EXPECT_EQ(info.st_gid, 4343u);
    }
    EXPECT_EQ(entries(), std::set<std::string>{"data.hc"});

    // Cut at the NUL byte, this name would be path itself and the write would replace data.hc.
    EXPECT_FALSE(HostFile::write(path + std::string(1, '\0') + ".part", "x", error));
    EXPECT_NE(error.find("holds a NUL byte"), std::string::npos) << error;
    EXPECT_FALSE(HostFile::write(file("no/such/folder/data.hc"), "x", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_EQ(entries(), std::set<std::string>{"data.hc"});
}

// A text written as it is made replaces the file only once complete: a
// maker that fails half-way (an exception, as memory running short throws)
// leaves the old file as it was and nothing beside it.
TEST_F(HostFileTest, ATextMadeWhileWrittenReplacesTheFileOnlyWhole)
{
    const std::string path = file("scene.txt");
    put(path, "old");
    std::string error;
    const std::string line(1000, 'x');
    // The maker's exception has to come out of write as it is, not as a false result. By then 200
    // lines of 1001 bytes, 200200 in all, have gone to the stream.
    EXPECT_THROW(HostFile::write(
                     path,
                     [&](std::ostream& out) {
                         for (int i = 0; i < 200; ++i) {
                             out << line << "\n";
                         }
                         throw std::runtime_error("made only in part");
                     },
                     error),
                 std::runtime_error);
    std::string text;
    // The limit of 1048576 bytes lies above those 200200, so a partly written file would show as
    // wrong text, not as a refused read.
    ASSERT_TRUE(HostFile::read(path, 1u << 20, text, error)) << error;
    EXPECT_EQ(text, "old");
    EXPECT_EQ(entries(), std::set<std::string>{"scene.txt"});

    ASSERT_TRUE(HostFile::write(
        path, [&](std::ostream& out) { out << line << "\n"
                                           << line; }, error))
        << error;
    ASSERT_TRUE(HostFile::read(path, 1u << 20, text, error)) << error;
    EXPECT_EQ(text, line + "\n" + line);
}

} // namespace
