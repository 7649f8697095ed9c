#include "base/files/VFileReplacement.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <set>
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

// The names in a folder, "." and ".." left out (the base layer's tests
// build alone, without the shared test helpers).
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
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

// What stands at a target decides how it is written: replaced, written
// into, or refused with a reason.
TEST(VFileReplacement, WhatStandsAtTheTargetDecidesHowItIsWritten)
{
    ScratchDir dir;
    ScratchDir::WriteFile(dir / "file", "old");
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir / "socket";
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    struct Case
    {
        std::string mName;
        VFileReplacement::Target::Kind mKind;
        const char* mReason;
    };
    const Case cases[] = {{"file", VFileReplacement::Target::eFile, ""},
                          {"missing", VFileReplacement::Target::eFile, ""},
                          {"fifo", VFileReplacement::Target::eStream, ""},
                          {"folder", VFileReplacement::Target::eRefused, "it is a folder"},
                          {"socket", VFileReplacement::Target::eRefused, "it is a socket"}};
    for (const Case& c : cases) {
        const VFileReplacement::Target target = VFileReplacement::Examine(dir / c.mName);
        EXPECT_EQ(target.mKind, c.mKind) << c.mName;
        EXPECT_EQ(target.mReason.rfind(c.mReason, 0), 0u) << c.mName << ": " << target.mReason;
        // A refused target is not begun, and says why.
        VFileReplacement replacement;
        if (c.mKind == VFileReplacement::Target::eRefused) {
            EXPECT_LT(replacement.Begin((dir / c.mName).c_str(), 0644), 0) << c.mName;
            EXPECT_EQ(replacement.GetReason(), target.mReason);
        }
    }
    close(listener);
}

// A name of a descriptor the process does not hold (as /dev/stdout is with
// standard output closed) is refused with the reason, not created where the
// name leads, and it is special: a writer adds nothing to it and puts
// nothing beside it. So is any name of the system's folder of devices,
// whatever stands there; its folder of shared memory holds plain files.
TEST(VFileReplacement, ANameOfAClosedDescriptorOrOfDevIsNoFileOfTheUsers)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    close(ends[1]);
    for (const std::string& name : {"/proc/self/fd/" + std::to_string(ends[1]), "/dev/fd/" + std::to_string(ends[1])}) {
        SCOPED_TRACE(name);
        const VFileReplacement::Target target = VFileReplacement::Examine(name);
        EXPECT_EQ(target.mKind, VFileReplacement::Target::eRefused);
        EXPECT_TRUE(target.IsSpecial());
        EXPECT_NE(target.mReason.find("is not open"), std::string::npos) << target.mReason;
        VFileReplacement replacement;
        EXPECT_LT(replacement.Begin(name.c_str(), 0644), 0);
        EXPECT_EQ(replacement.GetReason(), target.mReason);
        EXPECT_EQ(errno, EBADF);
    }
    struct Case
    {
        const char* mName;
        bool mSpecial;
    };
    const Case cases[] = {{"/dev/no-such-device-here", true},
                          {"/dev/null", true},
                          {"/dev/shm/no-such-file-here.obj", false},
                          {"/tmp/no-such-file-here.obj", false}};
    for (const Case& c : cases)
        EXPECT_EQ(VFileReplacement::Examine(c.mName).IsSpecial(), c.mSpecial) << c.mName;
}

// While the inputs of a scene live, the regular files among them are
// refused as targets by any name that leads to them (a symbolic or a hard
// link), with the reason that the scene was read from them, and a
// replacement begun at one fails and leaves it as it was. Inputs nest: the
// files of those that ended are targets again, those of the ones alive
// are not.
TEST(VFileReplacement, FilesTheSceneWasReadFromAreNotReplacedWhileTheirInputsLive)
{
    ScratchDir dir;
    for (const char* name : {"scene.obj", "scene.mtl", "other.qmt"})
        ScratchDir::WriteFile(dir / name, name);
    ASSERT_EQ(symlink((dir / "scene.obj").c_str(), (dir / "link.obj").c_str()), 0);
    ASSERT_EQ(link((dir / "scene.mtl").c_str(), (dir / "hard.mtl").c_str()), 0);
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    auto kept = [&](const char* name) {
        const VFileReplacement::Target target = VFileReplacement::Examine(dir / name);
        return target.mKind == VFileReplacement::Target::eRefused && target.mReason == VFileReplacement::KeptReason();
    };
    {
        // Names that are no regular file are no input.
        const VFileReplacement::Inputs inputs(
            {dir / "scene.obj", dir / "scene.mtl", dir / "folder", dir / "missing", ""});
        for (const char* name : {"scene.obj", "scene.mtl", "link.obj", "hard.mtl"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(kept(name));
            EXPECT_EQ(VFileReplacement::Examine(dir / name).mError, EEXIST);
            EXPECT_FALSE(Replace(dir / name, "new"));
        }
        EXPECT_FALSE(kept("other.qmt"));
        EXPECT_FALSE(kept("missing"));
        VFileReplacement replacement;
        EXPECT_LT(replacement.Begin((dir / "scene.obj").c_str(), 0644), 0);
        EXPECT_EQ(replacement.GetReason(), VFileReplacement::KeptReason());
        {
            const VFileReplacement::Inputs more({dir / "other.qmt"});
            EXPECT_TRUE(kept("other.qmt"));
            EXPECT_TRUE(kept("scene.obj"));
        }
        EXPECT_FALSE(kept("other.qmt"));
        EXPECT_TRUE(kept("scene.obj"));
        EXPECT_TRUE(Replace(dir / "other.qmt", "replaced"));
    }
    EXPECT_EQ(ScratchDir::ReadFile(dir / "scene.obj"), "scene.obj");
    EXPECT_EQ(ScratchDir::ReadFile(dir / "scene.mtl"), "scene.mtl");
    EXPECT_EQ(ScratchDir::ReadFile(dir / "other.qmt"), "replaced");
    for (const char* name : {"scene.obj", "scene.mtl", "link.obj", "hard.mtl"})
        EXPECT_FALSE(kept(name)) << name;
    EXPECT_TRUE(Replace(dir / "scene.obj", "written"));
    EXPECT_EQ(ScratchDir::ReadFile(dir / "scene.obj"), "written");
}

// A name that leads to a pipe or FIFO through links is written into, as the
// FIFO itself is: the system's own link of a descriptor (whose text,
// "pipe:[N]", names no file), a link to that link, and a link to a FIFO.
// A link to a regular file still has the file it leads to replaced.
TEST(VFileReplacement, ALinkToAPipeOrFifoIsWrittenInto)
{
    ScratchDir dir;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string descriptorLink = "/proc/self/fd/" + std::to_string(ends[1]);
    ASSERT_EQ(symlink(descriptorLink.c_str(), (dir / "to-pipe").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("fifo", (dir / "to-fifo").c_str()), 0);
    // The FIFO's reader, open before the write so that the writer's open
    // does not wait.
    const int fifoReader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifoReader, 0);
    struct Case
    {
        std::string mPath;
        int mReader;
    };
    const Case cases[] = {{descriptorLink, ends[0]}, {dir / "to-pipe", ends[0]}, {dir / "to-fifo", fifoReader}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mPath);
        const std::string bytes = "scene of " + c.mPath;
        ASSERT_TRUE(Replace(c.mPath, bytes));
        std::string got(bytes.size() + 16, '\0');
        const ssize_t count = read(c.mReader, &got[0], got.size());
        EXPECT_EQ(got.substr(0, count > 0 ? static_cast<size_t>(count) : 0), bytes);
    }
    close(ends[0]);
    close(ends[1]);
    close(fifoReader);
    // Nothing was put beside the links, and the links are still links.
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"fifo", "to-fifo", "to-pipe"}));

    ScratchDir::WriteFile(dir / "file", "old");
    ASSERT_EQ(symlink("file", (dir / "to-file").c_str()), 0);
    ASSERT_TRUE(Replace(dir / "to-file", "new"));
    EXPECT_EQ(ScratchDir::ReadFile(dir / "file"), "new");
    struct stat info;
    ASSERT_EQ(lstat((dir / "to-file").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// A file in a folder with the sticky bit that the user may write but not
// replace (another user owns it and the folder) fails with the system's
// reason and why. Only the administrator can set the scene up: it hands
// the file and the folder to other users and writes as a third.
TEST(VFileReplacement, AStickyFolderSaysWhyItsFileCannotBeReplaced)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the administrator can give a file to another user";
    ScratchDir dir;
    const std::string folder = dir / "shared";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    ASSERT_EQ(chown(folder.c_str(), 4242, 4242), 0);
    const std::string path = folder + "/theirs.obj";
    ScratchDir::WriteFile(path, "theirs");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chown(path.c_str(), 4242, 4242), 0);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (setgid(4343) != 0 || setuid(4343) != 0)
            _exit(10);
        VFileReplacement replacement;
        const int descriptor = replacement.Begin(path.c_str(), 0666);
        const bool written = descriptor >= 0 && write(descriptor, "mine", 4) == 4;
        if (descriptor >= 0)
            close(descriptor);
        const bool committed = written && replacement.Commit();
        const std::string reason = replacement.GetReason();
        (void)!write(channel[1], reason.data(), reason.size());
        _exit(committed ? 1 : 0);
    }
    close(channel[1]);
    std::string reason;
    char block[512];
    for (ssize_t got; (got = read(channel[0], block, sizeof(block))) > 0;)
        reason.append(block, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the replacement succeeded or the child could not become another user";
    EXPECT_NE(reason.find(std::strerror(EPERM)), std::string::npos) << reason;
    EXPECT_NE(reason.find("sticky"), std::string::npos) << reason;
    EXPECT_NE(reason.find("only the owner of \"" + path + "\""), std::string::npos) << reason;
    EXPECT_EQ(ScratchDir::ReadFile(path), "theirs");
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"theirs.obj"});
}

// The hidden name beside a target whose name is as long as the file system
// takes is cut (at a whole character) to fit, with a hash of the whole name:
// a writer killed after naming its file leaves it under a name the next
// replacement of the target finds and removes.
TEST(VFileReplacement, ALongNameGetsHiddenNamesThatFitAndAreFoundAgain)
{
    ScratchDir dir;
    std::string name;
    for (int i = 0; i < 127; ++i)
        name += "\xc3\xa9";
    name += "x";
    ASSERT_EQ(name.size(), 255u);
    const std::string path = dir / name;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        VFileReplacement replacement;
        const int descriptor = replacement.Begin(path.c_str(), 0644);
        const bool named = descriptor >= 0 && write(descriptor, "new", 3) == 3 && replacement.Prepare();
        _exit(named ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::set<std::string> names = NamesIn(dir.Path());
    ASSERT_EQ(names.size(), 1u);
    const std::string hidden = *names.begin();
    EXPECT_LE(hidden.size(), 255u);
    const size_t cut = hidden.find('~');
    ASSERT_NE(cut, std::string::npos) << hidden;
    // Cut between characters: what is kept is a prefix of the name that
    // ends before a character's first byte.
    EXPECT_EQ(name.compare(0, cut - 1, hidden, 1, cut - 1), 0);
    EXPECT_NE(static_cast<unsigned char>(name[cut - 1]) & 0xC0, 0x80);

    ASSERT_TRUE(Replace(path, "newer"));
    EXPECT_EQ(ScratchDir::ReadFile(path), "newer");
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{name});
}

} // namespace
