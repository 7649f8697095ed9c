#pragma once

#include <algorithm>
#include <unordered_map>
#include <vector>

// An ordered list of values, read by position, that finds the last value
// with a key and removes a value at any position in logarithmic time.
//
// A removed value leaves a hole: positions skip the holes through a tree of
// live counts (read directly while there is none), and the holes go once
// they outnumber the values. A map from key to the slots holding it finds
// values; the last slot of a key is kept in the map's entry itself, so that
// a key held once (the usual case) costs no allocation of its own and one
// memory access less to find. Appending is amortised constant; inserting
// before the end rebuilds the list (linear), which the lists using this
// class seldom do.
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
        const int slot = static_cast<int>(mSlots.size());
        mSlots.push_back(value);
        mIsLive.push_back(1);
        // Fenwick node slot + 1 counts the slots (slot + 1 - lowbit, slot + 1].
        const int node = slot + 1;
        const int low = node & -node;
        mTree.push_back(1 + Prefix(node - 1) - Prefix(node - low));
        Slots& slots = mSlotsOf[KeyOf()(value)];
        if (slots.mLast >= 0)
            slots.mEarlier.push_back(slots.mLast);
        slots.mLast = slot;
        ++mLive;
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

    void RemoveAt(int index)
    {
        const int slot = SlotOf(index);
        const auto found = mSlotsOf.find(KeyOf()(mSlots[slot]));
        Slots& slots = found->second;
        if (slots.mLast == slot) {
            if (slots.mEarlier.empty()) {
                mSlotsOf.erase(found);
            } else {
                slots.mLast = slots.mEarlier.back();
                slots.mEarlier.pop_back();
            }
        } else {
            // Mostly a late slot of the key: searched from the end.
            std::vector<int>& earlier = slots.mEarlier;
            for (size_t i = earlier.size(); i-- > 0;) {
                if (earlier[i] == slot) {
                    earlier.erase(earlier.begin() + static_cast<long>(i));
                    break;
                }
            }
        }
        mIsLive[slot] = 0;
        for (int node = slot + 1; node <= static_cast<int>(mTree.size()); node += node & -node)
            --mTree[node - 1];
        --mLive;
        const int holes = static_cast<int>(mSlots.size()) - mLive;
        if (holes > 16 && holes > mLive)
            Rebuild(LiveValues());
    }

    // Position of the last value with the key, -1 when there is none.
    int FindLast(const Key& key) const
    {
        const auto found = mSlotsOf.find(key);
        if (found == mSlotsOf.end())
            return -1;
        return Prefix(found->second.mLast);
    }

    // Position of the last value with the key of value, -1 when none.
    int Find(const T& value) const { return FindLast(KeyOf()(value)); }

    // Removes the last value with the key; false when there is none.
    bool RemoveLast(const Key& key)
    {
        const int index = FindLast(key);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }

    // Buckets of the key index: what a rebuild or a clear has to go over.
    size_t GetIndexBucketCount() const { return mSlotsOf.bucket_count(); }

    void Clear()
    {
        mSlots.clear();
        mIsLive.clear();
        mTree.clear();
        // A map cleared in place keeps the buckets of its largest size and
        // zeroes them all at the next clear: a fresh one costs its size.
        std::unordered_map<Key, Slots>().swap(mSlotsOf);
        mLive = 0;
    }

private:
    bool HasHoles() const { return mLive != static_cast<int>(mSlots.size()); }

    // Live values in slots [0, count).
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

    void Rebuild(const std::vector<T>& values)
    {
        // Sized to the live values, so that each rebuild of a list that has
        // shrunk costs what it holds now, not what it once held.
        Clear();
        mSlots.reserve(values.size());
        mIsLive.reserve(values.size());
        mTree.reserve(values.size());
        mSlotsOf.reserve(values.size());
        for (const T& value : values)
            Add(value);
    }

    // The slots of one key in ascending order: the last one in mLast, the
    // others (only when the key is held more than once) in mEarlier.
    struct Slots
    {
        int mLast = -1;
        std::vector<int> mEarlier;
    };

    std::vector<T> mSlots;
    std::vector<unsigned char> mIsLive;
    std::vector<int> mTree;
    std::unordered_map<Key, Slots> mSlotsOf;
    int mLive = 0;
};

// A list of object pointers found by address.
struct VQmtAddressKey
{
    const void* operator()(const void* object) const { return object; }
};
template <class T>
using VQmtAddressList = VQmtRankedList<T*, const void*, VQmtAddressKey>;
