#include "vqmtio/fieldstream/VBufferedReadFile.h"

#include <cstring>

VBufferedReadFile::VBufferedReadFile(VChainedFile* next, bool ownsNext)
    : VChainedFile(next ? next->GetBaseOffset() : 0, next, next ? next->GetMode() : eClosed, ownsNext), mPieceStart(0),
      mPieceLength(0), mPosition(-1), mEnd(false)
{
}

VBufferedReadFile::~VBufferedReadFile() = default;

long VBufferedReadFile::Position()
{
    if (mPosition < 0)
        mPosition = VChainedFile::GetPosition();
    return mPosition;
}

void VBufferedReadFile::Drop()
{
    if (mPosition >= 0)
        VChainedFile::SetPosition(mPosition);
    mPieceLength = 0;
    mPosition = -1;
    mEnd = false;
}

unsigned long VBufferedReadFile::Read(void* buffer, unsigned long count)
{
    if (!buffer || count == 0)
        return 0;
    char* out = static_cast<char*>(buffer);
    long position = Position();
    unsigned long done = 0;
    while (done < count) {
        if (position >= mPieceStart && position < mPieceStart + static_cast<long>(mPieceLength)) {
            const unsigned long offset = static_cast<unsigned long>(position - mPieceStart);
            unsigned long piece = mPieceLength - offset;
            if (piece > count - done)
                piece = count - done;
            std::memcpy(out + done, mPiece.data() + offset, piece);
            done += piece;
            position += static_cast<long>(piece);
            continue;
        }
        // The layer below is moved every time: other readers of it (lists
        // made before this layer) may have moved it.
        if (VChainedFile::SetPosition(position) != 0)
            break;
        if (count - done >= kPieceBytes) {
            const unsigned long wanted = count - done;
            const unsigned long read = VChainedFile::Read(out + done, wanted);
            done += read;
            position += static_cast<long>(read);
            mEnd = read < wanted;
            break;
        }
        if (!LoadPiece(position))
            break;
    }
    mPosition = position;
    return done;
}

const char* VBufferedReadFile::Peek(unsigned long count)
{
    const long position = Position();
    if (position >= mPieceStart && count <= mPieceLength &&
        position - mPieceStart <= static_cast<long>(mPieceLength - count))
        return mPiece.data() + (position - mPieceStart);
    if (count == 0 || count > kPieceBytes || position < 0)
        return nullptr;
    // The layer below is moved every time (see Read).
    if (VChainedFile::SetPosition(position) != 0 || !LoadPiece(position) || mPieceLength < count)
        return nullptr;
    return mPiece.data();
}

bool VBufferedReadFile::LoadPiece(long position)
{
    mPiece.resize(kPieceBytes);
    mPieceStart = position;
    mPieceLength = VChainedFile::Read(mPiece.data(), kPieceBytes);
    if (mPieceLength == 0) {
        mEnd = true;
        return false;
    }
    return true;
}

long VBufferedReadFile::GetPosition()
{
    return Position();
}

int VBufferedReadFile::SetPosition(long position)
{
    mPosition = position;
    mEnd = false;
    return 0;
}

bool VBufferedReadFile::EndOfFile()
{
    if (mPosition >= mPieceStart && mPosition < mPieceStart + static_cast<long>(mPieceLength))
        return false;
    return mEnd || VChainedFile::EndOfFile();
}

// Everything else goes to the layer below at the read position.

bool VBufferedReadFile::Open(const char* path, int openMode, bool text)
{
    mPieceLength = 0;
    mPosition = -1;
    mEnd = false;
    return VChainedFile::Open(path, openMode, text);
}

bool VBufferedReadFile::Open(const char* path, const char* fopenMode)
{
    mPieceLength = 0;
    mPosition = -1;
    mEnd = false;
    return VChainedFile::Open(path, fopenMode);
}

void VBufferedReadFile::Close()
{
    Drop();
    VChainedFile::Close();
}

char* VBufferedReadFile::ReadString(char* buffer, int size)
{
    if (!buffer || size <= 1) {
        Drop();
        return VChainedFile::ReadString(buffer, size);
    }
    // Same line as VFgets gives: up to size - 1 bytes, ending after a line
    // feed, a carriage return, or a carriage return and line feed (the line
    // feed stays unread when there is no room left for it).
    const int limit = size - 1;
    int count = 0;
    long position = Position();
    bool afterReturn = false;
    while (count < limit || afterReturn) {
        if (position < mPieceStart || position >= mPieceStart + static_cast<long>(mPieceLength)) {
            if (VChainedFile::SetPosition(position) != 0 || !LoadPiece(position))
                break;
        }
        const char* data = mPiece.data() + (position - mPieceStart);
        if (afterReturn) {
            if (data[0] == '\n' && count < limit) {
                buffer[count++] = '\n';
                ++position;
            }
            break;
        }
        size_t span = static_cast<size_t>(mPieceStart + static_cast<long>(mPieceLength) - position);
        if (span > static_cast<size_t>(limit - count))
            span = static_cast<size_t>(limit - count);
        const void* feed = std::memchr(data, '\n', span);
        if (feed)
            span = static_cast<size_t>(static_cast<const char*>(feed) - data) + 1;
        const void* ret = std::memchr(data, '\r', span);
        if (ret)
            span = static_cast<size_t>(static_cast<const char*>(ret) - data) + 1;
        std::memcpy(buffer + count, data, span);
        count += static_cast<int>(span);
        position += static_cast<long>(span);
        if (ret)
            afterReturn = true;
        else if (feed)
            break;
    }
    mPosition = position;
    buffer[count] = 0;
    return count == 0 ? nullptr : buffer;
}

unsigned long VBufferedReadFile::Write(const void* data, unsigned long count)
{
    Drop();
    return VChainedFile::Write(data, count);
}

void VBufferedReadFile::Seek(int from, long offset)
{
    Drop();
    VChainedFile::Seek(from, offset);
}

int VBufferedReadFile::Truncate(unsigned long length)
{
    Drop();
    return VChainedFile::Truncate(length);
}
