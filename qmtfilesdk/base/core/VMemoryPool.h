#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// A lock-free pool of fixed-size blocks.
//
// Allocate and Free may run on several threads at once: the free list's head
// and a change tag are replaced together by one double-width compare-and-
// exchange (so a head that was popped and pushed again in between is never
// mistaken for the one read), and the free count changes only atomically.
// Init, Clear and destruction must not overlap with other use.
//
// With an alignment (a power of two) blocks come from kMallocAligned, so the
// word before each block holds its raw allocation; without one, from
// QmtSdkMalloc. A block on the free list keeps the next free block in its
// first word, so blocks are at least one pointer wide.
class VMemoryPool
{
public:
    VMemoryPool(size_t pBlockSize = 0, size_t pBlockCount = 0, size_t pAlignment = 0, bool pGrow = false);
    ~VMemoryPool();

    VMemoryPool(const VMemoryPool&) = delete;
    VMemoryPool& operator=(const VMemoryPool&) = delete;

    // Clears the pool when it holds blocks, then preallocates pBlockCount
    // blocks of the new size (a block whose allocation fails is skipped).
    void Init(size_t pBlockSize, size_t pBlockCount, size_t pAlignment, bool pGrow);
    // A free block; null when the list is empty and the pool may not grow, or
    // when growing fails.
    void* Allocate();
    // Puts a block (from this pool, or allocated the way this pool allocates)
    // on the free list.
    void Free(void* pBlock);
    // Frees every block on the list; the block size and grow flag become 0,
    // the alignment stays.
    void Clear();
    void InitVars();

    int GetFreeCount() const { return mFreeCount.load(); }
    size_t GetBlockSize() const { return mBlockSize; }
    size_t GetAlignment() const { return mAlignment; }
    bool CanGrow() const { return mGrow; }

    // The free list head: the first free block and a change tag, replaced as
    // a whole.
    struct alignas(16) Head
    {
        void* mBlock;
        uint64_t mTag;
    };

private:
    void* AllocateBlock() const;
    void FreeBlock(void* pBlock) const;
    void* Pop();

    std::atomic<int> mFreeCount;
    Head* mHead;
    size_t mBlockSize;
    size_t mAlignment;
    bool mGrow;
};
