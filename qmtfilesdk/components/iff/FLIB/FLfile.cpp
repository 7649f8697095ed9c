// Opening, closing, raw reads and writes, seeking and the write-behind
// buffer of the chunk-file library.

#include "flib.h"
#include "FLstate.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Gives ordinary files, standard streams and pipes one handle with a logical position, kept in the
// current context. Writes collect in a buffer that is flushed before reads and real seeks. An
// ordinary file is written beside its target and renamed over it when it is closed without error.
// Closing finishes open groups, flushes, pops the contexts, closes the stream and only then
// releases the handle. Functions holding FL_LOCK call others that take it, so one thread must be
// able to take the lock repeatedly. This list holds the open handles.
_FLlist flfilelist = {nullptr, nullptr, nullptr};

// Marks a size that cannot be known, as for a pipe. FLchunk.cpp compares f->size with its own
// constant of the same value, so the two must change together.
constexpr long kFLfileUnknownSize = -16;
constexpr size_t kCopyPiece = 16 * 1024;
// The write buffer's first size; it grows to the size asked for.
constexpr long kFirstWriteBufferSize = 64 * 1024;

uint32_t& FileFlags(_FLfile* f)
{
    return f->root.node.type;
}

bool FLfileIsStream(_FLfile* f)
{
    return (FileFlags(f) & FLF_STREAM) != 0;
}

long& FLfilePos(_FLfile* f)
{
    return f->current->position;
}

// An unknown size stays unknown; a known one only ever grows.
void RaiseSize(_FLfile* f)
{
    if (f->size != kFLfileUnknownSize && FLfilePos(f) > f->size)
        f->size = FLfilePos(f);
}

// The copy comes from malloc and is freed by its owner; null means there was no memory.
char* CopyText(const char* text)
{
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

bool IsStdName(const char* name)
{
    return std::strcmp(name, "stdin") == 0 || std::strcmp(name, "stdout") == 0 || std::strcmp(name, "stderr") == 0;
}

FILE* StdStream(const char* name)
{
    if (std::strcmp(name, "stdin") == 0)
        return stdin;
    if (std::strcmp(name, "stdout") == 0)
        return stdout;
    return stderr;
}

// Writes all bytes to a descriptor, retrying interrupted writes.
bool FdWriteAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that moves no bytes counts as a failure too, since retrying it could loop
        // forever.
        if (n <= 0) {
            FLsetoserror(errno ? errno : EIO);
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Returns how many bytes went out; fewer than count means failure, with the system error recorded.
size_t WriteAll(FILE* stream, const void* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        // Cleared first, so that an old value is not taken for the reason of a failure here.
        errno = 0;
        const size_t n = std::fwrite(static_cast<const char*>(bytes) + done, 1, count - done, stream);
        done += n;
        if (n == 0) {
            if (errno == EINTR) {
                std::clearerr(stream);
                continue;
            }
            FLsetoserror(errno ? errno : EIO);
            break;
        }
    }
    return done;
}

void ResetRoot(_FLfile* f)
{
    const uint32_t keep = FileFlags(f) & 0xffffu;
    _FLcontext& root = f->root;
    // Both direction flags are set together so that neither FLread nor FLwrite repositions the
    // stream on first use; each does so only when the opposite flag stands alone. The low 16 bits
    // describe the file itself and survive.
    root.node.type = keep | FLF_LASTREAD | FLF_LASTWRITE;
    root.id = 0;
    root.length = 0;
    root.type = 0;
    root.consumed = 0;
    root.position = 0;
    root.align = 1;
    root.depth = 0;
    // A negative end tells the chunk layer that no group limits the top level.
    root.end = -1;
}

// Closes the stream of a handle; a "w+" stream first copies its scratch
// file to the destination, and a file written beside its target replaces
// the target. Returns false when anything failed.
bool CloseStream(_FLfile* f, bool keepWritten)
{
    bool ok = true;
    if (!f->stream)
        return true;
    if (f->destination) {
        std::fflush(f->stream);
        std::fseek(f->stream, 0, SEEK_SET);
        char piece[512];
        for (;;) {
            const size_t n = std::fread(piece, 1, sizeof piece, f->stream);
            if (n == 0)
                break;
            if (!FdWriteAll(fileno(f->destination), piece, n)) {
                ok = false;
                break;
            }
        }
        // Descriptors 0 to 2 belong to the standard streams and stay open for the rest of the
        // program.
        if (fileno(f->destination) > 2)
            std::fclose(f->destination);
        f->destination = nullptr;
    }
    if (FileFlags(f) & FLF_STDSTREAM) {
        if (std::fflush(f->stream) != 0)
            ok = false;
    } else {
        if (f->node.type == 2 && std::fflush(f->stream) != 0)
            ok = false;
        if (std::fclose(f->stream) != 0)
            ok = false;
    }
    f->stream = nullptr;
    // The two names differ only while a temporary file stands in for the target. The stream is
    // closed before this point, so the rename exposes a file whose data has all been handed over;
    // in any other case the temporary file is removed and the target stays as it was.
    if (f->path && f->node.name && std::strcmp(f->path, f->node.name) != 0) {
        // Written beside the target: replace the target only when complete.
        if (ok && keepWritten && std::rename(f->path, f->node.name) == 0)
            ;
        else {
            if (ok && keepWritten)
                ok = false;
            unlink(f->path);
        }
    }
    if (!ok && flib::flerrno == 0)
        FLsetoserror(errno ? errno : EIO);
    return ok;
}

// Opens a regular file for writing beside its target, with the target's
// permissions (or the default ones for a new file); the target is replaced
// at close.
FILE* OpenBeside(_FLfile* f, const char* name, const char* mode, const struct stat* existing)
{
    // The temporary name is in the target's own folder, so the later rename stays within one file
    // system. mkstemp replaces the X characters in place, which is why the string must be
    // writable.
    std::string pattern = std::string(name) + ".XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0)
        return nullptr;
    if (existing)
        fchmod(fd, existing->st_mode & 07777);
    else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // a new file 0666 & ~022 = 0644; without this step it would keep the private mode of
        // mkstemp.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    FILE* stream = fdopen(fd, mode[1] == '+' ? "w+" : "w");
    if (!stream) {
        close(fd);
        unlink(pattern.c_str());
        return nullptr;
    }
    std::free(f->path);
    f->path = CopyText(pattern.c_str());
    return stream;
}

// Steps of an open after the handle exists: find and open the stream,
// classify it and check what it starts with. False: the open failed and
// the handle is to be released.
bool OpenStream(_FLfile* f, const char* mode)
{
    const char* name = f->node.name;
    const bool reading = mode[0] == 'r';
    // The node type records the direction, 1 for reading and 2 for writing; closing and reopening
    // depend on it.
    f->node.type = reading ? 1 : 2;
    FileFlags(f) = reading ? FLF_READ : FLF_WRITE;
    std::free(f->path);
    f->path = CopyText(name);
    if (IsStdName(name)) {
        f->stream = StdStream(name);
        FileFlags(f) |= FLF_STDSTREAM;
    } else if (reading) {
        if (!FLfindfile(name, mode))
            return false;
        f->stream = std::fopen(name, mode);
    } else {
        // Regular files (not links to them) are written beside the target.
        struct stat st;
        // lstat looks at a link itself, so a link is not regular here and is written through in
        // place. Renaming over it would replace the link instead of the file it points to. A name
        // that does not exist yet counts as regular.
        const bool exists = lstat(name, &st) == 0;
        const bool regular = exists ? S_ISREG(st.st_mode) : errno == ENOENT;
        f->stream = regular ? OpenBeside(f, name, mode, exists ? &st : nullptr) : nullptr;
        if (!f->stream) {
            // No room beside the target (a folder we may not write): write in place.
            std::free(f->path);
            f->path = CopyText(name);
            f->stream = std::fopen(name, mode);
        }
    }
    if (!f->stream) {
        FLsetoserror(errno ? errno : EIO);
        return false;
    }
    struct stat st;
    if (fstat(fileno(f->stream), &st) != 0) {
        FLsetoserror(errno);
        return false;
    }
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
        f->length = st.st_size;
        f->size = st.st_size;
    } else if (S_ISFIFO(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) ||
               (st.st_mode & S_IFMT) == 0) {
        FileFlags(f) |= FLF_STREAM;
        if (S_ISSOCK(st.st_mode))
            FileFlags(f) |= FLF_SOCKET;
        if (S_ISCHR(st.st_mode) && isatty(fileno(f->stream)))
            FileFlags(f) |= FLF_TERMINAL;
        f->length = kFLfileUnknownSize;
        f->size = kFLfileUnknownSize;
    } else {
        flib::flerrno = FL_ERR_FOLDER;
        return false;
    }
    ResetRoot(f);
    // The position is reached through current, so it must be set before the first FLread below.
    f->current = &f->root;

    // The scratch copy makes a stream seekable. It is skipped when all four bits of 0xf0 are set,
    // which FLconfig(1, 0) does.
    const bool plus = mode[1] == '+';
    if (FLfileIsStream(f) && plus && !((flib::flflags & 0xf0u) == 0xf0u)) {
        // A stream opened for reading and writing works on a scratch copy.
        FILE* scratch = flib::OpenScratchFile("floc");
        if (!scratch) {
            FLsetoserror(errno ? errno : EIO);
            return false;
        }
        if (reading) {
            char piece[kCopyPiece];
            size_t total = 0;
            for (size_t n; (n = std::fread(piece, 1, sizeof piece, f->stream)) > 0; total += n)
                if (WriteAll(scratch, piece, n) != n)
                    break;
            if (total == 0) {
                std::fclose(scratch);
                flib::flerrno = FL_ERR_STREAM;
                return false;
            }
            std::fseek(scratch, 0, SEEK_SET);
            if (!(FileFlags(f) & FLF_STDSTREAM))
                std::fclose(f->stream);
            f->stream = scratch;
            // From here on the handle behaves like an ordinary file: it no longer counts as a
            // stream, and the scratch file may be closed although the source was perhaps a
            // standard stream.
            FileFlags(f) = (FileFlags(f) & ~(FLF_STREAM | FLF_SOCKET | FLF_TERMINAL | FLF_STDSTREAM)) | FLF_COPIED;
            f->length = f->size = static_cast<long>(total);
        } else {
            // The real stream is set aside until CloseStream copies the finished scratch file into
            // it.
            f->destination = f->stream;
            f->stream = scratch;
            FileFlags(f) &= ~(FLF_STREAM | FLF_SOCKET | FLF_TERMINAL | FLF_STDSTREAM);
            f->length = f->size = 0;
        }
    }
    // Terminals are left out because the test would wait for input. FLconfig(4, 0) turns it off by
    // setting 0x400. While it is on, an input without a single byte cannot be opened.
    if (reading && !(flib::flflags & 0x400u) && !(FileFlags(f) & FLF_TERMINAL)) {
        unsigned char magic[2];
        const long n = FLread(f, magic, 2);
        if (n <= 0) {
            FLsetoserror(EPIPE);
            return false;
        }
        // The tested bytes are given back, so the caller starts at position 0.
        FLunread(f, magic, n);
        if (n == 2 && magic[0] == 0x1f && magic[1] == 0x9d)
            return false; // compressed data needs a filter, which yields no file
    }
    if (!reading && !(flib::flflags & 0x200u) && !FLfileIsStream(f) && FLcheckext(name, "Z"))
        return false;
    return true;
}

// Frees a handle in any state of opening or closing. A stream that is still open here belongs to a
// failed open, so it is closed without keeping what was written. The node is part of the handle
// and therefore goes last.
void ReleaseHandle(_FLfile* f)
{
    if (f->stream)
        CloseStream(f, false);
    while (f->current && f->current != &f->root)
        FLfreecontext(f);
    FLclearmarks(f);
    std::free(f->writebuf);
    std::free(f->unreadbuf);
    std::free(f->foundin);
    std::free(f->path);
    FLfreemkey(f->memkey);
    FLfreenode(&f->node);
}

// Drops the old buffer without writing it, so callers flush first. A size of 0 or less, or a
// failed allocation, leaves bufcap at 0, and BufferedWrite then writes straight to the stream.
void ResetWriteBuffer(_FLfile* f, long size)
{
    std::free(f->writebuf);
    const long first = std::min(size, kFirstWriteBufferSize);
    f->writebuf = first > 0 ? static_cast<char*>(std::malloc(static_cast<size_t>(first))) : nullptr;
    f->bufcap = f->writebuf ? first : 0;
    f->bufmax = f->writebuf ? size : 0;
    f->buffered = 0;
    f->bufpos = 0;
}

// The absolute position of a seek, or -1 with the library error set.
long Target(_FLfile* f, long offset, int whence)
{
    long target = offset;
    if (whence == 1)
        target = FLfilePos(f) + offset;
    else if (whence == 2) {
        if (f->size == kFLfileUnknownSize) {
            flib::flerrno = FL_ERR_NOSIZE;
            return -1;
        }
        // Unlike in fseek, the offset counts backwards from the end: size 100 and offset 10 give
        // 90.
        target = f->size - offset;
    }
    if (target < 0) {
        flib::flerrno = FL_ERR_OS;
        return -1;
    }
    return target;
}

// Works from the innermost level outwards: each round ends the open chunk and then the group
// around it, which pops one context, so the loop comes to an end at the root. The last call ends a
// chunk opened at the top level.
int FinishWriting(_FLfile* f)
{
    while (f->current != &f->root) {
        if (FLendput(f) != 0)
            return -1;
        if (FLendwgroup(f) != 0)
            return -1;
    }
    return FLendput(f) == 0 ? 0 : -1;
}

// The handle is released whatever the result, so it must not be used again even after -1.
int Close(_FLfile* f, bool finish)
{
    FL_LOCK;
    if (!f) {
        flib::flerrno = FL_ERR_MODE;
        return -1;
    }
    // The error is cleared so that what is set below belongs to this close. The earlier value
    // comes back only when the close succeeds.
    const int saved = flib::flerrno;
    flib::flerrno = 0;
    if (finish && f->node.type == 2)
        FinishWriting(f);
    const int finishError = flib::flerrno;
    FLflushBuffer(f);
    while (f->current != &f->root)
        FLfreecontext(f);
    // If finishing the chunks failed, the new file is thrown away and the target keeps its old
    // contents.
    if (!CloseStream(f, finishError == 0) && flib::flerrno == 0)
        flib::flerrno = FL_ERR_OS;
    if (finishError && !flib::flerrno)
        flib::flerrno = finishError;
    ReleaseHandle(f);
    if (flib::flerrno)
        return -1;
    flib::flerrno = saved;
    return 0;
}
} // namespace

// A size above that of _FLfile reserves zeroed room for the caller's own fields behind the handle;
// a smaller one is raised. Returns null with the library error set when opening fails.
_FLfile* FLsopen(const char* name, const char* mode, size_t size)
{
    FL_LOCK;
    if (!name || !mode || (mode[0] != 'r' && mode[0] != 'w')) {
        flib::flerrno = FL_ERR_MODE;
        return nullptr;
    }
    if (size < sizeof(_FLfile))
        size = sizeof(_FLfile);
    _FLfile* f = static_cast<_FLfile*>(std::calloc(1, size));
    if (!f) {
        flib::flerrno = FL_ERR_NOMEM;
        return nullptr;
    }
    // A name starting with '|' names an ordinary file: no command is run.
    const std::string opened = name[0] == '|' ? std::string("pipe:") + (name + 1) : std::string(name);
    FLinitnode(&f->node, opened.c_str(), mode[0] == 'r' ? 1 : 2);
    if (!flfilelist.head)
        FLinitlist(&flfilelist);
    FLheadnode(&flfilelist, &f->node);
    f->memkey = FLnewmkey();
    FLinitlist(&f->marks);
    f->extrasize = size - sizeof(_FLfile);
    // The context must be usable before OpenStream runs, because a failed open goes through
    // ReleaseHandle, which walks it.
    f->current = &f->root;
    ResetRoot(f);
    if (mode[0] == 'w')
        ResetWriteBuffer(f, FL_WRITE_BUFFER_SIZE);
    if (!f->node.name || !f->memkey || !OpenStream(f, mode)) {
        // Saved first, since releasing the handle can change the error.
        const int code = flib::flerrno;
        ReleaseHandle(f);
        flib::flerrno = code ? code : FL_ERR_OS;
        return nullptr;
    }
    return f;
}

_FLfile* FLopen(const char* name, const char* mode)
{
    return FLsopen(name, mode, sizeof(_FLfile));
}

// The last two arguments are ignored; this is a plain FLopen.
_FLfile* FLopenCreatorType(const char* name, const char* mode, uint32_t, uint32_t)
{
    return FLopen(name, mode);
}

// Callers must go on with the returned pointer. The old handle is closed or released when
// reopening fails, and may be replaced even when it succeeds.
_FLfile* FLreopen(const char* name, const char* mode, _FLfile* f)
{
    FL_LOCK;
    if (!f)
        return FLopen(name, mode);
    if (f->destination) {
        // The name is copied because Close frees the node that holds it. The handle has to be
        // closed fully here, as only that delivers the scratch file to its destination.
        const std::string keep = name ? name : f->node.name;
        Close(f, true);
        return FLopen(keep.c_str(), mode);
    }
    if (!mode || (mode[0] != 'r' && mode[0] != 'w')) {
        Close(f, true);
        flib::flerrno = FL_ERR_MODE;
        return nullptr;
    }
    if (f->node.type == 2)
        FinishWriting(f);
    while (f->current != &f->root)
        FLfreecontext(f);
    // Reading the same seekable file again needs only a rewind. Another name, another mode or a
    // stream takes the full path below.
    const bool sameKind = (mode[0] == 'r') == (f->node.type == 1);
    if (sameKind && !FLfileIsStream(f) && std::strcmp(mode, "r") == 0 &&
        (!name || std::strcmp(name, f->node.name) == 0)) {
        FLflushBuffer(f);
        std::fseek(f->stream, 0, SEEK_SET);
        ResetRoot(f);
        return f;
    }
    // Buffered bytes belong to the old stream and must reach it before it is closed.
    FLflushBuffer(f);
    CloseStream(f, true);
    if (name)
        FLrenamenode(&f->node, name);
    // Bytes put back belong to the old stream and would otherwise be read as the start of the new
    // one.
    std::free(f->unreadbuf);
    f->unreadbuf = nullptr;
    f->unreadlen = 0;
    if (!OpenStream(f, mode)) {
        const int code = flib::flerrno;
        ReleaseHandle(f);
        flib::flerrno = code ? code : FL_ERR_OS;
        return nullptr;
    }
    return f;
}

int FLclose(_FLfile* f)
{
    return Close(f, true);
}

int FLqclose(_FLfile* f)
{
    return Close(f, false);
}

// Returns 1 for success and 0 for failure, not a library error code.
int FLcreateIFFFile(const char* name)
{
    FL_LOCK;
    _FLfile* f = FLopen(name, "w");
    if (!f)
        return 0;
    return FLclose(f) == 0 ? 1 : 0;
}

void FLinitializeBuffer(_FLfile* f, long size)
{
    FL_LOCK;
    if (!f)
        return;
    FLflushBuffer(f);
    ResetWriteBuffer(f, size);
}

// Reads at the logical position and returns the number of bytes obtained, which is short at the
// end or on error. It moves the position but not the consumed count, which FLget keeps.
long FLread(_FLfile* f, void* buffer, long count)
{
    FL_LOCK;
    if (!f || !buffer || count <= 0)
        return 0;
    FLflushBuffer(f);
    // C requires a repositioning between writing and reading on one stream, so a change of
    // direction needs this seek.
    if (!FLfileIsStream(f) && (FileFlags(f) & FLF_LASTWRITE) && !(FileFlags(f) & FLF_LASTREAD)) {
        if (std::fseek(f->stream, FLfilePos(f), SEEK_SET) != 0) {
            FLsetoserror(errno ? errno : EIO);
            return 0;
        }
    }
    char* out = static_cast<char*>(buffer);
    long done = 0;
    if (FLfileIsStream(f) && f->unreadlen > 0) {
        const long n = count < static_cast<long>(f->unreadlen) ? count : static_cast<long>(f->unreadlen);
        std::memcpy(out, f->unreadbuf, static_cast<size_t>(n));
        std::memmove(f->unreadbuf, f->unreadbuf + n, f->unreadlen - static_cast<uint32_t>(n));
        f->unreadlen -= static_cast<uint32_t>(n);
        done = n;
    }
    FileFlags(f) = (FileFlags(f) & ~FLF_LASTWRITE) | FLF_LASTREAD;
    FLpushoserror();
    const int saved = flib::floserror;
    // At the end of the input the read is tried again after a wait, for sources that are still
    // growing. With fldelay 2, three empty reads in a row end it after two waits; with 0 the first
    // one does. Arriving data restores the full number.
    int retries = flib::fldelay;
    int failure = 0;
    while (done < count) {
        const size_t n = std::fread(out + done, 1, static_cast<size_t>(count - done), f->stream);
        done += static_cast<long>(n);
        if (done >= count)
            break;
        if (std::ferror(f->stream)) {
            if (errno == EINTR) {
                std::clearerr(f->stream);
                continue;
            }
            failure = errno ? errno : EIO;
            std::clearerr(f->stream);
            break;
        }
        // The end-of-file mark has to be cleared, or the next fread could return nothing although
        // data has arrived.
        std::clearerr(f->stream);
        if (n > 0)
            retries = flib::fldelay;
        else if (retries-- <= 0)
            break;
        FLwait(1);
    }
    flib::floserror = saved;
    FLpoposerror();
    // Set after the saved state is restored, so that restoring does not hide this failure.
    if (failure)
        FLsetoserror(failure);
    FLfilePos(f) += done;
    RaiseSize(f);
    return done;
}

long FLunread(_FLfile* f, const void* bytes, long count)
{
    FL_LOCK;
    if (!f || count <= 0)
        return 0;
    if (FLfileIsStream(f)) {
        char* grown = static_cast<char*>(std::realloc(f->unreadbuf, f->unreadlen + static_cast<size_t>(count)));
        if (!grown) {
            flib::flerrno = FL_ERR_NOMEM;
            return 0;
        }
        // Bytes put back go in front of those already waiting: with "cd" held, putting back "ab"
        // gives "abcd".
        std::memmove(grown + count, grown, f->unreadlen);
        std::memcpy(grown, bytes, static_cast<size_t>(count));
        f->unreadbuf = grown;
        f->unreadlen += static_cast<uint32_t>(count);
        FLfilePos(f) -= count;
        return count;
    }
    // An ordinary file simply seeks back, so the bytes passed in are not used. FLseek changes the
    // consumed count, which has to stay as it was here.
    const uint32_t consumed = f->current->consumed;
    const int result = FLseek(f, -count, 1);
    f->current->consumed = consumed;
    return result == 0 ? count : 0;
}

// The form of FLunread for data taken with FLget: it lowers the consumed count as well, and
// refuses to go back past the start of the chunk's data.
long FLunget(_FLfile* f, const void* bytes, long count)
{
    FL_LOCK;
    if (!f || count <= 0)
        return 0;
    if (static_cast<unsigned long>(count) > f->current->consumed) {
        flib::flerrno = FL_ERR_PAST;
        return 0;
    }
    const long n = FLunread(f, bytes, count);
    f->current->consumed -= static_cast<uint32_t>(n);
    return n;
}

namespace {
long BufferedWrite(_FLfile* f, const void* bytes, long count)
{
    // The buffer doubles until the new data fits or bufmax is reached. With 65536 bytes of room,
    // 60000 used and 10000 to add, it grows to 131072. If no memory is available the old buffer
    // stays and the data takes the direct path below.
    if (f->bufcap > 0 && f->bufpos + count >= f->bufcap && f->bufcap < f->bufmax) {
        long capacity = f->bufcap;
        while (capacity <= f->bufpos + count && capacity < f->bufmax)
            capacity *= 2;
        capacity = std::min(capacity, f->bufmax);
        if (char* grown = static_cast<char*>(std::realloc(f->writebuf, static_cast<size_t>(capacity)))) {
            f->writebuf = grown;
            f->bufcap = capacity;
        }
    }
    if (f->bufcap > 0 && f->bufpos + count < f->bufcap) {
        std::memcpy(f->writebuf + f->bufpos, bytes, static_cast<size_t>(count));
        f->bufpos += count;
        // After a seek back into the buffer, bufpos lies before the end of the held bytes.
        // Overwriting there, as for a patched length, must not cut off what follows.
        if (f->bufpos > f->buffered)
            f->buffered = f->bufpos;
        FLfilePos(f) += count;
        return count;
    }
    // Held bytes must go out before the direct write to keep the order in the file.
    FLflushBuffer(f);
    const size_t n = WriteAll(f->stream, bytes, static_cast<size_t>(count));
    FLfilePos(f) += static_cast<long>(n);
    return n == static_cast<size_t>(count) ? count : 0;
}
} // namespace

long FLwrite(_FLfile* f, const void* bytes, long count)
{
    FL_LOCK;
    if (!f || !bytes || count <= 0)
        return 0;
    if (!FLfileIsStream(f) && (FileFlags(f) & FLF_LASTREAD) && !(FileFlags(f) & FLF_LASTWRITE)) {
        FLflushBuffer(f);
        std::fflush(f->stream);
        if (std::fseek(f->stream, FLfilePos(f), SEEK_SET) != 0) {
            FLsetoserror(errno ? errno : EIO);
            return 0;
        }
    }
    FileFlags(f) = (FileFlags(f) & ~FLF_LASTREAD) | FLF_LASTWRITE;
    const long n = BufferedWrite(f, bytes, count);
    if (f->length != kFLfileUnknownSize && FLfilePos(f) > f->length)
        f->length = FLfilePos(f);
    RaiseSize(f);
    return n;
}

void FLflushBuffer(_FLfile* f)
{
    FL_LOCK;
    if (!f || !f->stream || !f->writebuf || f->buffered == 0) {
        if (f)
            f->bufpos = f->buffered = 0;
        return;
    }
    FLpushoserror();
    const int saved = flib::floserror;
    const size_t n = WriteAll(f->stream, f->writebuf, static_cast<size_t>(f->buffered));
    flib::floserror = saved;
    if (n == static_cast<size_t>(f->buffered))
        FLpoposerror();
    // Writing leaves the stream behind the last held byte. If a seek had moved bufpos back, say to
    // 40 of 100 bytes, the stream is 60 bytes too far and must return to the logical position.
    if (f->bufpos != f->buffered)
        std::fseek(f->stream, FLfilePos(f), SEEK_SET);
    f->buffered = 0;
    f->bufpos = 0;
}

// Moves without touching the file when the target lies within the held bytes, which lets FLendput
// patch a recent length in memory. It does not adjust the consumed count; FLseek does.
int FLbufferedSeek(_FLfile* f, long offset, int whence)
{
    FL_LOCK;
    if (!f)
        return FL_ERR_MODE;
    const long target = Target(f, offset, whence);
    if (target < 0)
        return flib::flerrno;
    if (target == FLfilePos(f))
        return 0;
    // The file position of the buffer's first byte. At position 500 with bufpos 100 it is 400, so
    // a seek to 404 only sets bufpos to 4.
    const long base = FLfilePos(f) - f->bufpos;
    if (f->buffered > 0 && target >= base && target <= base + f->buffered) {
        f->bufpos = target - base;
        FLfilePos(f) = target;
        return 0;
    }
    FLflushBuffer(f);
    if (std::fseek(f->stream, target, SEEK_SET) != 0) {
        FLsetoserror(errno ? errno : EIO);
        return FL_ERR_OS;
    }
    FLfilePos(f) = target;
    return 0;
}

// Returns 0 or an error code. A stream can only go forward, by reading and dropping the bytes
// between.
int FLseek(_FLfile* f, long offset, int whence)
{
    FL_LOCK;
    if (!f)
        return FL_ERR_MODE;
    const long target = Target(f, offset, whence);
    if (target < 0)
        return flib::flerrno;
    const long move = target - FLfilePos(f);
    if (move == 0)
        return 0;
    _FLcontext* ctx = f->current;
    if (FLfileIsStream(f)) {
        if (move < 0)
            return flib::flerrno = FL_ERR_BACK;
        char piece[512];
        for (long left = move; left > 0;) {
            const long n = FLread(f, piece, left < 512 ? left : 512);
            if (n <= 0)
                return flib::flerrno = FL_ERR_PAST;
            left -= n;
        }
    } else {
        FileFlags(f) &= ~(FLF_LASTREAD | FLF_LASTWRITE);
        if (move > 0 && move <= 256 && f->buffered == 0) {
            char piece[256];
            if (FLread(f, piece, move) != move) {
                FileFlags(f) &= ~(FLF_LASTREAD | FLF_LASTWRITE);
                return flib::flerrno = FL_ERR_OS;
            }
            FileFlags(f) &= ~(FLF_LASTREAD | FLF_LASTWRITE);
        } else if (const int r = FLbufferedSeek(f, target, 0))
            return r;
    }
    // Within an open chunk the count follows the position. A backward move works too, as the
    // unsigned sum wraps: 10 consumed and a move of -4 give 6.
    if (ctx->id)
        ctx->consumed += static_cast<uint32_t>(move);
    return 0;
}

long FLtell(_FLfile* f)
{
    FL_LOCK;
    return f ? FLfilePos(f) : -1;
}

int FLflush(_FLfile* f)
{
    FL_LOCK;
    if (!f || !f->stream)
        return 0;
    if (std::fflush(f->stream) != 0) {
        FLsetoserror(errno ? errno : EIO);
        return FL_ERR_OS;
    }
    return 0;
}

int FLerror()
{
    FL_LOCK;
    return flib::flerrno;
}

void FLseterror(int code)
{
    FL_LOCK;
    flib::flerrno = code;
}

void FLconfig(int what, int value)
{
    FL_LOCK;
    uint32_t& flags = flib::flflags;
    switch (what) {
    case 1:
        flags &= ~0xf0u;
        // All four bits make OpenStream work on a stream directly instead of on a scratch copy.
        if (value == 0)
            flags |= 0xf0u;
        else if (value == 2)
            flags |= 0x10u;
        break;
    case 2:
        // Files are never mapped into memory; the switch is only kept.
        flags = value ? (flags | 0x100u) : (flags & ~0x100u);
        break;
    case 3:
        // The stored bit means off, here and in the next case, so with flags of zero the checks in
        // OpenStream are made.
        flags = value ? (flags & ~0x200u) : (flags | 0x200u);
        break;
    case 4:
        flags = value ? (flags & ~0x400u) : (flags | 0x400u);
        break;
    default:
        break;
    }
}

int FLsetmark(_FLfile*, int)
{
    FL_LOCK;
    return flib::flerrno = FL_ERR_PATH;
}

// Always returns an error; the code only tells whether the mark is in the list.
int FLjmpmark(_FLfile* f, int mark)
{
    FL_LOCK;
    const bool exists = f && FLgetnodebytype(&f->marks, static_cast<uint32_t>(mark));
    return flib::flerrno = exists ? FL_ERR_PATH : FL_ERR_NOMARK;
}

int FLdelmark(_FLfile* f, int mark)
{
    FL_LOCK;
    _FLnode* node = f ? FLgetnodebytype(&f->marks, static_cast<uint32_t>(mark)) : nullptr;
    if (!node)
        return flib::flerrno = FL_ERR_NOMARK;
    FLfreenode(node);
    return 0;
}

void FLclearmarks(_FLfile* f)
{
    FL_LOCK;
    if (f)
        FLclearlist(&f->marks);
}

// Starts no filter and gives null, so callers must keep using the file they passed in.
_FLfile* FLfilter(_FLfile*, const char*)
{
    return nullptr;
}

_FLfile* FLpfilter(_FLfile*, const char*)
{
    return nullptr;
}

FILE* FLpopen(const char*, const char*)
{
    return nullptr;
}
