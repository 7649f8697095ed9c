/*
 * Sinks for compressed or inflated bytes: one passes them to a file layer, the other appends them
 * to a fixed buffer.
 */
#include "vqmtio/fieldstream/VQmtFieldZlibConsumer.h"

#include "vqmtio/fieldstream/VChainedFile.h"

#include <algorithm>
#include <cstring>

int VQmtFieldZlibFileConsumer::Write(const void* data, int length)
{
    if (!mFile || !data || length <= 0)
        return 0;
    return static_cast<int>(mFile->Write(data, static_cast<unsigned long>(length)));
}

int VQmtFieldZlibBufferConsumer::Write(const void* data, int length)
{
    if (!data || length < 0)
        return 0;
    // mUsed stays within mCapacity: with 10 of 16 used, a 9-byte write takes 6.
    const int count = std::min(length, mCapacity - mUsed);
    if (count > 0 && mBuffer) {
        std::memcpy(mBuffer + mUsed, data, static_cast<size_t>(count));
        mUsed += count;
        return count;
    }
    return 0;
}
