// Every writer of the format registry, through the exporter as a program
// uses it, against what can go wrong while a file is replaced: the process
// killed at any moment, the disk full (the file size limit) at many points,
// the target reached through a symbolic or a hard link, and a folder that may
// not be written. The folder always holds the old files or the complete new
// ones, nothing beside them, and a failed export says why. Whatever the
// writer, the caller's scene is the same after the export as before.

#include "TargetKinds.h"
#include "WriterGenerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <linux/capability.h>
#include <map>
#include <set>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using qmttest::FolderEntries;
using qmttest::FolderState;
using qmttest::NamesOf;
using qmttest::StateOf;
using qmttest::ReadAll;
using qmttest::RunInChild;
using qmttest::TempDir;
using qmttest::TinyBitmap;
using qmttest::WriteAll;
using qmttest::WriterCase;
using qmttest::kWriters;

namespace {

// Drops the rights that let the administrator write where the folder's
// permissions forbid it, for the rest of the calling (child) process.
bool DropFileRights()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (int bit : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[bit / 32].effective &= ~(1u << (bit % 32));
        data[bit / 32].permitted &= ~(1u << (bit % 32));
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// The user and group "nobody".
const uid_t kNobody = 65534;

// Runs body in a child process as an ordinary user (the administrator
// becomes "nobody" there) and returns its exit code; -1 when it did not exit
// normally, 10 when it could not become that user.
template <class Body>
int RunAsOrdinaryUser(Body body)
{
    return RunInChild([&]() {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return 10;
        return body();
    });
}

// The writer fixture, with what the tests of kill, full disk, links and
// rights need besides.
class WriterCrashSafety : public qmttest::WriterGenerations
{
};

} // namespace

// The list above is the registry's: a writer added later is tested too.
TEST(WriterCrashSafetyList, CoversEveryWriterOfTheRegistry)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    std::vector<std::string> listed;
    for (const WriterCase& c : kWriters)
        listed.push_back(c.description);
    for (int id = 0; id < registry->GetWriterFormatCount(); ++id) {
        const char* description = registry->GetWriterFormatDescription(id);
        ASSERT_NE(description, nullptr);
        EXPECT_NE(std::find(listed.begin(), listed.end(), description), listed.end()) << description;
    }
    EXPECT_EQ(static_cast<size_t>(registry->GetWriterFormatCount()), listed.size());
    manager->Destroy();
}

// Killed at random moments, an export leaves the old files or the new ones.
// A kill between a new file getting its hidden name and its rename may leave
// that (whole) hidden file, for each file the export writes (the OBJ writer's
// material library is named while its OBJ file is still being synced); the
// next export of the target removes it. A writer that keeps the old target
// under a hidden name while it puts files that go together in place (the OBJ
// writer) may leave that whole old file instead, and killed between its
// renames the new target beside the former companion file, whose new one is
// then whole under its hidden name.
TEST_P(WriterCrashSafety, AKilledExportLeavesTheOldFilesOrTheNewOnes)
{
    TempDir dir;
    const std::string target = dir.File(TargetName());
    std::string error;
    ASSERT_TRUE(Export(1, target, error)) << error;
    ASSERT_EQ(GenerationIn(dir.Path()), 1);

    const auto start = std::chrono::steady_clock::now();
    const int code = RunInChild([&]() {
        std::string childError;
        return Export(2, target, childError) ? 0 : 1;
    });
    ASSERT_EQ(code, 0);
    const long duration =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(Export(1, target, error)) << error;

    qmttest::KillSchedule schedule(duration, 4321, 20000000L);
    for (int trial = 0; schedule.Continue(trial, 12, 150); ++trial) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string childError;
            _exit(Export(2, target, childError) ? 0 : 1);
        }
        usleep(schedule.Delay(trial));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        // The hidden whole files of a kill just before their renames, and
        // the old target a writer kept while it renamed. A target whose
        // bytes vary from run to run (time stamps) is whole when it reads
        // back as either scene.
        std::set<std::string> newHidden;
        const bool leftWhole = qmttest::RemoveWholeHiddenFiles(
            dir.Path(), child, expected[2], "trial " + std::to_string(trial),
            [&](const std::string& name, const std::string& path) {
                const std::string bytes = ReadAll(path);
                if (bytes == expected[2][name])
                    newHidden.insert(name);
                if (name != TargetName())
                    return bytes == expected[2][name];
                if (deterministic)
                    return bytes == expected[2][name] || bytes == expected[1][name];
                TempDir check;
                WriteAll(check.File(TargetName()), bytes);
                return ReadsBack(check.File(TargetName()), 2) || ReadsBack(check.File(TargetName()), 1);
            });
        int generation = GenerationIn(dir.Path());
        // A writer of files that go together renames them one after the
        // other: killed between the renames it leaves the new target beside
        // a former file whose new one is whole under its hidden name.
        if (generation == 0 && deterministic) {
            const qmttest::FolderState state = StateOf(dir.Path());
            bool torn = NamesOf(state) == NamesOf(expected[2]) && state.at(TargetName()) == expected[2][TargetName()];
            for (const auto& file : state) {
                const auto former = expected[1].find(file.first);
                torn = torn && (file.second == expected[2][file.first] ||
                                (former != expected[1].end() && file.second == former->second &&
                                 newHidden.count(file.first) != 0));
            }
            generation = torn ? 2 : 0;
        }
        ASSERT_NE(generation, 0) << "trial " << trial << ": neither the old files nor the new ones, but "
                                 << NamesOf(StateOf(dir.Path()));
        schedule.Saw(generation == 2);
        if (generation == 2 || leftWhole) {
            ASSERT_TRUE(Export(1, target, error)) << error;
        }
    }
    EXPECT_GT(schedule.OldSeen(), 0);
    EXPECT_GT(schedule.NewSeen(), 0);
}

// With the disk full (writes past the file size limit fail as on a full
// disk) at many points of the export, the export fails, says why, and the
// folder holds the old files only.
TEST_P(WriterCrashSafety, AFullDiskFailsTheExportAndKeepsTheOldFiles)
{
    TempDir dir;
    const std::string target = dir.File(TargetName());
    std::string error;
    ASSERT_TRUE(Export(1, target, error)) << error;
    size_t largest = 0;
    for (const auto& file : expected[2])
        largest = std::max(largest, file.second.size());
    std::vector<rlim_t> limits = {0, 1, 64};
    for (int part = 1; part < 8; ++part)
        limits.push_back(static_cast<rlim_t>(largest * part / 8));
    limits.push_back(static_cast<rlim_t>(largest - 1));
    for (rlim_t limit : limits) {
        SCOPED_TRACE("file size limit " + std::to_string(limit) + " of " + std::to_string(largest));
        const int code = RunInChild([&]() {
            signal(SIGXFSZ, SIG_IGN);
            std::string childError;
            const rlimit fsize = {limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &fsize) != 0)
                return 10;
            if (Export(2, target, childError))
                return 1;
            if (childError.empty())
                return 2;
            // The system's reason, as a full disk gives it (a file past the
            // size limit fails as a file too large).
            const bool systems = childError.find(std::strerror(EFBIG)) != std::string::npos ||
                                 childError.find(std::strerror(ENOSPC)) != std::string::npos;
            if (!systems)
                std::fprintf(stderr, "the reason: %s\n", childError.c_str());
            return systems ? 0 : 3;
        });
        EXPECT_EQ(code, 0) << (code == 1   ? "the export said it succeeded"
                               : code == 2 ? "the export gave no reason"
                                           : "the export gave no reason of the system");
        EXPECT_EQ(GenerationIn(dir.Path()), 1) << NamesOf(StateOf(dir.Path()));
    }
}

// Through a symbolic link the file the link leads to is replaced and the
// link kept; through a hard link the target gets the new file and the other
// name keeps the old one.
TEST_P(WriterCrashSafety, LinksAreKeptOrLeftAsTheyWere)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("real").c_str(), 0700), 0);
    const std::string real = dir.File("real/" + TargetName());
    std::string error;
    ASSERT_TRUE(Export(1, real, error)) << error;
    const std::string link = dir.File(TargetName());
    ASSERT_EQ(symlink(("real/" + TargetName()).c_str(), link.c_str()), 0);
    ASSERT_TRUE(Export(2, link, error)) << error;
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link became a file";
    if (deterministic)
        EXPECT_TRUE(ReadAll(real) == expected[2][TargetName()]);
    else
        EXPECT_TRUE(ReadsBack(real, 2));

    TempDir hard;
    const std::string target = hard.File(TargetName());
    ASSERT_TRUE(Export(1, target, error)) << error;
    const std::string other = hard.File("other.keep");
    ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
    const std::string old = ReadAll(target);
    ASSERT_TRUE(Export(2, target, error)) << error;
    EXPECT_TRUE(ReadAll(other) == old) << "the other name of the file changed";
    unlink(other.c_str());
    EXPECT_EQ(GenerationIn(hard.Path()), 2) << NamesOf(StateOf(hard.Path()));
}

// A folder that may not be written: the export fails with its reason, which
// names the folder and says that the file is replaced through a new file
// beside it, and the old files stay, also for the administrator (who drops
// the rights that would let it write there).
TEST_P(WriterCrashSafety, AReadOnlyFolderFailsTheExportWithItsReason)
{
    TempDir dir;
    const std::string target = dir.File(TargetName());
    std::string error;
    ASSERT_TRUE(Export(1, target, error)) << error;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    const int code = RunInChild([&]() {
        if (geteuid() == 0 && !DropFileRights())
            return 10;
        std::string childError;
        if (Export(2, target, childError))
            return 1;
        return childError.find("\"" + dir.Path() + "\"") != std::string::npos &&
                       childError.find("beside") != std::string::npos
                   ? 0
                   : 2;
    });
    chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(code, 0) << (code == 1 ? "the export said it succeeded" : "the export gave another reason");
    EXPECT_EQ(GenerationIn(dir.Path()), 1) << NamesOf(StateOf(dir.Path()));
}

// Whatever stands at the target keeps its kind, and its content unless the
// write is meant to go into it, and nothing is left beside it: a character
// device and a FIFO are written into (no material library, texture copy or
// ".qmt" name beside them), a folder and a file the user may not write are
// refused with their reason, and a name as long as the file system takes is
// written with all its files. (The input named as the output is refused by
// qmtconvert, which knows its input.)
TEST_P(WriterCrashSafety, EveryKindOfTargetKeepsItsKindAndNothingIsLeftBesideIt)
{
    enum Kind { eDevice, eFifo, eFolder, eReadOnly, eLongName };
    const std::string extension = GetParam().extension;
    const std::string longStem(255 - 1 - extension.size(), 'n');
    struct Row
    {
        Kind mKind;
        std::string mName;
    };
    // The device and the folder have names without an extension: the QMT
    // writers add none to them.
    const Row rows[] = {{eDevice, "device"},
                        {eFifo, TargetName()},
                        {eFolder, "folder"},
                        {eReadOnly, TargetName()},
                        {eLongName, longStem + "." + extension}};
    const bool grid = !IsMotionWriter();
    for (const Row& row : rows) {
        SCOPED_TRACE("target " + row.mName.substr(0, 40) + " of kind " + std::to_string(row.mKind));
        TempDir dir;
        const std::string target = dir.File(row.mName);
        std::string error;
        switch (row.mKind) {
        case eDevice:
        {
            if (!targetkinds::MakeNullDevice(target)) {
                std::printf("[  SKIPPED ] a character device: only the administrator may make one\n");
                continue;
            }
            EXPECT_TRUE(Export(1, target, error)) << error;
            EXPECT_EQ(targetkinds::KindOf(target), "character device");
            break;
        }
        case eFifo:
        {
            ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
            targetkinds::FifoReader reader(target);
            ASSERT_TRUE(reader.IsOpen());
            EXPECT_TRUE(Export(1, target, error)) << error;
            const std::string bytes = reader.Finish();
            EXPECT_EQ(targetkinds::KindOf(target), "FIFO");
            // The file the writer writes, without the files it would
            // write beside it (the OBJ writer's library line).
            bool whole = bytes == expected[1][TargetName()];
            if (!whole && grid) {
                TempDir check;
                WriteAll(check.File(TargetName()), bytes);
                whole = ReadsBack(check.File(TargetName()), 1);
            }
            EXPECT_TRUE(whole) << bytes.size() << " bytes came through the FIFO";
            break;
        }
        case eFolder:
        {
            ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
            WriteAll(target + "/inside", "kept");
            EXPECT_FALSE(Export(1, target, error));
            EXPECT_NE(error.find("folder"), std::string::npos) << error;
            EXPECT_EQ(targetkinds::KindOf(target), "folder");
            EXPECT_EQ(NamesOf(StateOf(target)), "inside");
            EXPECT_EQ(ReadAll(target + "/inside"), "kept");
            break;
        }
        case eReadOnly:
        {
            // The user's own files, the target read-only; the
            // administrator tries it as the user "nobody", who also owns
            // the scene's source files (an AMC export writes its skeleton
            // there).
            ASSERT_TRUE(Export(1, target, error)) << error;
            const FolderState before = StateOf(dir.Path());
            if (geteuid() == 0) {
                for (const std::string& folder : {dir.Path(), source.Path()}) {
                    ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
                    for (const std::string& name : qmttest::FolderEntries(folder))
                        ASSERT_EQ(chown((folder + "/" + name).c_str(), kNobody, kNobody), 0);
                }
            }
            ASSERT_EQ(chmod(target.c_str(), 0444), 0);
            const int code = RunAsOrdinaryUser([&]() {
                std::string childError;
                if (Export(2, target, childError))
                    return 1;
                return childError.find("the file is read-only") != std::string::npos ? 0 : 2;
            });
            EXPECT_EQ(code, 0) << (code == 1 ? "the export said it succeeded" : "the export gave another reason");
            EXPECT_TRUE(StateOf(dir.Path()) == before) << NamesOf(StateOf(dir.Path()));
            struct stat info;
            EXPECT_TRUE(stat(target.c_str(), &info) == 0 && (info.st_mode & 0777) == 0444);
            continue;
        }
        case eLongName:
        {
            ASSERT_TRUE(Export(1, target, error)) << error;
            EXPECT_EQ(targetkinds::KindOf(target), "file");
            // The files an export writes, the target's name in place of
            // "out".
            FolderState renamed;
            for (const auto& file : expected[1])
                renamed[file.first.rfind("out.", 0) == 0 ? longStem + file.first.substr(3) : file.first] = "";
            EXPECT_EQ(NamesOf(StateOf(dir.Path())), NamesOf(renamed));
            if (grid) {
                EXPECT_TRUE(ReadsBack(target, 1));
            }
            continue;
        }
        }
        EXPECT_EQ(NamesOf(StateOf(dir.Path())), row.mName) << "something was left beside the target";
    }
}

// An export writes the scene as it is and leaves it so: a dump of the
// caller's scene before and after every writer is the same.
TEST_P(WriterCrashSafety, TheCallersSceneIsLeftAsItWas)
{
    TempDir dir;
    for (int generation : {1, 2}) {
        std::string error;
        ASSERT_TRUE(Export(generation, dir.File(TargetName()), error)) << error;
        EXPECT_EQ(qmttest::CompareDescriptions(described[generation], qmttest::DescribeScene(*scenes[generation])),
                  "")
            << "generation " << generation;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WriterCrashSafety, ::testing::ValuesIn(kWriters),
                         qmttest::WriterGenerationsCaseName);
