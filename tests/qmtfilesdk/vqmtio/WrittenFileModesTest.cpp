// Every writer of the format registry gives every file it writes (the file,
// the files beside it, the texture copies) the permissions of the file it
// replaces, else those the process's creation mask gives a new file: a
// private umask or a private file stays private, whatever the format.

#include "WriterGenerations.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

using qmttest::FolderEntries;
using qmttest::TempDir;
using qmttest::WriterCase;
using qmttest::kWriters;

namespace {

// Sets the creation mask for a scope.
class CreationMask
{
public:
    explicit CreationMask(mode_t mask) : mFormer(umask(mask)) {}
    ~CreationMask() { umask(mFormer); }
    CreationMask(const CreationMask&) = delete;
    CreationMask& operator=(const CreationMask&) = delete;

private:
    mode_t mFormer;
};

// The permissions of each file in the folder, by name.
std::vector<std::pair<std::string, mode_t>> ModesIn(const std::string& folder)
{
    std::vector<std::pair<std::string, mode_t>> modes;
    for (const std::string& name : FolderEntries(folder)) {
        struct stat info;
        if (stat((folder + "/" + name).c_str(), &info) == 0)
            modes.emplace_back(name, info.st_mode & 07777);
    }
    return modes;
}

class WrittenFileModes : public qmttest::WriterGenerations
{
};

TEST_P(WrittenFileModes, EveryFileHasTheReplacedFilesModeElseTheOneTheCreationMaskGives)
{
    struct Case
    {
        const char* what;
        mode_t mask;
        // The mode every file of the folder is given before the second
        // write, 0 for none (each file is new).
        mode_t before;
        mode_t expected;
    };
    const Case cases[] = {
        {"new files under umask 077", 077, 0, 0600},
        {"new files under umask 022", 022, 0, 0644},
        {"600 files replaced under umask 022", 022, 0600, 0600},
        {"640 files replaced under umask 077", 077, 0640, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const std::string target = folder.File(TargetName());
        std::string error;
        {
            const CreationMask mask(c.mask);
            ASSERT_TRUE(Export(1, target, error)) << error;
            if (c.before != 0) {
                for (const auto& file : ModesIn(folder.Path()))
                    ASSERT_EQ(chmod(folder.File(file.first).c_str(), c.before), 0);
                ASSERT_TRUE(Export(2, target, error)) << error;
            }
        }
        const auto modes = ModesIn(folder.Path());
        ASSERT_FALSE(modes.empty());
        for (const auto& file : modes)
            EXPECT_EQ(file.second, c.expected) << file.first << " is " << std::oct << file.second;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WrittenFileModes, ::testing::ValuesIn(kWriters),
                         qmttest::WriterGenerationsCaseName);

} // namespace
