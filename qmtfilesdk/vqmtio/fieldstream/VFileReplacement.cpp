#include "vqmtio/fieldstream/VFileReplacement.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary names beside the target are ".<target name>.<process id>." and
// six letters: the process id tells a later write whether the writer is gone.
std::string HiddenPrefix(const std::string& target)
{
    return "." + NameOfPath(target) + ".";
}

std::string HiddenName(const std::string& folder, const std::string& target)
{
    static thread_local std::mt19937_64 generator(std::random_device{}());
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = folder + "/" + HiddenPrefix(target) + std::to_string(getpid()) + ".";
    for (int i = 0; i < 6; ++i)
        name += kLetters[generator() % (sizeof(kLetters) - 1)];
    return name;
}

// Removes the temporary files of the target left by writers that were killed
// (an unnamed file is left only when the writer is killed between naming it
// and moving it into place; a named temporary file on any kill).
void RemoveAbandoned(const std::string& folder, const std::string& target)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = HiddenPrefix(target);
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // <digits>.<six letters>
        const std::string rest = name.substr(prefix.size());
        const size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || dot > 9 || rest.size() != dot + 7 ||
            rest.find_first_not_of("0123456789") != dot)
            continue;
        const pid_t writer = static_cast<pid_t>(std::strtol(rest.substr(0, dot).c_str(), nullptr, 10));
        if (writer > 0 && kill(writer, 0) != 0 && errno == ESRCH)
            unlinkat(dirfd(dir), name.c_str(), 0);
    }
    closedir(dir);
}

void SyncFolder(const std::string& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}
} // namespace

VFileReplacement::~VFileReplacement()
{
    Discard();
}

std::string VFileReplacement::ResolveLinks(const std::string& path)
{
    std::string current = path;
    // As many hops as the system itself follows.
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        char buffer[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), buffer, sizeof(buffer) - 1);
        if (length <= 0)
            return current;
        const std::string link(buffer, static_cast<size_t>(length));
        current = link[0] == '/' ? link : FolderOfPath(current) + "/" + link;
    }
    return path;
}

int VFileReplacement::Begin(const char* target, mode_t mode)
{
    Discard();
    if (!target || !*target)
    {
        errno = ENOENT;
        return -1;
    }
    mTarget = ResolveLinks(target);
    mFolder = FolderOfPath(mTarget);
    RemoveAbandoned(mFolder, mTarget);
#ifdef O_TMPFILE
    // Linking the unnamed file into place goes through /proc.
    if (access("/proc/self/fd", X_OK) == 0)
    {
        mDescriptor = open(mFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        mUnnamed = mDescriptor >= 0;
    }
#endif
    if (mDescriptor < 0)
    {
        std::string pattern = mFolder + "/" + HiddenPrefix(mTarget) + std::to_string(getpid()) + ".XXXXXX";
        mDescriptor = mkostemp(&pattern[0], O_CLOEXEC);
        if (mDescriptor < 0)
            return -1;
        mTemporaryName = pattern;
    }
    // Exactly the target's permissions, whatever the creation mask.
    fchmod(mDescriptor, mode);
    const int caller = fcntl(mDescriptor, F_DUPFD_CLOEXEC, 0);
    if (caller < 0)
    {
        const int error = errno;
        Discard();
        errno = error;
    }
    return caller;
}

bool VFileReplacement::LinkIntoPlace()
{
    const std::string source = "/proc/self/fd/" + std::to_string(mDescriptor);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // The name is made before the link, so that only the rename follows.
        const std::string name = HiddenName(mFolder, mTarget);
        if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        {
            if (std::rename(name.c_str(), mTarget.c_str()) == 0)
                return true;
            unlink(name.c_str());
            return false;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool VFileReplacement::Commit()
{
    if (mDescriptor < 0)
        return false;
    const bool placed = fsync(mDescriptor) == 0 &&
                        (mUnnamed ? LinkIntoPlace() : std::rename(mTemporaryName.c_str(), mTarget.c_str()) == 0);
    if (!placed)
    {
        Discard();
        return false;
    }
    mTemporaryName.clear();
    close(mDescriptor);
    mDescriptor = -1;
    mUnnamed = false;
    // The new file is in place; putting the folder entry on disk is as far as
    // the system lets it go.
    SyncFolder(mFolder);
    return true;
}

void VFileReplacement::Discard()
{
    if (!mTemporaryName.empty())
        unlink(mTemporaryName.c_str());
    mTemporaryName.clear();
    if (mDescriptor >= 0)
        close(mDescriptor);
    mDescriptor = -1;
    mUnnamed = false;
}
