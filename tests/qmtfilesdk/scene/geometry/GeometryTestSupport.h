#pragma once

#include "object/VQmtObject.h"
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

// How many objects of exactly class T the manager holds.
template <class T>
int CountObjectsOf(const VQmtSdkManager& manager)
{
    int count = 0;
    for (int i = 0; i < manager.GetObjectCount(); ++i) {
        VQmtObject* object = manager.GetObject(i);
        count += object != nullptr && object->GetClassId() == T::ClassId ? 1 : 0;
    }
    return count;
}

// A stream over a byte vector: writes append, reads consume from the front.
// A write limit makes later writes fail, as a full disk would.
class GeometryContentStream : public VQmtStream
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
