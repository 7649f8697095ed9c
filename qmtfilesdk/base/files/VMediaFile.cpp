/*
 * Decides from a file's first bytes whether it is an image or a movie, and opens, copies or
 * compares such files. Each entry point passes through OpenRegular, which turns away whatever is
 * not a regular file; OpenMedium then reads the head and hands it to Recognise, which tries the
 * fixed signatures before the tests that weigh several header fields. CopyMedium builds on that
 * descriptor and writes through a VFileReplacement, so the destination changes only at Commit.
 * SameContent needs regular files only, not recognised ones. Failures come back as a short text
 * through an optional string.
 */
#include "base/files/VMediaFile.h"

#include "base/files/VFile.h"
#include "base/files/VFileReplacement.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void SetReason(std::string* reason, const std::string& text)
{
    // Callers may leave the reason out, so null is accepted here once for all of them.
    if (reason != nullptr)
        *reason = text;
}

// Takes the error number as an argument so that callers can capture errno before a close or
// another call changes it.
std::string SystemReason(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// Reads until `size` bytes or the end: the count, or -1 on an error.
ssize_t ReadAll(int descriptor, char* buffer, size_t size)
{
    size_t done = 0;
    // A read may return fewer bytes than asked before the end of the file. Looping makes a short
    // count mean the end, which SameContent relies on to keep its two files in step.
    while (done < size) {
        const ssize_t got = ::read(descriptor, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool Starts(const unsigned char* head, size_t length, size_t offset, const char* bytes, size_t count)
{
    // The length is checked first, so a file shorter than the pattern fails without a read past
    // its head. memcmp is used because patterns may hold zero bytes.
    return length >= offset + count && std::memcmp(head + offset, bytes, count) == 0;
}

unsigned Little16(const unsigned char* p)
{
    // Built byte by byte, so the result does not depend on the host's byte order or on alignment:
    // bytes 0x34 0x12 give 0x1234.
    return p[0] | (p[1] << 8);
}

unsigned long Little32(const unsigned char* p)
{
    // The upper bytes are widened before the shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return p[0] | (p[1] << 8) | (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

// A signature at a fixed place of the file.
struct Signature
{
    const char* mFormat;
    size_t mOffset;
    const char* mBytes;
    size_t mCount;
};

// The count is stored with each pattern because some contain zero bytes, where strlen would stop
// early. It must be kept equal to the pattern's length without the terminating zero.
const Signature kSignatures[] = {
    {"PNG", 0, "\x89PNG\r\n\x1a\n", 8},
    {"JPEG", 0, "\xff\xd8\xff", 3},
    {"GIF", 0, "GIF87a", 6},
    {"GIF", 0, "GIF89a", 6},
    {"TIFF", 0, "II*\0", 4},
    {"TIFF", 0, "MM\0*", 4},
    {"TIFF", 0, "II+\0", 4}, // the large form, 64-bit offsets
    {"TIFF", 0, "MM\0+", 4},
    {"PIC", 0, "\x53\x80\xf6\x34", 4},
    {"Cineon", 0, "\x80\x2a\x5f\xd7", 4},
    {"Cineon", 0, "\xd7\x5f\x2a\x80", 4},
    {"MPEG", 0, "\0\0\x01\xba", 4}, // program stream pack
    {"MPEG", 0, "\0\0\x01\xb3", 4}, // video sequence header
};

// "BM", then the size of the header that follows the file header.
bool IsBitmap(const unsigned char* head, size_t length)
{
    // Two letters alone would match ordinary text, so the header size at bytes 14 to 17 must also
    // be a known one; hence the minimum of 18 bytes. Bytes 28 00 00 00 in hexadecimal there give
    // 40, which is accepted.
    if (!Starts(head, length, 0, "BM", 2) || length < 18)
        return false;
    const unsigned long header = Little32(head + 14);
    for (unsigned long known : {12ul, 40ul, 52ul, 56ul, 64ul, 108ul, 124ul})
        if (header == known)
            return true;
    return false;
}

// The magic number, then run-length or plain storage of 1 or 2 bytes a
// channel.
bool IsSgiImage(const unsigned char* head, size_t length)
{
    return Starts(head, length, 0, "\x01\xda", 2) && length >= 4 && head[2] <= 1 && (head[3] == 1 || head[3] == 2);
}

// An IFF form of the image or animation kinds.
bool IsIffImage(const unsigned char* head, size_t length)
{
    // The kind stands at offset 8, after the four letters and a four-byte size that is not
    // examined.
    if (!Starts(head, length, 0, "FORM", 4) && !Starts(head, length, 0, "FOR4", 4) &&
        !Starts(head, length, 0, "FOR8", 4))
        return false;
    for (const char* kind : {"ILBM", "PBM ", "ACBM", "RGBN", "RGB8", "DEEP", "CIMG", "ANIM"})
        if (Starts(head, length, 8, kind, 4))
            return true;
    return false;
}

// RIFF files of the movie kind.
bool IsAviMovie(const unsigned char* head, size_t length)
{
    // RIFF also holds sound and other data, so the kind at offset 8 has to match as well.
    return Starts(head, length, 0, "RIFF", 4) && Starts(head, length, 8, "AVI ", 4);
}

// Movies made of boxes (atoms): a size, then a box kind that starts such a
// file.
bool IsBoxedMovie(const unsigned char* head, size_t length)
{
    // The first four bytes are the box size and are not checked; the kind at offset 4 alone
    // decides.
    for (const char* kind : {"ftyp", "moov", "mdat", "wide", "free", "skip", "pnot"})
        if (Starts(head, length, 4, kind, 4))
            return true;
    return false;
}

// A TGA file has no signature at its start: its 18-byte header is judged
// as a whole (a colour map only with colour-mapped images, a known image
// kind and pixel depth, a size).
bool IsTargaImage(const unsigned char* head, size_t length)
{
    if (length < 18)
        return false;
    const unsigned mapType = head[1];
    const unsigned kind = head[2];
    const bool mapped = kind == 1 || kind == 9;
    const bool known = mapped || kind == 2 || kind == 3 || kind == 10 || kind == 11;
    // Kinds 1 and 9 need a colour map; the other known kinds may come with or without one.
    if (!known || mapType > 1 || (mapped && mapType != 1))
        return false;
    if (mapType == 1) {
        const unsigned entryBits = head[7];
        if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
            return false;
    } else if (Little16(head + 3) != 0 || Little16(head + 5) != 0 || head[7] != 0) {
        // Without a map, the fields that describe it (bytes 3 to 7) must all be zero, which rules
        // out much unrelated data.
        return false;
    }
    const unsigned depth = head[16];
    const bool depthKnown = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    // Width and height must be non-zero and the top two bits of the last byte clear. For example,
    // kind 2 without a map, width bytes 0x80 0x02 (640), a non-zero height, depth 24 and a last
    // byte of 0 is accepted.
    return depthKnown && Little16(head + 12) > 0 && Little16(head + 14) > 0 && (head[17] & 0xc0) == 0;
}

// The whole head of the open file, as far as it goes.
size_t ReadHead(int descriptor, unsigned char* head, size_t size)
{
    size_t got = 0;
    while (got < size) {
        // pread leaves the descriptor's own offset at the start, so whoever receives the
        // descriptor from OpenMedium still reads the file from its first byte.
        const ssize_t n = ::pread(descriptor, head + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        // An error ends the loop like the end of the file does: the head is then judged by the
        // bytes already obtained.
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got;
}

bool WriteWhole(int descriptor, const char* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::write(descriptor, data + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that makes no progress counts as a failure, so the loop cannot spin for ever.
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

} // namespace

const char* VMediaFile::Recognise(const unsigned char* head, size_t length)
{
    if (head == nullptr)
        return nullptr;
    for (const Signature& signature : kSignatures)
        if (Starts(head, length, signature.mOffset, signature.mBytes, signature.mCount))
            return signature.mFormat;
    if (IsBitmap(head, length))
        return "BMP";
    if (IsSgiImage(head, length))
        return "SGI";
    if (IsIffImage(head, length))
        return "IFF";
    if (IsAviMovie(head, length))
        return "AVI";
    if (IsBoxedMovie(head, length))
        return "QuickTime";
    // The header test without a signature comes last, since it is the one most likely to accept
    // other data by chance.
    if (IsTargaImage(head, length))
        return "TGA";
    return nullptr;
}

std::string VMediaFile::KeptAsName(const char* path, const char* action, const std::string& reason)
{
    // With "a.png", "copied" and "it is a folder" this gives: the file "a.png" is kept as a name
    // and not copied: it is a folder.
    return std::string("the file \"") + (path != nullptr ? path : "") + "\" is kept as a name and not " + action +
           ": " + reason;
}

int VMediaFile::OpenRegular(const char* path, std::string* reason)
{
    if (path == nullptr || path[0] == '\0') {
        SetReason(reason, "no file is named");
        return -1;
    }
    // Looked at before it is opened: opening a device may act on it.
    struct stat named;
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path, &named) != 0) {
        SetReason(reason, SystemReason("it cannot be found", errno));
        return -1;
    }
    if (S_ISDIR(named.st_mode)) {
        SetReason(reason, "it is a folder");
        return -1;
    }
    if (!S_ISREG(named.st_mode)) {
        SetReason(reason, "it is not a regular file");
        return -1;
    }
    // O_NONBLOCK keeps the opening from waiting should a FIFO have taken the name since the stat,
    // and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        SetReason(reason, SystemReason("it cannot be opened", errno));
        return -1;
    }
    // The name may have been given to something else in between.
    struct stat opened;
    const int flags = ::fcntl(descriptor, F_GETFL);
    // Device and inode together identify the file that was looked at. The last condition also does
    // work: it clears O_NONBLOCK, needed only for the opening, and must follow the check that the
    // flags were obtained.
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino || flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        SetReason(reason, "it is not a regular file");
        return -1;
    }
    return descriptor;
}

int VMediaFile::OpenMedium(const char* path, std::string* reason)
{
    const int descriptor = OpenRegular(path, reason);
    if (descriptor < 0)
        return -1;
    unsigned char head[kHeadSize];
    const size_t length = ReadHead(descriptor, head, sizeof(head));
    if (Recognise(head, length) == nullptr) {
        ::close(descriptor);
        SetReason(reason, "its content is not an image or a movie that this library recognises");
        return -1;
    }
    return descriptor;
}

bool VMediaFile::OpenMedium(const char* path, VFile& file, std::string* reason)
{
    const int descriptor = OpenMedium(path, reason);
    if (descriptor < 0)
        return false;
    if (!file.OpenDescriptor(descriptor, "rb", path)) {
        SetReason(reason, "it cannot be opened");
        return false;
    }
    return true;
}

bool VMediaFile::IsMedium(const char* path, std::string* reason)
{
    const int descriptor = OpenMedium(path, reason);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

bool VMediaFile::CopyMedium(const char* source, const char* destination, std::string* reason)
{
    const int in = OpenMedium(source, reason);
    if (in < 0)
        return false;
    struct stat info;
    if (::fstat(in, &info) != 0) {
        SetReason(reason, SystemReason("it cannot be read", errno));
        ::close(in);
        return false;
    }
    // The replaced copy's permissions, else those of a new file under the
    // creation mask, as every writer gives; a new copy is never more open
    // than its source, so a private image stays private.
    struct stat replaced;
    mode_t mode = VFileReplacement::NewFileMode(destination);
    if (::stat(destination, &replaced) != 0 || !S_ISREG(replaced.st_mode))
        mode &= info.st_mode & 0777;
    // A new copy with default mode 0644 and a source of 0600 gets 0600; an existing regular
    // destination keeps its own mode, without the mask by the source.
    VFileReplacement replacement;
    const int out = replacement.Begin(destination, mode);
    if (out < 0) {
        SetReason(reason, "its copy cannot be created: " + replacement.GetReason());
        ::close(in);
        return false;
    }
    std::vector<char> buffer(size_t(1) << 20);
    std::string failure;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failure = SystemReason("it cannot be read", errno);
        else if (got > 0 && !WriteWhole(out, buffer.data(), static_cast<size_t>(got)))
            failure = SystemReason("its copy cannot be written", errno);
        // Leaves at the end of the file with no failure text, or at the first error with one; the
        // text alone tells the two apart below.
        if (got <= 0 || !failure.empty())
            break;
    }
    ::close(in);
    // Closing can report a write error that was delayed, so its result counts, and it must come
    // before Commit puts the file in place. An earlier failure is kept, as it is the first cause.
    if (::close(out) != 0 && failure.empty())
        failure = SystemReason("its copy cannot be written", errno);
    if (failure.empty() && !replacement.Commit())
        failure = "its copy cannot be put in place: " + replacement.GetReason();
    // On success this empties the caller's reason.
    SetReason(reason, failure);
    return failure.empty();
}

bool VMediaFile::SameContent(const char* a, const char* b)
{
    const int first = OpenRegular(a);
    if (first < 0)
        return false;
    const int second = OpenRegular(b);
    if (second < 0) {
        ::close(first);
        return false;
    }
    struct stat left;
    struct stat right;
    // Different sizes settle the answer without reading any content.
    bool same = ::fstat(first, &left) == 0 && ::fstat(second, &right) == 0 && left.st_size == right.st_size;
    std::vector<char> one(65536);
    std::vector<char> two(65536);
    while (same) {
        const ssize_t got = ReadAll(first, one.data(), one.size());
        const ssize_t other = ReadAll(second, two.data(), two.size());
        // An error in the second file shows as a count that differs, since the first count is
        // known not to be negative. The check also stops a negative count from reaching memcmp as
        // a huge size.
        if (got < 0 || got != other || std::memcmp(one.data(), two.data(), static_cast<size_t>(got)) != 0)
            same = false;
        else if (got == 0)
            break;
    }
    ::close(first);
    ::close(second);
    return same;
}
