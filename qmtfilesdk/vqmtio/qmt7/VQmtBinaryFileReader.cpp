/*
 * Hands out a file's bytes chunk by chunk from one buffer, refilling it when the bytes handed out
 * reach its end. The length measured in the constructor bounds the whole run. A run starts with a
 * null data, which rewinds the file, and a chunk's pointer holds only until the next call, since a
 * refill overwrites the buffer.
 */
#include "vqmtio/qmt7/VQmtBinaryFileReader.h"

#include "base/files/VFile.h"

#include <algorithm>
#include <climits>

VQmtBinaryFileReader::VQmtBinaryFileReader(VFile& file) : mFile(file), mLength(0), mBufferStart(0), mHanded(0)
{
    const long position = file.GetPosition();
    file.Seek(kSeekEnd, 0);
    const long end = file.GetPosition();
    mLength = end > 0 ? end : 0;
    file.Seek(kSeekBegin, position > 0 ? position : 0);
    mBuffer.reserve(kBufferSize);
}

bool VQmtBinaryFileReader::FitsByteCount() const
{
    return mLength <= INT_MAX;
}

int VQmtBinaryFileReader::GetSize() const
{
    // A file too long for the count yields 0, so GetNextChunk hands out nothing; FitsByteCount
    // tells that case from an empty file.
    return FitsByteCount() ? static_cast<int>(mLength) : 0;
}

bool VQmtBinaryFileReader::GetNextChunk(const char*& data, int& length, int limit)
{
    if (data == nullptr) {
        mHanded = 0;
        mBuffer.clear();
        mBufferStart = 0;
        mFile.Seek(kSeekBegin, 0);
    }
    length = 0;
    if (mHanded >= GetSize() || limit <= 0)
        return false;
    if (mHanded - mBufferStart >= static_cast<long long>(mBuffer.size())) {
        // The largest multiple of the limit that fits the buffer.
        const int capacity = limit <= kBufferSize ? limit * (kBufferSize / limit) : kBufferSize;
        // With a limit of 200000 the capacity is 400000, two whole chunks; a limit above the
        // buffer size gives chunks of at most the buffer size.
        mBufferStart = mFile.GetPosition();
        mBuffer.resize(static_cast<size_t>(capacity));
        const unsigned long read = mFile.Read(mBuffer.data(), static_cast<unsigned long>(capacity));
        // A read error empties the buffer, a short read shrinks it.
        mBuffer.resize(read <= static_cast<unsigned long>(capacity) ? static_cast<size_t>(read) : 0);
        // The file must stand where the last chunk ended. If its position was moved in between,
        // the bytes just read belong elsewhere, so they are dropped and the call returns false.
        if (mHanded != mBufferStart) {
            mBuffer.clear();
            mBufferStart = mHanded;
        }
    }
    const long long offset = mHanded - mBufferStart;
    const long long left = static_cast<long long>(mBuffer.size()) - offset;
    if (left <= 0)
        return false;
    length = static_cast<int>(std::min<long long>(limit, left));
    data = mBuffer.data() + offset;
    mHanded += length;
    return true;
}
