#pragma once

#include <cstddef>

#include "base/core/VMemoryAllocator.h"
#include "base/core/VQmtMutex.h"

// An allocator that caches freed blocks by size class.
//
// A request of n bytes gets a block of class C, a multiple of the granule
// (2 to the power shift) of at least n + 8 + alignment - 1 bytes. The block
// holds an 8-byte header at offset D (0 to alignment - 1): bytes 0 to 3 hold C,
// byte 4 holds D; the payload follows the header and is aligned to 2 to the
// power of the alignment exponent. Freed blocks of classes below the maximum
// size stay in per-class lists until Purge (or until the byte limit is
// passed); larger ones go back to the system. Malloc, Free and Purge are
// serialised on a recursive mutex.
class VMemoryReusePool : public VMemoryAllocator
{
public:
    // pShift is clamped to 0..30 and pAlignmentExponent to 0..8; a byte limit
    // of 0 means no limit.
    VMemoryReusePool(size_t pMaximumSize, int pShift, int pAlignmentExponent, size_t pByteLimit);
    ~VMemoryReusePool() override;

    void Purge() override;
    void* Malloc(size_t pSize) override;
    // Zero-filled, like the C library's calloc; null on overflow.
    void* Calloc(size_t pCount, size_t pSize) override;
    void* Realloc(void* pPayload, size_t pSize) override;
    void Free(void* pPayload) override;

    static size_t ComputeRightShiftRemainder(int pBits);
    static size_t GetHeaderSize() { return 8; }
    size_t ComputeAlignmentOffset(const void* pBlock) const;
    void* AssignHeaderAndReturnBlock(void* pBlock, size_t pSizeClass) const;
    static size_t GetBufferAndSize(void* pPayload, void*& pBlock);

    // Size class of a request, 0 when the request cannot be served.
    size_t ComputeSizeClass(size_t pSize) const;
    size_t GetBytesHeld() const { return mBytesHeld; }
    size_t GetBlocksHeld() const { return mBlocksHeld; }

private:
    bool IsCacheable(size_t pSizeClass) const;
    void Uncount(size_t pSizeClass);

    vqmtmp::VQmtMutex mLock;
    void** mBuckets;
    size_t mMaximumSize;
    size_t mBucketCount;
    int mShift;
    size_t mRemainderMask;
    int mAlignmentExponent;
    size_t mByteLimit;
    size_t mBytesHeld;
    size_t mBlocksHeld;
};
