#include "vqmtio/fieldstream/VQmt.h"
#include "QmtTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using qmttest::Exists;
using qmttest::FolderEntries;
using qmttest::ReadAll;
using qmttest::RunInChild;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {
// A scene of some size whose last record says it is whole.
bool WriteScene(const std::string& path, int generation)
{
    VQmt file;
    file.Qmt7Support(true);
    if (!file.ProjectCreate(path.c_str(), true, false, nullptr))
        return false;
    file.FieldWriteI("Generation", generation);
    std::vector<double> values(5000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i) + generation;
    for (int i = 0; i < 10; ++i) {
        file.FieldWriteBegin("Values");
        file.FieldWriteArrayD(static_cast<int>(values.size()), values.data(), 1);
        file.FieldWriteEnd();
        file.FieldWriteC("Name", "some text of a record");
    }
    file.FieldWriteI("Whole", 1);
    return file.ProjectClose();
}

// The generation of a complete scene, or -1.
int ReadGeneration(const std::string& path)
{
    VQmt reader;
    reader.Qmt7Support(true);
    if (!reader.ProjectOpen(path.c_str(), false, true, nullptr))
        return -1;
    const int generation = reader.FieldReadI("Generation", -1);
    int count = 0;
    for (int i = 0; i < 10; ++i) {
        if (!reader.FieldReadBegin("Values"))
            return -1;
        const double* values = reader.FieldReadArrayD(count);
        if (count != 5000 || values[4999] != 4999.0 + generation)
            return -1;
    }
    return reader.FieldReadI("Whole", 0) == 1 ? generation : -1;
}

} // namespace

// A writer killed at any point leaves the previous file or the new one, and
// nothing else in the folder. The one exception is a kill in the moment
// between the new file getting its hidden name and the rename that follows:
// then the hidden file is the whole new file, and the next opening or write
// of the target removes it.
TEST(VQmtFileReplacement, KilledWriterLeavesOldOrNewFileOnly)
{
    TempDir dir;
    const std::string path = dir.File("scene.qmt");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WriteScene(path, 2));
    const long duration =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WriteScene(path, 1));
    std::string old = ReadAll(path);

    qmttest::KillSchedule schedule(duration, 12345, 10000000L);
    for (int trial = 0; schedule.Continue(trial, 60, 600); ++trial) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(WriteScene(path, 2) ? 0 : 1);
        usleep(schedule.Delay(trial));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        std::vector<std::string> entries = FolderEntries(dir.Path());
        entries.erase(std::remove(entries.begin(), entries.end(), "scene.qmt"), entries.end());
        ASSERT_EQ(FolderEntries(dir.Path()).size(), entries.size() + 1) << "trial " << trial << ": no target";
        ASSERT_LE(entries.size(), 1u) << "trial " << trial;
        const bool leftOver = !entries.empty();
        if (leftOver) {
            EXPECT_EQ(entries[0].rfind(".scene.qmt." + std::to_string(child) + ".", 0), 0u) << entries[0];
            // Read under a scene file name, outside the folder.
            TempDir other;
            ASSERT_EQ(link(dir.File(entries[0]).c_str(), other.File("left.qmt").c_str()), 0);
            EXPECT_EQ(ReadGeneration(other.File("left.qmt")), 2) << "trial " << trial << ": a partial file was left";
        }
        const int generation = ReadGeneration(path);
        ASSERT_TRUE(generation == 1 || generation == 2)
            << "trial " << trial << ": neither the old file nor the new one";
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"scene.qmt"})
            << "trial " << trial << ": reading the target leaves nothing beside it";
        if (generation == 1) {
            EXPECT_TRUE(ReadAll(path) == old) << "trial " << trial;
            schedule.Saw(false);
        } else
            schedule.Saw(true);
        if (generation == 2 || leftOver) {
            ASSERT_TRUE(WriteScene(path, 1));
            old = ReadAll(path);
            EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"scene.qmt"}) << "trial " << trial;
        }
    }
    // Both ends were reached, so the kills did land during writes.
    EXPECT_GT(schedule.OldSeen(), 0);
    EXPECT_GT(schedule.NewSeen(), 0);
}

// Writing through a symbolic link replaces the file it leads to and keeps the
// link, for links that are relative, absolute or chained.
TEST(VQmtFileReplacement, WritingThroughALinkKeepsTheLink)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("real").c_str(), 0700), 0);
    const std::string real = dir.File("real/scene.qmt");
    struct Case
    {
        const char* link;
        std::string target;
    };
    const Case cases[] = {
        {"relative.qmt", "real/scene.qmt"},
        {"absolute.qmt", real},
        {"chained.qmt", "relative.qmt"},
    };
    int generation = 10;
    for (const Case& c : cases) {
        const std::string link = dir.File(c.link);
        ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
        ASSERT_TRUE(WriteScene(link, ++generation)) << c.link;
        struct stat info;
        ASSERT_EQ(lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.link << " became a regular file";
        EXPECT_EQ(ReadGeneration(real), generation) << c.link;
        EXPECT_EQ(FolderEntries(dir.File("real")), std::vector<std::string>{"scene.qmt"}) << c.link;
    }
}

// Appending a section to an existing file goes to a copy: when the disk
// cannot take the copy or the section, the close answers false and the file
// stays as it was. Writes past the file size limit fail like on a full disk.
TEST(VQmtFileReplacement, AppendOnAFullDiskLeavesTheFile)
{
    TempDir dir;
    const std::string path = dir.File("scene.qmt");
    ASSERT_TRUE(WriteScene(path, 3));
    const std::string old = ReadAll(path);
    struct Case
    {
        const char* what;
        rlim_t limit;
    };
    const Case cases[] = {
        {"the copy does not fit", static_cast<rlim_t>(old.size() / 2)},
        {"the section does not fit", static_cast<rlim_t>(old.size() + 1000)},
    };
    for (const Case& c : cases) {
        const int code = RunInChild([&]() {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {c.limit, c.limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 10;
            VQmt file;
            file.Qmt7Support(true);
            if (!file.ProjectOpen(path.c_str(), false, false, nullptr))
                return 11;
            // The failure shows where it happens: at the start of the
            // section or at the close.
            const bool created = file.ProjectCreateExtensionSection(false);
            if (created) {
                std::vector<double> values(100000, 1.5);
                file.FieldWriteBegin("Values");
                file.FieldWriteArrayD(static_cast<int>(values.size()), values.data(), 1);
                file.FieldWriteEnd();
            }
            const bool closed = file.ProjectClose();
            if (created && closed)
                return 1;
            return file.GetLastErrorID() == VQmt::eNoSpaceLeft ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << c.what;
        EXPECT_TRUE(ReadAll(path) == old) << c.what;
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"scene.qmt"}) << c.what;
    }

    // With room the section is appended and the rest of the file kept.
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, false, nullptr));
        ASSERT_TRUE(file.ProjectCreateExtensionSection(false));
        file.FieldWriteI("Appended", 7);
        ASSERT_TRUE(file.ProjectClose());
    }
    EXPECT_EQ(ReadAll(path).compare(0, old.size() - 16 - 144, old, 0, old.size() - 16 - 144), 0);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"scene.qmt"});
    VQmt reader;
    ASSERT_TRUE(reader.ProjectOpen(path.c_str(), false, false, nullptr));
    ASSERT_EQ(reader.ProjectGetExtensionSectionCount(), 1);
    ASSERT_TRUE(reader.ProjectOpenExtensionSection(0));
    EXPECT_EQ(reader.FieldReadI("Appended", 0), 7);
    reader.ProjectCloseSection();
    EXPECT_EQ(ReadGeneration(path), 3);
}

// Opening a file removes the hidden files beside it that killed writers left:
// those naming a process that is gone and holding no lock, and those of
// earlier versions, which name no process, once no process has them open.
// Everything else stays.
TEST(VQmtFileReplacement, OpeningRemovesWhatGoneWritersLeft)
{
    TempDir dir;
    const std::string path = dir.File("scene.qmt");
    ASSERT_TRUE(WriteScene(path, 4));
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string goneWriter = ".scene.qmt." + std::to_string(gone) + ".";
    const std::string liveWriter = ".scene.qmt." + std::to_string(getpid()) + ".";

    enum Holder
    {
        kNobody,
        kOpen,   // a live process has the file open
        kLocked, // and holds the writer's lock on it
    };
    struct Case
    {
        std::string name;
        Holder holder;
        bool removed;
    };
    const Case cases[] = {
        {goneWriter + "Ab3dE9", kNobody, true},   {goneWriter + "Zz0aB1", kLocked, false},
        {liveWriter + "Ab3dE9", kNobody, false},  {".scene.qmt.q7Rt2x", kNobody, true},
        {".scene.qmt.Q7Rt2y", kOpen, false},      {".other.qmt.Ab3dE9", kNobody, false},
        {".scene.qmt.Ab3dE", kNobody, false},     {".scene.qmt.12.abc", kNobody, false},
        {".scene.qmt.1x.Ab3dE9", kNobody, false}, {".scene.qmt.Ab3-E9", kNobody, false},
    };
    std::vector<int> held;
    for (const Case& c : cases) {
        WriteAll(dir.File(c.name), "partial");
        if (c.holder != kNobody) {
            const int descriptor = open(dir.File(c.name).c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(descriptor, 0);
            if (c.holder == kLocked) {
                ASSERT_EQ(flock(descriptor, LOCK_EX | LOCK_NB), 0);
            }
            held.push_back(descriptor);
        }
    }
    // Names of gone writers that are no regular files stay as they are.
    ASSERT_EQ(symlink("scene.qmt", dir.File(goneWriter + "Link00").c_str()), 0);
    ASSERT_EQ(mkdir(dir.File(".scene.qmt.Folder").c_str(), 0700), 0);

    EXPECT_EQ(ReadGeneration(path), 4);
    for (const Case& c : cases)
        EXPECT_EQ(Exists(dir.File(c.name)), !c.removed) << c.name;
    struct stat info;
    EXPECT_EQ(lstat(dir.File(goneWriter + "Link00").c_str(), &info), 0);
    EXPECT_TRUE(Exists(dir.File(".scene.qmt.Folder")));

    // Once their holders are gone, the next write removes the rest of the
    // leftovers.
    for (const int descriptor : held)
        close(descriptor);
    ASSERT_TRUE(WriteScene(path, 5));
    EXPECT_FALSE(Exists(dir.File(goneWriter + "Zz0aB1")));
    EXPECT_FALSE(Exists(dir.File(".scene.qmt.Q7Rt2y")));
    EXPECT_TRUE(Exists(dir.File(liveWriter + "Ab3dE9"))) << "the writer is this process";
    EXPECT_EQ(ReadGeneration(path), 5);
}
