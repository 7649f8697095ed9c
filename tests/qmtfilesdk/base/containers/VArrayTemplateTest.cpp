/*
 * Checks the growable array: its memory layout, growth, editing, searching and copying, and how it
 * obtains, clears and reuses large blocks. Spies installed as the SDK's realloc, calloc and free
 * handlers record what the array asks for and can refuse it, which makes growth steps and failures
 * visible. These handlers and the store of kept large blocks are global to the process, so the
 * fixtures save and restore the handlers, and the large-block tests empty the store before they
 * count anything.
 */
#include "base/containers/VArrayTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/QmtSdkMemory.h"

namespace {
// Copies the elements out through GetAt, so a whole array can be compared with a literal in one
// expectation.
template <class T>
std::vector<T> Contents(const VArrayTemplate<T>& array)
{
    std::vector<T> out;
    for (int i = 0; i < array.GetCount(); ++i)
        out.push_back(array.GetAt(i));
    return out;
}

// Records the sizes the array asks of the reallocation hook, and can refuse.
struct ReallocSpy
{
    // The handler is a plain function pointer without a context argument, so the record and the
    // switch have to be static and be reset for each test.
    static std::vector<size_t> sizes;
    static bool refuse;
    static void* Realloc(void* memory, size_t size)
    {
        // A refused request is not recorded: sizes lists granted requests in order.
        if (refuse)
            return nullptr;
        sizes.push_back(size);
        return realloc(memory, size);
    }
};
std::vector<size_t> ReallocSpy::sizes;
bool ReallocSpy::refuse = false;

class VArrayTemplateRealloc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old handler is saved before the spy replaces it; otherwise TearDown would reinstall
        // the spy for the tests that follow.
        mOld = realloc_handler;
        ReallocSpy::sizes.clear();
        ReallocSpy::refuse = false;
        SetReallocHandler(&ReallocSpy::Realloc);
    }
    void TearDown() override { SetReallocHandler(mOld); }
    QmtSdkReallocHandler mOld;
};
// Counts the zeroing allocations the arrays ask for, and can refuse them.
struct CallocSpy
{
    static int calls;
    static bool refuse;
    static void* Calloc(size_t count, size_t size)
    {
        if (refuse)
            return nullptr;
        ++calls;
        return calloc(count, size);
    }
};
int CallocSpy::calls = 0;
bool CallocSpy::refuse = false;

class VArrayTemplateLarge : public ::testing::Test
{
protected:
    // Large blocks kept from earlier arrays would stand in for fresh ones:
    // each test starts without them.
    void SetUp() override
    {
        // Kept blocks are released before the counter is reset and the spy goes in. A leftover
        // block could satisfy a request without any call to calloc, and the expected counts would
        // be off.
        VBaseArrayReleaseKept();
        mOld = calloc_handler;
        CallocSpy::calls = 0;
        CallocSpy::refuse = false;
        SetCallocHandler(&CallocSpy::Calloc);
    }
    void TearDown() override
    {
        SetCallocHandler(mOld);
        VBaseArrayReleaseKept();
    }
    QmtSdkCallocHandler mOld;
};

// Element count of an int array whose block is a little past the size from
// which blocks count as large.
const int kLargeCount = static_cast<int>(VBaseArrayImpl::kLargeBlockBytes / sizeof(int)) + 1000;

// The first index from which the array's elements differ from the expected
// ones (expected(i) for element i), or -1 when all agree.
int FirstMismatch(const VArrayTemplate<int>& array, int count, const std::function<int(int)>& expected)
{
    // When the lengths differ, the shorter one is the first index that just one side has. With 5
    // elements against an expected 8 the result is 5.
    if (array.GetCount() != count)
        return array.GetCount() < count ? array.GetCount() : count;
    for (int i = 0; i < count; ++i)
        if (array.GetAt(i) != expected(i))
            return i;
    return -1;
}

void FillWith(VArrayTemplate<int>& array, int count, int base)
{
    for (int i = 0; i < count; ++i)
        array.Add(base + i);
}

// The kernel's flags of the mapping holding an address ("" when not found).
std::string MappingFlags(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long begin = 0;
        unsigned long long end = 0;
        char dash = 0;
        std::istringstream head(line);
        // A mapping's head line looks like "begin-end perms ...", so its first space comes before
        // any colon. Field lines such as "Size: 4 kB" have the colon first and are skipped here.
        if (line.find(':') > line.find(' ') && (head >> std::hex >> begin >> dash >> end) && dash == '-') {
            inside = begin <= at && at < end;
            continue;
        }
        // Cutting off the 8 characters of the label leaves a leading space, and one is added at
        // the end, so a caller can search for a flag as " hg " even when it stands last.
        if (inside && line.compare(0, 8, "VmFlags:") == 0)
            return line.substr(8) + " ";
    }
    return "";
}
} // namespace

TEST(VArrayTemplate, NewArrayHoldsNothing)
{
    VArrayTemplate<int> array;
    EXPECT_EQ(0, array.GetCount());
    EXPECT_EQ(nullptr, array.GetArray());
    EXPECT_EQ(-1, array.Find(0));
    // The 8 bytes in front of the elements hold two 32-bit integers. The array object itself is
    // just one pointer, which stays null until something is stored.
    EXPECT_EQ(8, array.GetHeaderOffset());
    EXPECT_EQ(sizeof(void*), sizeof(array));
    array.Clear();
    EXPECT_EQ(nullptr, array.GetArray());
}

TEST_F(VArrayTemplateRealloc, AppendingDoublesTheCapacityThroughTheHook)
{
    VArrayTemplate<int> array;
    std::vector<int> capacities;
    for (int i = 0; i < 17; ++i) {
        array.Add(i);
        capacities.push_back(array.GetCapacity());
    }
    // Capacity counts blocks of four elements. The 1st, 5th, 9th and 17th elements do not fit and
    // take it to 1, 2, 4 and 8 blocks.
    EXPECT_EQ(1, capacities[0]);
    EXPECT_EQ(2, capacities[4]);
    EXPECT_EQ(4, capacities[8]);
    EXPECT_EQ(8, capacities[16]);
    // Each size is the 8-byte header plus the elements: 8 + 4 * 4 = 24, 8 + 8 * 4 = 40, 8 + 16 * 4
    // = 72 and 8 + 32 * 4 = 136.
    EXPECT_EQ((std::vector<size_t>{24, 40, 72, 136}), ReallocSpy::sizes);
    // The header sits right before the elements.
    const int32_t* header = reinterpret_cast<const int32_t*>(array.GetArray()) - 2;
    // The first header field is the element count, the second the capacity in blocks of four.
    EXPECT_EQ(17, header[0]);
    EXPECT_EQ(8, header[1]);
}

TEST_F(VArrayTemplateRealloc, ExactGrowthThenDoubling)
{
    VArrayTemplate<int> array;
    // Five elements round up to two blocks, which is eight slots. All eight must be zero,
    // including the three beyond the count.
    ASSERT_TRUE(array.AddMultiple(5));
    EXPECT_EQ(5, array.GetCount());
    EXPECT_EQ(2, array.GetCapacity());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, array.GetArray()[i]);
    // These three fill the slots already there, so the hook has still been called just once. The
    // ninth element then doubles two blocks to four.
    array.Add(1);
    array.Add(2);
    array.Add(3);
    EXPECT_EQ(1u, ReallocSpy::sizes.size());
    array.Add(4);
    EXPECT_EQ(4, array.GetCapacity());
    EXPECT_TRUE(array.AddMultiple(0));
    EXPECT_EQ(9, array.GetCount());
}

TEST_F(VArrayTemplateRealloc, FailedGrowthKeepsTheArray)
{
    VArrayTemplate<int> array;
    // Four elements fill the first block exactly, so all the calls below need more memory and hit
    // the refusal.
    for (int i = 0; i < 4; ++i)
        array.Add(i);
    ReallocSpy::refuse = true;
    EXPECT_EQ(-1, array.Add(9));
    EXPECT_EQ(-1, array.InsertAt(0, 9));
    EXPECT_FALSE(array.AddMultiple(3));
    EXPECT_FALSE(array.SetCount(40));
    // A failed call must leave elements, count and capacity as they were, since the old block
    // stays valid when realloc returns null.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Contents(array));
    EXPECT_EQ(1, array.GetCapacity());
    ReallocSpy::refuse = false;
}

TEST(VArrayTemplate, ShrinkingKeepsTheBlockAndRegrowingZeroes)
{
    VArrayTemplate<int> array;
    for (int i = 1; i <= 10; ++i)
        array.Add(i);
    const int capacity = array.GetCapacity();
    // Shrinking changes the count and leaves the old values 3 to 10 in the block. Growing back
    // must clear them, or they would reappear as elements.
    array.SetCount(2);
    EXPECT_EQ(2, array.GetCount());
    EXPECT_EQ(capacity, array.GetCapacity());
    array.SetCount(10);
    EXPECT_EQ((std::vector<int>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0}), Contents(array));

    VArrayTemplate<int> empty;
    // Sizing an empty array to zero succeeds without allocating.
    EXPECT_TRUE(empty.SetCount(0));
    EXPECT_EQ(nullptr, empty.GetArray());
}

TEST(VArrayTemplate, InsertAndRemove)
{
    VArrayTemplate<int> array;
    array.Add(1);
    array.Add(3);
    EXPECT_EQ(1, array.InsertAt(1, 2));
    EXPECT_EQ(0, array.InsertAt(0, 0));
    // An index past the end is brought back to the end: with four elements, index 9 inserts at 4,
    // and that is the value returned.
    EXPECT_EQ(4, array.InsertAt(array.GetCount() + 5, 4));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), Contents(array));
    EXPECT_EQ(0, array.GetFirst());
    EXPECT_EQ(4, array.GetLast());
    array.SetLast(7);
    array.SetAt(0, 9);
    EXPECT_EQ((std::vector<int>{9, 1, 2, 3, 7}), Contents(array));

    const int capacity = array.GetCapacity();
    // RemoveAt and RemoveLast return the removed element, while RemoveIt takes a value and tells
    // whether it was found.
    EXPECT_EQ(2, array.RemoveAt(2));
    EXPECT_EQ(7, array.RemoveLast());
    EXPECT_TRUE(array.RemoveIt(9));
    EXPECT_FALSE(array.RemoveIt(42));
    EXPECT_EQ((std::vector<int>{1, 3}), Contents(array));
    array.RemoveAt(0);
    array.RemoveAt(0);
    EXPECT_EQ(0, array.GetCount());
    // Removing the last element leaves an empty array that still holds its block, so later
    // additions up to that capacity need no allocation.
    EXPECT_NE(nullptr, array.GetArray());
    EXPECT_EQ(capacity, array.GetCapacity());
}

TEST(VArrayTemplate, AddOfOwnElementSurvivesGrowth)
{
    VArrayTemplate<int> array;
    for (int i = 0; i < 4; ++i)
        array.Add(i + 10);
    // The fifth element forces a larger block while the argument names an element in the old one.
    // The value must be taken before the block moves, and below before the insertion shifts the
    // elements.
    array.Add(array[1]);
    array.InsertAt(0, array[4]);
    EXPECT_EQ((std::vector<int>{11, 10, 11, 12, 13, 11}), Contents(array));
}

TEST(VArrayTemplate, Searches)
{
    VArrayTemplate<int> array;
    for (int v : {5, 7, 5, 9, 5})
        array.Add(v);
    EXPECT_EQ(0, array.Find(5));
    // FindAfter and FindBefore leave out the index they are given. The value 5 stands at 0, 2 and
    // 4, so after 0 comes 2, and before 4 comes 2.
    EXPECT_EQ(2, array.FindAfter(0, 5));
    EXPECT_EQ(-1, array.FindAfter(4, 5));
    EXPECT_EQ(2, array.FindBefore(4, 5));
    EXPECT_EQ(-1, array.FindBefore(0, 5));
    // A start equal to the count is allowed and searches the whole array backwards.
    EXPECT_EQ(4, array.FindBefore(5, 5));
    EXPECT_EQ(-1, array.Find(8));
    // AddUnique returns the index of the element already there, or the new index if it had to
    // append.
    EXPECT_EQ(3, array.AddUnique(9));
    EXPECT_EQ(5, array.AddUnique(8));
}

TEST(VArrayTemplate, FloatingPointEquality)
{
    VArrayTemplate<double> array;
    array.Add(0.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    array.Add(nan);
    // Elements are compared with ==, not byte by byte. NaN equals nothing, itself included, so
    // AddUnique appends it each time, while -0.0 finds the 0.0 at index 0.
    EXPECT_EQ(-1, array.Find(nan));
    EXPECT_EQ(2, array.AddUnique(nan));
    EXPECT_EQ(3, array.AddUnique(nan));
    EXPECT_EQ(0, array.Find(-0.0));
    EXPECT_EQ(1.0, (array.Add(1.0), array.GetLast()));
}

TEST(VArrayTemplate, BulkAppendAndRemoval)
{
    VArrayTemplate<int> target;
    target.Add(2);
    VArrayTemplate<int> other;
    for (int v : {1, 1, 2})
        other.Add(v);
    // Elements are checked against the target as it grows: the first 1 is appended, the second is
    // then a duplicate, and 2 was there from the start.
    target.AddArrayNoDuplicate(other);
    EXPECT_EQ((std::vector<int>{2, 1}), Contents(target));

    target.AddArray(other);
    EXPECT_EQ((std::vector<int>{2, 1, 1, 1, 2}), Contents(target));
    // Appending an array to itself must fix the number of elements beforehand and read them from
    // the block as it is after growth. Five elements become ten, the same run twice.
    target.AddArray(target);
    EXPECT_EQ(10, target.GetCount());
    EXPECT_EQ((std::vector<int>{2, 1, 1, 1, 2, 2, 1, 1, 1, 2}), Contents(target));

    VArrayTemplate<int> threes;
    for (int i = 0; i < 3; ++i)
        threes.Add(3);
    VArrayTemplate<int> twoThrees;
    twoThrees.Add(3);
    twoThrees.Add(3);
    // Each element of the argument removes one match, not all of them: three 3s less two leave
    // one.
    threes.RemoveArray(twoThrees);
    EXPECT_EQ((std::vector<int>{3}), Contents(threes));
}

TEST(VArrayTemplate, CopiesRebuildByAppending)
{
    VArrayTemplate<int> source;
    for (int i = 0; i < 30; ++i)
        source.Add(i);
    // Thirty appended elements took the capacity to 8 blocks, and shrinking to five keeps that.
    source.SetCount(5);
    EXPECT_EQ(8, source.GetCapacity());

    VArrayTemplate<int> copy(source);
    // A copy takes its capacity from the elements, not from the source's block: five elements need
    // two blocks.
    EXPECT_EQ(2, copy.GetCapacity());
    EXPECT_EQ(Contents(source), Contents(copy));
    copy.SetAt(0, 99);
    EXPECT_EQ(0, source.GetAt(0));

    VArrayTemplate<int> assigned;
    assigned.Add(1);
    assigned = source;
    EXPECT_EQ(Contents(source), Contents(assigned));

    VArrayTemplate<int>& self = assigned;
    // Self-assignment must not clear the array before reading from it.
    assigned = self;
    EXPECT_EQ(Contents(source), Contents(assigned));

    VArrayTemplate<int> nine;
    for (int i = 0; i < 9; ++i)
        nine.Add(i);
    VArrayTemplate<int> nineCopy(nine);
    // Nine elements would fit in three blocks. Four shows that the copy grew by doubling, 1, 2, 4,
    // as single additions do.
    EXPECT_EQ(4, nineCopy.GetCapacity());

    VArrayTemplate<int> empty;
    assigned = empty;
    EXPECT_EQ(nullptr, assigned.GetArray());
}

TEST(VArrayTemplate, PointerElementsAreNotOwned)
{
    int values[3] = {1, 2, 3};
    VArrayTemplate<int*> array;
    for (int& v : values)
        array.Add(&v);
    EXPECT_EQ(1, array.Find(&values[1]));
    // The pointers refer to locals of this test, so clearing the array must drop them without
    // deleting what they point to.
    array.Clear();
    EXPECT_EQ(2, values[1]);
}

TEST_F(VArrayTemplateLarge, LargeArraysKeepTheirItemsAndZeroTheirNewRoom)
{
    struct Case
    {
        const char* name;
        std::function<void(VArrayTemplate<int>&)> build;
        int count;
        std::function<int(int)> expected;
        int zeroedBlocks; // fresh zeroed blocks asked for
    };
    // Each row builds an array in its own way and states how many calloc calls that may take.
    // Where no elements have to be preserved, a fresh zeroed block is cheaper than moving and
    // clearing; otherwise the block grows through realloc and the count is 0.
    const int n = kLargeCount;
    const Case cases[] = {
        {"sized from nothing", [n](VArrayTemplate<int>& a) { a.SetCount(n); }, n, [](int) { return 0; }, 1},
        {"emptied, then sized",
         [n](VArrayTemplate<int>& a) {
             // The block is already large enough, so it is cleared in place: none of the 7s may
             // survive.
             FillWith(a, n, 7);
             a.SetCount(0);
             a.SetCount(n);
         },
         n, [](int) { return 0; }, 0},
        {"small block emptied, then sized large",
         [n](VArrayTemplate<int>& a) {
             // The small block holds no elements worth moving, so a zeroed block replaces it.
             FillWith(a, 3, 7);
             a.SetCount(0);
             a.SetCount(n);
         },
         n, [](int) { return 0; }, 1},
        {"grown from large",
         [n](VArrayTemplate<int>& a) {
             // Here n elements must survive, so the block is reallocated and just the second half
             // has to be cleared.
             FillWith(a, n, 1);
             a.SetCount(2 * n);
         },
         2 * n, [n](int i) { return i < n ? 1 + i : 0; }, 0},
        {"shrunk, then regrown",
         [n](VArrayTemplate<int>& a) {
             FillWith(a, n, 1);
             a.SetCount(10);
             a.SetCount(n);
         },
         n, [](int i) { return i < 10 ? 1 + i : 0; }, 0},
        {"large array appended to nothing",
         [n](VArrayTemplate<int>& a) {
             VArrayTemplate<int> other;
             FillWith(other, n, 5);
             a.AddArray(other);
         },
         n, [](int i) { return 5 + i; }, 1},
        {"large array appended to items",
         [n](VArrayTemplate<int>& a) {
             // The three elements in front must be kept, which rules out swapping in a fresh block
             // as in the row before.
             FillWith(a, 3, 100);
             VArrayTemplate<int> other;
             FillWith(other, n, 5);
             a.AddArray(other);
         },
         n + 3, [](int i) { return i < 3 ? 100 + i : 5 + i - 3; }, 0},
        {"items added", [n](VArrayTemplate<int>& a) { a.AddMultiple(static_cast<unsigned int>(n)); }, n,
         [](int) { return 0; }, 1},
    };
    for (const Case& c : cases) {
        // The array of the previous row may have left its large block behind, and reusing it would
        // lower this row's count.
        VBaseArrayReleaseKept();
        CallocSpy::calls = 0;
        VArrayTemplate<int> array;
        c.build(array);
        EXPECT_EQ(-1, FirstMismatch(array, c.count, c.expected)) << c.name;
        EXPECT_EQ(c.zeroedBlocks, CallocSpy::calls) << c.name;
        // The room up to the end of the last block of four is zero too.
        for (int i = array.GetCount(); i < (array.GetCount() + 3) / 4 * 4; ++i)
            EXPECT_EQ(0, array.GetArray()[i]) << c.name << " slot " << i;
    }
}

TEST_F(VArrayTemplateLarge, ARefusedZeroedBlockKeepsTheArray)
{
    VArrayTemplate<int> array;
    FillWith(array, 3, 1);
    // Emptied but still holding a small block: this is the state in which the array would swap its
    // block for a zeroed one.
    array.SetCount(0);
    const int* block = array.GetArray();
    const int capacity = array.GetCapacity();
    VArrayTemplate<int> other;
    // The source is filled while calloc still works, so the refusal affects just the three calls
    // under test.
    FillWith(other, kLargeCount, 0);
    CallocSpy::refuse = true;
    EXPECT_FALSE(array.SetCount(kLargeCount));
    EXPECT_FALSE(array.AddArray(other));
    EXPECT_FALSE(array.AddMultiple(static_cast<unsigned int>(kLargeCount)));
    EXPECT_EQ(0, array.GetCount());
    EXPECT_EQ(block, array.GetArray()) << "the old block is given up only for a new one";
    EXPECT_EQ(capacity, array.GetCapacity());
    CallocSpy::refuse = false;
    // The failures left the array usable, so the same request succeeds once memory is granted.
    EXPECT_TRUE(array.SetCount(kLargeCount));
    EXPECT_EQ(-1, FirstMismatch(array, kLargeCount, [](int) { return 0; }));
}

TEST(VArrayTemplate, LargeBlocksAreAdvisedForLargePages)
{
    // The check relies on Linux's /proc and /sys. It is skipped where the kernel lacks large pages
    // or reports no flags even for a constant of this program.
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled") || MappingFlags(&kLargeCount).empty())
        GTEST_SKIP() << "no large pages or no mapping flags on this system";
    VArrayTemplate<int> sized;
    ASSERT_TRUE(sized.SetCount(kLargeCount));
    // Grown by appending, through reallocations of the block.
    VArrayTemplate<int> appended;
    FillWith(appended, kLargeCount, 0);
    for (const VArrayTemplate<int>* array : {&sized, &appended}) {
        const int* items = array->GetArray();
        // "hg" is the kernel's mark for memory advised for large pages. Start, middle and end are
        // all looked up because one block can span several mappings with different flags.
        for (const int* at : {items, items + array->GetCount() / 2, items + array->GetCount() - 1})
            EXPECT_NE(std::string::npos, MappingFlags(at).find(" hg ")) << MappingFlags(at);
    }
}

namespace {
// An int array of count items, each -1, given back when the caller's scope
// ends: its large block is then kept for reuse, holding those values.
const int* GiveBackDirtyBlock(int count)
{
    VArrayTemplate<int> dirty;
    if (!dirty.SetCount(count))
        return nullptr;
    // Any slot that is reused without being cleared shows up as -1.
    std::fill(dirty.GetArray(), dirty.GetArray() + count, -1);
    // The array is destroyed on return, so the pointer serves for comparing addresses and must not
    // be read through.
    return dirty.GetArray();
}
} // namespace

// A large block an array gave back serves the next array of about its size,
// cleared for every sizing that promises zeros; a size it does not fit, or a
// block given back to the system, takes a fresh one.
TEST_F(VArrayTemplateLarge, AGivenBackLargeBlockServesTheNextArrayOfItsSizeCleared)
{
    // Twice the large count keeps even the smallest case above the size at which blocks count as
    // large.
    const int n = 2 * kLargeCount;
    struct Case
    {
        const char* name;
        std::function<bool(VArrayTemplate<int>&)> size;
        int count;
        bool reused;
    };
    const Case cases[] = {
        {"sized alike", [n](VArrayTemplate<int>& a) { return a.SetCount(n); }, n, true},
        {"items added", [n](VArrayTemplate<int>& a) { return a.AddMultiple(static_cast<unsigned int>(n)); }, n, true},
        {"a little smaller", [n](VArrayTemplate<int>& a) { return a.SetCount(n - 64); }, n - 64, true},
        {"twice as large", [n](VArrayTemplate<int>& a) { return a.SetCount(2 * n); }, 2 * n, false},
        {"an eighth and more smaller", [n](VArrayTemplate<int>& a) { return a.SetCount(n - n / 8 - 64); },
         n - n / 8 - 64, false},
    };
    for (const Case& c : cases) {
        VBaseArrayReleaseKept();
        const int* given = GiveBackDirtyBlock(n);
        ASSERT_NE(nullptr, given);
        CallocSpy::calls = 0;
        VArrayTemplate<int> array;
        ASSERT_TRUE(c.size(array)) << c.name;
        EXPECT_EQ(c.reused ? 0 : 1, CallocSpy::calls) << c.name;
        // The address shows the reuse directly, while the calloc count shows that no fresh block
        // was requested besides.
        EXPECT_EQ(c.reused, array.GetArray() == given) << c.name;
        EXPECT_EQ(-1, FirstMismatch(array, c.count, [](int) { return 0; })) << c.name;
    }
    GiveBackDirtyBlock(n);
    VBaseArrayReleaseKept();
    CallocSpy::calls = 0;
    VArrayTemplate<int> array;
    ASSERT_TRUE(array.SetCount(n));
    EXPECT_EQ(1, CallocSpy::calls) << "nothing is kept once given back to the system";
}

// Elements added for a fill and then written equal elements added zeroed and
// written alike, whatever block they land in (none, small, fresh large, or a
// reused large one holding other values), and growth after the fill zeroes
// the new room as before.
TEST_F(VArrayTemplateLarge, ElementsAddedForAFillThenWrittenEqualElementsAddedZeroed)
{
    for (const int count : {0, 1, 5, kLargeCount}) {
        for (const int before : {0, 3}) {
            for (const bool dirty : {false, true}) {
                const std::string name = "count " + std::to_string(count) + ", " + std::to_string(before) +
                                         " items before" + (dirty ? ", dirty block kept" : "");
                VBaseArrayReleaseKept();
                // Both variants run the same steps and differ in the call that adds the elements,
                // so a difference between the results comes from that call.
                auto build = [&](bool forFill) {
                    if (dirty)
                        GiveBackDirtyBlock(count);
                    VArrayTemplate<int> array;
                    FillWith(array, before, 100);
                    const bool added = forFill ? array.AddMultipleForFill(static_cast<unsigned int>(count))
                                               : array.AddMultiple(static_cast<unsigned int>(count));
                    EXPECT_TRUE(added) << name;
                    // Elements added for a fill have no promised value, so all of them are written
                    // before the contents are read.
                    for (int i = before; i < array.GetCount(); ++i)
                        array.SetAt(i, 3 * i + 1);
                    std::vector<int> filled = Contents(array);
                    // Growth after the fill must zero its room again. The seven new elements are
                    // appended to the result so that the comparison covers them as well.
                    array.AddMultiple(7);
                    const std::vector<int> grown = Contents(array);
                    filled.insert(filled.end(), grown.end() - std::min<size_t>(7, grown.size()), grown.end());
                    return filled;
                };
                const std::vector<int> zeroed = build(false);
                ASSERT_EQ(static_cast<size_t>(before + count + 7), zeroed.size()) << name;
                EXPECT_EQ(zeroed, build(true)) << name;
                EXPECT_EQ(std::vector<int>(7, 0), std::vector<int>(zeroed.end() - 7, zeroed.end())) << name;
            }
        }
    }
}

namespace {
// Records the blocks given back to the system.
struct FreeSpy
{
    static std::vector<void*> freed;
    static void Free(void* memory)
    {
        // The address is noted before the memory is freed, while the pointer is still valid.
        freed.push_back(memory);
        free(memory);
    }
};
std::vector<void*> FreeSpy::freed;
} // namespace

// The blocks kept are bounded: past 256 MiB the oldest goes back to the
// system, and releasing the kept blocks gives back every one.
TEST_F(VArrayTemplateLarge, KeptBlocksAreBoundedOldestFirstAndAllReleased)
{
    const QmtSdkFreeHandler oldFree = free_handler;
    SetFreeHandler(&FreeSpy::Free);
    FreeSpy::freed.clear();
    // Each array takes 100 MiB plus a header. Two fit within the bound and the third takes the
    // total to about 300 MiB, so the first one given back has to go.
    const int count = 100 << 20;
    std::vector<void*> blocks;
    VArrayTemplate<char> arrays[3];
    for (VArrayTemplate<char>& array : arrays) {
        ASSERT_TRUE(array.SetCount(count));
        // The block starts at the header, ahead of the elements, and that is the address the free
        // handler receives.
        blocks.push_back(array.GetArray() - VBaseArrayImpl::kHeaderSize);
    }
    for (VArrayTemplate<char>& array : arrays)
        array.Clear();
    // A copy taken now separates what the bound pushed out from what the explicit release adds.
    const std::vector<void*> pastTheBound = FreeSpy::freed;
    VBaseArrayReleaseKept();
    const std::vector<void*> released = FreeSpy::freed;
    // Restored before the assertions, since a failing ASSERT leaves the test at once and the
    // fixture does not restore this handler.
    SetFreeHandler(oldFree);
    EXPECT_EQ(std::vector<void*>{blocks[0]}, pastTheBound);
    ASSERT_EQ(3u, released.size());
    EXPECT_EQ(std::vector<void*>(blocks.begin() + 1, blocks.end()),
              std::vector<void*>(released.begin() + 1, released.end()));
}
