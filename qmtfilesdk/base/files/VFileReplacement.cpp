#include "base/files/VFileReplacement.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// The files the live Inputs objects name, by device and inode.
std::vector<std::pair<dev_t, ino_t>>& KeptFiles()
{
    static std::vector<std::pair<dev_t, ino_t>> files;
    return files;
}

bool IsKept(const struct stat& info)
{
    for (const auto& file : KeptFiles()) {
        if (file.first == info.st_dev && file.second == info.st_ino)
            return true;
    }
    return false;
}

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

// Why a name of the process's descriptor `fd` is not written: the
// descriptor is not open, or is open for reading only (as a closed standard
// stream that VStandardStreamsHold holds).
std::string UnwritableDescriptorReason(int fd)
{
    if (fd == 1 || fd == 2)
        return fd == 1 ? "standard output is closed" : "standard error is closed";
    return "the process's descriptor " + std::to_string(fd) + " is not open for writing";
}

// Whether the folder of `path`, its links followed, is the system's folder
// of devices or one below it; its folder of shared memory, which holds
// plain files, is not.
bool InDeviceFolder(const std::string& path)
{
    char real[PATH_MAX];
    if (realpath(FolderOfPath(path).c_str(), real) == nullptr)
        return false;
    const std::string folder = real;
    const auto under = [&folder](const std::string& top) {
        return folder.compare(0, top.size(), top) == 0 && (folder.size() == top.size() || folder[top.size()] == '/');
    };
    return under("/dev") && !under("/dev/shm");
}

// The longest name a folder's file system takes.
size_t LongestName(const std::string& folder)
{
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<size_t>(longest) : static_cast<size_t>(NAME_MAX);
}

// What follows the prefix of a hidden name: at most nine digits of a process
// id, a dot and six letters.
const size_t kHiddenEnd = 16;
// The hash that stands for the part of a long name cut off: "~" and 16 digits.
const size_t kHashText = 17;

// A stable hash of a name (64-bit FNV-1a) in hexadecimal digits.
std::string NameHash(const std::string& name)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Temporary names beside the target are ".<target name>.<process id>." and
// six letters: the process id tells a later write whether the writer is gone.
// A target name too long for that is cut (at a whole UTF-8 character) and
// followed by a hash of the whole name, so that the hidden name stays within
// what the file system takes and the same target always gets the same prefix.
std::string HiddenPrefix(const std::string& folder, const std::string& target)
{
    const std::string name = NameOfPath(target);
    const size_t longest = LongestName(folder);
    if (name.size() + 2 + kHiddenEnd <= longest)
        return "." + name + ".";
    size_t kept = longest > 2 + kHiddenEnd + kHashText ? longest - 2 - kHiddenEnd - kHashText : 0;
    kept = std::min(kept, name.size());
    while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
        --kept;
    return "." + name.substr(0, kept) + "~" + NameHash(name) + ".";
}

std::string HiddenName(const std::string& folder, const std::string& target)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::uint64_t letterCount = sizeof(kLetters) - 1;
    std::string name = folder + "/" + HiddenPrefix(folder, target) + std::to_string(getpid()) + ".";
    // Fresh random bits for each name, no generator kept per thread: one
    // would take more thread-local room than the loader keeps for a
    // plug-in's thread-local data.
    std::random_device device;
    std::uint64_t bits = (std::uint64_t{device()} << 32) | device();
    for (int i = 0; i < 6; ++i, bits /= letterCount)
        name += kLetters[bits % letterCount];
    return name;
}

bool IsNameLetters(const std::string& text)
{
    for (const char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// The writer process named by a hidden name after the prefix: the process id
// of "<digits>.<six letters>", 0 for the "<six letters>" that earlier
// versions wrote without one, -1 for any other name.
pid_t WriterOfHiddenName(const std::string& rest)
{
    if (rest.size() == 6)
        return IsNameLetters(rest) ? 0 : -1;
    const size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos || dot > 9 || rest.size() != dot + 7 ||
        rest.find_first_not_of("0123456789") != dot || !IsNameLetters(rest.substr(dot + 1)))
        return -1;
    const pid_t writer = static_cast<pid_t>(std::strtol(rest.substr(0, dot).c_str(), nullptr, 10));
    return writer > 0 ? writer : -1;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a process of this user other than through `own` has the file open.
// Earlier versions kept no lock on their temporary file and named no process:
// their writer is gone when no process has the file open. Only the user's own
// processes can have made a file that the user owns.
bool OpenedByAProcess(const struct stat& file, int own)
{
    DIR* processes = opendir("/proc");
    if (!processes)
        return true;
    const uid_t user = geteuid();
    const std::string self = std::to_string(getpid());
    bool found = false;
    while (!found) {
        const dirent* process = readdir(processes);
        if (!process)
            break;
        const std::string id = process->d_name;
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        struct stat owner;
        const std::string folder = "/proc/" + id + "/fd";
        if (stat(("/proc/" + id).c_str(), &owner) != 0 || owner.st_uid != user)
            continue;
        DIR* descriptors = opendir(folder.c_str());
        if (!descriptors) {
            // A process of the user that has gone meanwhile, or one whose
            // descriptors cannot be seen: only the first is no answer.
            found = errno != ENOENT;
            continue;
        }
        while (const dirent* descriptor = readdir(descriptors)) {
            const std::string number = descriptor->d_name;
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
                (id == self && number == std::to_string(own)))
                continue;
            struct stat open;
            if (stat((folder + "/" + number).c_str(), &open) == 0 && SameFile(open, file)) {
                found = true;
                break;
            }
        }
        closedir(descriptors);
    }
    closedir(processes);
    return found;
}

// Removes `name` in the folder when it is a regular file whose writer is gone.
// A writer of this version holds a lock on its file from creating it to
// renaming it, so a file is also kept while a live writer in another process
// id space holds it. A process id that has been taken again keeps the file
// until that process ends.
void RemoveWhenWriterGone(int folder, const std::string& name, pid_t writer)
{
    if (writer > 0 && !(kill(writer, 0) != 0 && errno == ESRCH))
        return;
    const int descriptor = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat file;
    struct stat named;
    const bool gone = fstat(descriptor, &file) == 0 && S_ISREG(file.st_mode) &&
                      flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
                      (writer > 0 || (file.st_uid == geteuid() && !OpenedByAProcess(file, descriptor)));
    // The name still leads to the file examined.
    if (gone && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(file, named))
        unlinkat(folder, name.c_str(), 0);
    close(descriptor);
}
} // namespace

void VFileReplacement::RemoveAbandoned(const std::string& path)
{
    const std::string target = ResolveLinks(path);
    const std::string folder = FolderOfPath(target);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = HiddenPrefix(folder, target);
    std::vector<std::pair<std::string, pid_t>> found;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const pid_t writer = WriterOfHiddenName(name.substr(prefix.size()));
        if (writer >= 0)
            found.emplace_back(name, writer);
    }
    // Removed once the folder has been read, so no entry is skipped.
    for (const auto& entry : found)
        RemoveWhenWriterGone(dirfd(dir), entry.first, entry.second);
    closedir(dir);
}

bool VFileReplacement::ReplaceWithFile(const std::string& source, const std::string& target)
{
    // A link in place of the new file is not taken: the link, not the file,
    // would replace the target.
    const int descriptor = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat info;
    const bool synced = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && fsync(descriptor) == 0;
    close(descriptor);
    struct stat replaced;
    if (stat(target.c_str(), &replaced) == 0 && IsKept(replaced)) {
        errno = EEXIST;
        return false;
    }
    if (!synced || std::rename(source.c_str(), target.c_str()) != 0)
        return false;
    SyncFolderOf(target);
    if (FolderOfPath(source) != FolderOfPath(target))
        SyncFolderOf(source);
    return true;
}

mode_t VFileReplacement::NewFileMode(const char* target)
{
    struct stat info;
    if (target && stat(target, &info) == 0)
        return info.st_mode & 0777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool VFileReplacement::SyncFolderOf(const std::string& path)
{
    if (path.empty())
        return false;
    return SyncFolder(FolderOfPath(path));
}

bool VFileReplacement::SyncFolder(const std::string& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

VFileReplacement::~VFileReplacement()
{
    Discard();
    DropPrevious();
}

std::string VFileReplacement::ResolveLinks(const std::string& path)
{
    std::string current = path;
    // As many hops as the system itself follows.
    for (int hop = 0; hop < 40; ++hop) {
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

std::string VFileReplacement::NameForUser(const std::string& path)
{
    switch (OwnDescriptorOf(path)) {
    case 1:
        return "standard output";
    case 2:
        return "standard error";
    default:
        return "\"" + path + "\"";
    }
}

int VFileReplacement::OwnDescriptorOf(const std::string& path)
{
    std::string current = path;
    // The system's folder of the process's descriptors, as its links show
    // it: /dev/fd, /proc/self/fd and /proc/thread-self/fd all lead there.
    char own[PATH_MAX];
    const std::string ownFolder = "/proc/" + std::to_string(getpid()) + "/fd";
    for (int hop = 0; hop < 40 && !current.empty(); ++hop) {
        const std::string name = NameOfPath(current);
        if (!name.empty() && name.size() < 10 &&
            name.find_first_not_of("0123456789") == std::string::npos) {
            const std::string folder = FolderOfPath(current);
            if (realpath(folder.c_str(), own) != nullptr) {
                const std::string real = own;
                const std::string task = "/proc/" + std::to_string(getpid()) + "/task/";
                if (real == ownFolder ||
                    (real.compare(0, task.size(), task) == 0 && real.size() > 3 &&
                     real.compare(real.size() - 3, 3, "/fd") == 0))
                    return std::atoi(name.c_str());
            }
        }
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return -1;
        char buffer[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), buffer, sizeof(buffer) - 1);
        if (length <= 0)
            return -1;
        const std::string link(buffer, static_cast<size_t>(length));
        current = link[0] == '/' ? link : FolderOfPath(current) + "/" + link;
    }
    return -1;
}


VFileReplacement::Inputs::Inputs(const std::vector<std::string>& paths) : mFormerCount(KeptFiles().size())
{
    for (const std::string& path : paths) {
        struct stat info;
        if (!path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            KeptFiles().emplace_back(info.st_dev, info.st_ino);
    }
}

VFileReplacement::Inputs::~Inputs()
{
    KeptFiles().resize(mFormerCount);
}

const char* VFileReplacement::KeptReason()
{
    return "the scene was read from it, and it is not written over";
}

VFileReplacement::Target VFileReplacement::Examine(const std::string& path)
{
    Target target;
    if (path.empty())
        return target;
    target.mDeviceFolder = InDeviceFolder(path) || InDeviceFolder(ResolveLinks(path));
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        // A name of a descriptor the process does not hold (standard output
        // closed): writing it would create a file where the name leads, as
        // /dev/stdout.qmt.
        const int own = OwnDescriptorOf(path);
        if (own >= 0) {
            target.mKind = Target::eRefused;
            target.mDescriptor = true;
            target.mError = EBADF;
            target.mReason = UnwritableDescriptorReason(own);
        }
        return target;
    }
    target.mType = info.st_mode & S_IFMT;
    // A name of one of the process's own descriptors (/dev/stdout,
    // /proc/self/fd/1, a link to them) is that descriptor, whatever it
    // leads to: it is written into, as the stream the caller handed over.
    // Renaming a file over what it leads to would leave the descriptor
    // on the old file, and files beside it would land in /dev or /proc.
    // A folder behind it is still refused below.
    if (!S_ISDIR(info.st_mode) && OwnDescriptorOf(path) >= 0) {
        target.mKind = Target::eStream;
        target.mDescriptor = true;
        return target;
    }
    if (S_ISREG(info.st_mode)) {
        if (IsKept(info)) {
            target.mKind = Target::eRefused;
            target.mReason = KeptReason();
            target.mError = EEXIST;
            return target;
        }
        // A file the process may not write is left as it is, as a copy
        // would leave it; the administrator may write it.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM)) {
            target.mKind = Target::eRefused;
            target.mReason = "the file is read-only";
            target.mError = EACCES;
        }
        return target;
    }
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
        target.mKind = Target::eStream;
        return target;
    }
    target.mKind = Target::eRefused;
    target.mError = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    target.mReason = S_ISDIR(info.st_mode)    ? "it is a folder"
                     : S_ISSOCK(info.st_mode) ? "it is a socket, which is not written into"
                     : S_ISBLK(info.st_mode)  ? "it is a block device, which is not written into"
                                              : "it is not a regular file";
    return target;
}

std::string VFileReplacement::RenameFailure(int error) const
{
    std::string reason = std::strerror(error);
    if (error != EPERM && error != EACCES)
        return reason;
    // In a folder with the sticky bit (as the shared temporary folder has)
    // a file is replaced or removed only by its owner, the folder's owner
    // or the administrator, whoever may write the file itself.
    struct stat folder;
    struct stat file;
    if (stat(mFolder.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        lstat(mTarget.c_str(), &file) == 0 && file.st_uid != geteuid() && folder.st_uid != geteuid())
        reason += ": the folder \"" + mFolder + "\" is sticky, so only the owner of \"" + mTarget +
                  "\" (or of the folder) may replace it";
    return reason;
}

int VFileReplacement::Fail(int error, const std::string& reason)
{
    mReason = reason;
    errno = error;
    return -1;
}

int VFileReplacement::Begin(const char* target, mode_t mode)
{
    Discard();
    mReason.clear();
    if (!target || !*target)
        return Fail(ENOENT, "no file name");
    // What the name leads to, as the system follows its links: a link of
    // the system's own (/dev/stdout, /proc/self/fd/1) to a pipe reads as
    // "pipe:[N]", a text that names nothing, yet the link opens the pipe.
    // A device or FIFO is written into through the name given.
    if (Examine(target).mKind == Target::eStream) {
        mTarget = target;
        mFolder = FolderOfPath(mTarget);
        return BeginStream();
    }
    mTarget = ResolveLinks(target);
    mFolder = FolderOfPath(mTarget);
    const Target kind = Examine(mTarget);
    if (kind.mKind == Target::eRefused)
        return Fail(kind.mError, kind.mReason);
    if (kind.mKind == Target::eStream)
        return BeginStream();
    RemoveAbandoned(mTarget);
#ifdef O_TMPFILE
    // Linking the unnamed file into place goes through /proc.
    if (access("/proc/self/fd", X_OK) == 0) {
        mDescriptor = open(mFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        mUnnamed = mDescriptor >= 0;
    }
#endif
    if (mDescriptor < 0) {
        std::string pattern =
            mFolder + "/" + HiddenPrefix(mFolder, mTarget) + std::to_string(getpid()) + ".XXXXXX";
        mDescriptor = mkostemp(&pattern[0], O_CLOEXEC);
        if (mDescriptor < 0) {
            const int error = errno;
            if (error == EACCES || error == EPERM || error == EROFS)
                return Fail(error, "the folder \"" + mFolder + "\" may not be written (" + std::strerror(error) +
                                       "): a file is replaced through a new file written beside it");
            return Fail(error, std::strerror(error));
        }
        // Moved, not copied: a copy short of memory would leave the file
        // made without the name that drops it.
        mTemporaryName = std::move(pattern);
    }
    // Held until the file is in place or dropped: while it is held no other
    // writer takes a hidden name of the file as left behind.
    flock(mDescriptor, LOCK_EX | LOCK_NB);
    // The owner and group of the file replaced, as far as the process may
    // set them: all of it for the administrator, else the group when the
    // user belongs to it. Before the permissions, which a change of owner
    // may clear in part.
    struct stat replaced;
    if (stat(mTarget.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode) &&
        fchown(mDescriptor, replaced.st_uid, replaced.st_gid) != 0)
        (void)!fchown(mDescriptor, static_cast<uid_t>(-1), replaced.st_gid);
    // Exactly the target's permissions, whatever the creation mask.
    fchmod(mDescriptor, mode);
    const int caller = fcntl(mDescriptor, F_DUPFD_CLOEXEC, 0);
    if (caller < 0) {
        const int error = errno;
        Discard();
        return Fail(error, std::strerror(error));
    }
    return caller;
}

int VFileReplacement::BeginStream()
{
    // The process's own descriptor is written through itself, at its
    // offset and with its flags (a file opened to append keeps what it
    // holds). Opening a FIFO waits for a reader, as a copy into it would.
    const int own = OwnDescriptorOf(mTarget);
    // A descriptor open for reading only takes no write: a program started
    // with standard output closed holds it so (VStandardStreamsHold).
    if (own >= 0 && (fcntl(own, F_GETFL) & O_ACCMODE) == O_RDONLY)
        return Fail(EBADF, UnwritableDescriptorReason(own));
    mStream = own >= 0 ? fcntl(own, F_DUPFD_CLOEXEC, 0) : open(mTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (mStream < 0)
        return Fail(errno, std::strerror(errno));
    // Writers seek: the content is gathered in an unnamed file of the
    // temporary folder and copied into the target at Commit.
    const char* variable = std::getenv("TMPDIR");
    const std::string folder = variable != nullptr && variable[0] == '/' ? variable : "/tmp";
#ifdef O_TMPFILE
    mDescriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
#endif
    if (mDescriptor < 0) {
        std::string pattern = folder + "/.stream.XXXXXX";
        mDescriptor = mkostemp(&pattern[0], O_CLOEXEC);
        if (mDescriptor >= 0)
            unlink(pattern.c_str());
    }
    const int caller = mDescriptor >= 0 ? fcntl(mDescriptor, F_DUPFD_CLOEXEC, 0) : -1;
    if (caller < 0) {
        const int error = errno;
        Discard();
        return Fail(error, "no temporary file could be made in \"" + folder + "\" (" + std::strerror(error) + ")");
    }
    return caller;
}

bool VFileReplacement::CopyToStream()
{
    // A reader that goes away fails the copy instead of ending the process.
    sigset_t brokenPipe;
    sigset_t previous;
    sigset_t pending;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    int error = lseek(mDescriptor, 0, SEEK_SET) == 0 ? 0 : errno;
    std::vector<char> block(size_t(1) << 16);
    while (error == 0) {
        const ssize_t count = read(mDescriptor, block.data(), block.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = count < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < count && error == 0;) {
            const ssize_t written = write(mStream, block.data() + done, static_cast<size_t>(count - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                error = written < 0 ? errno : EIO;
            else
                done += written;
        }
    }
    if (error == EPIPE && !wasPending) {
        const timespec now = {0, 0};
        sigtimedwait(&brokenPipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (close(mStream) != 0 && error == 0)
        error = errno;
    mStream = -1;
    if (error != 0) {
        Fail(error, std::strerror(error));
        return false;
    }
    return true;
}

bool VFileReplacement::LinkToHiddenName()
{
    const std::string source = "/proc/self/fd/" + std::to_string(mDescriptor);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = HiddenName(mFolder, mTarget);
        if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            // Moved, not copied: nothing may fail between the link and the
            // record of its name.
            mTemporaryName = std::move(name);
            mUnnamed = false;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool VFileReplacement::Prepare()
{
    if (mDescriptor < 0) {
        if (mReason.empty())
            Fail(EBADF, "no new file was begun");
        return false;
    }
    // The content of a device or FIFO goes nowhere before Commit.
    if (mStream >= 0) {
        mPrepared = true;
        return true;
    }
    // The name is made before the rename, so that only the rename follows.
    if (mPrepared || (fsync(mDescriptor) == 0 && (!mUnnamed || LinkToHiddenName()))) {
        mPrepared = true;
        return true;
    }
    // The caller reports the system's reason for the failure.
    const int error = errno;
    Discard();
    Fail(error, std::strerror(error));
    return false;
}

bool VFileReplacement::Commit(bool syncFolder)
{
    if (!Prepare())
        return false;
    if (mStream >= 0) {
        const bool copied = CopyToStream();
        const int error = errno;
        Discard();
        errno = error;
        return copied;
    }
    if (std::rename(mTemporaryName.c_str(), mTarget.c_str()) != 0) {
        const int error = errno;
        Discard();
        Fail(error, RenameFailure(error));
        return false;
    }
    mTemporaryName.clear();
    close(mDescriptor);
    mDescriptor = -1;
    mUnnamed = false;
    mPrepared = false;
    // The new file is in place; putting the folder entry on disk is as far as
    // the system lets it go. The folder is the one known already: nothing
    // allocated here can fail a commit that has happened.
    if (syncFolder)
        SyncFolder(mFolder);
    return true;
}

bool VFileReplacement::KeepPrevious()
{
    DropPrevious();
    if (mTarget.empty())
        return false;
    // A device or FIFO is written into: there is no former file to keep,
    // nor one to put back.
    if (mStream >= 0)
        return true;
    struct stat info;
    mKeepingPrevious = true;
    if (lstat(mTarget.c_str(), &info) != 0)
        return errno == ENOENT;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = HiddenName(mFolder, mTarget);
        if (link(mTarget.c_str(), name.c_str()) == 0) {
            mPreviousName = std::move(name);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    mKeepingPrevious = false;
    return false;
}

bool VFileReplacement::RestorePrevious()
{
    if (!mKeepingPrevious)
        return false;
    const bool restored = mPreviousName.empty() ? unlink(mTarget.c_str()) == 0
                                                : std::rename(mPreviousName.c_str(), mTarget.c_str()) == 0;
    if (restored) {
        mPreviousName.clear();
        mKeepingPrevious = false;
        SyncFolderOf(mTarget);
    }
    return restored;
}

void VFileReplacement::DropPrevious()
{
    if (!mPreviousName.empty())
        unlink(mPreviousName.c_str());
    mPreviousName.clear();
    mKeepingPrevious = false;
}

void VFileReplacement::Discard()
{
    if (!mTemporaryName.empty())
        unlink(mTemporaryName.c_str());
    mTemporaryName.clear();
    if (mDescriptor >= 0)
        close(mDescriptor);
    mDescriptor = -1;
    if (mStream >= 0)
        close(mStream);
    mStream = -1;
    mUnnamed = false;
    mPrepared = false;
}
