#include "base/core/QmtSdkMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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
} // namespace

unsigned long QmtSdkAllocationFailures()
{
    return tAllocationFailures;
}

void QmtSdkNoteAllocationFailure()
{
    ++tAllocationFailures;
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
    return Counted(malloc_handler(pSize), pSize);
}
void* QmtSdkCalloc(size_t pCount, size_t pSize)
{
    return Counted(calloc_handler(pCount, pSize), pCount * pSize);
}
void* QmtSdkRealloc(void* pMemory, size_t pSize)
{
    return Counted(realloc_handler(pMemory, pSize), pSize);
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
