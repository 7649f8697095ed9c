#pragma once

// Allocation entry points of the library.
//
// Every block the library allocates goes through four replaceable hooks
// (allocate, zero-allocate, reallocate, free). Each has a debug form that also
// receives a tag, a source file name and a line number. The plain hooks default
// to the C library's allocator; the debug hooks default to none, in which case
// the debug entry points fall back to the plain hooks.
//
// Hooks must be replaced before the library allocates anything: a block
// obtained through the old hooks would otherwise reach the new free hook.

#include <cstddef>

typedef void* (*QmtSdkMallocHandler)(size_t pSize);
typedef void* (*QmtSdkCallocHandler)(size_t pCount, size_t pSize);
typedef void* (*QmtSdkReallocHandler)(void* pMemory, size_t pSize);
typedef void (*QmtSdkFreeHandler)(void* pMemory);

typedef void* (*QmtSdkMallocHandlerDebug)(size_t pSize, int pTag, const char* pFile, int pLine);
typedef void* (*QmtSdkCallocHandlerDebug)(size_t pCount, size_t pSize, int pTag, const char* pFile, int pLine);
typedef void* (*QmtSdkReallocHandlerDebug)(void* pMemory, size_t pSize, int pTag, const char* pFile, int pLine);
typedef void (*QmtSdkFreeHandlerDebug)(void* pMemory, int pTag);

// The hooks themselves (process-wide; set once at start-up, read afterwards).
extern QmtSdkMallocHandler malloc_handler;
extern QmtSdkCallocHandler calloc_handler;
extern QmtSdkReallocHandler realloc_handler;
extern QmtSdkFreeHandler free_handler;
extern QmtSdkMallocHandlerDebug malloc_handler_debug;
extern QmtSdkCallocHandlerDebug calloc_handler_debug;
extern QmtSdkReallocHandlerDebug realloc_handler_debug;
extern QmtSdkFreeHandlerDebug free_handler_debug;

// Hook setters: store the given pointer as is (null included).
void SetMallocHandler(QmtSdkMallocHandler pHandler);
void SetCallocHandler(QmtSdkCallocHandler pHandler);
void SetReallocHandler(QmtSdkReallocHandler pHandler);
void SetFreeHandler(QmtSdkFreeHandler pHandler);
void SetMallocHandler_Debug(QmtSdkMallocHandlerDebug pHandler);
void SetCallocHandler_Debug(QmtSdkCallocHandlerDebug pHandler);
void SetReallocHandler_Debug(QmtSdkReallocHandlerDebug pHandler);
void SetFreeHandler_Debug(QmtSdkFreeHandlerDebug pHandler);

// Entry points. A request of some bytes that gives null counts as a failed
// allocation of the calling thread (see QmtSdkAllocationFailures).
void* QmtSdkMalloc(size_t pSize);
void* QmtSdkCalloc(size_t pCount, size_t pSize);
void* QmtSdkRealloc(void* pMemory, size_t pSize);
void QmtSdkFree(void* pMemory); // null is ignored, never reaches the hook

void* QmtSdkNew(size_t pSize);
void* QmtSdkNewArray(size_t pSize);
void QmtSdkDelete(void* pMemory);
void QmtSdkDeleteArray(void* pMemory);

void* QmtSdkMalloc_Debug(size_t pSize, int pTag, const char* pFile, int pLine);
void* QmtSdkCalloc_Debug(size_t pCount, size_t pSize, int pTag, const char* pFile, int pLine);
void* QmtSdkRealloc_Debug(void* pMemory, size_t pSize, int pTag, const char* pFile, int pLine);
void QmtSdkFree_Debug(void* pMemory, int pTag); // null is passed on to the hook

// Aligned allocation. The alignment is a power of two (0 counts as 1). The
// pointer-sized word just before an aligned block holds the address of the raw
// allocation it was carved from. Sizes that would overflow give null.
void* kMallocAligned(size_t pSize, size_t pAlignment);
void* kReallocAligned(void* pMemory, size_t pSize, size_t pAlignment);
void kFreeAligned(void* pMemory);

void* kMallocAlignedDbg(size_t pSize, size_t pAlignment, int pTag, const char* pFile, int pLine);
void* kReallocAlignedDbg(void* pMemory, size_t pSize, size_t pAlignment, int pTag, const char* pFile, int pLine);
void kFreeAlignedDbg(void* pMemory, int pTag, const char* pFile, int pLine);

// A block for a large array that is written whole soon after it is made (a
// reader's samples, curve keys): aligned to a large page, which a system
// that offers them on request is asked to use for every whole large page of
// the block, so that its first write costs one page fault per large page
// instead of one per small page. The tail past the last whole page stays in
// small pages: a large page is held whole once touched, and a block a little
// over some pages would otherwise hold up to a page it never uses. A block
// of less than a large page is one large page. Freed with kFreeAligned;
// null when memory runs short or the size would overflow.
void* QmtSdkMallocLargePages(size_t pSize);
// The large page size such blocks are aligned to.
size_t QmtSdkLargePageSize();

// Failed allocations of the calling thread so far: requests of some bytes
// that the entry points above answered with null, and those a caller noted.
// Code that tolerates a failure (a cache given up) and code that reports it
// alike count here, so a reader or writer run can tell afterwards that it
// ran short of memory somewhere, whatever the step that met it did.
unsigned long QmtSdkAllocationFailures();
// Counts a failed allocation made outside the entry points (a nothrow new
// that gave null, a container that could not grow).
void QmtSdkNoteAllocationFailure();

// The joins of made objects to what is to hold them (VQmtMadeObject::
// HandOn), for tests that fail one allocation at a time: the watcher, when
// one is set, is told as each join begins and ends on the calling thread,
// with the place in the code that joins (an address of its own for each),
// so that a test can fail each allocation a join makes. Set before the runs
// it watches (null: none, the default).
typedef void (*QmtSdkJoinWatcher)(bool pBegins, const void* pSite);
void QmtSdkSetJoinWatcher(QmtSdkJoinWatcher pWatcher);
void QmtSdkJoinBegins(const void* pSite);
void QmtSdkJoinEnds(const void* pSite);
