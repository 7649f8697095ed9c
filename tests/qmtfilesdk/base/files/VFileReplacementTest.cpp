#include "base/files/VFileReplacement.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces `path` with `bytes` through a replacement; false when any step failed.
bool Replace(const std::string& path, const std::string& bytes)
{
    VFileReplacement replacement;
    const int descriptor = replacement.Begin(path.c_str(), VFileReplacement::NewFileMode(path.c_str()));
    if (descriptor < 0)
        return false;
    const bool written = write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(descriptor);
    return written && replacement.Commit();
}

// A file replaced keeps its permissions, and its owner and group where the
// process may set them: the administrator replacing another user's file
// leaves it that user's, a user keeps the group when it is one of theirs.
TEST(VFileReplacement, ReplacedFileKeepsItsPermissionsOwnerAndGroup)
{
    ScratchDir dir;
    const std::string path = dir / "owned.qmt";
    ScratchDir::WriteFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const bool administrator = geteuid() == 0;
    const uid_t owner = administrator ? 4242 : geteuid();
    const gid_t group = administrator ? 4343 : getegid();
    ASSERT_EQ(chown(path.c_str(), owner, group), 0);

    ASSERT_TRUE(Replace(path, "new"));
    EXPECT_EQ(ScratchDir::ReadFile(path), "new");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);

    // A new file is the process's own, with the usual permissions.
    const std::string fresh = dir / "fresh.qmt";
    ASSERT_TRUE(Replace(fresh, "first"));
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, geteuid());
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
}

} // namespace
