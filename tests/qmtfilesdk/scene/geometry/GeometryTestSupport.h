#pragma once

#include "object/VQmtSdkManager.h"
#include "object/VQmtStream.h"

#include <cstring>
#include <memory>
#include <vector>

struct GeometryManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};
typedef std::unique_ptr<VQmtSdkManager, GeometryManagerDeleter> GeometryManagerPtr;

// A stream over a byte vector: writes append, reads consume from the front.
// A write limit makes later writes fail, as a full disk would.
class MemoryStream : public VQmtStream
{
public:
    int Write(const void* data, int size) override
    {
        if (size < 0 || mBytes.size() + static_cast<size_t>(size) > mWriteLimit) {
            return 0;
        }
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
        return size;
    }

    int Read(void* buffer, int size) const override
    {
        if (size <= 0 || mReadPosition >= mBytes.size()) {
            return 0;
        }
        const size_t available = mBytes.size() - mReadPosition;
        const size_t count = static_cast<size_t>(size) < available ? static_cast<size_t>(size) : available;
        memcpy(buffer, mBytes.data() + mReadPosition, count);
        mReadPosition += count;
        return static_cast<int>(count);
    }

    std::vector<unsigned char> mBytes;
    size_t mWriteLimit = static_cast<size_t>(-1);
    mutable size_t mReadPosition = 0;
};
