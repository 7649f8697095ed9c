#include "host/HostFile.h"

#include "base/files/VFileReplacement.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hoxa {

namespace {

std::string reason(int error)
{
    return std::strerror(error);
}

// Closes a descriptor when it goes.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
};

} // namespace

bool HostFile::checkName(const std::string& path, std::string& error)
{
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    if (path.find('\0') != std::string::npos) {
        error = "the file name \"" + path.substr(0, path.find('\0')) + "\" holds a NUL byte";
        return false;
    }
    return true;
}

bool HostFile::read(const std::string& path, size_t limit, std::string& out, std::string& error)
{
    out.clear();
    if (!checkName(path, error)) {
        return false;
    }
    // Not blocking on a pipe or a device before it is known to be none.
    Descriptor file;
    file.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0) {
        error = "cannot open \"" + path + "\": " + reason(errno);
        return false;
    }
    struct stat info;
    if (fstat(file.fd, &info) != 0) {
        error = "cannot read \"" + path + "\": " + reason(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "\"" + path + "\" is not a regular file";
        return false;
    }
    const std::string tooLarge = "\"" + path + "\" is larger than the " + sizeText(limit) + " the host reads of it";
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        error = tooLarge;
        return false;
    }
    // The size may change while the file is read: never past the limit.
    out.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = "cannot read \"" + path + "\": " + reason(errno);
            out.clear();
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (static_cast<size_t>(got) > limit - out.size()) {
            error = tooLarge;
            out.clear();
            return false;
        }
        out.append(buffer, static_cast<size_t>(got));
    }
}

bool HostFile::write(const std::string& path, const std::string& bytes, std::string& error)
{
    if (!checkName(path, error)) {
        return false;
    }
    VFileReplacement replacement;
    Descriptor file;
    file.fd = replacement.Begin(path.c_str(), VFileReplacement::NewFileMode(path.c_str()));
    if (file.fd < 0) {
        error = "cannot create \"" + path + "\": " + replacement.GetReason();
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(file.fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            error = "cannot write \"" + path + "\": " + reason(put < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<size_t>(put);
    }
    if (!replacement.Commit()) {
        error = "cannot put \"" + path + "\" in place: " + replacement.GetReason();
        return false;
    }
    return true;
}

std::string HostFile::sizeText(size_t bytes)
{
    if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0) {
        return std::to_string(bytes >> 20) + " MB";
    }
    if (bytes >= 1024 && bytes % 1024 == 0) {
        return std::to_string(bytes >> 10) + " KB";
    }
    return std::to_string(bytes) + " bytes";
}

} // namespace hoxa
