#pragma once

#include <cstddef>

#include "base/containers/VArrayTemplate.h"
#include "object/datatypes/QmtTypes.h"

class LayerElementArrayImp;

// The item array of every layer element: an untyped, growable array of
// fixed-size items whose value type is set at construction. Besides item
// access it keeps a small lock protocol (a read-lock count and a write-locked
// flag; bookkeeping within one thread, not synchronisation), hands out its
// whole item buffer under a lock mode, optionally converted to another value
// type and written back on release, and leaves the outcome of every call in a
// status word.
//
// Items are plain bytes; references are stored as native pointers.
class VQmtLayerElementArray
{
public:
    enum ELockMode
    {
        eReadLock = 1,
        eWriteLock = 2,
        eReadWriteLock = 3,
    };

    // Values of the status word.
    enum EStatus
    {
        eSuccess = 0,
        eUnsupportedDataType = 1, // a value type other than 0 or the array's own
        eConversionFailed = 2,    // writing a converted buffer back failed
        eInvalidCall = 3,         // no store, a null argument or an index out of range
        eLockRefused = 4,         // GetLocked refused by the locks held
        eReadLocked = 5,          // write access refused: read locks are held
        eWriteLocked = 6,         // read access refused: the array is write-locked
        eUnknownBuffer = 7,       // Release of a buffer the array did not hand out
        eBufferOut = 8,           // refused, or unlock left undone: a locked buffer is out
    };

    explicit VQmtLayerElementArray(EQmtType type);
    virtual ~VQmtLayerElementArray();

    VQmtLayerElementArray(const VQmtLayerElementArray&) = delete;
    VQmtLayerElementArray& operator=(const VQmtLayerElementArray&) = delete;

    // Byte size of one item of a value type as the arrays store it (a
    // reference is one native pointer); 0 for type 0 and unknown types.
    static size_t GetItemSize(EQmtType type);

    EQmtType GetValueType() const { return mValueType; }
    // Byte size of this array's items.
    size_t GetItemSize() const;

    // Replaces the item store (the current one is destroyed). The store must
    // not be null and its item size must be the value type's.
    void SetImplementation(LayerElementArrayImp* implementation);
    // The store. While the items are gathered it holds the distinct items
    // only, fewer than the array's count (see GatherItems).
    LayerElementArrayImp* GetImplementation() const { return mImplementation; }

    // ---- Status word ---------------------------------------------------------
    int GetStatus() const { return mStatus; }
    void SetStatus(int status) const { mStatus = status; }

    // ---- Explicit locks ------------------------------------------------------
    // The new read count, or 0 when refused.
    int ReadLock() const;
    // The new read count, or -1 when nothing was unlocked.
    int ReadUnlock() const;
    bool ReadWriteLock() const;
    // As ReadWriteLock, then every item becomes zero (the count is kept).
    bool WriteLock() const;
    void ReadWriteUnlock() const;
    void WriteUnlock() const;

    // ---- Bulk access ---------------------------------------------------------
    // Locks the array in mode and returns its items, converted to type when
    // type differs (a copy that the array owns until Release); null when
    // refused, when the array never held items or when the conversion fails.
    virtual void* GetLocked(ELockMode mode, EQmtType type);
    // Gives back a buffer from GetLocked; a converted buffer taken with write
    // access is written back first. *buffer becomes null.
    virtual void Release(void** buffer, EQmtType type);
    // Byte size of the items of the buffer most recently handed out.
    virtual unsigned GetStride() const;
    // A converted copy of every item, or null; *stride receives the item size
    // of type.
    virtual void ConvertDataType(EQmtType type, void** buffer, unsigned long* stride);

    // The raw items; null when the array never held items. Once called, the
    // array counts as in use for good.
    void* GetDataPtr();
    bool IsInUse() const;
    // Byte equality of the items (no lock taken, value types not compared).
    bool IsEqual(const VQmtLayerElementArray& other) const;

    // ---- Reading (each takes a read lock of its own) ---------------------------
    // -1 when the read lock is refused.
    int GetCount() const;
    // Copies item index into the buffer *item points to.
    bool GetAt(int index, void** item, EQmtType type) const;
    bool GetFirst(void** item, EQmtType type) const;
    bool GetLast(void** item, EQmtType type) const;
    // Copies up to count items from first on into items under one read lock,
    // leaving the status as that many GetAt calls would; how many it copied
    // (0 when refused, first out of range or count not positive).
    int GetRange(int first, int count, void* items, EQmtType type) const;
    // Index of the first item after (before) a position whose bytes equal
    // those at value; -1 when none.
    int FindAfter(int after, const void* value, EQmtType type) const;
    int Find(const void* value, EQmtType type) const;
    int FindBefore(int before, const void* value, EQmtType type) const;

    // ---- Writing (each takes write access of its own) --------------------------
    void SetAt(int index, const void* item, EQmtType type);
    void SetLast(const void* item, EQmtType type);
    // index, or -1 when refused.
    int InsertAt(int index, const void* item, EQmtType type);
    int Add(const void* item, EQmtType type);
    void AddMultiple(int n);
    // Copies the removed item into the buffer *item points to.
    void RemoveAt(int index, void** item, EQmtType type);
    void RemoveLast(void** item, EQmtType type);
    // Removes the first item equal to the bytes at *item.
    bool RemoveIt(void** item, EQmtType type);
    void SetCount(int n);
    // As SetCount, for a caller that writes every new item (under a lock,
    // before anything reads them): the new items are not cleared first
    // when the array reuses a large block another array gave back.
    void SetCountForFill(int n);
    void Resize(int n);
    void Clear();

    // ---- Gathered items ------------------------------------------------------
    // The array's items become count items, item i a copy of the current
    // item indices[i]. They are kept compactly, as the current items and the
    // indices, for as long as they are only counted and read item by item
    // (GetCount, GetAt, GetRange, GetLast); anything else first writes them
    // out in full (Ungather). An array that repeats few items many times (a
    // normal per polygon corner that every corner of a vertex shares) so
    // takes a fraction of the memory. False, and nothing changed, when an
    // index names no current item, count is negative, the array is locked
    // or in use, its store is not the plain one, count is not above the
    // number of current items (nothing to save then) or memory runs out.
    bool GatherItems(const int* indices, int count);
    bool IsGathered() const { return mGathered; }
    // Writes gathered items out in full (the store then holds every item);
    // true at once when the items are not gathered. False when memory runs
    // out: the items stay gathered then.
    bool Ungather() const;

    // ---- Item pointers -------------------------------------------------------
    // Pointer to item index, valid until the buffer moves; null when refused
    // or out of range.
    void* GetReference(int index, EQmtType type);
    // *item becomes a pointer to item index when the array is write-locked,
    // null otherwise.
    void GetReferenceTo(int index, void** item, EQmtType type);

protected:
    // Item index for a read that GetAt would do without taking the lock
    // (a plain store, nothing in the way, index in range; gathered or not),
    // the status then success; null otherwise. Defined with the typed
    // array, whose item reads take it first.
    inline const void* PlainItem(int index) const;
    // True when type is 0 or the array's own type; status 1 otherwise.
    bool CheckType(EQmtType type) const;
    // Takes write access for one operation after setting status 5.
    bool BeginWrite() const;
    // Gives the access up; the status becomes the given one, unless the
    // unlock is left undone (status 8).
    void EndWrite(int status) const;
    // Takes a read lock for one operation after setting status 6.
    bool BeginRead() const;
    void EndRead() const;

private:
    struct ConvertedBuffer
    {
        void* buffer;
        int count;
        EQmtType type;
    };

    int FindConverted(const void* buffer) const;
    // SetCount, the new items cleared or not.
    void SetItemCount(int n, bool clear);
    // The first item equal to value, walking away from index 'from' (not
    // included) upwards or downwards; -1 for none.
    int FindFrom(int from, bool upwards, const void* value) const;
    // Takes write access for one operation on item index, which must name an
    // item (or, with atEnd, the place after the last one); false with the
    // status set when the call is invalid or the access refused.
    bool BeginItemWrite(int index, bool atEnd, bool hasItem, EQmtType type) const;
    // BeginItemWrite, or on a plain store with nothing in the way only the
    // checks (plain tells which); CloseItemWrite ends what it began.
    bool OpenItemWrite(int index, bool atEnd, const void* item, EQmtType type, bool& plain) const;
    void CloseItemWrite(bool plain, int status) const;
    // True when item-at-a-time reads (writes) can skip taking and giving up
    // the lock: the store is the plain one, whose lock hooks do nothing, and
    // no lock or buffer out would refuse the access. The skipped steps would
    // leave the locks as they were, so the outcome is the same.
    bool PlainReadOpen() const { return mPlainStore && !mWriteLocked && (mLockMode & eWriteLock) == 0; }
    bool PlainWriteOpen() const { return mPlainStore && !mGathered && mReadLockCount == 0 && mLockMode == 0; }
    // The number of items and item index (0 <= index < that number), the
    // items gathered or not.
    int ItemCount() const;
    const char* ItemAt(int index) const;
    bool TypeFits(EQmtType type) const { return type == eQmtUndefined || type == mValueType; }

    EQmtType mValueType;
    mutable int mStatus;
    mutable int mReadLockCount;
    mutable bool mWriteLocked;
    LayerElementArrayImp* mImplementation;
    // The store is a plain LayerElementArrayImp (no lock hooks of its own).
    bool mPlainStore;
    mutable unsigned mStride;
    mutable int mLockMode;
    bool mDataPtrGiven;
    VArrayTemplate<ConvertedBuffer> mConvertedBuffers;
    // Gathered items: item i is store item mGather[i] (see GatherItems).
    mutable bool mGathered;
    mutable VArrayTemplate<int> mGather;
};
