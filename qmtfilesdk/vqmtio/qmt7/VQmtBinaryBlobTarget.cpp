/*
 * Collects a block's bytes in a vector that grows with each append and is emptied by Initialize
 * for a new block.
 */
#include "vqmtio/qmt7/VQmtBinaryBlobTarget.h"

VQmtBinaryBlobTarget::VQmtBinaryBlobTarget() : mCount(0) {}

bool VQmtBinaryBlobTarget::Initialize(int count)
{
    if (count < 0)
        return false;
    mCount = count;
    mBytes.clear();
    return true;
}

bool VQmtBinaryBlobTarget::AppendData(const char* data, int length)
{
    // The sum is made in 64 bits, as size plus length could overflow an int; a refused chunk
    // leaves the stored bytes unchanged.
    if (length < 0 || (length > 0 && data == nullptr) ||
        static_cast<long long>(mBytes.size()) + length > static_cast<long long>(mCount))
        return false;
    mBytes.insert(mBytes.end(), data, data + length);
    return true;
}

qmtBlob VQmtBinaryBlobTarget::GetBlob() const
{
    return qmtBlob(mBytes.empty() ? nullptr : mBytes.data(), static_cast<int>(mBytes.size()));
}
