/*
 * Implements a copy-on-write byte buffer with a separately allocated reference counter. Copying
 * and assignment only raise the counter; Modify makes a private copy through Assign before a
 * caller writes. The counter, the data pointer and the size are set and cleared together, so an
 * empty blob has null pointers and size 0.
 */
#include "object/datatypes/qmtBlob.h"

#include <cstring>

#include "base/core/QmtSdkMemory.h"

qmtBlob::qmtBlob(int size) : mRefCount(nullptr), mData(nullptr), mSize(0)
{
    if (size <= 0)
        return;
    mRefCount = static_cast<int*>(QmtSdkMalloc(sizeof(int)));
    mData = QmtSdkMalloc(static_cast<size_t>(size));
    // Either allocation may fail alone, so both are given back and the blob stays empty with size
    // 0.
    if (!mRefCount || !mData) {
        QmtSdkFree(mRefCount);
        QmtSdkFree(mData);
        mRefCount = nullptr;
        mData = nullptr;
        return;
    }
    *mRefCount = 1;
    mSize = size;
}

qmtBlob::qmtBlob(const void* data, int size) : mRefCount(nullptr), mData(nullptr), mSize(0)
{
    Assign(data, size);
}

qmtBlob::qmtBlob(const qmtBlob& other) : mRefCount(nullptr), mData(nullptr), mSize(0)
{
    *this = other;
}

qmtBlob::~qmtBlob()
{
    Clear();
}

qmtBlob& qmtBlob::operator=(const qmtBlob& other)
{
    // Blobs with the same counter already share one buffer; this also covers two empty blobs,
    // whose counters are both null.
    if (&other == this || other.mRefCount == mRefCount)
        return *this;
    Clear();
    mRefCount = other.mRefCount;
    mData = other.mData;
    mSize = other.mSize;
    if (mRefCount)
        ++*mRefCount;
    return *this;
}

bool qmtBlob::operator==(const qmtBlob& other) const
{
    if (mSize != other.mSize)
        return false;
    // The size test comes first so that memcmp never gets the null pointers of empty blobs.
    return mSize == 0 || mData == other.mData || memcmp(mData, other.mData, static_cast<size_t>(mSize)) == 0;
}

void qmtBlob::Assign(const void* data, int size)
{
    // The source may be this blob's own buffer: keep it alive while copying.
    int* oldCount = mRefCount;
    void* oldData = mData;
    mRefCount = nullptr;
    mData = nullptr;
    mSize = 0;
    if (size > 0 && data) {
        int* count = static_cast<int*>(QmtSdkMalloc(sizeof(int)));
        void* copy = QmtSdkMalloc(static_cast<size_t>(size));
        if (count && copy) {
            memcpy(copy, data, static_cast<size_t>(size));
            *count = 1;
            mRefCount = count;
            mData = copy;
            mSize = size;
        } else {
            QmtSdkFree(count);
            QmtSdkFree(copy);
        }
    }
    // Released only after the copy, because data may point into the old buffer.
    if (oldCount && --*oldCount == 0) {
        QmtSdkFree(oldData);
        QmtSdkFree(oldCount);
    }
}

void* qmtBlob::Modify()
{
    // With a counter of 2, Assign leaves the old buffer to the other sharer and gives this blob
    // its own with counter 1. If that allocation fails, the blob becomes empty and the result is
    // null.
    if (mRefCount && *mRefCount > 1)
        Assign(mData, mSize);
    return mData;
}

void qmtBlob::Clear()
{
    if (mRefCount && --*mRefCount == 0) {
        QmtSdkFree(mData);
        QmtSdkFree(mRefCount);
    }
    mRefCount = nullptr;
    mData = nullptr;
    mSize = 0;
}
