#include "base/core/QmtSdkMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

#include "base/core/VString.h"

namespace {
struct HookLog
{
    int mallocs = 0;
    int callocs = 0;
    int reallocs = 0;
    int frees = 0;
    int nullFrees = 0;
    int debugMallocs = 0;
    int debugFrees = 0;
    int lastTag = 0;
    int lastLine = 0;
};
HookLog gLog;

void* CountingMalloc(size_t pSize)
{
    ++gLog.mallocs;
    return malloc(pSize);
}
void* CountingCalloc(size_t pCount, size_t pSize)
{
    ++gLog.callocs;
    return calloc(pCount, pSize);
}
void* CountingRealloc(void* pMemory, size_t pSize)
{
    ++gLog.reallocs;
    return realloc(pMemory, pSize);
}
void CountingFree(void* pMemory)
{
    ++gLog.frees;
    if (!pMemory)
        ++gLog.nullFrees;
    free(pMemory);
}
void* DebugMalloc(size_t pSize, int pTag, const char*, int pLine)
{
    ++gLog.debugMallocs;
    gLog.lastTag = pTag;
    gLog.lastLine = pLine;
    return malloc(pSize);
}
void DebugFree(void* pMemory, int pTag)
{
    ++gLog.debugFrees;
    gLog.lastTag = pTag;
    free(pMemory);
}

// Installs counting hooks for one test and restores the defaults after it.
class HooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Let the string allocator exist before the hooks change.
        VString::AllocatorGet();
        gLog = HookLog();
        mMalloc = malloc_handler;
        mCalloc = calloc_handler;
        mRealloc = realloc_handler;
        mFree = free_handler;
        SetMallocHandler(CountingMalloc);
        SetCallocHandler(CountingCalloc);
        SetReallocHandler(CountingRealloc);
        SetFreeHandler(CountingFree);
    }
    void TearDown() override
    {
        SetMallocHandler(mMalloc);
        SetCallocHandler(mCalloc);
        SetReallocHandler(mRealloc);
        SetFreeHandler(mFree);
        SetMallocHandler_Debug(nullptr);
        SetFreeHandler_Debug(nullptr);
    }
    QmtSdkMallocHandler mMalloc = nullptr;
    QmtSdkCallocHandler mCalloc = nullptr;
    QmtSdkReallocHandler mRealloc = nullptr;
    QmtSdkFreeHandler mFree = nullptr;
};
} // namespace

TEST_F(HooksTest, EntryPointsReachTheirHooks)
{
    void* lBlock = QmtSdkMalloc(10);
    lBlock = QmtSdkRealloc(lBlock, 20);
    QmtSdkFree(lBlock);
    QmtSdkFree(QmtSdkCalloc(2, 3));
    QmtSdkDelete(QmtSdkNew(4));
    QmtSdkDeleteArray(QmtSdkNewArray(4));
    EXPECT_EQ(gLog.mallocs, 3);
    EXPECT_EQ(gLog.callocs, 1);
    EXPECT_EQ(gLog.reallocs, 1);
    EXPECT_EQ(gLog.frees, 4);
}

TEST_F(HooksTest, NullFreeSkipsPlainHookButReachesDebugForm)
{
    QmtSdkFree(nullptr);
    QmtSdkDelete(nullptr);
    QmtSdkDeleteArray(nullptr);
    EXPECT_EQ(gLog.frees, 0);

    // Without a debug hook the debug form passes null on to the plain hook.
    QmtSdkFree_Debug(nullptr, 0);
    EXPECT_EQ(gLog.nullFrees, 1);

    SetFreeHandler_Debug(DebugFree);
    QmtSdkFree_Debug(nullptr, 7);
    EXPECT_EQ(gLog.debugFrees, 1);
    EXPECT_EQ(gLog.lastTag, 7);
    EXPECT_EQ(gLog.nullFrees, 1);
}

TEST_F(HooksTest, DebugFormsPreferDebugHooksAndFallBack)
{
    void* lBlock = QmtSdkMalloc_Debug(8, 1, __FILE__, 42);
    EXPECT_NE(lBlock, nullptr);
    EXPECT_EQ(gLog.mallocs, 1);
    QmtSdkFree_Debug(lBlock, 1);
    EXPECT_EQ(gLog.frees, 1);

    SetMallocHandler_Debug(DebugMalloc);
    lBlock = QmtSdkMalloc_Debug(8, 3, __FILE__, 99);
    EXPECT_EQ(gLog.debugMallocs, 1);
    EXPECT_EQ(gLog.lastTag, 3);
    EXPECT_EQ(gLog.lastLine, 99);
    EXPECT_EQ(gLog.mallocs, 1);
    QmtSdkFree(lBlock);
}

TEST_F(HooksTest, StringBuffersGoThroughTheHooks)
{
    {
        VString lText("abc");
        lText += "def";
        VString lCopy = lText + "ghi";
        EXPECT_EQ(lCopy, "abcdefghi");
        VString lEmpty;
        VString lAlsoEmpty("");
    }
    // "abc", the grown "abcdef", the temporary "ghi" and the result.
    EXPECT_EQ(gLog.mallocs, 4);
    EXPECT_EQ(gLog.frees, gLog.mallocs);
}

TEST(AlignedAllocationTest, MallocReallocFreeKeepAlignmentAndContents)
{
    for (size_t lAlignment : {size_t(1), size_t(4), size_t(16), size_t(64), size_t(4096)}) {
        char* lBlock = static_cast<char*>(kMallocAligned(100, lAlignment));
        ASSERT_NE(lBlock, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % lAlignment, 0u) << lAlignment;
        void* lRaw = nullptr;
        memcpy(&lRaw, lBlock - sizeof(void*), sizeof(lRaw));
        EXPECT_LE(static_cast<char*>(lRaw) + sizeof(void*), lBlock);
        for (int i = 0; i < 100; ++i)
            lBlock[i] = static_cast<char>(i);

        lBlock = static_cast<char*>(kReallocAligned(lBlock, 100000, lAlignment));
        ASSERT_NE(lBlock, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % lAlignment, 0u) << lAlignment;
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(lBlock[i], static_cast<char>(i)) << lAlignment;

        lBlock = static_cast<char*>(kReallocAligned(lBlock, 50, lAlignment));
        ASSERT_NE(lBlock, nullptr);
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(lBlock[i], static_cast<char>(i)) << lAlignment;

        EXPECT_EQ(kReallocAligned(lBlock, 0, lAlignment), nullptr);
    }
}

TEST(AlignedAllocationTest, EdgeCases)
{
    kFreeAligned(nullptr);
    void* lBlock = kReallocAligned(nullptr, 10, 32);
    ASSERT_NE(lBlock, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % 32, 0u);
    kFreeAlignedDbg(lBlock, 0, __FILE__, __LINE__);
    EXPECT_EQ(kReallocAligned(nullptr, 0, 16), nullptr);
    EXPECT_EQ(kMallocAligned(SIZE_MAX - 4, 16), nullptr);
    EXPECT_EQ(kMallocAligned(16, 24), nullptr); // not a power of two
    lBlock = kMallocAlignedDbg(1, 8, 0, __FILE__, __LINE__);
    lBlock = kReallocAlignedDbg(lBlock, 64, 8, 0, __FILE__, __LINE__);
    ASSERT_NE(lBlock, nullptr);
    kFreeAligned(lBlock);
}

#if defined(__linux__)
namespace {
// Whether the mapping holding pAddress is advised to use large pages, read
// from the kernel's own account of the process's mappings.
bool AdvisedLargePages(const void* pAddress)
{
    FILE* lMaps = std::fopen("/proc/self/smaps", "r");
    if (!lMaps)
        return false;
    const uintptr_t lAddress = reinterpret_cast<uintptr_t>(pAddress);
    bool lInside = false;
    bool lAdvised = false;
    char lLine[512];
    while (std::fgets(lLine, sizeof(lLine), lMaps)) {
        unsigned long lStart = 0;
        unsigned long lEnd = 0;
        char lDash = 0;
        if (std::sscanf(lLine, "%lx%c%lx", &lStart, &lDash, &lEnd) == 3 && lDash == '-') {
            lInside = lAddress >= lStart && lAddress < lEnd;
            continue;
        }
        if (lInside && std::strncmp(lLine, "VmFlags:", 8) == 0) {
            lAdvised = std::strstr(lLine, " hg") != nullptr;
            break;
        }
    }
    std::fclose(lMaps);
    return lAdvised;
}

bool LargePagesOfferedOnRequest()
{
    FILE* lSetting = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!lSetting)
        return false;
    char lText[128] = {};
    bool lOffered = std::fgets(lText, sizeof(lText), lSetting) && !std::strstr(lText, "[never]");
    std::fclose(lSetting);
    return lOffered;
}

const void* MiddleOfLargeBlock(const void* pBlock, size_t pSize)
{
    return static_cast<const char*>(pBlock) + pSize / 2;
}

// A caller's own handlers for as long as the object lives: the memory comes
// from a mapping made for it alone, so that advice found on it can only
// come from the library (memory of the C library's allocator may lie where
// a block advised earlier lay). Freeing gives nothing back before the end.
class OwnMappingHandlers
{
public:
    explicit OwnMappingHandlers(size_t pBytes) : mBytes(pBytes)
    {
        void* lMapping = mmap(nullptr, mBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        sMapping = lMapping == MAP_FAILED ? nullptr : static_cast<char*>(lMapping);
        sUsed = 0;
        sBytes = mBytes;
        SetMallocHandler(&Malloc);
        SetFreeHandler(&Free);
    }
    ~OwnMappingHandlers()
    {
        SetMallocHandler(&malloc);
        SetFreeHandler(&free);
        if (sMapping)
            munmap(sMapping, mBytes);
        sMapping = nullptr;
    }
    bool Mapped() const { return sMapping != nullptr; }

private:
    static void* Malloc(size_t pSize)
    {
        if (!sMapping || pSize > sBytes - sUsed)
            return nullptr;
        void* lBlock = sMapping + sUsed;
        sUsed += (pSize + 15) & ~size_t(15);
        return lBlock;
    }
    static void Free(void*) {}

    size_t mBytes;
    static inline char* sMapping = nullptr;
    static inline size_t sUsed = 0;
    static inline size_t sBytes = 0;
};
} // namespace

// Large scene arrays are written whole as soon as they are made; they are
// advised to use large pages so that first write costs one fault per 2 MB.
// Blocks of a caller's own handler are left as that handler made them.
TEST(LargeBlockTest, LargeBlocksOfTheDefaultHandlersAreAdvisedLargePages)
{
    if (!LargePagesOfferedOnRequest())
        GTEST_SKIP() << "the system offers no large pages";
    const size_t kLarge = size_t(16) << 20;

    void* lMalloced = QmtSdkMalloc(kLarge);
    ASSERT_NE(lMalloced, nullptr);
    std::memset(lMalloced, 1, kLarge);
    EXPECT_TRUE(AdvisedLargePages(MiddleOfLargeBlock(lMalloced, kLarge)));

    void* lCalloced = QmtSdkCalloc(kLarge / 8, 8);
    ASSERT_NE(lCalloced, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(lCalloced)[kLarge / 2], 0u);
    EXPECT_TRUE(AdvisedLargePages(MiddleOfLargeBlock(lCalloced, kLarge)));

    // Grown from a small block, the contents move with it.
    void* lGrown = QmtSdkMalloc(64);
    ASSERT_NE(lGrown, nullptr);
    std::memset(lGrown, 7, 64);
    lGrown = QmtSdkRealloc(lGrown, kLarge);
    ASSERT_NE(lGrown, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(lGrown)[63], 7u);
    EXPECT_TRUE(AdvisedLargePages(MiddleOfLargeBlock(lGrown, kLarge)));

    QmtSdkFree(lMalloced);
    QmtSdkFree(lCalloced);
    QmtSdkFree(lGrown);

    // A caller's handler keeps its memory as it made it.
    OwnMappingHandlers lHandlers(2 * kLarge);
    ASSERT_TRUE(lHandlers.Mapped());
    void* lOwn = QmtSdkMalloc(kLarge);
    ASSERT_NE(lOwn, nullptr);
    EXPECT_FALSE(AdvisedLargePages(MiddleOfLargeBlock(lOwn, kLarge)));
    QmtSdkFree(lOwn);
}
// Blocks asked for in large pages start on one; the default handlers' are
// advised for every whole large page they hold, a block under one page
// holding one, and a caller's handler only gives the memory. The tail past
// the last whole page is left in small pages: advised, touching its first
// byte would make the system hold a whole large page for it (a curve's keys
// a little over 3 pages held 4). A size that would overflow is a failed
// allocation.
TEST(LargeBlockTest, LargePageBlocksStartOnALargePageAndAdviseWholePagesOnly)
{
    const size_t kPage = QmtSdkLargePageSize();
    ASSERT_EQ(kPage, size_t(2) << 20);
    struct Case
    {
        size_t mSize;
        size_t mAdvised; // bytes from the start advised for large pages
    };
    const Case kCases[] = {
        {1, kPage},
        {size_t(512) << 10, kPage},
        {kPage, kPage},
        {kPage + 1, kPage},
        {size_t(9) << 20, 4 * kPage},
        {6400064, 3 * kPage}, // 200,000 keys and a slab head
    };
    // Blocks of a megabyte or more are mapped afresh and unmapped when freed,
    // so that advice the C library's reused memory still carries from an
    // earlier block (of this test or another) cannot pass for the library's.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    for (const Case& lCase : kCases) {
        auto* lBlock = static_cast<unsigned char*>(QmtSdkMallocLargePages(lCase.mSize));
        ASSERT_NE(lBlock, nullptr) << lCase.mSize;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % kPage, 0u) << lCase.mSize;
        const size_t lBytes = std::max(lCase.mSize, kPage);
        std::memset(lBlock, 3, lBytes);
        if (LargePagesOfferedOnRequest()) {
            EXPECT_TRUE(AdvisedLargePages(lBlock)) << lCase.mSize;
            EXPECT_TRUE(AdvisedLargePages(lBlock + lCase.mAdvised - 1)) << lCase.mSize;
            if (lBytes > lCase.mAdvised) {
                EXPECT_FALSE(AdvisedLargePages(lBlock + lCase.mAdvised)) << lCase.mSize;
                EXPECT_FALSE(AdvisedLargePages(lBlock + lBytes - 1)) << lCase.mSize;
            }
        }
        kFreeAligned(lBlock);
    }

    {
        OwnMappingHandlers lHandlers(4 * kPage);
        ASSERT_TRUE(lHandlers.Mapped());
        auto* lOwn = static_cast<unsigned char*>(QmtSdkMallocLargePages(kPage));
        ASSERT_NE(lOwn, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lOwn) % kPage, 0u);
        EXPECT_FALSE(AdvisedLargePages(lOwn));
        kFreeAligned(lOwn);
    }

    const unsigned long lFailures = QmtSdkAllocationFailures();
    EXPECT_EQ(QmtSdkMallocLargePages(SIZE_MAX - 16), nullptr);
    EXPECT_EQ(QmtSdkAllocationFailures(), lFailures + 1);
}
#endif
