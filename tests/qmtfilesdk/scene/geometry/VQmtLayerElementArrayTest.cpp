/*
 * Checks the typed arrays that hold layer element data: item access, locks, buffers handed out in
 * another type, sizing, and gathered storage, where a few distinct items stand for many. Most
 * tests fill an array, run one operation and read the items back through the array, while some
 * look at the underlying store to see what is really kept. Status, locks and buffers handed out
 * persist from call to call and decide what later calls answer, so the order of steps within a
 * test matters. Tests set the status to a known value where they must tell an untouched status
 * from a reported one.
 */
#include "scene/geometry/VQmtLayerElementArray.h"

#include "scene/geometry/VQmtLayerElementArrayTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

typedef VQmtLayerElementArray A;

// Reads through GetCount and GetAt and so follows the array's lock rules. While write access is
// held GetCount is -1, the loop does not run and the result is empty.
std::vector<int> Items(const VQmtLayerElementArrayTemplate<int>& array)
{
    std::vector<int> items;
    for (int i = 0; i < array.GetCount(); ++i)
        items.push_back(array.GetAt(i));
    return items;
}

// Appends to what is there; it does not clear the array first.
void Fill(VQmtLayerElementArrayTemplate<int>& array, const std::vector<int>& items)
{
    for (int item : items)
        array.Add(item);
}

// An int store with lock hooks of its own, counting their calls.
class HookedStore : public LayerElementArrayImp
{
public:
    HookedStore() : LayerElementArrayImp(sizeof(int)) {}
    void LockPostProcess() override { ++mLocks; }
    void UnlockPostProcess() override { ++mUnlocks; }
    int mLocks = 0;
    int mUnlocks = 0;
};

// Looks at the store directly, past the array's locks and status, so it also works while write
// access is held. For a gathered array it would show only the distinct items.
std::vector<int> StoredItems(const VQmtLayerElementArray& array)
{
    const LayerElementArrayImp* store = array.GetImplementation();
    const int* items = reinterpret_cast<const int*>(store->GetItems());
    return std::vector<int>(items, items + store->GetCount());
}

} // namespace

TEST(VQmtLayerElementArray, NewArrayIsEmptyAndUnlocked)
{
    VQmtLayerElementArrayTemplate<int> array;
    EXPECT_EQ(0, array.GetCount());
    EXPECT_EQ(A::eSuccess, array.GetStatus());
    // An arbitrary value that no call here reports: finding it unchanged shows that asking an
    // empty array for a buffer gives null without setting a status or leaving a lock.
    array.SetStatus(42);
    EXPECT_EQ(nullptr, array.GetLocked(A::eReadLock, eQmtInteger));
    EXPECT_EQ(42, array.GetStatus());
    EXPECT_FALSE(array.IsInUse());
    EXPECT_EQ(4u, array.GetStride());
}

TEST(VQmtLayerElementArray, ReferencesAreNativePointers)
{
    VQmtLayerElementArrayTemplate<void*> array;
    EXPECT_EQ(sizeof(void*), array.GetStride());
    int target = 0;
    array.Add(&target);
    EXPECT_EQ(&target, array.GetAt(0));
    // A reference array hands out its own buffer for type 0.
    void* raw = array.GetLocked(A::eReadLock, eQmtUndefined);
    EXPECT_EQ(array.GetDataPtr(), raw);
    // Release takes the address of the caller's pointer and sets it to null, so a released buffer
    // cannot be used by mistake.
    array.Release(&raw, eQmtUndefined);
    EXPECT_EQ(nullptr, raw);
}

TEST(VQmtLayerElementArray, IntLockedAsDoubleIsTruncatedBackOnRelease)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {1, -2, 3});
    // The null pointer argument only selects the item type. The caller gets a converted copy, not
    // the int items themselves.
    double* values = array.GetLocked(static_cast<double*>(nullptr), A::eReadWriteLock);
    ASSERT_NE(nullptr, values);
    // While the converted buffer is out the stride is that of the locked type, 8 bytes for double;
    // after the release it is 4 again.
    EXPECT_EQ(sizeof(double), array.GetStride());
    EXPECT_EQ(1.0, values[0]);
    EXPECT_EQ(-2.0, values[1]);
    // The way back cuts towards zero: 7.9 becomes 7, -4.7 becomes -4 and 0.5 becomes 0. Rounding
    // would give 8 and -5 for the first two.
    values[0] = 7.9;
    values[1] = -4.7;
    values[2] = 0.5;
    array.Release(&values, static_cast<double*>(nullptr));
    EXPECT_EQ(nullptr, values);
    EXPECT_EQ(A::eSuccess, array.GetStatus());
    EXPECT_EQ(4u, array.GetStride());
    EXPECT_EQ(std::vector<int>({7, -4, 0}), Items(array));
    EXPECT_FALSE(array.IsInUse());
}

TEST(VQmtLayerElementArray, ReadLockedConversionLeavesItemsAlone)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {5});
    double* values = array.GetLocked(static_cast<double*>(nullptr), A::eReadLock);
    ASSERT_NE(nullptr, values);
    // This lands in the converted copy. A buffer taken for reading is not written back, so the
    // array keeps its 5.
    values[0] = 9.0;
    array.Release(&values, static_cast<double*>(nullptr));
    EXPECT_EQ(std::vector<int>({5}), Items(array));
}

TEST(VQmtLayerElementArray, ImpossibleConversionGivesNullAndNoLock)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2});
    EXPECT_EQ(nullptr, array.GetLocked(A::eReadWriteLock, eQmtDouble4));
    // A failed request must give up the lock it asked for. If write access stayed, GetCount below
    // would answer -1 instead of 2.
    EXPECT_FALSE(array.IsInUse());
    EXPECT_EQ(2, array.GetCount());
    // Strings are not plain items: no converted copy of them either.
    EXPECT_EQ(nullptr, array.GetLocked(A::eReadLock, eQmtString));
    EXPECT_FALSE(array.IsInUse());
}

TEST(VQmtLayerElementArray, FailedWriteBackKeepsTheArray)
{
    // Two doubles convert from int, but not back: the write-back fails at
    // the first item and the array keeps every item it had.
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {4, 5, 6});
    void* pairs = array.GetLocked(A::eReadWriteLock, eQmtDouble2);
    ASSERT_NE(nullptr, pairs);
    array.Release(&pairs, eQmtDouble2);
    // The failure shows only in the status; the buffer and the locks are given up as in a
    // successful release.
    EXPECT_EQ(A::eConversionFailed, array.GetStatus());
    EXPECT_EQ(std::vector<int>({4, 5, 6}), Items(array));
    EXPECT_FALSE(array.IsInUse());
}

TEST(VQmtLayerElementArray, WriteBackNeverReadsPastTheConvertedBuffer)
{
    // The array grows while a write buffer is out; only the items the
    // buffer holds are written back.
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2});
    double* values = array.GetLocked(static_cast<double*>(nullptr), A::eWriteLock);
    ASSERT_NE(nullptr, values);
    values[0] = 10.0;
    values[1] = 20.0;
    // The status reports that a buffer is out, but the array still grows to five items. The buffer
    // holds two, so 10 and 20 go back and the three new zeros stay.
    array.AddMultiple(3);
    EXPECT_EQ(A::eBufferOut, array.GetStatus());
    array.Release(&values, static_cast<double*>(nullptr));
    EXPECT_EQ(std::vector<int>({10, 20, 0, 0, 0}), Items(array));
}

TEST(VQmtLayerElementArray, WriteLockZeroesTheItems)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2, 3});
    // A lock for writing only does not show the old items; they are zeroed, and the zeros stay if
    // the caller writes nothing. A caller who needs the old values must lock for reading and
    // writing.
    int* items = array.GetLocked(A::eWriteLock);
    ASSERT_NE(nullptr, items);
    EXPECT_EQ(0, items[0]);
    EXPECT_EQ(0, items[2]);
    array.Release(&items);
    EXPECT_EQ(std::vector<int>({0, 0, 0}), Items(array));

    ASSERT_TRUE(array.WriteLock());
    // -1 means that the count is refused, which callers must tell apart from 0 for an empty array.
    EXPECT_EQ(-1, array.GetCount());
    EXPECT_EQ(A::eWriteLocked, array.GetStatus());
    int item = 0;
    EXPECT_FALSE(array.GetAt(0, &item));
    array.WriteUnlock();
    EXPECT_EQ(3, array.GetCount());
}

TEST(VQmtLayerElementArray, LockProtocol)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {1});
    // ReadLock answers with the number of read locks now held, and ReadUnlock with the number
    // left. 0 from ReadLock means refused, and -1 from ReadUnlock means there was none to release.
    EXPECT_EQ(1, array.ReadLock());
    EXPECT_EQ(2, array.ReadLock());
    array.SetStatus(0);
    EXPECT_FALSE(array.ReadWriteLock());
    // A single read lock is enough to keep writers out. SetAt returns nothing, so the refusal
    // shows only in the status and in the unchanged item.
    array.SetAt(0, 9);
    EXPECT_EQ(A::eReadLocked, array.GetStatus());
    EXPECT_EQ(1, array.GetAt(0));
    // A refused buffer reports eLockRefused, where the refused SetAt above reports eReadLocked.
    EXPECT_EQ(nullptr, array.GetLocked(A::eWriteLock));
    EXPECT_EQ(A::eLockRefused, array.GetStatus());
    EXPECT_EQ(1, array.ReadUnlock());
    EXPECT_EQ(0, array.ReadUnlock());
    EXPECT_EQ(-1, array.ReadUnlock());

    // While a write buffer is out, read access is refused with status 8 and
    // the write access stays until the buffer is released.
    int* items = array.GetLocked(A::eWriteLock);
    ASSERT_NE(nullptr, items);
    array.SetStatus(0);
    EXPECT_EQ(0, array.ReadLock());
    EXPECT_EQ(-1, array.ReadUnlock());
    EXPECT_EQ(A::eSuccess, array.GetStatus());
    // Unlocking alone does not end write access while its buffer is out; the array stays in use
    // until Release is called.
    array.WriteUnlock();
    EXPECT_EQ(A::eBufferOut, array.GetStatus());
    EXPECT_TRUE(array.IsInUse());
    int foreign = 0;
    int* other = &foreign;
    array.Release(&other);
    EXPECT_EQ(A::eUnknownBuffer, array.GetStatus());
    // The array does not know this pointer, so it leaves it as it is instead of setting it to
    // null.
    EXPECT_EQ(&foreign, other);
    // The locks went with that call all the same.
    EXPECT_FALSE(array.IsInUse());
    EXPECT_EQ(1, array.ReadLock());
    EXPECT_EQ(0, array.ReadUnlock());
}

TEST(VQmtLayerElementArray, RangesReadAsManyItemsAsTheArrayHolds)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {10, 11, 12, 13, 14});
    struct Case
    {
        int first;
        int count;
        std::vector<int> items;
        int status;
    };
    const Case cases[] = {
        {0, 5, {10, 11, 12, 13, 14}, A::eSuccess},
        {3, 10, {13, 14}, A::eSuccess},
        {4, 1, {14}, A::eSuccess},
        {5, 1, {}, A::eInvalidCall},
        {-1, 2, {}, A::eInvalidCall},
        {0, 0, {}, A::eInvalidCall},
    };
    for (const Case& c : cases) {
        // The -1 marks show which slots were written. Eight slots for at most five items leave
        // room to check the slot just after the last item read.
        int out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        // A range that starts inside the array is cut at its end: first 3 with count 10 reads
        // items 3 and 4 and answers 2. A start outside the array or a count of 0 is an invalid
        // call.
        const int read = array.GetRange(c.first, c.count, out);
        EXPECT_EQ(c.items, std::vector<int>(out, out + (read > 0 ? read : 0))) << c.first << "+" << c.count;
        EXPECT_EQ(-1, out[read > 0 ? read : 0]) << "nothing past the items read";
        EXPECT_EQ(c.status, array.GetStatus()) << c.first << "+" << c.count;
        EXPECT_FALSE(array.IsInUse());
    }

    // Refused like GetAt while write access is held; the locks stay as they were.
    ASSERT_TRUE(array.WriteLock());
    int out[2] = {};
    EXPECT_EQ(0, array.GetRange(0, 2, out));
    EXPECT_EQ(A::eWriteLocked, array.GetStatus());
    array.WriteUnlock();
    EXPECT_EQ(1, array.ReadLock());
    EXPECT_EQ(2, array.GetRange(0, 2, out));
    // Exactly the caller's own lock is left to release, so GetRange did not add to or take from
    // the read locks.
    EXPECT_EQ(0, array.ReadUnlock());
}

TEST(VQmtLayerElementArray, ElementAccessChecksItsArguments)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {3, 5, 3});
    const int seven = 7;
    // Inserting at the count itself appends, so 3 is valid for three items. The array then has
    // four, and 5 is past the last allowed position.
    EXPECT_EQ(3, array.InsertAt(3, seven));
    EXPECT_EQ(-1, array.InsertAt(5, seven));
    EXPECT_EQ(A::eInvalidCall, array.GetStatus());
    // The qualified name reaches the untyped base method, which takes a type argument. Writing
    // checks it: naming double for an int array is refused and item 0 stays 3.
    array.VQmtLayerElementArray::SetAt(0, &seven, eQmtDouble);
    EXPECT_EQ(A::eUnsupportedDataType, array.GetStatus());
    EXPECT_EQ(3, array.GetAt(0));
    int item = 0;
    EXPECT_FALSE(array.GetAt(4, &item));
    EXPECT_FALSE(array.GetAt(-1, &item));
    EXPECT_EQ(A::eInvalidCall, array.GetStatus());
    // Unlike for inserting, an index equal to the count is invalid here, since there is no item to
    // refer to.
    EXPECT_EQ(nullptr, array.GetReference(4, eQmtInteger));
    EXPECT_EQ(A::eInvalidCall, array.GetStatus());
    EXPECT_NE(nullptr, array.GetReference(3, eQmtInteger));
    EXPECT_FALSE(array.IsInUse());

    // Raw bytes are copied whatever type is named.
    void* target = &item;
    EXPECT_TRUE(array.VQmtLayerElementArray::GetAt(1, &target, eQmtDouble));
    EXPECT_EQ(5, item);

    // The array is now 3, 5, 3, 7. The searches leave out the start index itself, so FindAfter
    // from 0 finds the second 3 at index 2, and FindBefore from 0 has nothing to search.
    EXPECT_EQ(-1, array.FindAfter(3, 7));
    EXPECT_EQ(3, array.FindAfter(2, 7));
    EXPECT_EQ(-1, array.FindBefore(0, 3));
    EXPECT_EQ(0, array.FindBefore(2, 3));
    EXPECT_EQ(2, array.FindAfter(0, 3));
}

TEST(VQmtLayerElementArray, ReferenceToRequiresWriteAccess)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2});
    // Starts as a non-null address, so the null checked below must have been written by the call.
    void* item = &array;
    array.GetReferenceTo(0, &item, eQmtInteger);
    EXPECT_EQ(nullptr, item);
    // Without write access the request is refused with eReadLocked, even though nobody holds a
    // read lock.
    EXPECT_EQ(A::eReadLocked, array.GetStatus());
    ASSERT_TRUE(array.ReadWriteLock());
    array.GetReferenceTo(1, &item, eQmtInteger);
    ASSERT_NE(nullptr, item);
    *static_cast<int*>(item) = 8;
    // Write access does not replace the range check: index 2 is past the two items and gives null
    // again.
    array.GetReferenceTo(2, &item, eQmtInteger);
    EXPECT_EQ(nullptr, item);
    EXPECT_EQ(A::eInvalidCall, array.GetStatus());
    array.WriteUnlock();
    EXPECT_EQ(8, array.GetAt(1));
}

TEST(VQmtLayerElementArray, RemoveItAndSizing)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {3, 5, 3});
    // Removes by value and takes the first match only: 3, 5, 3 becomes 5, 3.
    EXPECT_TRUE(array.RemoveIt(3));
    EXPECT_EQ(std::vector<int>({5, 3}), Items(array));
    EXPECT_FALSE(array.RemoveIt(7));
    EXPECT_EQ(3, array.RemoveLast());
    EXPECT_EQ(5, array.RemoveAt(0));
    EXPECT_EQ(0, array.GetCount());

    array.SetCount(6);
    EXPECT_EQ(std::vector<int>(6, 0), Items(array));
    array.SetCount(-1);
    EXPECT_EQ(A::eInvalidCall, array.GetStatus());
    array.Resize(2);
    EXPECT_EQ(2, array.GetCount());
    // The capacity does not count single items: it is 1 for two items and 3 for nine.
    EXPECT_EQ(1, array.GetImplementation()->GetCapacity());
    array.Resize(9);
    EXPECT_EQ(3, array.GetImplementation()->GetCapacity());
    EXPECT_EQ(std::vector<int>(9, 0), Items(array));
    array.Clear();
    EXPECT_EQ(0, array.GetCount());
    EXPECT_EQ(nullptr, array.GetDataPtr());
    // The array counts as in use here although it holds no items and no lock was asked for by
    // name.
    EXPECT_TRUE(array.IsInUse());
}

TEST(VQmtLayerElementArray, EqualityComparesItemBytes)
{
    VQmtLayerElementArrayTemplate<double> a;
    VQmtLayerElementArrayTemplate<double> b;
    // Two arrays that never held an item are not equal, whereas two that were emptied with
    // SetCount(0) are, as checked at the end.
    EXPECT_FALSE(a.IsEqual(b));
    a.Add(0.0);
    // 0.0 and -0.0 compare equal as doubles but differ in the sign bit, so a comparison of bytes
    // tells them apart.
    b.Add(-0.0);
    EXPECT_FALSE(a.IsEqual(b));
    a.SetCount(0);
    b.SetCount(0);
    EXPECT_TRUE(a.IsEqual(b));
}

TEST(VQmtLayerElementArray, AssignmentCopiesAndIsSafeOnItself)
{
    VQmtLayerElementArrayTemplate<int> a;
    VQmtLayerElementArrayTemplate<int> b;
    Fill(a, {1, 2, 3});
    b = a;
    EXPECT_EQ(std::vector<int>({1, 2, 3}), Items(b));
    EXPECT_EQ(A::eSuccess, b.GetStatus());
    const auto& sameArray = b;
    // The source is the target itself, so the assignment must not empty the target before it has
    // read the items.
    b = sameArray;
    EXPECT_EQ(std::vector<int>({1, 2, 3}), Items(b));
    // A refused lock copies nothing and leaves status 5.
    ASSERT_EQ(1, b.ReadLock());
    // The source is empty: had the assignment gone through in spite of the read lock, the three
    // items would be gone.
    b = VQmtLayerElementArrayTemplate<int>();
    b.ReadUnlock();
    EXPECT_EQ(std::vector<int>({1, 2, 3}), Items(b));
}

TEST(VQmtLayerElementArray, InsertingAnItemOfItsOwnBufferIsSafe)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, {1, 2, 3, 4});
    // Points into the array's own buffer, which the insertion shifts and may move. The value must
    // be taken before that: after the shift slot 3 holds 3, and reading it then would put 3 at the
    // front instead of 4.
    const void* own = array.GetReference(3, eQmtInteger);
    EXPECT_EQ(0, array.VQmtLayerElementArray::InsertAt(0, own, eQmtInteger));
    EXPECT_EQ(std::vector<int>({4, 1, 2, 3, 4}), Items(array));
}

// Item access on the plain store skips the lock steps whose hooks do nothing
// there; every answer, status and lock state must stay those of a store with
// hooks, which takes every step, and that store must see its hooks called.
TEST(VQmtLayerElementArray, ItemAccessAnswersAlikeWithAndWithoutStoreHooks)
{
    typedef VQmtLayerElementArrayTemplate<int> IntArray;
    // Each state leaves its lock or buffer in place on purpose; the operation runs under it, and
    // the locks are compared afterwards.
    struct State
    {
        const char* name;
        std::function<void(IntArray&)> enter;
    };
    const State states[] = {
        {"unlocked", [](IntArray&) {}},
        {"read-locked", [](IntArray& a) { a.ReadLock(); }},
        {"write-locked", [](IntArray& a) { a.ReadWriteLock(); }},
        {"read buffer out", [](IntArray& a) { a.GetLocked(A::eReadLock); }},
        {"read-write buffer out", [](IntArray& a) { a.GetLocked(A::eReadWriteLock); }},
        {"write buffer out", [](IntArray& a) { a.GetLocked(A::eWriteLock); }},
        {"data pointer given", [](IntArray& a) { a.GetDataPtr(); }},
    };
    // The operation table captures this by reference, so it has to live as long as the table.
    const double nine = 9.0;
    struct Operation
    {
        const char* name;
        std::function<int(IntArray&)> run;
        bool writes; // write access ends with the store's unlock hook
    };
    const Operation operations[] = {
        {"GetCount", [](IntArray& a) { return a.GetCount(); }, false},
        {"GetAt",
         [](IntArray& a) {
             // No item has this value, so a refused read cannot be mistaken for an item that was
             // read.
             int item = -100;
             return a.GetAt(1, &item) ? item : -100;
         },
         false},
        {"GetAt past the end",
         [](IntArray& a) {
             int item = -100;
             return a.GetAt(3, &item) ? item : -100;
         },
         false},
        {"SetAt",
         [](IntArray& a) {
             a.SetAt(1, 9);
             return 0;
         },
         true},
        {"SetAt past the end",
         [](IntArray& a) {
             a.SetAt(3, 9);
             return 0;
         },
         true},
        {"SetAt of another type",
         [&nine](IntArray& a) {
             a.A::SetAt(1, &nine, eQmtDouble);
             return 0;
         },
         true},
        {"SetAt of nothing",
         [](IntArray& a) {
             a.A::SetAt(1, nullptr, eQmtInteger);
             return 0;
         },
         true},
        {"InsertAt at the end", [](IntArray& a) { return a.InsertAt(3, 8); }, true},
        {"InsertAt at the front", [](IntArray& a) { return a.InsertAt(0, 8); }, true},
        {"InsertAt past the end", [](IntArray& a) { return a.InsertAt(4, 8); }, true},
        {"Add", [](IntArray& a) { return a.Add(8); }, true},
    };
    for (const State& state : states) {
        for (const Operation& operation : operations) {
            const std::string name = std::string(operation.name) + " while " + state.name;
            IntArray plain;
            IntArray hooked;
            HookedStore* hooks = new HookedStore;
            // The hooked store has to be in place before the items are added, so that they end up
            // in it.
            hooked.SetImplementation(hooks);
            for (IntArray* array : {&plain, &hooked}) {
                Fill(*array, {1, 2, 3});
                state.enter(*array);
                // Set last, because filling and entering the state may set a status of their own.
                // An operation that leaves the status alone must then leave 42 in both arrays.
                array->SetStatus(42);
            }
            // Filling and entering the state call the hooks as well, so only calls beyond these
            // counts belong to the operation.
            const int locksBefore = hooks->mLocks;
            const int unlocksBefore = hooks->mUnlocks;
            EXPECT_EQ(operation.run(hooked), operation.run(plain)) << name;
            EXPECT_EQ(hooked.GetStatus(), plain.GetStatus()) << name;
            EXPECT_EQ(hooked.IsInUse(), plain.IsInUse()) << name;
            // Reads the stores directly, because in the write-locked states reading through the
            // arrays would be refused.
            EXPECT_EQ(StoredItems(hooked), StoredItems(plain)) << name;
            // Hook calls are demanded only where the operation went through; a refused one may
            // stop before it reaches the store.
            if (std::string(state.name) == "unlocked" && plain.GetStatus() == A::eSuccess) {
                EXPECT_GT(hooks->mLocks, locksBefore) << name;
                // Holds both ways: a writing operation must call the unlock hook, and a reading
                // one must not.
                EXPECT_EQ(operation.writes, hooks->mUnlocks > unlocksBefore) << name;
            }
            // The locks left behind answer alike.
            const int readLock = plain.ReadLock();
            // The same lock calls on both arrays must give the same numbers. In the read-locked
            // state, for example, a further read lock answers 2 if the operation left the lock
            // count as it was.
            EXPECT_EQ(hooked.ReadLock(), readLock) << name;
            EXPECT_EQ(hooked.ReadUnlock(), plain.ReadUnlock()) << name;
            EXPECT_EQ(hooked.ReadWriteLock(), plain.ReadWriteLock()) << name;
            EXPECT_EQ(hooked.GetStatus(), plain.GetStatus()) << name;
        }
    }
}

namespace {
// A normals array of count items whose block, once given back, is kept for
// reuse holding values other than zero.
void GiveBackDirtyNormals(int count)
{
    // The block is given back when this array goes out of scope, so the next array of the same
    // size can receive it.
    VQmtLayerElementArrayTemplate<VQmtVector4> dirty;
    dirty.SetCount(count);
    // With a count of 0 there is no buffer and nothing to fill, so the null answer is an expected
    // case.
    if (VQmtVector4* items = dirty.GetLocked()) {
        std::fill(items, items + count, VQmtVector4(-1, -1, -1, -1));
        dirty.Release(&items);
    }
}
} // namespace

// Items sized for a fill and then written under a lock equal items sized
// zeroed and written alike, whether their block is fresh or reused from an
// array that held other values; growth after the fill zeroes the new items.
TEST(VQmtLayerElementArray, ItemsSizedForAFillThenWrittenEqualItemsSizedZeroed)
{
    // Past the size from which blocks are kept for reuse.
    const int large = static_cast<int>(VBaseArrayImpl::kLargeBlockBytes / sizeof(VQmtVector4)) + 100;
    for (const int count : {0, 3, large}) {
        for (const bool dirty : {false, true}) {
            const std::string name = std::to_string(count) + (dirty ? " items, dirty block kept" : " items");
            // Blocks kept from an earlier round would make the round without a dirty block reuse
            // old memory, so they are dropped first.
            VBaseArrayReleaseKept();
            // Gives back a new dirty block on every call, since the array of the previous call may
            // have taken the one kept before. Both ways of sizing thus start from the same
            // conditions.
            auto build = [&](bool forFill) {
                if (dirty)
                    GiveBackDirtyNormals(count);
                VQmtLayerElementArrayTemplate<VQmtVector4> array;
                if (forFill)
                    array.SetCountForFill(count);
                else
                    array.SetCount(count);
                EXPECT_EQ(A::eSuccess, array.GetStatus()) << name;
                if (VQmtVector4* items = array.GetLocked()) {
                    // Every item is written, which SetCountForFill relies on: an item left out
                    // could keep the -1 values of a reused block.
                    for (int i = 0; i < count; ++i)
                        items[i] = VQmtVector4(i, 0.5, -i, 1);
                    array.Release(&items);
                }
                // The growth comes after the fill, so the five new items must be zero even where
                // the block behind them held other values.
                array.SetCount(count + 5);
                std::vector<double> values;
                for (int i = 0; i < array.GetCount(); ++i) {
                    const VQmtVector4 item = array.GetAt(i);
                    values.insert(values.end(), {item[0], item[1], item[2], item[3]});
                }
                return values;
            };
            const std::vector<double> zeroed = build(false);
            // Four numbers for each item and five items more than count: a count of 3 gives 32.
            ASSERT_EQ(static_cast<size_t>(4 * (count + 5)), zeroed.size()) << name;
            EXPECT_EQ(zeroed, build(true)) << name;
            // The last 20 numbers are the five items added by the growth. Checking them against
            // zero also catches the case where both ways of sizing are wrong alike.
            EXPECT_EQ(std::vector<double>(20, 0.0), std::vector<double>(zeroed.end() - 20, zeroed.end())) << name;
        }
    }
    // Leaves no kept block behind for the tests that run after this one.
    VBaseArrayReleaseKept();
}

namespace {

// Three items gathered into six: {30, 10, 10, 20, 30, 30}.
const std::vector<int> kDistinct = {10, 20, 30};
// Each entry is an index into the distinct items: the first entry 2 gives 30, the two zeros give
// 10 twice.
const std::vector<int> kGather = {2, 0, 0, 1, 2, 2};
const std::vector<int> kGathered = {30, 10, 10, 20, 30, 30};

// A failed ASSERT here ends only this helper, not the test that called it; the test still counts
// as failed.
void Gather(VQmtLayerElementArrayTemplate<int>& array)
{
    Fill(array, kDistinct);
    ASSERT_TRUE(array.GatherItems(kGather.data(), static_cast<int>(kGather.size())));
    ASSERT_TRUE(array.IsGathered());
}

} // namespace

// Gathered items are counted and read as the items they stand for while the
// store keeps the distinct ones only; every other use writes them out in
// full first and then does what it does on a plain array.
TEST(VQmtLayerElementArray, GatheredItemsReadAndChangeAsTheItemsTheyStandFor)
{
    {
        VQmtLayerElementArrayTemplate<int> array;
        Gather(array);
        EXPECT_EQ(array.GetCount(), 6);
        EXPECT_EQ(Items(array), kGathered);
        EXPECT_EQ(array.GetLast(), 30);
        int range[4] = {0, 0, 0, 0};
        // Positions are those of the six items: starting at 2, the indices 0, 1, 2, 2 give 10, 20,
        // 30, 30. The range is longer than the whole store of three.
        EXPECT_EQ(array.GetRange(2, 4, range), 4);
        EXPECT_EQ(std::vector<int>(range, range + 4), std::vector<int>({10, 20, 30, 30}));
        // Under a read lock of the caller's too.
        EXPECT_EQ(array.ReadLock(), 1);
        EXPECT_EQ(array.GetCount(), 6);
        EXPECT_EQ(array.GetAt(3), 20);
        array.ReadUnlock();
        EXPECT_TRUE(array.IsGathered());
        // None of the reads above has written the items out; the store still has the three
        // distinct ones.
        EXPECT_EQ(array.GetImplementation()->GetCount(), 3);
    }

    typedef VQmtLayerElementArrayTemplate<int> Ints;
    // The run function may check the answer of its call; after lists the items the array must then
    // hold.
    struct Use
    {
        const char* name;
        std::function<void(Ints&)> run;
        std::vector<int> after;
    };
    // Items that shared one distinct value must become separate. SetAt at position 1 changes only
    // that item, while position 2, gathered from the same 10, keeps its value. Find is listed
    // because it writes the items out although it changes none.
    const Use uses[] = {
        {"SetAt", [](Ints& a) { a.SetAt(1, 99); }, {30, 99, 10, 20, 30, 30}},
        {"Add", [](Ints& a) { EXPECT_EQ(a.Add(7), 6); }, {30, 10, 10, 20, 30, 30, 7}},
        {"InsertAt", [](Ints& a) { EXPECT_EQ(a.InsertAt(0, 5), 0); }, {5, 30, 10, 10, 20, 30, 30}},
        {"RemoveAt", [](Ints& a) { EXPECT_EQ(a.RemoveAt(0), 30); }, {10, 10, 20, 30, 30}},
        {"SetCount", [](Ints& a) { a.SetCount(8); }, {30, 10, 10, 20, 30, 30, 0, 0}},
        {"Find", [](Ints& a) { EXPECT_EQ(a.Find(20), 3); }, kGathered},
        {"Clear", [](Ints& a) { a.Clear(); }, {}},
        {"GetLocked",
         [](Ints& a) {
             // The buffer has to cover all six items, as the check of position 5 shows, and not
             // just the three in the store.
             int* items = a.GetLocked(A::eReadWriteLock);
             ASSERT_NE(items, nullptr);
             EXPECT_EQ(items[5], 30);
             items[1] = 11;
             a.Release(&items);
         },
         {30, 11, 10, 20, 30, 30}},
        {"copied from",
         [](Ints& a) {
             Ints copy;
             // The source changes its storage too: after being copied from it is no longer
             // gathered, though its items read the same.
             copy = a;
             EXPECT_EQ(Items(copy), kGathered);
         },
         kGathered},
    };
    for (const Use& use : uses) {
        Ints array;
        Gather(array);
        use.run(array);
        EXPECT_FALSE(array.IsGathered()) << use.name;
        EXPECT_EQ(Items(array), use.after) << use.name;
        // The store itself must hold the full number of items, which shows that they were really
        // written out and not only reported as such.
        EXPECT_EQ(array.GetImplementation()->GetCount(), static_cast<int>(use.after.size())) << use.name;
    }
}

// Gathering is refused, the array left as it was, for an index that names
// no item, for no more items than the array holds, on a locked array or on
// a store with lock hooks of its own.
TEST(VQmtLayerElementArray, GatheringIsRefusedWhereItCannotStandForTheItems)
{
    VQmtLayerElementArrayTemplate<int> array;
    Fill(array, kDistinct);
    // Three items make 0 to 2 the valid indices, so 3 is the first one out of range.
    const int pastTheEnd[] = {0, 3, 1, 0};
    const int negative[] = {0, -1, 1, 0};
    EXPECT_FALSE(array.GatherItems(pastTheEnd, 4));
    EXPECT_FALSE(array.GatherItems(negative, 4));
    // All three indices are valid; the refusal is due to their number, since three indices for
    // three items would save nothing. At least four are needed here.
    EXPECT_FALSE(array.GatherItems(kGather.data(), 3));
    EXPECT_FALSE(array.GatherItems(nullptr, 4));
    EXPECT_EQ(array.ReadLock(), 1);
    // The same indices succeed on an unlocked array, so the read lock alone is what refuses them.
    EXPECT_FALSE(array.GatherItems(kGather.data(), 6));
    array.ReadUnlock();
    EXPECT_FALSE(array.IsGathered());
    EXPECT_EQ(Items(array), kDistinct);

    VQmtLayerElementArrayTemplate<int> hooked;
    hooked.SetImplementation(new HookedStore);
    Fill(hooked, kDistinct);
    // These indices are accepted for a plain store with the same items, so only the store's own
    // hooks make the difference.
    EXPECT_FALSE(hooked.GatherItems(kGather.data(), 6));
    EXPECT_EQ(Items(hooked), kDistinct);
}
