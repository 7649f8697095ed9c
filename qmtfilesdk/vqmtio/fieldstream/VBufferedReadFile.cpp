#include "vqmtio/fieldstream/VBufferedReadFile.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first line feed or carriage return among `span` bytes, null when
// there is none. Sixteen bytes at a time: lines run to a few dozen bytes,
// and one pass looks for both ends.
inline const char* FindLineEnd(const char* data, size_t span)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i ret = _mm_set1_epi8('\r');
    for (; i + 16 <= span; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const unsigned int mask = static_cast<unsigned int>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, feed), _mm_cmpeq_epi8(chunk, ret))));
        if (mask != 0)
            return data + i + __builtin_ctz(mask);
    }
#endif
    for (; i < span; ++i) {
        if (data[i] == '\n' || data[i] == '\r')
            return data + i;
    }
    return nullptr;
}

} // namespace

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
        if (count - done >= kPieceBytes) {
            // The layer below is moved every time: other readers of it
            // (lists made before this layer) may have moved it.
            if (VChainedFile::SetPosition(position) != 0)
                break;
            const unsigned long wanted = count - done;
            const unsigned long read = VChainedFile::Read(out + done, wanted);
            done += read;
            position += static_cast<long>(read);
            mEnd = read < wanted;
            break;
        }
        if (!LoadAt(position))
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
    if (!LoadAt(position) || position < mPieceStart ||
        static_cast<unsigned long>(mPieceStart + static_cast<long>(mPieceLength) - position) < count)
        return nullptr;
    return mPiece.data() + (position - mPieceStart);
}

const char* VBufferedReadFile::PeekHeld(unsigned long& count)
{
    const long position = Position();
    if (position < mPieceStart || position >= mPieceStart + static_cast<long>(mPieceLength)) {
        count = 0;
        return nullptr;
    }
    count = mPieceLength - static_cast<unsigned long>(position - mPieceStart);
    return mPiece.data() + (position - mPieceStart);
}

bool VBufferedReadFile::LoadAt(long position)
{
    // A whole piece is read on from its end when the position lies in its
    // last kKeptBytes or in the bytes that follow it (a record running past
    // the piece, or a jump over one): those last bytes are kept in front,
    // so that no byte is read twice, and a walk that steps back into them (a
    // nested block entered after the block around it was walked) finds them
    // still held. Past the end of the data, the piece is read at the
    // position as before.
    const long end = mPieceStart + static_cast<long>(mPieceLength);
    const long kept = end - static_cast<long>(kKeptBytes);
    if (mPieceLength == kPieceBytes && position >= kept && position < kept + static_cast<long>(kPieceBytes) &&
        VChainedFile::SetPosition(end) == 0) {
        std::memmove(mPiece.data(), mPiece.data() + (kPieceBytes - kKeptBytes), kKeptBytes);
        mPieceStart = kept;
        mPieceLength = kKeptBytes + VChainedFile::Read(mPiece.data() + kKeptBytes, kPieceBytes - kKeptBytes);
        if (position < mPieceStart + static_cast<long>(mPieceLength))
            return true;
    }
    // The layer below is moved every time (see Read).
    return VChainedFile::SetPosition(position) == 0 && LoadPiece(position);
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
            if (!LoadAt(position))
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
        const char* end = FindLineEnd(data, span);
        if (end)
            span = static_cast<size_t>(end - data) + 1;
        std::memcpy(buffer + count, data, span);
        count += static_cast<int>(span);
        position += static_cast<long>(span);
        if (end && *end == '\r')
            afterReturn = true;
        else if (end)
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
