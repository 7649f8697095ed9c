#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

// An ordered list of values, read by position, that finds the last value
// with a key and removes a value at any position in logarithmic time.
//
// A removed value leaves a hole: positions skip the holes through a tree of
// live counts (read directly while there is none), and the holes go once they
// outnumber the values: the live values move down in place, so that a list
// emptied one value at a time (the objects of a scene being destroyed)
// allocates nothing on the way, until its storage is eight times what it holds:
// from there on its key index is made again at the list's size. A map from key
// to the slots holding it finds values; the last slot of a key is kept in the
// map's entry itself, so that a key held once (the usual case) costs no
// allocation of its own. The map keeps its entries in one open-addressed table
// (linear probing), so that adding a key allocates nothing and finding one
// reads one place of the table, mostly. The map is made at the first search
// or removal, in one go at the list's size, and kept up to date from then on:
// a list only appended to and read by position (a long connection list while
// a file is read, a filtered view of one) never pays for it. Appending is
// amortised constant; inserting before the end rebuilds the list (linear),
// which the lists using this class seldom do.
//
// Running out of memory (std::bad_alloc) leaves the list as it was before
// the change that threw: whatever a change allocates is allocated before
// anything is moved, so that a list a failed read leaves behind can still be
// read, searched and destroyed. Removing and searching never fail: without
// memory for the key index they go over the slots instead.
//
// KeyOf is a functor giving the key of a value (a pointer or an integer).
template <class T, class Key, class KeyOf>
class VQmtRankedList
{
public:
    int GetCount() const { return mLive; }

    const T& GetAt(int index) const { return mSlots[SlotOf(index)]; }
    T& GetAt(int index) { return mSlots[SlotOf(index)]; }

    void Add(const T& value)
    {
        ReserveSlot();
        if (mIndexed)
            IndexSlot(KeyOf()(value), static_cast<int>(mSlots.size()));
        AppendSlot(value);
    }

    // Adds the value when no value of its key is held, looking the key up
    // once for both; false (and nothing added) when one is held.
    bool AddIfAbsent(const T& value)
    {
        EnsureIndex();
        ReserveSlot();
        Slots& slots = mSlotsOf.GetOrAdd(KeyOf()(value));
        if (slots.mLast >= 0)
            return false;
        slots.mLast = AppendSlot(value);
        return true;
    }

    // Inserts before position index (0 to the count).
    void InsertAt(int index, const T& value)
    {
        if (index >= mLive) {
            Add(value);
            return;
        }
        std::vector<T> values = LiveValues();
        values.insert(values.begin() + index, value);
        Rebuild(values);
    }

    // Allocates nothing that it cannot do without: a list that has no key
    // index yet and no memory to make one is changed without it, so that
    // objects being destroyed (also while a failed read unwinds) always
    // leave their lists.
    void RemoveAt(int index) noexcept
    {
        const int slot = SlotOf(index);
        if (TryEnsureIndex())
            UnindexSlot(slot);
        mIsLive[slot] = 0;
        for (int node = slot + 1; node <= static_cast<int>(mTree.size()); node += node & -node)
            --mTree[node - 1];
        --mLive;
        const int holes = static_cast<int>(mSlots.size()) - mLive;
        if (holes > 16 && holes > mLive)
            Compact();
    }

    // Position of the last value with the key, -1 when there is none. Short
    // of memory for the key index, the slots are searched from the end.
    int FindLast(const Key& key) const noexcept
    {
        if (!TryEnsureIndex()) {
            for (size_t slot = mSlots.size(); slot-- > 0;)
                if (mIsLive[slot] != 0 && KeyOf()(mSlots[slot]) == key)
                    return Prefix(static_cast<int>(slot));
            return -1;
        }
        const size_t cell = mSlotsOf.FindCell(key);
        if (cell == SlotIndex::kNone)
            return -1;
        return Prefix(mSlotsOf.At(cell).mLast);
    }

    // Position of the last value with the key of value, -1 when none.
    int Find(const T& value) const noexcept { return FindLast(KeyOf()(value)); }

    // Removes the last value with the key; false when there is none.
    bool RemoveLast(const Key& key) noexcept
    {
        const int index = FindLast(key);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }

    // Buckets of the key index: what a rebuild or a clear has to go over.
    size_t GetIndexBucketCount() const
    {
        EnsureIndex();
        return mSlotsOf.GetCellCount();
    }

    void Clear()
    {
        mSlots.clear();
        mIsLive.clear();
        mTree.clear();
        // A map cleared in place would keep the cells of its largest size
        // and go over them all at the next clear: a fresh one costs its size.
        mSlotsOf.Release();
        mIndexed = false;
        mLive = 0;
    }

private:
    bool HasHoles() const { return mLive != static_cast<int>(mSlots.size()); }

    // Room for one more slot in each of the slot arrays, so that the
    // append that follows cannot fail half-way (growing geometrically).
    void ReserveSlot()
    {
        const size_t wanted = std::max<size_t>(16, 2 * mSlots.size());
        if (mSlots.size() == mSlots.capacity())
            mSlots.reserve(wanted);
        if (mIsLive.size() == mIsLive.capacity())
            mIsLive.reserve(wanted);
        if (mTree.size() == mTree.capacity())
            mTree.reserve(wanted);
    }

    // Appends a live slot holding the value (not indexed); its index. Room
    // for it is reserved first (ReserveSlot).
    int AppendSlot(const T& value)
    {
        const int slot = static_cast<int>(mSlots.size());
        mSlots.push_back(value);
        mIsLive.push_back(1);
        // Fenwick node slot + 1 counts the slots (slot + 1 - lowbit, slot + 1].
        const int node = slot + 1;
        const int low = node & -node;
        mTree.push_back(1 + Prefix(node - 1) - Prefix(node - low));
        ++mLive;
        return slot;
    }

    int Prefix(int count) const
    {
        if (!HasHoles())
            return count;
        int sum = 0;
        for (int node = count; node > 0; node -= node & -node)
            sum += mTree[node - 1];
        return sum;
    }

    // Slot of the live value at a position.
    int SlotOf(int index) const
    {
        if (!HasHoles())
            return index;
        const int size = static_cast<int>(mTree.size());
        int step = 1;
        while (step * 2 <= size)
            step *= 2;
        int node = 0;
        int rest = index;
        for (; step > 0; step /= 2) {
            if (node + step <= size && mTree[node + step - 1] <= rest) {
                node += step;
                rest -= mTree[node - 1];
            }
        }
        return node;
    }

    std::vector<T> LiveValues() const
    {
        std::vector<T> values;
        values.reserve(static_cast<size_t>(mLive));
        for (size_t slot = 0; slot < mSlots.size(); ++slot)
            if (mIsLive[slot] != 0)
                values.push_back(mSlots[slot]);
        return values;
    }

    // Drops the holes: the live values move down to the first slots, in
    // order, and the key index follows them. Once the storage is eight times
    // what the list holds, the key index is made again at the list's size,
    // so that a list that has shrunk costs what it holds now.
    void Compact() noexcept
    {
        const size_t live = static_cast<size_t>(mLive);
        const bool oversized = mSlots.capacity() > 8 * std::max<size_t>(16, live);
        const bool indexOversized = mSlotsOf.GetCellCount() > 8 * std::max<size_t>(16, 2 * live);
        if (oversized || indexOversized) {
            // Short of memory for the smaller copy, the holes go in place.
            try {
                Rebuild(LiveValues());
                return;
            } catch (const std::bad_alloc&) {
            }
        }
        // A live slot's new place is the count of live slots before it,
        // read from the tree before the tree is remade.
        if (mIndexed) {
            mSlotsOf.ForEachSlots([this](Slots& slots) {
                slots.mLast = Prefix(slots.mLast);
                if (slots.mEarlier)
                    for (int& slot : *slots.mEarlier)
                        slot = Prefix(slot);
            });
        }
        size_t kept = 0;
        for (size_t slot = 0; slot < mSlots.size(); ++slot) {
            if (mIsLive[slot] != 0) {
                if (kept != slot)
                    mSlots[kept] = std::move(mSlots[slot]);
                ++kept;
            }
        }
        mSlots.erase(mSlots.begin() + static_cast<long>(kept), mSlots.end());
        mIsLive.assign(kept, 1);
        // Without holes, Fenwick node n counts its lowbit(n) slots.
        mTree.resize(kept);
        for (size_t node = 1; node <= kept; ++node)
            mTree[node - 1] = static_cast<int>(node & (~node + 1));
    }

    // Made afresh beside this list and swapped in whole, so that a rebuild
    // short of memory leaves the list as it was.
    void Rebuild(const std::vector<T>& values)
    {
        // Sized to the live values, so that each rebuild of a list that has
        // shrunk costs what it holds now, not what it once held.
        VQmtRankedList fresh;
        fresh.mSlots.reserve(values.size());
        fresh.mIsLive.reserve(values.size());
        fresh.mTree.reserve(values.size());
        for (const T& value : values)
            fresh.Add(value);
        // A list that had its key index keeps one, so that its removals
        // still need no memory.
        if (mIndexed)
            fresh.EnsureIndex();
        *this = std::move(fresh);
    }

    // Records a slot as the last of its key in the key index. A key new to
    // the index allocates nothing once its cell is there, so that a failure
    // leaves no key without a slot.
    void IndexSlot(const Key& key, int slot) const
    {
        Slots& slots = mSlotsOf.GetOrAdd(key);
        if (slots.mLast >= 0) {
            if (!slots.mEarlier)
                slots.mEarlier.reset(new std::vector<int>());
            slots.mEarlier->push_back(slots.mLast);
        }
        slots.mLast = slot;
    }

    // Takes a live slot out of the key index.
    void UnindexSlot(int slot) noexcept
    {
        const size_t cell = mSlotsOf.FindCell(KeyOf()(mSlots[slot]));
        Slots& slots = mSlotsOf.At(cell);
        if (slots.mLast == slot) {
            if (!slots.mEarlier || slots.mEarlier->empty()) {
                mSlotsOf.Erase(cell);
            } else {
                slots.mLast = slots.mEarlier->back();
                slots.mEarlier->pop_back();
            }
        } else {
            // Mostly a late slot of the key: searched from the end.
            std::vector<int>& earlier = *slots.mEarlier;
            for (size_t i = earlier.size(); i-- > 0;) {
                if (earlier[i] == slot) {
                    earlier.erase(earlier.begin() + static_cast<long>(i));
                    break;
                }
            }
        }
    }

    // Whether the key index is there, made now when it was not; false
    // (and no index) when memory ran short for it.
    bool TryEnsureIndex() const noexcept
    {
        try {
            EnsureIndex();
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // Makes the key index of the live slots when there is none yet; one
    // short of memory is dropped whole, to be made at the next search.
    void EnsureIndex() const
    {
        if (mIndexed)
            return;
        try {
            mSlotsOf.Reserve(static_cast<size_t>(mLive));
            for (size_t slot = 0; slot < mSlots.size(); ++slot)
                if (mIsLive[slot] != 0)
                    IndexSlot(KeyOf()(mSlots[slot]), static_cast<int>(slot));
        } catch (const std::bad_alloc&) {
            mSlotsOf.Release();
            throw;
        }
        mIndexed = true;
    }

    // The slots of one key in ascending order: the last one in mLast, the
    // others (only when the key is held more than once) in mEarlier, made
    // only then, so that a cell of the index stays small.
    struct Slots
    {
        int mLast = -1;
        std::unique_ptr<std::vector<int>> mEarlier;
    };

    // Key to slots, open-addressed: a power-of-two table of cells at most
    // half full, a key in the first free cell from the place its hash gives,
    // a removal moving the later cells of its run back so that no search
    // ever needs a marker of a removed key. A cell is free while its mLast
    // is -1 (a key in the map holds a slot).
    class SlotIndex
    {
    public:
        static constexpr size_t kNone = static_cast<size_t>(-1);

        // The cell holding the key, kNone when there is none.
        size_t FindCell(const Key& key) const
        {
            if (mCells.empty())
                return kNone;
            for (size_t at = Home(key);; at = Next(at)) {
                const Cell& cell = mCells[at];
                if (cell.mSlots.mLast < 0)
                    return kNone;
                if (cell.mKey == key)
                    return at;
            }
        }
        Slots& At(size_t cell) { return mCells[cell].mSlots; }
        const Slots& At(size_t cell) const { return mCells[cell].mSlots; }

        // The slots of the key, new and empty (mLast -1) when it had none.
        // The reference holds until the next change of the map.
        Slots& GetOrAdd(const Key& key)
        {
            if ((mUsed + 1) * 2 > mCells.size())
                Resize(std::max<size_t>(16, mCells.size() * 2));
            size_t at = Home(key);
            for (; mCells[at].mSlots.mLast >= 0; at = Next(at)) {
                if (mCells[at].mKey == key)
                    return mCells[at].mSlots;
            }
            ++mUsed;
            mCells[at].mKey = key;
            return mCells[at].mSlots;
        }

        // Removes the key of a cell that FindCell gave.
        void Erase(size_t cell)
        {
            size_t hole = cell;
            mCells[hole] = Cell();
            --mUsed;
            // Each later cell of the run moves into the hole unless its home
            // lies cyclically after the hole, up to the cell itself.
            for (size_t at = Next(hole); mCells[at].mSlots.mLast >= 0; at = Next(at)) {
                const size_t home = Home(mCells[at].mKey);
                const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
                if (stays)
                    continue;
                mCells[hole] = std::move(mCells[at]);
                mCells[at] = Cell();
                hole = at;
            }
        }

        // Room for count keys without growing.
        void Reserve(size_t count)
        {
            if (count == 0)
                return;
            size_t cells = 16;
            while (cells < count * 2)
                cells *= 2;
            if (cells > mCells.size())
                Resize(cells);
        }

        void Release()
        {
            std::vector<Cell>().swap(mCells);
            mUsed = 0;
        }

        size_t GetCellCount() const { return mCells.size(); }

        // Calls f on the slots of every key in the map.
        template <class F>
        void ForEachSlots(F f)
        {
            for (Cell& cell : mCells)
                if (cell.mSlots.mLast >= 0)
                    f(cell.mSlots);
        }

    private:
        struct Cell
        {
            Key mKey{};
            Slots mSlots;
        };

        size_t Home(const Key& key) const
        {
            // Fibonacci hashing: the high bits of the product spread keys
            // that differ only in their low or high bits (aligned addresses,
            // small integers).
            const uint64_t mixed = static_cast<uint64_t>(std::hash<Key>()(key)) * 0x9E3779B97F4A7C15ull;
            return static_cast<size_t>(mixed >> mShift);
        }
        size_t Next(size_t at) const { return (at + 1) & (mCells.size() - 1); }

        // The new table is allocated before the cells move into it: a
        // resize short of memory leaves the map as it was.
        void Resize(size_t cells)
        {
            std::vector<Cell> old(cells);
            old.swap(mCells);
            mShift = 64;
            for (size_t size = cells; size > 1; size /= 2)
                --mShift;
            for (Cell& cell : old) {
                if (cell.mSlots.mLast < 0)
                    continue;
                size_t at = Home(cell.mKey);
                while (mCells[at].mSlots.mLast >= 0)
                    at = Next(at);
                mCells[at] = std::move(cell);
            }
        }

        std::vector<Cell> mCells;
        size_t mUsed = 0;
        int mShift = 64;
    };

    std::vector<T> mSlots;
    std::vector<unsigned char> mIsLive;
    std::vector<int> mTree;
    // Made at the first search or removal (see EnsureIndex), so also from
    // the const searches.
    mutable SlotIndex mSlotsOf;
    mutable bool mIndexed = false;
    int mLive = 0;
};

// A list of object pointers found by address.
struct VQmtAddressKey
{
    const void* operator()(const void* object) const { return object; }
};
template <class T>
using VQmtAddressList = VQmtRankedList<T*, const void*, VQmtAddressKey>;
