/*
 * Wraps a C stream so that calls on a file that is not open do nothing and return zero, null or a
 * failure, for which most methods ask IsOpened first. A file comes in by name or by descriptor,
 * and reads, writes and seeks then share the one position of that stream. Written bytes pass
 * through the C library's buffer, which Sync, Truncate and the write-behind step in Write flush
 * before they turn to the descriptor.
 */
#include "base/files/VFile.h"
#include "base/core/VWorkProgress.h"

#include "base/core/ByteOrder.h"
#include "base/core/QmtSdkMemory.h"
#include "base/files/FormatText.h"

#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

// mOpened is true only while mFile holds a live stream. The write-behind setting is not reset by
// Close, so it also applies to the next file opened.
struct VFile::Stream
{
    FILE* mFile = nullptr;
    bool mOpened = false;
    // Bytes after which written data goes to the disk in the background
    // (0: never), and the bytes written since it last went.
    unsigned long mWriteBehind = 0;
    unsigned long mUnsent = 0;
};

char* VFgets(char* buffer, int size, FILE* stream)
{
    if (buffer == nullptr || size <= 0 || stream == nullptr)
        return nullptr;
    // There is room for the terminator only. Without this case the loop would read nothing, and
    // the count of 0 would be reported as the end of the file.
    if (size == 1) {
        buffer[0] = 0;
        return buffer;
    }

    int count = 0;
    const int limit = size - 1;
    // One lock for the line instead of one per character.
    flockfile(stream);
    while (count < limit) {
        int c = getc_unlocked(stream);
        if (c == EOF)
            break;
        buffer[count++] = static_cast<char>(c);
        if (c == '\n')
            break;
        if (c == '\r') {
            // A '\r' ends the line alone or with a '\n' after it; any other character is pushed
            // back to start the next line. With size 4, "ab\r\n" fills the 3 places with "ab\r",
            // so the '\n' is pushed back and the next call returns it alone.
            int next = getc_unlocked(stream);
            if (next == '\n') {
                if (count < limit)
                    buffer[count++] = '\n';
                else
                    ungetc(next, stream);
            } else if (next != EOF) {
                ungetc(next, stream);
            }
            break;
        }
    }
    funlockfile(stream);

    buffer[count] = 0;
    return count == 0 ? nullptr : buffer;
}

VFile::VFile() : mStream(new (std::nothrow) Stream), mMode(kFileModeRead)
{
    // Without its stream the file opens nothing: a read or a write through
    // it learns that memory ran out (QmtSdkAllocationFailures).
    if (mStream == nullptr)
        QmtSdkNoteAllocationFailure();
}

VFile::~VFile()
{
    if (mStream != nullptr) {
        if (mStream->mOpened && mStream->mFile != nullptr)
            fclose(mStream->mFile);
        delete mStream;
        mStream = nullptr;
    }
}

bool VFile::Open(const char* name, kFileMode mode, bool text)
{
    mMode = mode;
    char modeText[8];
    switch (mode) {
    case kFileModeWrite:
        strcpy(modeText, "w");
        break;
    // This mode empties an existing file and creates a missing one.
    case kFileModeReadWrite:
        strcpy(modeText, "w+");
        break;
    case kFileModeAppend:
        strcpy(modeText, "a");
        break;
    case kFileModeRead:
    default:
        strcpy(modeText, "r");
        break;
    }
    strcat(modeText, text ? "t" : "b");
    return Open(name, modeText);
}

bool VFile::Open(const char* name, const char* modeText)
{
    // A stream that is already open stays open, name and all: callers close
    // first.
    if (mStream != nullptr && mStream->mOpened)
        return false;
    mFullFileName = name;
    if (mStream == nullptr || name == nullptr || modeText == nullptr)
        return false;
    // The C library has no text mode of its own; "t" is accepted and dropped.
    char mode[16];
    size_t n = 0;
    // Keeps at most 15 characters, so the terminator fits: "rt" becomes "r", and "w+b" passes
    // unchanged.
    for (const char* p = modeText; *p != 0 && n + 1 < sizeof(mode); ++p) {
        if (*p != 't')
            mode[n++] = *p;
    }
    mode[n] = 0;
    mStream->mFile = fopen(name, mode);
    mStream->mOpened = mStream->mFile != nullptr;
    return mStream->mOpened;
}

bool VFile::OpenDescriptor(int descriptor, const char* modeText, const char* name)
{
    // The descriptor is taken over whatever the outcome: each failure closes it and a later Close
    // does so after success, so the caller must not close it.
    if (mStream == nullptr || mStream->mOpened || descriptor < 0 || modeText == nullptr) {
        if (descriptor >= 0)
            close(descriptor);
        return false;
    }
    mFullFileName = name != nullptr ? name : "";
    // "r" and "rb" count as reading; "r+", "w" and "a" are all recorded as kFileModeReadWrite.
    mMode = std::strchr(modeText, 'r') != nullptr && std::strchr(modeText, '+') == nullptr ? kFileModeRead
                                                                                           : kFileModeReadWrite;
    mStream->mFile = fdopen(descriptor, modeText);
    mStream->mOpened = mStream->mFile != nullptr;
    if (!mStream->mOpened)
        close(descriptor);
    return mStream->mOpened;
}

bool VFile::Sync()
{
    // Only a stream of this class has anything to put on disk.
    if (mStream == nullptr || !mStream->mOpened || mStream->mFile == nullptr)
        return true;
    // fsync sees only what the system has been given, so the C library's buffer has to be flushed
    // first.
    if (fflush(mStream->mFile) != 0)
        return false;
    return fsync(fileno(mStream->mFile)) == 0;
}

void VFile::Close()
{
    if (mStream != nullptr && mStream->mOpened) {
        mStream->mOpened = false;
        // fclose writes out what is still buffered, but its result is not passed on; call Sync
        // before this to learn whether the data was written.
        fclose(mStream->mFile);
        mStream->mFile = nullptr;
    }
}

unsigned long VFile::Read(void* buffer, unsigned long count)
{
    if (!IsOpened() || buffer == nullptr)
        return 0;
    const unsigned long got = fread(buffer, 1, count, mStream->mFile);
    VWorkProgress::Read(got);
    return got;
}

char* VFile::ReadString(char* buffer, int size)
{
    if (!IsOpened())
        return nullptr;
    return VFgets(buffer, size, mStream->mFile);
}

namespace {
template <typename T>
T ReadTyped(FILE* file, T* value, bool swap)
{
    if (file == nullptr || value == nullptr)
        return 0;
    // Starting from the caller's value fills in for bytes the file lacks: without swap, a read at
    // the end of the file leaves *value unchanged.
    T read = *value;
    size_t got = fread(&read, 1, sizeof(T), file);
    (void)got; // a short read is not reported
    *value = swap ? ReverseBytes(read) : read;
    return *value;
}
} // namespace

int VFile::ReadInt32(int* value, bool swap)
{
    return IsOpened() ? ReadTyped(mStream->mFile, value, swap) : 0;
}

unsigned int VFile::ReadUInt32(unsigned int* value, bool swap)
{
    return IsOpened() ? ReadTyped(mStream->mFile, value, swap) : 0;
}

short VFile::ReadInt16(short* value, bool swap)
{
    return IsOpened() ? ReadTyped(mStream->mFile, value, swap) : 0;
}

unsigned short VFile::ReadUInt16(unsigned short* value, bool swap)
{
    return IsOpened() ? ReadTyped(mStream->mFile, value, swap) : 0;
}

char VFile::ReadChar(char* value)
{
    return IsOpened() ? ReadTyped(mStream->mFile, value, false) : 0;
}

unsigned char VFile::ReadUChar(unsigned char* value)
{
    return IsOpened() ? ReadTyped(mStream->mFile, value, false) : 0;
}

unsigned long VFile::Write(const void* data, unsigned long count)
{
    if (!IsOpened() || data == nullptr)
        return 0;
    const unsigned long written = fwrite(data, 1, count, mStream->mFile);
    if (mStream->mWriteBehind != 0) {
        // With a limit of 1000, three writes of 400 bytes count 400, 800 and 1200; the third
        // starts the write-out and the count returns to 0.
        mStream->mUnsent += written;
        if (mStream->mUnsent >= mStream->mWriteBehind) {
            mStream->mUnsent = 0;
            // Only a start: the system writes the dirty pages while the
            // caller goes on. A failure shows in the stream's error or at
            // the next Sync, as it would without it.
            if (fflush(mStream->mFile) == 0) {
#ifdef __linux__
                // Offset 0 and length 0 cover the whole file. This does not make the data durable,
                // so Sync is still needed; on other systems only the fflush takes place.
                sync_file_range(fileno(mStream->mFile), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
            }
        }
    }
    return written;
}

void VFile::SetWriteBehind(unsigned long bytes)
{
    if (mStream != nullptr) {
        mStream->mWriteBehind = bytes;
        mStream->mUnsent = 0;
    }
}

void VFile::Seek(kSeekPos origin, long offset)
{
    if (!IsOpened())
        return;
    int whence = SEEK_SET;
    if (origin == kSeekCurrent)
        whence = SEEK_CUR;
    else if (origin == kSeekEnd)
        whence = SEEK_END;
    // A stream open for both reading and writing needs a seek or a flush when it turns from
    // writing to reading.
    fseek(mStream->mFile, offset, whence);
}

long VFile::GetPosition()
{
    if (!IsOpened())
        return 0;
    long position = ftell(mStream->mFile);
    return position < 0 ? 0 : position;
}

void VFile::SetPosition(long position)
{
    if (IsOpened())
        fseek(mStream->mFile, position, SEEK_SET);
}

bool VFile::IsOpened()
{
    return mStream != nullptr && mStream->mOpened;
}

VString& VFile::GetFullFileName()
{
    return mFullFileName;
}

kFileMode VFile::GetFileMode() const
{
    return mMode;
}

int VFile::GetError()
{
    return IsOpened() ? ferror(mStream->mFile) : 0;
}

void VFile::ClearError()
{
    if (IsOpened())
        clearerr(mStream->mFile);
}

bool VFile::EndOfFile()
{
    // Turns true only after a read has run into the end, not on reaching the last byte. A file
    // that is not open gives false, so a loop on this needs its own check.
    return IsOpened() && feof(mStream->mFile) != 0;
}

void VFile::Format(const char* format, ...)
{
    if (!IsOpened() || format == nullptr)
        return;
    char text[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatText(text, sizeof(text), format, arguments);
    va_end(arguments);
    if (length <= 0)
        return;
    // These bytes do not count towards the write-behind limit.
    fwrite(text, 1, static_cast<size_t>(length), mStream->mFile);
}

int VFile::Truncate(unsigned long length)
{
    if (!IsOpened())
        return -1;
    // Bytes still buffered would otherwise be written after the cut and could lengthen the file
    // again. The position stays where it was, so seek before writing on.
    fflush(mStream->mFile);
    return ftruncate(fileno(mStream->mFile), static_cast<off_t>(length)) == 0 ? 0 : -1;
}

void* VFile::GetMemoryFileInfo(unsigned long& size)
{
    size = 0;
    return nullptr;
}

int VFile::Remove(VString name)
{
    return remove(static_cast<const char*>(name));
}

int VFile::Rename(VString from, VString to)
{
    // An existing target file is replaced; a move to another file system fails.
    return rename(static_cast<const char*>(from), static_cast<const char*>(to));
}
