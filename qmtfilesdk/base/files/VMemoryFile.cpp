/*
 * Gives a block of memory the behaviour of a file: reads, writes, seeks and formatted text share
 * one position in a buffer handed to Open. The methods keep position <= size <= capacity, which
 * lets them subtract these unsigned values without wrapping. Write may reallocate a growable
 * buffer, so its current address and size have to be fetched with GetMemoryFileInfo before Close
 * forgets them.
 */
#include "base/files/VMemoryFile.h"

#include <climits>
#include <cstdarg>
#include <cstring>

#include "base/core/ByteOrder.h"
#include "base/files/FormatText.h"
#include "base/core/QmtSdkMemory.h"

namespace {
// Positions up to this limit fit a signed 32-bit long, which GetPosition returns on platforms
// where long is that narrow.
const unsigned long kMaxMemoryFileSize = 2147483647UL;
}

VMemoryFile::VMemoryFile() : mBuffer(nullptr), mCapacity(0), mSize(0), mPosition(0), mGrowable(false) {}

VMemoryFile::~VMemoryFile()
{
    Forget();
}

void VMemoryFile::Forget()
{
    // The buffer is dropped, not freed: releasing it stays with the caller, also after Write has
    // reallocated it.
    mBuffer = nullptr;
    mCapacity = 0;
    mSize = 0;
    mPosition = 0;
    mGrowable = false;
}

bool VMemoryFile::Open(void* buffer, unsigned long size, bool growable)
{
    // Null is accepted only for a growable file that starts empty; its first write allocates the
    // buffer.
    if (buffer == nullptr && !(size == 0 && growable))
        return false;
    if (size > kMaxMemoryFileSize)
        size = kMaxMemoryFileSize;
    mBuffer = static_cast<unsigned char*>(buffer);
    mCapacity = size;
    // The whole buffer counts as data from the start, so writing at position 0 overwrites it and
    // reading returns its bytes at once.
    mSize = size;
    mPosition = 0;
    mGrowable = growable;
    return true;
}

bool VMemoryFile::Open(VString, kFileMode, bool)
{
    return false;
}

bool VMemoryFile::Open(VString, VString)
{
    return false;
}

void VMemoryFile::Close()
{
    Forget();
}

bool VMemoryFile::IsOpened()
{
    // A growable file still without a buffer is open too; Forget clears mGrowable so that a closed
    // file does not pass as one.
    return mBuffer != nullptr || (mCapacity == 0 && mGrowable);
}

unsigned long VMemoryFile::Read(void* buffer, unsigned long count)
{
    if (buffer == nullptr || !IsOpened())
        return 0;
    unsigned long available = mSize - mPosition;
    if (count > available)
        count = available;
    if (count > 0)
        memcpy(buffer, mBuffer + mPosition, count);
    mPosition += count;
    return count;
}

unsigned long VMemoryFile::Read(void* buffer, unsigned long count, bool allOrNothing)
{
    // Too little data leaves the position where it was, so the caller can retry with a smaller
    // count.
    if (allOrNothing && IsOpened() && mSize - mPosition < count)
        return 0;
    return Read(buffer, count);
}

char* VMemoryFile::ReadString(char* buffer, int size)
{
    if (buffer == nullptr || size <= 0 || !IsOpened() || mPosition >= mSize)
        return nullptr;
    if (size == 1) {
        buffer[0] = 0;
        return buffer;
    }
    unsigned long copied = 0;
    const unsigned long limit = static_cast<unsigned long>(size) - 1;
    // The newline is copied and ends the line. With "ab\ncd" and size 10 the result is "ab\n" and
    // the position moves by 3; with size 3 it is "ab", and the newline is left for the next call.
    while (copied < limit && mPosition + copied < mSize) {
        char c = static_cast<char>(mBuffer[mPosition + copied]);
        buffer[copied++] = c;
        if (c == '\n')
            break;
    }
    buffer[copied] = 0;
    mPosition += copied;
    return buffer;
}

template <typename T>
bool VMemoryFile::ReadValue(T* value)
{
    // A value is read whole or not at all: on failure neither the variable nor the position
    // changes.
    if (value == nullptr || !IsOpened() || mSize - mPosition < sizeof(T))
        return false;
    memcpy(value, mBuffer + mPosition, sizeof(T));
    mPosition += sizeof(T);
    return true;
}

namespace {
template <typename T>
T SwapBytes(T* value, bool swap)
{
    // Swapped in place, so the caller's variable and the returned value agree.
    if (swap)
        *value = ReverseBytes(*value);
    return *value;
}
} // namespace

int VMemoryFile::ReadInt32(int* value, bool swap)
{
    // A return of 0 can be a stored zero or a failed read.
    return ReadValue(value) ? SwapBytes(value, swap) : 0;
}

unsigned int VMemoryFile::ReadUInt32(unsigned int* value, bool swap)
{
    return ReadValue(value) ? SwapBytes(value, swap) : 0;
}

short VMemoryFile::ReadInt16(short* value, bool swap)
{
    return ReadValue(value) ? SwapBytes(value, swap) : 0;
}

unsigned short VMemoryFile::ReadUInt16(unsigned short* value, bool swap)
{
    return ReadValue(value) ? SwapBytes(value, swap) : 0;
}

char VMemoryFile::ReadChar(char* value)
{
    return ReadValue(value) ? *value : 0;
}

unsigned char VMemoryFile::ReadUChar(unsigned char* value)
{
    return ReadValue(value) ? *value : 0;
}

unsigned long VMemoryFile::Write(const void* data, unsigned long count)
{
    if (data == nullptr || !IsOpened())
        return 0;
    unsigned long room = mCapacity - mPosition;
    if (room < count) {
        if (mGrowable) {
            // Growth is at least the capacity, so many small writes cause few reallocations. With
            // capacity 10 and position 8, writing 5 bytes leaves room 2 and missing 4; growth is
            // 10 and the new capacity 20.
            unsigned long missing = count - room + 1;
            unsigned long growth = mCapacity > missing ? mCapacity : missing;
            // Growth is tested first so that the subtraction cannot wrap.
            if (growth > kMaxMemoryFileSize || mCapacity > kMaxMemoryFileSize - growth)
                return 0;
            unsigned long capacity = mCapacity + growth;
            void* grown = QmtSdkRealloc(mBuffer, capacity);
            if (grown == nullptr)
                return 0; // the old buffer stays valid and unchanged
            mBuffer = static_cast<unsigned char*>(grown);
            mCapacity = capacity;
        } else {
            // A fixed buffer takes what fits, and the returned count shows the cut.
            count = room;
        }
    }
    if (count > 0)
        memcpy(mBuffer + mPosition, data, count);
    mPosition += count;
    // Overwriting earlier data leaves the size alone; only passing the end extends it.
    if (mPosition > mSize)
        mSize = mPosition;
    return count;
}

void VMemoryFile::Seek(kSeekPos origin, long offset)
{
    if (!IsOpened())
        return;
    long long target;
    switch (origin) {
    case kSeekCurrent:
        target = static_cast<long long>(mPosition) + offset;
        break;
    case kSeekEnd:
        // Offsets count back from the end of the data.
        target = static_cast<long long>(mSize) - offset;
        break;
    case kSeekBegin:
        target = offset;
        break;
    default:
        target = 0;
        break;
    }
    // The signed target can go below zero and is then clamped to the data, whereas SetPosition
    // ignores a position out of range.
    if (target < 0)
        target = 0;
    if (target > static_cast<long long>(mSize))
        target = static_cast<long long>(mSize);
    mPosition = static_cast<unsigned long>(target);
}

long VMemoryFile::GetPosition()
{
    return IsOpened() ? static_cast<long>(mPosition) : 0;
}

void VMemoryFile::SetPosition(long position)
{
    if (IsOpened() && position >= 0 && static_cast<unsigned long>(position) <= mSize)
        mPosition = static_cast<unsigned long>(position);
}

int VMemoryFile::GetError()
{
    return 0;
}

void VMemoryFile::ClearError() {}

bool VMemoryFile::EndOfFile()
{
    return !IsOpened() || mPosition >= mSize;
}

void VMemoryFile::Format(const char* format, ...)
{
    if (format == nullptr || !IsOpened())
        return;
    char text[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatText(text, sizeof(text), format, arguments);
    va_end(arguments);
    if (length <= 0)
        return;
    Write(text, static_cast<size_t>(length));
}

void* VMemoryFile::GetMemoryFileInfo(unsigned long& size)
{
    // Reports the bytes of data, not the possibly larger capacity.
    size = mSize;
    return mBuffer;
}
