#pragma once

#include <cstdint>

class VString;

// A sparse set of non-negative bit indices. Bits live in 32-bit units and
// units in segments, each covering one run of consecutive units; a table of
// slots holds the segments in ascending order (empty slots may lie between
// and after them). Tables and segment storage are reference counted and
// copied only before a write, so copies of a set are cheap.
class VBitSet
{
public:
    typedef uint32_t Unit;

    // A run of units: first unit and unit count.
    struct VXRange
    {
        VXRange() : mFirstUnit(0), mUnitCount(0) {}
        VXRange(int firstUnit, int unitCount) : mFirstUnit(firstUnit), mUnitCount(unitCount) {}
        int GetLastUnit() const { return mFirstUnit + mUnitCount - 1; }
        bool Holds(const VXRange& other) const
        {
            return other.mFirstUnit >= mFirstUnit && other.GetLastUnit() <= GetLastUnit();
        }
        bool Overlaps(const VXRange& other) const
        {
            return mUnitCount > 0 && other.mUnitCount > 0 && other.mFirstUnit <= GetLastUnit() &&
                   mFirstUnit <= other.GetLastUnit();
        }

        int mFirstUnit;
        int mUnitCount;
    };

    struct VXFESPParam;

    // One slot of the segment table: points at the segment's storage, or is
    // null when empty.
    class VBitSegment
    {
    public:
        // Storage block: first unit, unit count, reference count, then units.
        struct Storage
        {
            int32_t mFirstUnit;
            int32_t mUnitCount;
            int32_t mRefCount;
            Unit* Units() { return reinterpret_cast<Unit*>(reinterpret_cast<char*>(this) + sizeof(Storage)); }
        };

        bool IsEmpty() const { return mStorage == nullptr; }
        VXRange GetRange() const { return mStorage ? VXRange(mStorage->mFirstUnit, mStorage->mUnitCount) : VXRange(); }
        Unit* GetUnits() const { return mStorage->Units(); }
        Storage* GetStorage() const { return mStorage; }

        // New storage for the range (new units filled with 0, or all bits
        // when fill is set), keeping the units the two ranges share.
        // Returns false, leaving the slot alone, when memory is short.
        bool Resize(const VXRange& range, bool fill);
        // A private copy of the storage when it is shared.
        bool CopyOnWrite();
        // Frees the storage when its reference count is 0 and empties the slot.
        void DestroyInternal();
        // Drops this slot's reference to its storage and empties the slot.
        void Release();

        // Segment operations of ApplyOp; each returns true to go on.
        bool IntersectionAnd(VBitSegment& other, const VXRange& range, VXFESPParam& param);
        bool IntersectionAndNot(VBitSegment& other, const VXRange& range, VXFESPParam& param);
        bool IntersectionOr(VBitSegment& other, const VXRange& range, VXFESPParam& param);
        bool IntersectionXor(VBitSegment& other, const VXRange& range, VXFESPParam& param);
        bool AndWith(const VXRange& range, VXFESPParam& param);
        bool FillWith(const VXRange& range, VXFESPParam& param);

        Storage* mStorage;

    private:
        enum EBinaryOp
        {
            eAnd,
            eAndNot,
            eOr,
            eXor
        };
        bool Combine(VBitSegment& other, const VXRange& range, VXFESPParam& param, EBinaryOp op);
        bool ApplyUnitValue(const VXRange& range, VXFESPParam& param, bool keepWithAnd);
        // Makes the written set's table and this segment's storage private;
        // returns the slot that now stands for this segment, or null.
        VBitSegment* PrepareWrite(VXFESPParam& param);
        // Gives every unit of the range the value newValue(unit, old value)
        // answers, making the storage private before the first change.
        template <class TNewValue>
        bool RewriteUnits(const VXRange& range, VXFESPParam& param, TNewValue newValue);
    };

    typedef bool (VBitSegment::*SingleOperation)(const VXRange&, VXFESPParam&);
    typedef bool (VBitSegment::*PairOperation)(VBitSegment&, const VXRange&, VXFESPParam&);

    struct VXFESPParam
    {
        SingleOperation mOnlyThis;
        SingleOperation mOnlyOther;
        PairOperation mBoth;
        VBitSet* mSet;
        Unit mUnitValue;
    };

    enum kBitwiseOperation
    {
        kBitwiseAnd = 0,
        kBitwiseAndNot = 1,
        kBitwiseOr = 2,
        kBitwiseXor = 3
    };

    // Called with (bit index, bit value, user pointer); returns whether to go on.
    typedef bool (*BitCallback)(int index, bool value, void* user);

    VBitSet();
    // Copies share the table until one of them writes.
    VBitSet(const VBitSet& other);
    VBitSet& operator=(const VBitSet& other);
    ~VBitSet();

    // Sets one bit; false (the set unchanged) when memory is short or the
    // index is negative.
    bool SetBit(int index);
    bool IsBitSet(int index) const;
    // The number of set bits, counted again when needed and kept.
    int GetBitCount() const;

    void Clear();
    bool CopyOnWrite();
    void DestroyInternal();

    VBitSegment* CreateSegment(const VXRange& range, bool fill);
    void RemoveSegment(VBitSegment* segment);
    // Grows target (or segment, when target is null; target then points at
    // it) to hold range and segment's units, joining segment into the target
    // when they differ. Slots may move when the table is made private: the
    // two pointers are updated. Returns false when memory is short.
    bool GuarantySegmentGrow(const VXRange& range, VBitSegment*& segment, VBitSegment*& target);
    // Makes one segment hold range: one that already does, else the segments
    // within reach grown and joined, else a new one. Returns its slot index,
    // or -1 when memory is short.
    int HoldRange(const VXRange& range);

    // Bit walks; from and to are optional bit indices, filter an optional
    // selection of set (true) or unset (false) bits. See Walk.
    bool ForEachBit_FindFirstUnsetBit(int* out, const int* from = nullptr, const int* to = nullptr,
                                      const bool* filter = nullptr) const;
    bool ForEachBit_PrintBit(VString* out, const int* from = nullptr, const int* to = nullptr,
                             const bool* filter = nullptr) const;
    bool ForEachBit_FindNextSetBit(int* result, void* user = nullptr, const int* from = nullptr,
                                   const int* to = nullptr, const bool* filter = nullptr) const;

    void PrintStatistics(VString& text);
    void Print(VString& text);

    // Combines this set in place with other by a bitwise operation.
    // The other set is only read.
    bool ApplyOp(int operation, const VBitSet& other);
    bool ForEachSegmentPair(const VBitSet& other, VXFESPParam& param);

    // Inspection.
    int GetSlotCount() const;
    int GetSegmentCount() const;
    VBitSegment* GetSlot(int i) const;
    int GetTableRefCount() const;
    bool SharesTableWith(const VBitSet& other) const { return mTable && mTable == other.mTable; }
    int GetMemoryUse() const;

    static int kUnitPowerOf2();
    static int SegmentMinSizeInUnits();
    static int SegmentDistanceThresholdInUnits();
    static Unit GetUnitMaxBit();

private:
    struct Table
    {
        int32_t mReserved;
        int32_t mSlotCount;
        int32_t mRefCount;
        int32_t mAlign;
        VBitSegment* Slots() { return reinterpret_cast<VBitSegment*>(reinterpret_cast<char*>(this) + sizeof(Table)); }
    };

    friend class VBitSegment;

    static VXRange Reach(const VXRange& range);
    int SlotIndex(const VBitSegment* slot) const;
    void ReleaseTable();
    bool GrowTable(int slotCount);
    bool Walk(BitCallback callback, void* user, const int* from, const int* to, const bool* filter) const;
    bool CoverSegments(const VBitSet& other);

    Table* mTable;
    mutable int mBitCount;
};

// Callbacks of the bit walks.
bool VBitSetFindFirstUnsetBit(int index, bool value, void* user);
bool PrintBit(int index, bool value, void* user);
