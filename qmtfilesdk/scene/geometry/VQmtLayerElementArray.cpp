/*
 * Stores the items of a layer element as untyped bytes in an implementation object and guards them
 * with a count of readers and a single writer flag. Most item methods follow one path: set a
 * status, take access, check the index, work on the items, and give access back with the final
 * status. GetLocked hands out a whole buffer, either the items themselves or a converted copy,
 * which Release must take back. Items may also be gathered, that is, described by an index list
 * into fewer stored items; Ungather writes them out before anything needs them side by side.
 * Because status and locks change in const methods too, even reading calls alter the object.
 */
#include "scene/geometry/VQmtLayerElementArray.h"

#include <climits>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <vector>

#include "base/core/QmtSdkMemory.h"
#include "object/datatypes/QmtValueServices.h"
#include "scene/geometry/LayerElementArrayImp.h"

namespace {
// Value types whose items are plain numbers, between which buffers convert.
bool IsPlainNumberType(EQmtType type)
{
    // Relies on the plain number types standing together in the enum, from eQmtBool to eQmtEnum.
    return type >= eQmtBool && type <= eQmtEnum;
}

bool ConvertItem(void* destination, EQmtType destinationType, const void* source, EQmtType sourceType)
{
    if (!IsPlainNumberType(destinationType) || !IsPlainNumberType(sourceType))
        return false;
    return qmtCopy(destination, destinationType, source, sourceType);
}
} // namespace

// A reference item is stored as a bare pointer, so its size does not come from the type table.
size_t VQmtLayerElementArray::GetItemSize(EQmtType type)
{
    if (type == eQmtReference)
        return sizeof(void*);
    return QmtGetTypeSize(type);
}

VQmtLayerElementArray::VQmtLayerElementArray(EQmtType type)
    : mValueType(type), mStatus(eSuccess), mReadLockCount(0), mWriteLocked(false),
      mImplementation(new LayerElementArrayImp(GetItemSize(type))), mPlainStore(true),
      mStride(static_cast<unsigned>(GetItemSize(type))), mLockMode(0), mDataPtrGiven(false), mGathered(false)
{
}

// Also frees converted buffers that were never released, so pointers from GetLocked or
// ConvertDataType end with the array.
VQmtLayerElementArray::~VQmtLayerElementArray()
{
    delete mImplementation;
    mImplementation = nullptr;
    for (int i = 0; i < mConvertedBuffers.GetCount(); ++i)
        QmtSdkFree(mConvertedBuffers[i].buffer);
    mConvertedBuffers.Clear();
}

size_t VQmtLayerElementArray::GetItemSize() const
{
    return mImplementation != nullptr ? mImplementation->GetItemSize() : GetItemSize(mValueType);
}

// Takes over the implementation and deletes the old one. Passing the current one again must do
// nothing, or it would be deleted while still in use.
void VQmtLayerElementArray::SetImplementation(LayerElementArrayImp* implementation)
{
    if (implementation == nullptr || implementation == mImplementation)
        return;
    delete mImplementation;
    mImplementation = implementation;
    // The gathered indices refer to the old implementation's items and mean nothing for the new
    // one.
    mGather.Clear();
    mGathered = false;
    // Compares the exact type, so a class derived from LayerElementArrayImp does not count as a
    // plain store, and GatherItems refuses it.
    mPlainStore = typeid(*implementation) == typeid(LayerElementArrayImp);
    mStride = static_cast<unsigned>(implementation->GetItemSize());
}

// ---- Explicit locks ------------------------------------------------------------

int VQmtLayerElementArray::ReadLock() const
{
    // Returns the new number of readers, so a result above 0 means success. A writer, or a buffer
    // handed out for writing, keeps readers away.
    if (mWriteLocked)
        return 0;
    if (mLockMode & eWriteLock) {
        mStatus = eBufferOut;
        return 0;
    }
    if (mImplementation != nullptr)
        mImplementation->LockPostProcess();
    return ++mReadLockCount;
}

int VQmtLayerElementArray::ReadUnlock() const
{
    if (mWriteLocked)
        return -1;
    if (mLockMode & eWriteLock) {
        mStatus = eBufferOut;
        return -1;
    }
    // An unlock without a matching lock is refused with -1, so the count never goes below 0.
    // Otherwise the result is the number of readers left.
    if (mReadLockCount <= 0)
        return -1;
    return --mReadLockCount;
}

bool VQmtLayerElementArray::ReadWriteLock() const
{
    // Readers block a writer, but a writer does not block itself: mWriteLocked is a flag and not a
    // count, so a second call succeeds and a single unlock gives access up.
    if (mReadLockCount > 0)
        return false;
    if (mLockMode & eReadLock) {
        mStatus = eBufferOut;
        return false;
    }
    // Writers change the items themselves: gathered ones are written out.
    if (!Ungather())
        return false;
    if (mImplementation != nullptr)
        mImplementation->LockPostProcess();
    mWriteLocked = true;
    return true;
}

// Takes write access and drops the old values while keeping the item count. Use ReadWriteLock when
// the present values are still needed.
bool VQmtLayerElementArray::WriteLock() const
{
    if (!ReadWriteLock())
        return false;
    if (mImplementation != nullptr) {
        const int count = mImplementation->GetCount();
        mImplementation->Free();
        if (count > 0)
            mImplementation->SetItemCount(count);
    }
    return true;
}

void VQmtLayerElementArray::ReadWriteUnlock() const
{
    // While a buffer from GetLocked is out, the lock belongs to that buffer and has to be given up
    // through Release.
    if (mLockMode != 0) {
        mStatus = eBufferOut;
        return;
    }
    if (mImplementation != nullptr)
        mImplementation->UnlockPostProcess();
    mWriteLocked = false;
}

void VQmtLayerElementArray::WriteUnlock() const
{
    ReadWriteUnlock();
}

bool VQmtLayerElementArray::CheckType(EQmtType type) const
{
    // eQmtUndefined means the caller names no type, which fits any array.
    if (type != eQmtUndefined && type != mValueType) {
        mStatus = eUnsupportedDataType;
        return false;
    }
    return true;
}

bool VQmtLayerElementArray::BeginWrite() const
{
    // The expected reason for a refusal is set in advance; ReadWriteLock replaces it when a buffer
    // is out. A true result must be followed by EndWrite.
    mStatus = eReadLocked;
    return ReadWriteLock();
}

void VQmtLayerElementArray::EndWrite(int status) const
{
    mStatus = status;
    WriteUnlock();
    // WriteUnlock can set a status of its own. A failure of the write itself takes precedence over
    // it, whereas after a success the unlock's status stands.
    if (status != eSuccess)
        mStatus = status;
}

bool VQmtLayerElementArray::BeginRead() const
{
    mStatus = eWriteLocked;
    // A true result adds a reader, so each such call needs an EndRead, also on the error paths.
    return ReadLock() > 0;
}

void VQmtLayerElementArray::EndRead() const
{
    ReadUnlock();
}

// ---- Bulk access -----------------------------------------------------------------

void* VQmtLayerElementArray::GetLocked(ELockMode mode, EQmtType type)
{
    // Works in three steps: take the lock for the mode, find or make a buffer of the wanted type,
    // and undo the lock if there is no buffer. A null result therefore leaves nothing to release.
    switch (mode) {
    case eReadLock:
        if (mWriteLocked) {
            mStatus = eLockRefused;
            return nullptr;
        }
        if (mLockMode & eWriteLock) {
            mStatus = eBufferOut;
            return nullptr;
        }
        // The buffer handed out holds every item.
        if (!Ungather()) {
            mStatus = eInvalidCall;
            return nullptr;
        }
        if (mImplementation != nullptr)
            mImplementation->LockPostProcess();
        ++mReadLockCount;
        break;
    case eReadWriteLock:
        if (!ReadWriteLock())
            return nullptr;
        break;
    case eWriteLock:
        if (mReadLockCount > 0) {
            mStatus = eLockRefused;
            return nullptr;
        }
        if (!WriteLock())
            return nullptr;
        break;
    default:
        break;
    }
    // Recorded after the lock is gained, because ReadWriteLock itself tests mLockMode for a buffer
    // that is out. Release later reads it to know what to give up.
    mLockMode = mode;

    void* result = nullptr;
    // The array's own type gets the items directly, so changes through the pointer take effect at
    // once. Another type gets a converted copy, whose changes reach the items when Release writes
    // them back.
    if (type == mValueType || (mValueType == eQmtReference && type == eQmtUndefined)) {
        result = mImplementation != nullptr ? mImplementation->GetItems() : nullptr;
        if (result != nullptr)
            mStride = static_cast<unsigned>(GetItemSize());
    } else {
        unsigned long stride = 0;
        ConvertDataType(type, &result, &stride);
        if (result != nullptr)
            mStride = static_cast<unsigned>(stride);
    }

    // No buffer means that the caller has nothing to pass to Release, so the lock is taken back
    // here: one reader less, or the writer flag cleared.
    if (result == nullptr) {
        mLockMode = 0;
        if (mode == eReadLock) {
            if (!mWriteLocked && mReadLockCount > 0)
                --mReadLockCount;
        } else if (mode == eReadWriteLock || mode == eWriteLock) {
            if (mImplementation != nullptr)
                mImplementation->UnlockPostProcess();
            mWriteLocked = false;
        }
    }
    return result;
}

int VQmtLayerElementArray::FindConverted(const void* buffer) const
{
    for (int i = 0; i < mConvertedBuffers.GetCount(); ++i)
        if (mConvertedBuffers[i].buffer == buffer)
            return i;
    return -1;
}

// Gives up the lock first and then deals with the buffer. Direct items need no copying, while a
// converted copy is written back if it was locked for writing, and then freed.
void VQmtLayerElementArray::Release(void** buffer, EQmtType)
{
    // Kept aside because mLockMode is cleared below, while the write-back still has to know how
    // the buffer was locked.
    const int mode = mLockMode;
    if (mode & eWriteLock) {
        // This has to come before the write-back, which asks for write access again through
        // ReadWriteLock and would be refused while a read mode is still recorded.
        mLockMode = 0;
        if (mImplementation != nullptr)
            mImplementation->UnlockPostProcess();
        mWriteLocked = false;
    }
    if (mode & eReadLock) {
        if (!mWriteLocked && mReadLockCount > 0)
            --mReadLockCount;
        // Other readers may remain, so the read mode is dropped only with the last of them.
        if (mReadLockCount == 0)
            mLockMode &= ~eReadLock;
    }

    // A null buffer ends the call here, but the lock has been given up by then.
    if (buffer == nullptr || *buffer == nullptr)
        return;

    const bool isRaw = mImplementation != nullptr && *buffer == mImplementation->GetItems();
    const int converted = isRaw ? -1 : FindConverted(*buffer);
    // A pointer that is neither the items nor a recorded copy is not freed and not cleared, since
    // this array did not hand it out.
    if (!isRaw && converted < 0) {
        mStatus = eUnknownBuffer;
        return;
    }

    if (converted >= 0) {
        // The buffer's own record says what it holds, whatever type the
        // caller names, so the write-back never reads past its end.
        const ConvertedBuffer record = mConvertedBuffers[converted];
        // The record leaves the list before the buffer is freed, so the destructor cannot free it
        // a second time.
        mConvertedBuffers.RemoveAt(converted);
        if ((mode & eWriteLock) && mImplementation != nullptr && ReadWriteLock()) {
            // The array keeps its items until each is replaced, so a failed
            // conversion leaves the rest of the array as it was.
            const size_t sourceSize = GetItemSize(record.type);
            const int count = mImplementation->GetCount();
            // The array may have changed size since the copy was made. With 5 items now and 8 in
            // the copy, the first 5 are written back; with 8 now and 5 in the copy, the last 3
            // items stay as they are.
            const int n = count < record.count ? count : record.count;
            const char* source = static_cast<const char*>(record.buffer);
            int status = eSuccess;
            for (int i = 0; i < n; ++i) {
                if (!ConvertItem(mImplementation->GetItem(i), mValueType, source + static_cast<size_t>(i) * sourceSize,
                                 record.type)) {
                    status = eConversionFailed;
                    break;
                }
            }
            mStatus = status;
            // Clears the writer flag that ReadWriteLock has just set again, so the array is not
            // left locked after the write-back.
            WriteUnlock();
            if (status != eSuccess)
                mStatus = status;
        }
        QmtSdkFree(record.buffer);
    }
    *buffer = nullptr;
    // GetLocked may have set the stride to the converted type's size; with the copy gone it is
    // that of the array's own items again.
    mStride = static_cast<unsigned>(GetItemSize());
}

unsigned VQmtLayerElementArray::GetStride() const
{
    return mStride;
}

// Makes a copy of the items in another number type and records it for Release. A null in *buffer
// is the sign of failure; the stride is set even then.
void VQmtLayerElementArray::ConvertDataType(EQmtType type, void** buffer, unsigned long* stride)
{
    if (buffer == nullptr)
        return;
    *buffer = nullptr;
    const size_t size = GetItemSize(type);
    if (stride != nullptr)
        *stride = size;
    if (!Ungather() || mImplementation == nullptr || !mImplementation->HasBuffer() || size == 0)
        return;
    if (!IsPlainNumberType(type) || !IsPlainNumberType(mValueType))
        return;
    const int count = mImplementation->GetCount();
    // Checks by division that count times size fits in size_t, because the product itself could
    // wrap and lead to a block that is too small.
    if (static_cast<size_t>(count) > static_cast<size_t>(-1) / size)
        return;
    const size_t bytes = static_cast<size_t>(count) * size;
    // An empty array still gets one byte, so that success gives a pointer that is not null.
    char* copy = static_cast<char*>(QmtSdkMalloc(bytes > 0 ? bytes : 1));
    if (copy == nullptr)
        return;
    memset(copy, 0, bytes > 0 ? bytes : 1);
    for (int i = 0; i < count; ++i) {
        // One item that cannot be converted gives up the whole copy, so a caller never sees a
        // partly converted buffer.
        if (!ConvertItem(copy + static_cast<size_t>(i) * size, type, mImplementation->GetItem(i), mValueType)) {
            QmtSdkFree(copy);
            return;
        }
    }
    // The count and type are stored with the buffer because the array may differ by the time it is
    // released.
    const ConvertedBuffer record = {copy, count, type};
    // Release recognises a copy by its record alone, so a buffer that could not be recorded is
    // freed at once.
    if (mConvertedBuffers.Add(record) < 0) {
        QmtSdkFree(copy);
        return;
    }
    *buffer = copy;
}

// Hands out the items without taking a lock. The flag makes IsInUse true, and GatherItems then
// refuses, as a holder of this pointer expects the items written out one after another.
void* VQmtLayerElementArray::GetDataPtr()
{
    if (!Ungather())
        return nullptr;
    mDataPtrGiven = true;
    return mImplementation != nullptr ? mImplementation->GetItems() : nullptr;
}

bool VQmtLayerElementArray::IsInUse() const
{
    return mDataPtrGiven || mWriteLocked || mReadLockCount > 0 || mLockMode > 0;
}

// Both arrays are ungathered first so that their items can be compared as one block. The value
// types are not compared, only the item sizes.
bool VQmtLayerElementArray::IsEqual(const VQmtLayerElementArray& other) const
{
    if (mImplementation == nullptr || other.mImplementation == nullptr || !Ungather() || !other.Ungather())
        return false;
    if (!mImplementation->HasBuffer() || !other.mImplementation->HasBuffer())
        return false;
    const int count = mImplementation->GetCount();
    if (count != other.mImplementation->GetCount())
        return false;
    if (mImplementation->GetItemSize() != other.mImplementation->GetItemSize())
        return false;
    // Compares bytes, not values: for floating-point items 0.0 and -0.0 differ, and two NaNs with
    // the same bits are equal.
    return memcmp(mImplementation->GetItems(), other.mImplementation->GetItems(),
                  static_cast<size_t>(count) * mImplementation->GetItemSize()) == 0;
}

// ---- Reading -----------------------------------------------------------------------

int VQmtLayerElementArray::GetCount() const
{
    // Without an implementation the count is 0, but when read access is refused it is -1, so
    // callers must be ready for a negative count.
    if (mImplementation == nullptr) {
        mStatus = eInvalidCall;
        return 0;
    }
    // When PlainReadOpen allows it, the count is read without taking and giving back a read lock.
    if (PlainReadOpen()) {
        mStatus = eSuccess;
        return ItemCount();
    }
    if (!BeginRead())
        return -1;
    const int count = ItemCount();
    mStatus = eSuccess;
    EndRead();
    return count;
}

// *item must already point at room for one item, into which the bytes are copied. On failure that
// room is left untouched.
bool VQmtLayerElementArray::GetAt(int index, void** item, EQmtType) const
{
    mStatus = eInvalidCall;
    if (mImplementation == nullptr || item == nullptr || *item == nullptr)
        return false;
    // The short way handles an index in range only. A bad index goes on to the locked way below,
    // which sets the matching status.
    if (PlainReadOpen() && index >= 0 && index < ItemCount()) {
        memcpy(*item, ItemAt(index), mImplementation->GetItemSize());
        mStatus = eSuccess;
        return true;
    }
    if (!BeginRead())
        return false;
    if (index < 0 || index >= ItemCount()) {
        EndRead();
        // Set after EndRead because the unlock may write a status too.
        mStatus = eInvalidCall;
        return false;
    }
    memcpy(*item, ItemAt(index), mImplementation->GetItemSize());
    mStatus = eSuccess;
    EndRead();
    return mStatus == eSuccess;
}

int VQmtLayerElementArray::GetRange(int first, int count, void* items, EQmtType) const
{
    mStatus = eInvalidCall;
    if (mImplementation == nullptr || items == nullptr || count <= 0)
        return 0;
    if (!BeginRead())
        return 0;
    const int total = ItemCount();
    if (first < 0 || first >= total) {
        EndRead();
        mStatus = eInvalidCall;
        return 0;
    }
    // Cuts the request at the end of the array: with 10 items, first = 8 and count = 5 copy 2
    // items, and 2 is returned.
    const int n = count < total - first ? count : total - first;
    const size_t size = mImplementation->GetItemSize();
    // Gathered items may lie anywhere in the store, so they are fetched one by one; otherwise the
    // range is one block.
    if (mGathered) {
        for (int i = 0; i < n; ++i)
            memcpy(static_cast<char*>(items) + static_cast<size_t>(i) * size, ItemAt(first + i), size);
    } else {
        memcpy(items, mImplementation->GetItem(first), static_cast<size_t>(n) * size);
    }
    mStatus = eSuccess;
    EndRead();
    return n;
}

bool VQmtLayerElementArray::GetFirst(void** item, EQmtType type) const
{
    return GetAt(0, item, type);
}

bool VQmtLayerElementArray::GetLast(void** item, EQmtType type) const
{
    if (mImplementation == nullptr) {
        mStatus = eInvalidCall;
        return false;
    }
    // For an empty array the index is -1, which GetAt turns away.
    return GetAt(ItemCount() - 1, item, type);
}

// Searches from the item next to from, which is not tested itself. Upwards from -1 starts at item
// 0; downwards from 3 tests 2, 1 and 0. Not found is -1 with eSuccess, while a bad call is -1 with
// another status.
int VQmtLayerElementArray::FindFrom(int from, bool upwards, const void* value) const
{
    mStatus = eInvalidCall;
    if (mImplementation == nullptr || value == nullptr || !Ungather())
        return -1;
    if (!BeginRead())
        return -1;
    const int count = mImplementation->GetCount();
    // Searching upwards may start before the first item, downwards not.
    if (from < (upwards ? -1 : 0) || from >= count) {
        EndRead();
        mStatus = eInvalidCall;
        return -1;
    }
    const size_t size = mImplementation->GetItemSize();
    const int step = upwards ? 1 : -1;
    int found = -1;
    for (int i = from + step; i >= 0 && i < count; i += step) {
        // Items match when their bytes are the same, so value must point at a full item of this
        // array's type.
        if (memcmp(mImplementation->GetItem(i), value, size) == 0) {
            found = i;
            break;
        }
    }
    mStatus = eSuccess;
    EndRead();
    return found;
}

int VQmtLayerElementArray::FindAfter(int after, const void* value, EQmtType) const
{
    return FindFrom(after, true, value);
}

int VQmtLayerElementArray::Find(const void* value, EQmtType type) const
{
    return FindAfter(-1, value, type);
}

int VQmtLayerElementArray::FindBefore(int before, const void* value, EQmtType) const
{
    return FindFrom(before, false, value);
}

// ---- Writing -----------------------------------------------------------------------

bool VQmtLayerElementArray::BeginItemWrite(int index, bool atEnd, bool hasItem, EQmtType type) const
{
    // When this returns true the write lock is held and the caller must end with EndWrite. On
    // false nothing is left locked by this call.
    mStatus = eInvalidCall;
    if (mImplementation == nullptr || !CheckType(type))
        return false;
    if (!hasItem) {
        mStatus = eInvalidCall;
        return false;
    }
    if (!BeginWrite())
        return false;
    const int count = mImplementation->GetCount();
    // Inserting may name the place behind the last item, setting may not: with 3 items, index 3 is
    // accepted with atEnd and refused without it.
    if (index < 0 || (atEnd ? index > count : index >= count)) {
        EndWrite(eInvalidCall);
        return false;
    }
    return true;
}

// Chooses between two ways to write. If every condition holds, plain is true and no lock is taken;
// otherwise BeginItemWrite takes the lock or sets the status that explains the refusal. The caller
// must hand the same plain to CloseItemWrite, which has to know whether there is a lock to give
// up.
bool VQmtLayerElementArray::OpenItemWrite(int index, bool atEnd, const void* item, EQmtType type, bool& plain) const
{
    const int count = mImplementation != nullptr ? mImplementation->GetCount() : 0;
    plain = mImplementation != nullptr && item != nullptr && TypeFits(type) && PlainWriteOpen() && index >= 0 &&
            (atEnd ? index <= count : index < count);
    return plain || BeginItemWrite(index, atEnd, item != nullptr, type);
}

void VQmtLayerElementArray::CloseItemWrite(bool plain, int status) const
{
    if (!plain) {
        EndWrite(status);
        return;
    }
    // What taking and giving up write access leaves on a plain store.
    mWriteLocked = false;
    mStatus = status;
}

void VQmtLayerElementArray::SetAt(int index, const void* item, EQmtType type)
{
    bool plain = false;
    if (!OpenItemWrite(index, false, item, type, plain))
        return;
    char* slot = mImplementation->GetItem(index);
    // An item that already is the slot needs no copy. Otherwise memmove is used, because the
    // source may overlap the slot.
    if (slot != item)
        memmove(slot, item, mImplementation->GetItemSize());
    CloseItemWrite(plain, eSuccess);
}

void VQmtLayerElementArray::SetLast(const void* item, EQmtType type)
{
    // An empty array gives -1, which is refused like another bad index.
    SetAt(mImplementation != nullptr ? ItemCount() - 1 : -1, item, type);
}

int VQmtLayerElementArray::InsertAt(int index, const void* item, EQmtType type)
{
    bool plain = false;
    if (!OpenItemWrite(index, true, item, type, plain))
        return -1;
    // The item may lie in this very buffer, which the growth can move: only
    // then is it copied first.
    const char* source = static_cast<const char*>(item);
    const char* items = mImplementation->GetCount() > 0 ? mImplementation->GetItem(0) : nullptr;
    const size_t itemSize = mImplementation->GetItemSize();
    // The comparison objects of the standard library order unrelated pointers reliably, which the
    // built-in operators do not promise. An item from outside the buffer is the normal case here.
    const bool inside =
        items != nullptr && std::less_equal<const char*>()(items, source) &&
        std::less<const char*>()(source, items + static_cast<size_t>(mImplementation->GetCount()) * itemSize);
    std::vector<char> copy;
    if (inside)
        copy.assign(source, source + itemSize);
    const int result = mImplementation->Insert(index, inside ? copy.data() : item);
    // Insert reports failure with a negative result, which becomes the status as well as the
    // return value.
    CloseItemWrite(plain, result < 0 ? eInvalidCall : eSuccess);
    return result;
}

int VQmtLayerElementArray::Add(const void* item, EQmtType type)
{
    return InsertAt(mImplementation != nullptr ? ItemCount() : 0, item, type);
}

void VQmtLayerElementArray::AddMultiple(int n)
{
    mStatus = eInvalidCall;
    if (mImplementation == nullptr || n < 0)
        return;
    if (!BeginWrite())
        return;
    const int count = mImplementation->GetCount();
    // The first test keeps the sum within int: with 10 items, n may be at most INT_MAX - 10. It
    // must come first, as the sum is formed in the second part.
    const bool done = n <= INT_MAX - count && mImplementation->SetItemCount(count + n);
    EndWrite(done ? eSuccess : eInvalidCall);
}

// *item must point at room for one item, which receives the value being removed.
void VQmtLayerElementArray::RemoveAt(int index, void** item, EQmtType type)
{
    if (!BeginItemWrite(index, false, item != nullptr && *item != nullptr, type))
        return;
    // The value has to be copied out first, because Remove gives up its place in the store.
    memmove(*item, mImplementation->GetItem(index), mImplementation->GetItemSize());
    mImplementation->Remove(index);
    EndWrite(eSuccess);
}

void VQmtLayerElementArray::RemoveLast(void** item, EQmtType type)
{
    if (mImplementation == nullptr || item == nullptr) {
        mStatus = eInvalidCall;
        return;
    }
    RemoveAt(ItemCount() - 1, item, type);
}

// Removes the first item whose bytes match *item and leaves later matches in place. When there is
// none, the result is false but the status is eSuccess, since the search itself went well.
bool VQmtLayerElementArray::RemoveIt(void** item, EQmtType type)
{
    mStatus = eInvalidCall;
    if (mImplementation == nullptr || !CheckType(type))
        return false;
    if (item == nullptr || *item == nullptr) {
        mStatus = eInvalidCall;
        return false;
    }
    if (!BeginWrite())
        return false;
    const size_t size = mImplementation->GetItemSize();
    const int count = mImplementation->GetCount();
    for (int i = 0; i < count; ++i) {
        if (memcmp(mImplementation->GetItem(i), *item, size) == 0) {
            memmove(*item, mImplementation->GetItem(i), size);
            mImplementation->Remove(i);
            EndWrite(eSuccess);
            return true;
        }
    }
    EndWrite(eSuccess);
    return false;
}

// Differs from SetCountForFill only in the clear flag passed on. SetCountForFill asks for no
// clearing, so its caller should write the new items before reading them.
void VQmtLayerElementArray::SetCount(int n)
{
    SetItemCount(n, true);
}

void VQmtLayerElementArray::SetCountForFill(int n)
{
    SetItemCount(n, false);
}

void VQmtLayerElementArray::SetItemCount(int n, bool clear)
{
    mStatus = eInvalidCall;
    if (mImplementation == nullptr || n < 0)
        return;
    if (!BeginWrite())
        return;
    EndWrite(mImplementation->SetItemCount(n, clear) ? eSuccess : eInvalidCall);
}

void VQmtLayerElementArray::Resize(int n)
{
    mStatus = eInvalidCall;
    if (mImplementation == nullptr || n < 0)
        return;
    if (!BeginWrite())
        return;
    EndWrite(mImplementation->ResizeExact(n) ? eSuccess : eInvalidCall);
}

void VQmtLayerElementArray::Clear()
{
    mStatus = eInvalidCall;
    if (mImplementation == nullptr)
        return;
    // Gathered items that write access would find are dropped, not written
    // out first.
    if (mGathered && mReadLockCount == 0 && (mLockMode & eReadLock) == 0) {
        // The condition repeats the tests by which ReadWriteLock refuses. If readers are present,
        // the write below fails and the gathered items must still be there.
        mGather.Clear();
        mGathered = false;
    }
    if (!BeginWrite())
        return;
    mImplementation->Free();
    EndWrite(eSuccess);
}

// ---- Gathered items ----------------------------------------------------------------

int VQmtLayerElementArray::ItemCount() const
{
    // The number of items a caller sees, which for gathered items is the length of the index list.
    // Without gathering the implementation must not be null.
    return mGathered ? mGather.GetCount() : mImplementation->GetCount();
}

const char* VQmtLayerElementArray::ItemAt(int index) const
{
    // With stored items A and B and the gathered indices 0, 1, 1, 0, index 2 leads to stored item
    // 1, which is B.
    return mImplementation->GetItem(mGathered ? mGather[index] : index);
}

// Makes the array look as if it held one item per index, without copying the items. False means
// that nothing was gathered and the caller has to write the items out in another way.
bool VQmtLayerElementArray::GatherItems(const int* indices, int count)
{
    mStatus = eInvalidCall;
    // An array in use is refused because the item count and layout would change under a holder of
    // a lock or pointer. Earlier gathered items are written out first, so the new indices count in
    // the items as the caller sees them.
    if (mImplementation == nullptr || !mPlainStore || indices == nullptr || IsInUse() || !Ungather())
        return false;
    const int items = mImplementation->GetCount();
    // The index list must be longer than the stored items; for 4 items it needs at least 5
    // indices.
    if (count <= items)
        return false;
    if (!mGather.AddMultipleForFill(static_cast<unsigned int>(count)))
        return false;
    // Copied whole, then checked in one pass without a branch per index
    // (an index out of the items, negative ones too, sets outside).
    memcpy(mGather.GetArray(), indices, static_cast<size_t>(count) * sizeof(int));
    unsigned int outside = 0;
    // Seen as unsigned, -1 is 4294967295 and so fails the same test as an index that is too large.
    for (int i = 0; i < count; ++i)
        outside |= static_cast<unsigned int>(static_cast<unsigned int>(indices[i]) >= static_cast<unsigned int>(items));
    if (outside != 0) {
        mGather.Clear();
        return false;
    }
    mGathered = true;
    mStatus = eSuccess;
    return true;
}

// Replaces the stored items by the full sequence: A and B with the indices 0, 1, 1, 0 become A, B,
// B, A. Callers see the same values as before, but pointers into the old store are no longer good.
bool VQmtLayerElementArray::Ungather() const
{
    if (!mGathered)
        return true;
    const int count = mGather.GetCount();
    const size_t size = mImplementation->GetItemSize();
    LayerElementArrayImp spread(size);
    // If there is no room, the gathered state is still whole and the array can be read as before.
    // Clearing is not asked for, since the loop below fills every item.
    if (!spread.SetItemCount(count, false))
        return false;
    const int* indices = mGather.GetArray();
    for (int i = 0; i < count; ++i)
        memcpy(spread.GetItem(i), mImplementation->GetItem(indices[i]), size);
    // Swapped in once it is complete; the old items go to the local store and are freed with it at
    // the end of the method.
    mImplementation->SwapItems(spread);
    mGather.Clear();
    mGathered = false;
    return true;
}

// ---- Item pointers -----------------------------------------------------------------

void* VQmtLayerElementArray::GetReference(int index, EQmtType type)
{
    // Returns a pointer into the store for reading or changing one item in place. A wrong type, a
    // bad index or a present reader gives null.
    if (mImplementation == nullptr)
        return nullptr;
    if (!CheckType(type))
        return nullptr;
    if (!ReadWriteLock())
        return nullptr;
    void* result = nullptr;
    int status = eInvalidCall;
    if (index >= 0 && index < mImplementation->GetCount()) {
        result = mImplementation->GetItem(index);
        status = eSuccess;
    }
    // Write access ends here although the pointer goes on to the caller. It stays good until the
    // items next move, for instance when an insertion makes the store grow.
    EndWrite(status);
    return result;
}

void VQmtLayerElementArray::GetReferenceTo(int index, void** item, EQmtType type)
{
    if (mImplementation == nullptr || item == nullptr) {
        mStatus = eInvalidCall;
        return;
    }
    if (!CheckType(type))
        return;
    *item = nullptr;
    mStatus = eReadLocked;
    // Takes no lock itself: the caller must already hold write access, otherwise *item stays null
    // with the status eReadLocked.
    if (!mWriteLocked)
        return;
    if (index < 0 || index >= mImplementation->GetCount()) {
        mStatus = eInvalidCall;
        return;
    }
    *item = mImplementation->GetItem(index);
    mStatus = eSuccess;
}
