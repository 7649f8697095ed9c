/*
 * Serves requests from lists of freed blocks and falls back to the system allocator. Malloc rounds
 * a request up to a class, takes a block and writes a header before the payload; Free and Realloc
 * read that header to find the class and the raw block. A cached block uses its first word as the
 * list link, so the header is written anew each time a block is handed out. mLock guards the lists
 * and both counters; Malloc and Free let go of it around the system calls.
 */
#include "base/core/VMemoryReusePool.h"

#include <cstdint>
#include <cstring>

#include "base/core/QmtSdkMemory.h"

namespace {
int Clamp(int pValue, int pLow, int pHigh)
{
    return pValue < pLow ? pLow : (pValue > pHigh ? pHigh : pValue);
}

void* MemoryReusePoolNextOf(void* pBlock)
{
    void* lNext;
    memcpy(&lNext, pBlock, sizeof(lNext));
    return lNext;
}

void SetNext(void* pBlock, void* pNext)
{
    memcpy(pBlock, &pNext, sizeof(pNext));
}
} // namespace

VMemoryReusePool::VMemoryReusePool(size_t pMaximumSize, int pShift, int pAlignmentExponent, size_t pByteLimit)
    : mBuckets(nullptr), mMaximumSize(pMaximumSize), mBucketCount(0), mShift(Clamp(pShift, 0, 30)), mRemainderMask(0),
      mAlignmentExponent(Clamp(pAlignmentExponent, 0, 8)), mByteLimit(pByteLimit), mBytesHeld(0), mBlocksHeld(0)
{
    // Bucket i holds class i << mShift, so bucket 0 stays empty. Without a table mBuckets remains
    // null, nothing is cacheable, and blocks go straight to and from the system.
    mBucketCount = mMaximumSize >> mShift;
    mRemainderMask = ComputeRightShiftRemainder(mShift);
    if (mBucketCount > 0 && mBucketCount <= SIZE_MAX / sizeof(void*)) {
        mBuckets = static_cast<void**>(QmtSdkMalloc(mBucketCount * sizeof(void*)));
        if (mBuckets)
            memset(mBuckets, 0, mBucketCount * sizeof(void*));
    }
}

VMemoryReusePool::~VMemoryReusePool()
{
    Purge();
    QmtSdkFree(mBuckets);
    mBuckets = nullptr;
}

size_t VMemoryReusePool::ComputeRightShiftRemainder(int pBits)
{
    if (pBits <= 0)
        return 0;
    if (pBits >= static_cast<int>(sizeof(size_t) * 8))
        return SIZE_MAX;
    return (size_t(1) << pBits) - 1;
}

size_t VMemoryReusePool::ComputeAlignmentOffset(const void* pBlock) const
{
    if (mAlignmentExponent == 0)
        return 0;
    uintptr_t lAlignment = uintptr_t(1) << mAlignmentExponent;
    uintptr_t lFirst = reinterpret_cast<uintptr_t>(pBlock) + GetHeaderSize();
    // The unsigned negation gives the distance up to the next multiple. With exponent 4 and a
    // block at 0x1000, the payload would start at 0x1008, so the offset is 8 and the payload lands
    // at 0x1010.
    return static_cast<size_t>((0 - lFirst) & (lAlignment - 1));
}

void* VMemoryReusePool::AssignHeaderAndReturnBlock(void* pBlock, size_t pSizeClass) const
{
    size_t lOffset = ComputeAlignmentOffset(pBlock);
    unsigned char* lHeader = static_cast<unsigned char*>(pBlock) + lOffset;
    uint32_t lClass = static_cast<uint32_t>(pSizeClass);
    memcpy(lHeader, &lClass, sizeof(lClass));
    // Fits one byte because the exponent is at most 8, which keeps the offset at 255 or less.
    lHeader[4] = static_cast<unsigned char>(lOffset);
    return lHeader + GetHeaderSize();
}

size_t VMemoryReusePool::GetBufferAndSize(void* pPayload, void*& pBlock)
{
    unsigned char* lHeader = static_cast<unsigned char*>(pPayload) - GetHeaderSize();
    uint32_t lClass;
    memcpy(&lClass, lHeader, sizeof(lClass));
    pBlock = lHeader - lHeader[4];
    return lClass;
}

size_t VMemoryReusePool::ComputeSizeClass(size_t pSize) const
{
    // Reserves the worst-case offset, as the block's address is not known yet. With shift 4 and
    // exponent 4, 20 bytes need 20 + 23 = 43, which takes 3 granules: class 48. A request of 0
    // bytes still gets a class, for its header.
    size_t lExtra = GetHeaderSize() + (size_t(1) << mAlignmentExponent) - 1;
    if (pSize > SIZE_MAX - lExtra)
        return 0;
    size_t lTotal = pSize + lExtra;
    size_t lUnits = (lTotal >> mShift) + ((lTotal & mRemainderMask) ? 1 : 0);
    if (lUnits > (SIZE_MAX >> mShift))
        return 0;
    size_t lClass = lUnits << mShift;
    // The header keeps the class in 32 bits.
    if (lClass > UINT32_MAX)
        return 0;
    return lClass;
}

bool VMemoryReusePool::IsCacheable(size_t pSizeClass) const
{
    // The bucket test is not covered by the size test: a maximum size of 100 with shift 4 gives
    // buckets 0 to 5, so class 96 is below the maximum yet has no bucket.
    return mBuckets && pSizeClass > 7 && pSizeClass < mMaximumSize && (pSizeClass >> mShift) < mBucketCount;
}

void VMemoryReusePool::Uncount(size_t pSizeClass)
{
    // Blocks handed out before a purge are no longer counted.
    mBytesHeld = pSizeClass < mBytesHeld ? mBytesHeld - pSizeClass : 0;
    if (mBlocksHeld > 0)
        --mBlocksHeld;
}

void* VMemoryReusePool::Malloc(size_t pSize)
{
    size_t lClass = ComputeSizeClass(pSize);
    if (lClass == 0)
        return nullptr;
    bool lCacheable = IsCacheable(lClass);
    size_t lBucket = lClass >> mShift;

    mLock.Acquire();
    if (lCacheable && mBuckets[lBucket]) {
        // The counters stay as they are: a block is counted when it comes from the system and
        // remains so while cached.
        void* lBlock = mBuckets[lBucket];
        mBuckets[lBucket] = MemoryReusePoolNextOf(lBlock);
        mLock.Release();
        return AssignHeaderAndReturnBlock(lBlock, lClass);
    }
    mLock.Release();

    void* lBlock = QmtSdkMalloc(lClass);
    if (!lBlock)
        return nullptr;
    mLock.Acquire();
    mBytesHeld += lClass;
    ++mBlocksHeld;
    mLock.Release();
    return AssignHeaderAndReturnBlock(lBlock, lClass);
}

void* VMemoryReusePool::Calloc(size_t pCount, size_t pSize)
{
    if (pSize != 0 && pCount > SIZE_MAX / pSize)
        return nullptr;
    void* lPayload = Malloc(pCount * pSize);
    // Needed even for small blocks, since a reused one still holds old data.
    if (lPayload)
        memset(lPayload, 0, pCount * pSize);
    return lPayload;
}

void* VMemoryReusePool::Realloc(void* pPayload, size_t pSize)
{
    // The payload always moves, even when it would fit in place. On failure the old one stays
    // valid and still belongs to the caller; size 0 yields a new empty payload rather than null.
    void* lNew = Malloc(pSize);
    if (!lNew)
        return nullptr;
    if (pPayload) {
        void* lOldBlock = nullptr;
        size_t lOldClass = GetBufferAndSize(pPayload, lOldBlock);
        // The header does not keep the requested size, so the copy is bounded by what the old
        // block can hold: class 48 with offset 8 leaves 48 - 8 - 8 = 32 bytes.
        size_t lRoom = lOldClass - GetHeaderSize() -
                       static_cast<size_t>(static_cast<unsigned char*>(pPayload) - GetHeaderSize() -
                                           static_cast<unsigned char*>(lOldBlock));
        memcpy(lNew, pPayload, pSize < lRoom ? pSize : lRoom);
        Free(pPayload);
    }
    return lNew;
}

void VMemoryReusePool::Free(void* pPayload)
{
    if (!pPayload)
        return;
    void* lBlock = nullptr;
    size_t lClass = GetBufferAndSize(pPayload, lBlock);

    mLock.Acquire();
    // mBytesHeld covers blocks in use as well as cached ones. With a limit of 100, a freed block
    // is cached while 96 bytes are held but goes back to the system at 144.
    if (IsCacheable(lClass) && (mByteLimit == 0 || mByteLimit >= mBytesHeld)) {
        size_t lBucket = lClass >> mShift;
        SetNext(lBlock, mBuckets[lBucket]);
        mBuckets[lBucket] = lBlock;
        mLock.Release();
        return;
    }
    mLock.Release();

    QmtSdkFree(lBlock);
    mLock.Acquire();
    Uncount(lClass);
    mLock.Release();
}

// Releases cached blocks only. Payloads still in use stay valid, and freeing them later may put
// them on the lists again.
void VMemoryReusePool::Purge()
{
    mLock.Acquire();
    for (size_t i = 0; mBuckets && i < mBucketCount; ++i) {
        void* lBlock = mBuckets[i];
        while (lBlock) {
            void* lNext = MemoryReusePoolNextOf(lBlock);
            QmtSdkFree(lBlock);
            lBlock = lNext;
        }
        mBuckets[i] = nullptr;
    }
    mBytesHeld = 0;
    mBlocksHeld = 0;
    mLock.Release();
}
