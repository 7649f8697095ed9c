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
        mPiece.resize(kPieceBytes);
        mPieceStart = position;
        mPieceLength = VChainedFile::Read(mPiece.data(), kPieceBytes);
        if (mPieceLength == 0) {
            mEnd = true;
            break;
        }
    }
    mPosition = position;
    return done;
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
    Drop();
    return VChainedFile::ReadString(buffer, size);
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
