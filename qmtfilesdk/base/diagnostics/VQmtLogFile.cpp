/*
 * Keeps one file open between messages and writes each built line to it, flushed at once. SetFile
 * replaces the open file, and while none is open a message is dropped before any line is built.
 * BuildLine gets a null localisation here, unlike in the console sink.
 */
#include "base/diagnostics/VQmtLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Opens a log file without following a planted symbolic link and without
// blocking on special files; only a regular file owned by this user is kept.
FILE* OpenLogFile(const char* path, bool truncate)
{
    const int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (truncate ? O_WRONLY : (O_RDWR | O_APPEND));
    const int fd = open(path, flags, 0600);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
        close(fd);
        return nullptr;
    }
    const int fdFlags = fcntl(fd, F_GETFL);
    // Emptying waits until the descriptor has passed the checks above; O_TRUNC in open would
    // already have wiped a file that is then rejected.
    if (fdFlags < 0 || fcntl(fd, F_SETFL, fdFlags & ~O_NONBLOCK) != 0 || (truncate && ftruncate(fd, 0) != 0)) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, truncate ? "w" : "a+");
    // A failed fdopen does not take over the descriptor, so it still has to be closed.
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

} // namespace

VQmtLogFile::VQmtLogFile(const char* /*name*/) {}

VQmtLogFile::~VQmtLogFile()
{
    CloseFile();
}

void VQmtLogFile::SetFile(const char* path, bool truncate)
{
    CloseFile();
    mPath = path;
    if (path != nullptr && path[0] != '\0') {
        mFile = OpenLogFile(path, truncate);
    }
}

void VQmtLogFile::CloseFile()
{
    if (mFile != nullptr) {
        fclose(mFile);
        mFile = nullptr;
    }
}

void VQmtLogFile::ReceiveLogMessage(VQmtMessage* message)
{
    if (mFile == nullptr) {
        return;
    }
    std::string line;
    if (!BuildLine(message, nullptr, line)) {
        return;
    }
    fwrite(line.data(), 1, line.size(), mFile);
    fflush(mFile);
}
