#include "base/core/QmtSdkMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

QmtSdkMallocHandler malloc_handler = &malloc;
QmtSdkCallocHandler calloc_handler = &calloc;
QmtSdkReallocHandler realloc_handler = &realloc;
QmtSdkFreeHandler free_handler = &free;
QmtSdkMallocHandlerDebug malloc_handler_debug = nullptr;
QmtSdkCallocHandlerDebug calloc_handler_debug = nullptr;
QmtSdkReallocHandlerDebug realloc_handler_debug = nullptr;
QmtSdkFreeHandlerDebug free_handler_debug = nullptr;

namespace {
thread_local unsigned long tAllocationFailures = 0;

// The result of a request of pSize bytes, a null one counted as failed.
void* Counted(void* pMemory, size_t pSize)
{
    if (!pMemory && pSize != 0)
        ++tAllocationFailures;
    return pMemory;
}

// Large scene arrays (key slabs, per-corner layers, vertex arrays) are
// written whole right after they are made. Backing them with large pages
// where the system offers them on request spares one page fault per 4 KB on
// that first write, which is most of what a first read or export pays that a
// later one does not. Only blocks from the default handlers are advised;
// memory a caller's handler gives is left as that handler made it.
const size_t kLargeBlock = size_t(4) << 20;
const uintptr_t kLargePage = uintptr_t(2) << 20;

void* Advised(void* pMemory, size_t pSize, bool pDefaultHandler)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (pMemory && pDefaultHandler && pSize >= kLargeBlock) {
        uintptr_t lStart = (reinterpret_cast<uintptr_t>(pMemory) + kLargePage - 1) & ~(kLargePage - 1);
        uintptr_t lEnd = (reinterpret_cast<uintptr_t>(pMemory) + pSize) & ~(kLargePage - 1);
        if (lEnd > lStart)
            madvise(reinterpret_cast<void*>(lStart), lEnd - lStart, MADV_HUGEPAGE); // advice only: a refusal changes nothing
    }
#else
    (void)pSize;
    (void)pDefaultHandler;
#endif
    return pMemory;
}
} // namespace

unsigned long QmtSdkAllocationFailures()
{
    return tAllocationFailures;
}

void QmtSdkNoteAllocationFailure()
{
    ++tAllocationFailures;
}

namespace {
QmtSdkJoinWatcher sJoinWatcher = nullptr;
} // namespace

void QmtSdkSetJoinWatcher(QmtSdkJoinWatcher pWatcher)
{
    sJoinWatcher = pWatcher;
}

void QmtSdkJoinBegins(const void* pSite)
{
    if (sJoinWatcher)
        sJoinWatcher(true, pSite);
}

void QmtSdkJoinEnds(const void* pSite)
{
    if (sJoinWatcher)
        sJoinWatcher(false, pSite);
}

void SetMallocHandler(QmtSdkMallocHandler pHandler)
{
    malloc_handler = pHandler;
}
void SetCallocHandler(QmtSdkCallocHandler pHandler)
{
    calloc_handler = pHandler;
}
void SetReallocHandler(QmtSdkReallocHandler pHandler)
{
    realloc_handler = pHandler;
}
void SetFreeHandler(QmtSdkFreeHandler pHandler)
{
    free_handler = pHandler;
}
void SetMallocHandler_Debug(QmtSdkMallocHandlerDebug pHandler)
{
    malloc_handler_debug = pHandler;
}
void SetCallocHandler_Debug(QmtSdkCallocHandlerDebug pHandler)
{
    calloc_handler_debug = pHandler;
}
void SetReallocHandler_Debug(QmtSdkReallocHandlerDebug pHandler)
{
    realloc_handler_debug = pHandler;
}
void SetFreeHandler_Debug(QmtSdkFreeHandlerDebug pHandler)
{
    free_handler_debug = pHandler;
}

void* QmtSdkMalloc(size_t pSize)
{
    return Advised(Counted(malloc_handler(pSize), pSize), pSize, malloc_handler == &malloc);
}
void* QmtSdkCalloc(size_t pCount, size_t pSize)
{
    void* lMemory = Counted(calloc_handler(pCount, pSize), pCount * pSize);
    if (pSize != 0 && pCount > SIZE_MAX / pSize)
        return lMemory;
    return Advised(lMemory, pCount * pSize, calloc_handler == &calloc);
}
void* QmtSdkRealloc(void* pMemory, size_t pSize)
{
    return Advised(Counted(realloc_handler(pMemory, pSize), pSize), pSize, realloc_handler == &realloc);
}

void QmtSdkFree(void* pMemory)
{
    if (pMemory)
        free_handler(pMemory);
}

void* QmtSdkNew(size_t pSize)
{
    return QmtSdkMalloc(pSize);
}
void* QmtSdkNewArray(size_t pSize)
{
    return QmtSdkMalloc(pSize);
}
void QmtSdkDelete(void* pMemory)
{
    QmtSdkFree(pMemory);
}
void QmtSdkDeleteArray(void* pMemory)
{
    QmtSdkFree(pMemory);
}

void* QmtSdkMalloc_Debug(size_t pSize, int pTag, const char* pFile, int pLine)
{
    if (malloc_handler_debug)
        return Counted(malloc_handler_debug(pSize, pTag, pFile, pLine), pSize);
    return QmtSdkMalloc(pSize);
}

void* QmtSdkCalloc_Debug(size_t pCount, size_t pSize, int pTag, const char* pFile, int pLine)
{
    if (calloc_handler_debug)
        return Counted(calloc_handler_debug(pCount, pSize, pTag, pFile, pLine), pCount * pSize);
    return QmtSdkCalloc(pCount, pSize);
}

void* QmtSdkRealloc_Debug(void* pMemory, size_t pSize, int pTag, const char* pFile, int pLine)
{
    if (realloc_handler_debug)
        return Counted(realloc_handler_debug(pMemory, pSize, pTag, pFile, pLine), pSize);
    return QmtSdkRealloc(pMemory, pSize);
}

void QmtSdkFree_Debug(void* pMemory, int pTag)
{
    if (free_handler_debug)
        free_handler_debug(pMemory, pTag);
    else
        free_handler(pMemory);
}

namespace {
const size_t kRawWord = sizeof(void*);

bool NormaliseAlignment(size_t& pAlignment)
{
    if (pAlignment == 0)
        pAlignment = 1;
    return (pAlignment & (pAlignment - 1)) == 0;
}

// Raw size for an aligned block, or 0 when it would overflow.
size_t RawSize(size_t pSize, size_t pAlignment)
{
    if (pSize > SIZE_MAX - pAlignment - kRawWord)
        return 0;
    return pSize + pAlignment + kRawWord;
}

// Distance from the raw start to the aligned block.
size_t AlignedOffset(const void* pRaw, size_t pAlignment)
{
    uintptr_t lFirst = reinterpret_cast<uintptr_t>(pRaw) + kRawWord;
    return kRawWord + ((0 - lFirst) & (pAlignment - 1));
}

void StoreRaw(char* pBlock, void* pRaw)
{
    memcpy(pBlock - kRawWord, &pRaw, sizeof(pRaw));
}

void* LoadRaw(const void* pBlock)
{
    void* lRaw = nullptr;
    memcpy(&lRaw, static_cast<const char*>(pBlock) - kRawWord, sizeof(lRaw));
    return lRaw;
}
} // namespace

void* kMallocAligned(size_t pSize, size_t pAlignment)
{
    if (!NormaliseAlignment(pAlignment))
        return nullptr;
    size_t lRawSize = RawSize(pSize, pAlignment);
    if (lRawSize == 0)
        return nullptr;
    void* lRaw = QmtSdkMalloc(lRawSize);
    if (!lRaw)
        return nullptr;
    char* lBlock = static_cast<char*>(lRaw) + AlignedOffset(lRaw, pAlignment);
    StoreRaw(lBlock, lRaw);
    return lBlock;
}

void* kReallocAligned(void* pMemory, size_t pSize, size_t pAlignment)
{
    if (pSize == 0) {
        kFreeAligned(pMemory);
        return nullptr;
    }
    if (!pMemory)
        return kMallocAligned(pSize, pAlignment);
    if (!NormaliseAlignment(pAlignment))
        return nullptr;
    size_t lRawSize = RawSize(pSize, pAlignment);
    if (lRawSize == 0)
        return nullptr;

    void* lOldRaw = LoadRaw(pMemory);
    size_t lOldOffset = static_cast<size_t>(static_cast<char*>(pMemory) - static_cast<char*>(lOldRaw));
    void* lRaw = QmtSdkRealloc(lOldRaw, lRawSize);
    if (!lRaw)
        return nullptr;
    size_t lOffset = AlignedOffset(lRaw, pAlignment);
    char* lBase = static_cast<char*>(lRaw);
    if (lOffset != lOldOffset) {
        // Both offsets are below alignment + word, so size bytes from either
        // stay inside the new raw allocation.
        memmove(lBase + lOffset, lBase + lOldOffset, pSize);
    }
    StoreRaw(lBase + lOffset, lRaw);
    return lBase + lOffset;
}

void kFreeAligned(void* pMemory)
{
    if (pMemory)
        QmtSdkFree(LoadRaw(pMemory));
}

void* kMallocAlignedDbg(size_t pSize, size_t pAlignment, int, const char*, int)
{
    return kMallocAligned(pSize, pAlignment);
}

void* kReallocAlignedDbg(void* pMemory, size_t pSize, size_t pAlignment, int, const char*, int)
{
    return kReallocAligned(pMemory, pSize, pAlignment);
}

void kFreeAlignedDbg(void* pMemory, int, const char*, int)
{
    kFreeAligned(pMemory);
}

size_t QmtSdkLargePageSize()
{
    return size_t(kLargePage);
}

void* QmtSdkMallocLargePages(size_t pSize)
{
    // A block of less than a large page has one, the smallest the system
    // backs with a large page; a larger one keeps its size.
    const size_t lSize = pSize < kLargePage ? size_t(kLargePage) : pSize;
    const size_t lRawSize = RawSize(lSize, kLargePage);
    if (lRawSize == 0)
        return Counted(nullptr, 1);
    // The raw block comes from the hook itself, not QmtSdkMalloc, whose
    // advice of a large block's whole pages would take in the pages past
    // this block's end.
    void* lRaw = Counted(malloc_handler(lRawSize), lRawSize);
    if (!lRaw)
        return nullptr;
    char* lBlock = static_cast<char*>(lRaw) + AlignedOffset(lRaw, kLargePage);
    StoreRaw(lBlock, lRaw);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only the whole large pages are advised: the tail past the last one
    // stays in small pages, so that a block a little over some pages
    // (a curve's keys) holds no more than it uses once written. Only memory
    // of the default handlers is advised, as for large blocks.
    const size_t lWhole = lSize & ~size_t(kLargePage - 1);
    if (malloc_handler == &malloc)
        madvise(lBlock, lWhole, MADV_HUGEPAGE); // advice only: a refusal changes nothing
#endif
    return lBlock;
}
