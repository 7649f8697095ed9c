/*
 * Serves a blob's bytes as consecutive chunks that point straight into its buffer; the one state
 * kept between calls is the count of bytes already handed out, which a null data resets.
 */
#include "vqmtio/qmt7/VQmtBinaryBlobReader.h"

#include <algorithm>

VQmtBinaryBlobReader::VQmtBinaryBlobReader(const qmtBlob& blob) : mBlob(blob), mHanded(0) {}

int VQmtBinaryBlobReader::GetSize() const
{
    return mBlob.Size();
}

bool VQmtBinaryBlobReader::GetNextChunk(const char*& data, int& length, int limit)
{
    if (data == nullptr)
        mHanded = 0;
    length = 0;
    const int size = mBlob.Size();
    if (mHanded >= size || limit <= 0 || mBlob.Access() == nullptr)
        return false;
    // The last chunk may be shorter: 10 bytes with a limit of 4 go out as 4, 4 and 2.
    length = std::min(limit, size - mHanded);
    data = static_cast<const char*>(mBlob.Access()) + mHanded;
    mHanded += length;
    return true;
}
