/*
 * Stores a sparse set of bit indexes as segments, runs of 32-bit units, kept in a table of slots
 * ordered by first unit. Both levels are reference counted: copying a set shares its table, and a
 * copied table still shares the segment storages, so a write must make first the table and then
 * the segment private. SetBit asks HoldRange for a slot covering the unit, which grows, joins or
 * creates segments as needed. Queries and the bit walks read the slots in order and treat units no
 * segment holds as zero. Slot pointers die whenever the table is copied or grown, so code that
 * crosses such a step carries slot indexes instead.
 */
#include "base/containers/VBitSet.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/core/QmtSdkMemory.h"
#include "base/core/VString.h"

namespace {
typedef VBitSet::VBitSegment::Storage Storage;

// Bounds the units so that header and units together stay within INT_MAX bytes.
const int kMaxUnitCount = (INT_MAX - static_cast<int>(sizeof(Storage))) / static_cast<int>(sizeof(VBitSet::Unit));

// Returns storage with one reference, owned by the caller, or null for a bad count or lack of
// memory. The units are left uninitialised: Resize and CopyOnWrite fill them.
Storage* NewStorage(const VBitSet::VXRange& range)
{
    if (range.mUnitCount < 0 || range.mUnitCount > kMaxUnitCount)
        return nullptr;
    void* block = QmtSdkMalloc(sizeof(Storage) + static_cast<size_t>(range.mUnitCount) * sizeof(VBitSet::Unit));
    if (!block)
        return nullptr;
    Storage* storage = static_cast<Storage*>(block);
    storage->mFirstUnit = range.mFirstUnit;
    storage->mUnitCount = range.mUnitCount;
    storage->mRefCount = 1;
    return storage;
}

int CountUnitBits(VBitSet::Unit unit)
{
    int count = 0;
    // Each step clears the lowest set bit, so the loop runs once per set bit: 1100 becomes 1000,
    // then 0, giving 2.
    for (; unit; unit &= unit - 1)
        ++count;
    return count;
}
} // namespace

// ---------------------------------------------------------------------------
// Constants

int VBitSet::kUnitPowerOf2()
{
    // log2 of the bits of a unit; the small bias keeps a rounding error of
    // the logarithm from truncating 5 to 4.
    static const int value = static_cast<int>(std::log(32.0) * 1.4426950408889634 + 1e-9);
    return value;
}

int VBitSet::SegmentMinSizeInUnits()
{
    // 64 >> 5 is 2, plus 1 gives 3 units.
    static const int value = (64 >> kUnitPowerOf2()) + 1;
    return value;
}

int VBitSet::SegmentDistanceThresholdInUnits()
{
    // 256 >> 5 is 8, plus 1 gives 9 units: Reach widens a range by this much on either side, which
    // decides when segments are merged rather than kept apart.
    static const int value = (256 >> kUnitPowerOf2()) + 1;
    return value;
}

VBitSet::Unit VBitSet::GetUnitMaxBit()
{
    static const Unit value = 0x80000000u;
    return value;
}

// ---------------------------------------------------------------------------
// Segments

bool VBitSet::VBitSegment::Resize(const VXRange& range, bool fill)
{
    // The new storage is made before the old one is touched, so a failure leaves the segment as it
    // was. It is also private, which means a resized segment needs no CopyOnWrite before it is
    // written.
    Storage* storage = NewStorage(range);
    if (!storage)
        return false;
    Unit* units = storage->Units();
    memset(units, fill ? 0xFF : 0, static_cast<size_t>(range.mUnitCount) * sizeof(Unit));
    if (mStorage) {
        // Only units in both ranges are carried over. Going from units 4..6 to 2..5 copies units 4
        // and 5 to offset 2; unit 6 is dropped, and units 2 and 3 keep the fill value.
        const int first = range.mFirstUnit > mStorage->mFirstUnit ? range.mFirstUnit : mStorage->mFirstUnit;
        const int oldLast = mStorage->mFirstUnit + mStorage->mUnitCount - 1;
        const int last = range.GetLastUnit() < oldLast ? range.GetLastUnit() : oldLast;
        if (first <= last)
            memcpy(units + (first - range.mFirstUnit), mStorage->Units() + (first - mStorage->mFirstUnit),
                   static_cast<size_t>(last - first + 1) * sizeof(Unit));
        Release();
    }
    mStorage = storage;
    return true;
}

bool VBitSet::VBitSegment::CopyOnWrite()
{
    if (!mStorage || mStorage->mRefCount <= 1)
        return true;
    Storage* copy = NewStorage(GetRange());
    if (!copy)
        return false;
    memcpy(copy->Units(), mStorage->Units(), static_cast<size_t>(mStorage->mUnitCount) * sizeof(Unit));
    // The count was above 1, so it cannot reach zero here and the other holders keep the old
    // storage alive.
    --mStorage->mRefCount;
    mStorage = copy;
    return true;
}

void VBitSet::VBitSegment::DestroyInternal()
{
    if (mStorage && mStorage->mRefCount == 0) {
        QmtSdkFree(mStorage);
        mStorage = nullptr;
    }
}

// Gives up this slot's reference and frees the storage with the last one. The pointer ends up null
// either way, so a second call does nothing.
void VBitSet::VBitSegment::Release()
{
    if (!mStorage)
        return;
    if (--mStorage->mRefCount <= 0) {
        mStorage->mRefCount = 0;
        DestroyInternal();
    }
    mStorage = nullptr;
}

// ---------------------------------------------------------------------------
// The set and its table

VBitSet::VBitSet() : mTable(nullptr), mBitCount(-1) {}

// Shares the table instead of copying it, and takes over the cached bit count, which is valid for
// the same bits.
VBitSet::VBitSet(const VBitSet& other) : mTable(other.mTable), mBitCount(other.mBitCount)
{
    if (mTable)
        ++mTable->mRefCount;
}

VBitSet& VBitSet::operator=(const VBitSet& other)
{
    if (other.mTable != mTable) {
        // The new reference is taken before the old table is released. Sets already sharing one
        // table, including a set assigned to itself, skip both steps.
        if (other.mTable)
            ++other.mTable->mRefCount;
        ReleaseTable();
        mTable = other.mTable;
    }
    mBitCount = other.mBitCount;
    return *this;
}

VBitSet::~VBitSet()
{
    ReleaseTable();
}

void VBitSet::ReleaseTable()
{
    if (!mTable)
        return;
    if (--mTable->mRefCount <= 0) {
        mTable->mRefCount = 0;
        DestroyInternal();
    }
    mTable = nullptr;
}

void VBitSet::DestroyInternal()
{
    if (!mTable || mTable->mRefCount > 0)
        return;
    VBitSegment* slots = mTable->Slots();
    // Each slot holds one reference to its storage, so storages that other tables also use survive
    // this.
    for (int i = 0; i < mTable->mSlotCount; ++i)
        slots[i].Release();
    QmtSdkFree(mTable);
    mTable = nullptr;
}

// Drops only this set's reference; copies that share the table keep their bits. The bit count goes
// back to -1, meaning not counted.
void VBitSet::Clear()
{
    mBitCount = -1;
    if (mTable && mTable->mSlotCount > 0)
        ReleaseTable();
}

// Makes the table private but not the segments: the copied slots point to the same storages, each
// of which gains a reference. Changing units afterwards still needs the segment's own CopyOnWrite.
bool VBitSet::CopyOnWrite()
{
    if (!mTable || mTable->mRefCount <= 1)
        return true;
    const size_t bytes = sizeof(Table) + static_cast<size_t>(mTable->mSlotCount) * sizeof(VBitSegment);
    Table* copy = static_cast<Table*>(QmtSdkMalloc(bytes));
    if (!copy)
        return false;
    memcpy(copy, mTable, bytes);
    VBitSegment* slots = copy->Slots();
    for (int i = 0; i < copy->mSlotCount; ++i)
        if (slots[i].mStorage)
            ++slots[i].mStorage->mRefCount;
    --mTable->mRefCount;
    copy->mRefCount = 1;
    copy->mReserved = 0;
    mTable = copy;
    return true;
}

// The table must be private, since the realloc may move it away from under other holders. After
// success all earlier slot pointers are invalid; after failure the old table is intact.
bool VBitSet::GrowTable(int slotCount)
{
    if (slotCount <= 0 || static_cast<size_t>(slotCount) > (SIZE_MAX - sizeof(Table)) / sizeof(VBitSegment))
        return false;
    const int oldCount = mTable ? mTable->mSlotCount : 0;
    void* block = QmtSdkRealloc(mTable, sizeof(Table) + static_cast<size_t>(slotCount) * sizeof(VBitSegment));
    if (!block)
        return false;
    Table* table = static_cast<Table*>(block);
    if (!mTable) {
        table->mReserved = 0;
        table->mRefCount = 1;
        table->mAlign = 0;
    }
    VBitSegment* slots = table->Slots();
    // The realloc leaves the added slots uninitialised, and a slot counts as empty only with a
    // null storage.
    for (int i = oldCount; i < slotCount; ++i)
        slots[i].mStorage = nullptr;
    table->mSlotCount = slotCount;
    mTable = table;
    return true;
}

int VBitSet::SlotIndex(const VBitSegment* slot) const
{
    if (!mTable || !slot)
        return -1;
    const VBitSegment* slots = mTable->Slots();
    if (slot < slots || slot >= slots + mTable->mSlotCount)
        return -1;
    return static_cast<int>(slot - slots);
}

int VBitSet::GetSlotCount() const
{
    return mTable ? mTable->mSlotCount : 0;
}

int VBitSet::GetSegmentCount() const
{
    int count = 0;
    for (int i = 0; i < GetSlotCount(); ++i)
        if (!mTable->Slots()[i].IsEmpty())
            ++count;
    return count;
}

VBitSet::VBitSegment* VBitSet::GetSlot(int i) const
{
    return (i >= 0 && i < GetSlotCount()) ? &mTable->Slots()[i] : nullptr;
}

int VBitSet::GetTableRefCount() const
{
    return mTable ? mTable->mRefCount : 0;
}

// Widens a range by the threshold on both sides: unit 20 alone reaches units 11..29. The start is
// clamped at 0 without shortening the count, so unit 3 alone reaches 0..18.
VBitSet::VXRange VBitSet::Reach(const VXRange& range)
{
    const int threshold = SegmentDistanceThresholdInUnits();
    const int first = range.mFirstUnit - threshold > 0 ? range.mFirstUnit - threshold : 0;
    long long count = static_cast<long long>(range.mUnitCount) + 2LL * threshold;
    if (count < SegmentMinSizeInUnits())
        count = SegmentMinSizeInUnits();
    // Keeps first plus count within an int, so the last unit can be computed without overflow.
    if (count > INT_MAX - first)
        count = INT_MAX - first;
    return VXRange(first, static_cast<int>(count));
}

VBitSet::VBitSegment* VBitSet::CreateSegment(const VXRange& range, bool fill)
{
    if (range.mUnitCount <= 0 || range.mFirstUnit < 0 || range.mUnitCount > kMaxUnitCount)
        return nullptr;
    if (!CopyOnWrite())
        return nullptr;

    const int oldCount = GetSlotCount();
    // Finds the first segment starting at or after the range, to keep the slots ordered by first
    // unit. Empty slots can stand between segments and are passed over.
    int insert = oldCount;
    for (int i = 0; i < oldCount; ++i) {
        const VBitSegment& slot = mTable->Slots()[i];
        if (!slot.IsEmpty() && slot.mStorage->mFirstUnit >= range.mFirstUnit) {
            insert = i;
            break;
        }
    }

    // Make the storage first, so that a shortage changes nothing.
    VBitSegment fresh;
    // Resize carries over units from any storage already present, so this must be null.
    fresh.mStorage = nullptr;
    if (!fresh.Resize(range, fill))
        return nullptr;

    // An empty last slot can be overwritten by the shift, so the table need not grow. Inserting
    // behind the last slot always grows it.
    const bool grow = !(insert < oldCount && mTable->Slots()[oldCount - 1].IsEmpty());
    if (grow && (oldCount > INT_MAX / 2 || !GrowTable(oldCount == 0 ? 1 : oldCount * 2))) {
        fresh.Release();
        return nullptr;
    }
    // The slot after the moved ones is empty: either the dropped last slot or
    // a new slot of the grown table.
    VBitSegment* slots = mTable->Slots();
    // With 4 slots, insert 1 and an empty last slot, slots 1 and 2 move to 2 and 3. If all 4 are
    // in use the table grows to 8 and slots 1..3 move to 2..4.
    const int moved = grow ? oldCount - insert : oldCount - 1 - insert;
    memmove(slots + insert + 1, slots + insert, static_cast<size_t>(moved) * sizeof(VBitSegment));
    slots[insert] = fresh;
    return &slots[insert];
}

void VBitSet::RemoveSegment(VBitSegment* segment)
{
    // Taken before CopyOnWrite, which may replace the table the pointer refers to.
    int index = SlotIndex(segment);
    if (index < 0)
        return;
    if (!CopyOnWrite()) {
        // Without memory for a private table the segment cannot be taken
        // out of this set alone.
        return;
    }
    VBitSegment* slots = mTable->Slots();
    slots[index].Release();
    memmove(slots + index, slots + index + 1,
            static_cast<size_t>(mTable->mSlotCount - index - 1) * sizeof(VBitSegment));
    // The last slot's pointer was also moved one slot down; leaving it here would release that
    // storage twice.
    slots[mTable->mSlotCount - 1].mStorage = nullptr;
}

// Without a separate target, grows segment to cover range as well. With one, widens target to
// cover segment, merges the bits and removes segment from the table; range is then unused, because
// HoldRange has already made target cover it. On return segment and target may point into a new
// table, and segment is null after a join.
bool VBitSet::GuarantySegmentGrow(const VXRange& range, VBitSegment*& segment, VBitSegment*& target)
{
    const bool join = target != nullptr && target != segment;
    VXRange working = join ? target->GetRange() : range;
    if (!join)
        target = segment;

    const VXRange other = segment->GetRange();
    const int first = working.mFirstUnit < other.mFirstUnit ? working.mFirstUnit : other.mFirstUnit;
    const int last = working.GetLastUnit() > other.GetLastUnit() ? working.GetLastUnit() : other.GetLastUnit();
    working = VXRange(first, last - first + 1);

    const bool joinsStorage = join && segment->mStorage != target->mStorage;
    const bool grows = !target->GetRange().Holds(working);
    if (!grows && !join)
        return true;

    // The indexes survive the table copy below, which makes both pointers stale.
    const int segmentIndex = SlotIndex(segment);
    const int targetIndex = SlotIndex(target);
    if (mTable && mTable->mRefCount > 1) {
        if (!CopyOnWrite())
            return false;
        if (segmentIndex >= 0)
            segment = &mTable->Slots()[segmentIndex];
        if (targetIndex >= 0)
            target = &mTable->Slots()[targetIndex];
    }

    if (grows && !target->Resize(working, false))
        return false;

    if (joinsStorage) {
        const VXRange from = segment->GetRange();
        const Unit* source = segment->GetUnits();
        for (int i = 0; i < from.mUnitCount; ++i) {
            const Unit value = source[i];
            const int at = from.mFirstUnit + i - target->mStorage->mFirstUnit;
            if ((target->GetUnits()[at] | value) != target->GetUnits()[at]) {
                // Needed when target already covered the range and was not resized: its storage
                // may still be shared. It is copied only once a bit really changes.
                if (!target->CopyOnWrite())
                    return false;
                target->GetUnits()[at] |= value;
            }
        }
    }

    if (join) {
        RemoveSegment(segment);
        segment = nullptr;
    }
    return true;
}

// Returns the index of a slot that covers wanted, or -1 when memory runs out. The first segment
// within reach is grown to include wanted and becomes the candidate; later segments within the
// candidate's reach are joined into it. For unit 20 with segments 5..12 and 28..30, the first
// grows to 5..20, whose reach is 0..33, so the second is joined, giving 5..30.
int VBitSet::HoldRange(const VXRange& wanted)
{
    int candidateIndex = -1;
    for (int i = 0; i < GetSlotCount();) {
        VBitSegment* slot = &mTable->Slots()[i];
        if (slot->IsEmpty()) {
            ++i;
            continue;
        }
        const VXRange range = slot->GetRange();
        if (candidateIndex < 0 && range.Holds(wanted))
            return i;
        const VXRange reach = Reach(candidateIndex < 0 ? wanted : mTable->Slots()[candidateIndex].GetRange());
        if (range.Overlaps(reach)) {
            VBitSegment* candidate = candidateIndex < 0 ? nullptr : &mTable->Slots()[candidateIndex];
            const bool joining = candidate != nullptr;
            if (!GuarantySegmentGrow(wanted, slot, candidate))
                return -1;
            candidateIndex = SlotIndex(candidate);
            if (joining)
                continue; // the next segment moved into this slot
        } else if (range.mFirstUnit > reach.GetLastUnit()) {
            // Segments are ordered: nothing further holds the range or is
            // within reach.
            break;
        }
        ++i;
    }
    if (candidateIndex >= 0)
        return candidateIndex;
    VBitSegment* created = CreateSegment(wanted, false);
    return created ? SlotIndex(created) : -1;
}

// Bit 70 is bit 6 of unit 2. A failure may leave added zero units behind, but no bit changes.
bool VBitSet::SetBit(int index)
{
    if (index < 0)
        return false;
    const int u = index >> kUnitPowerOf2();
    const Unit mask = static_cast<Unit>(1) << (index & 31);
    const int targetIndex = HoldRange(VXRange(u, 1));
    if (targetIndex < 0)
        return false;

    mBitCount = -1;
    VBitSegment* target = &mTable->Slots()[targetIndex];
    Unit& unit = target->GetUnits()[u - target->mStorage->mFirstUnit];
    // Checked before either copy, so setting a bit that is already set leaves shared storage
    // shared.
    if (unit & mask)
        return true;
    if (!CopyOnWrite())
        return false;
    // Looked up again by index, as CopyOnWrite may have replaced the table.
    target = &mTable->Slots()[targetIndex];
    if (!target->CopyOnWrite())
        return false;
    target->GetUnits()[u - target->mStorage->mFirstUnit] |= mask;
    return true;
}

bool VBitSet::IsBitSet(int index) const
{
    if (index < 0)
        return false;
    const int u = index >> kUnitPowerOf2();
    for (int i = 0; i < GetSlotCount(); ++i) {
        const VBitSegment& slot = mTable->Slots()[i];
        if (!slot.IsEmpty() && slot.GetRange().Holds(VXRange(u, 1)))
            return (slot.GetUnits()[u - slot.mStorage->mFirstUnit] >> (index & 31)) & 1u;
    }
    return false;
}

int VBitSet::GetBitCount() const
{
    // Counts once and caches the result, even though the method is const; SetBit and Clear reset
    // the cache to -1.
    if (mBitCount == -1) {
        int count = 0;
        for (int i = 0; i < GetSlotCount(); ++i) {
            const VBitSegment& slot = mTable->Slots()[i];
            for (int k = 0; !slot.IsEmpty() && k < slot.mStorage->mUnitCount; ++k)
                count += CountUnitBits(slot.GetUnits()[k]);
        }
        mBitCount = count;
    }
    return mBitCount;
}

// An estimate from fixed weights, not sizeof: one slot holding one unit gives 20 + 4 + 12 + 4 =
// 40. Shared tables and storages are counted in full for each set.
int VBitSet::GetMemoryUse() const
{
    if (!mTable)
        return 8;
    long long bytes = 20 + 4LL * mTable->mSlotCount;
    for (int i = 0; i < mTable->mSlotCount; ++i) {
        const VBitSegment& slot = mTable->Slots()[i];
        if (!slot.IsEmpty())
            bytes += 12 + 4LL * slot.mStorage->mUnitCount;
    }
    return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
}

// ---------------------------------------------------------------------------
// Bit walks

bool VBitSetFindFirstUnsetBit(int index, bool value, void* user)
{
    // A walk goes on while its callback returns true, so false here ends it at the first unset
    // bit. If none is visited, the result is left unwritten.
    if (value)
        return true;
    *static_cast<int*>(user) = index;
    return false;
}

bool PrintBit(int, bool value, void* user)
{
    *static_cast<VString*>(user) += value ? "1" : "0";
    return true;
}

namespace {
struct FindNextSetBitState
{
    int* mResult;
    bool mFound;
};

// Takes the first bit visited without looking at its value; the filter passed to Walk is what
// limits the visit to set bits.
bool FindNextSetBitCallback(int index, bool, void* user)
{
    FindNextSetBitState* state = static_cast<FindNextSetBitState*>(user);
    *state->mResult = index;
    state->mFound = true;
    return false;
}
} // namespace

// Calls back in ascending order and returns false as soon as the callback does. It relies on the
// slots being ordered, since position only moves forward. Bits between segments are reported as
// unset, but nothing is visited after the last segment, so an empty set yields no calls.
bool VBitSet::Walk(BitCallback callback, void* user, const int* from, const int* to, const bool* filter) const
{
    long long position = from ? *from : 0;
    if (position < 0)
        position = 0;
    const bool visitGaps = !(filter && *filter);
    bool goOn = true;

    for (int s = 0; s < GetSlotCount(); ++s) {
        const VBitSegment& slot = mTable->Slots()[s];
        if (slot.IsEmpty())
            continue;
        const VXRange range = slot.GetRange();
        const long long firstBit = static_cast<long long>(range.mFirstUnit) << 5;
        // Computed in 64 bits: the highest unit, 67108863, ends at bit INT_MAX, and the following
        // position would overflow an int.
        const long long lastBit = (static_cast<long long>(range.GetLastUnit()) << 5) + 31;
        if (lastBit < position)
            continue;

        if (visitGaps)
            for (long long i = position; i < firstBit; ++i)
                if (!(goOn = callback(static_cast<int>(i), false, user)))
                    return false;

        long long lastUnit = range.GetLastUnit();
        // The end is applied by whole units: with *to at 40 the walk covers unit 1 up to bit 63.
        if (to && *to >= 0 && (static_cast<long long>(*to) >> 5) < lastUnit)
            lastUnit = static_cast<long long>(*to) >> 5;
        long long bit = position > firstBit ? position : firstBit;
        const Unit* units = slot.GetUnits();
        for (; bit <= (lastUnit << 5) + 31; ++bit) {
            const Unit unit = units[(bit >> 5) - range.mFirstUnit];
            const bool value = (unit >> (bit & 31)) & 1u;
            if (!filter || *filter == value)
                if (!(goOn = callback(static_cast<int>(bit), value, user)))
                    return false;
        }

        position = lastBit + 1;
        if (to && position >= *to)
            break;
    }
    return goOn;
}

bool VBitSet::ForEachBit_FindFirstUnsetBit(int* out, const int* from, const int* to, const bool* filter) const
{
    return Walk(VBitSetFindFirstUnsetBit, out, from, to, filter);
}

bool VBitSet::ForEachBit_PrintBit(VString* out, const int* from, const int* to, const bool* filter) const
{
    return Walk(PrintBit, out, from, to, filter);
}

bool VBitSet::ForEachBit_FindNextSetBit(int* result, void*, const int* from, const int* to, const bool* filter) const
{
    FindNextSetBitState state = {result, false};
    Walk(FindNextSetBitCallback, &state, from, to, filter);
    if (!state.mFound)
        *result = -1;
    // Follows Walk's convention: false means a bit was found, true that none was and *result is
    // -1.
    return !state.mFound;
}

void VBitSet::PrintStatistics(VString& text)
{
    char buffer[1024];
    // The segment figure is the slot count, so empty slots are included.
    snprintf(buffer, sizeof(buffer), "this:%p, SegmentsCount:%d, BitsCount:%d, MemUsage:%d bytes",
             static_cast<void*>(this), GetSlotCount(), GetBitCount(), GetMemoryUse());
    text += buffer;
}

void VBitSet::Print(VString& text)
{
    PrintStatistics(text);
    text += " {\n";
    // Prints from bit 0 to the end of the last segment, lowest bit first: a set holding only bit 2
    // prints 001 and then 29 zeros.
    ForEachBit_PrintBit(&text);
    text += "\n}";
}
