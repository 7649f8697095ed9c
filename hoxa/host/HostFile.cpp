/*
 * Reads a whole regular file into a string and writes files through VFileReplacement, reporting
 * failure as false plus a message that names the path. Both directions run checkName before any
 * system call and keep their descriptor in a Descriptor, which closes it on every return. Writing
 * puts a DescriptorBuffer under a std::ostream, lets the caller's function fill it, flushes, and
 * calls Commit only when neither buffer nor stream has failed.
 */
#include "host/HostFile.h"

#include "base/files/VFileReplacement.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <streambuf>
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

// A stream buffer writing into a descriptor; the first failure of the
// system's write is kept, and every write after it fails.
class DescriptorBuffer : public std::streambuf
{
public:
    explicit DescriptorBuffer(int fd) : mFd(fd) { setp(mBuffer, mBuffer + sizeof mBuffer); }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    // The system's error of the failed write, 0 while none failed.
    int error() const { return mError; }

protected:
    // The put area spans the whole buffer with no spare slot, so c is stored only after drain has
    // made room. An eof argument just drains, and not_eof then turns it into a value that does not
    // read as failure.
    int_type overflow(int_type c) override
    {
        if (!drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    // Once mError is set the loop is skipped and the gathered bytes are dropped, so no later write
    // reaches the descriptor after a gap.
    bool drain()
    {
        const char* at = pbase();
        // The system may take fewer bytes than offered: with 65536 gathered and 40000 taken, the
        // next round offers the remaining 25536.
        while (mError == 0 && at < pptr()) {
            const ssize_t put = ::write(mFd, at, static_cast<size_t>(pptr() - at));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            // A write of 0 bytes sets no errno and could repeat forever, so it ends the loop as
            // EIO.
            if (put <= 0) {
                mError = put < 0 ? errno : EIO;
                break;
            }
            at += put;
        }
        setp(mBuffer, mBuffer + sizeof mBuffer);
        return mError == 0;
    }

    int mFd;
    int mError = 0;
    char mBuffer[65536];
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
    // Asked of the open descriptor rather than the path, so the checks concern the very file the
    // loop reads, even if the name is pointed elsewhere meanwhile.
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
        // out never exceeds limit here, so the subtraction cannot wrap. With a limit of 100 and 90
        // bytes held, 10 more pass and 11 fail; a file of exactly limit bytes is accepted.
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
    return write(
        path, [&bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); },
        error);
}

bool HostFile::write(const std::string& path, const std::function<void(std::ostream&)>& fill, std::string& error)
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
    DescriptorBuffer buffer(file.fd);
    std::ostream out(&buffer);
    fill(out);
    out.flush();
    // The buffer is asked as well as the stream because fill could clear the stream's state. A
    // stream that failed without a system error is reported as EIO.
    if (buffer.error() != 0 || !out) {
        error = "cannot write \"" + path + "\": " + reason(buffer.error() != 0 ? buffer.error() : EIO);
        return false;
    }
    // A device or FIFO is written into only now, from what was gathered.
    const bool stream = replacement.IsStream();
    if (!replacement.Commit()) {
        error = (stream ? "cannot write \"" + path + "\": " : "cannot put \"" + path + "\" in place: ") +
                replacement.GetReason();
        return false;
    }
    return true;
}

std::string HostFile::sizeText(size_t bytes)
{
    // Only whole multiples move up a unit, so nothing is rounded: 1572864 is no whole MB and gives
    // "1536 KB", while 1000 gives "1000 bytes".
    if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0) {
        return std::to_string(bytes >> 20) + " MB";
    }
    if (bytes >= 1024 && bytes % 1024 == 0) {
        return std::to_string(bytes >> 10) + " KB";
    }
    return std::to_string(bytes) + " bytes";
}

} // namespace hoxa
