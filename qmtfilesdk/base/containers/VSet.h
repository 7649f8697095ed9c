#pragma once

#include <cstdint>

// A sorted array of (key, reference value) entries over unsigned keys wide
// enough to hold a pointer. Equal keys may occur several times. The set may
// be marked unsorted (adding a key greater than every other one marks it);
// lookups sort a marked set first, so even the const lookups may reorder the
// entries in place.
class VSet
{
public:
    typedef uintptr_t KeyType;
    typedef uintptr_t ValueType;

    struct SSet
    {
        KeyType mKey;
        ValueType mReference;
    };

    explicit VSet(int step = 20);
    VSet(const VSet& other);
    ~VSet();

    VSet& operator=(const VSet& other);

    int GetCount() const { return mCount; }
    int GetCapacity() const { return mBlocks * mStep; }
    bool IsUnsorted() const { return mUnsorted; }

    // Inserts the entry at its sorted place. Returns false only when memory
    // could not be obtained (the set is then unchanged).
    bool Add(KeyType key, ValueType value);
    // Replaces the value of an entry with that key; never adds.
    bool SetItem(KeyType key, ValueType value);

    ValueType Get(KeyType key, int* index = nullptr) const;
    ValueType GetFromIndex(int i, KeyType* key = nullptr) const;
    SSet* FindEqual(KeyType key) const;

    bool Remove(KeyType key);
    bool RemoveFromIndex(int i);
    bool RemoveItem(ValueType value);

    // Exchanges key and value in every entry, then sorts by the new keys.
    bool Swap() const;
    bool Sort() const;
    void Clear();

private:
    void CopyEntries(const VSet& other);

    SSet* mSet;
    int mCount;
    int mBlocks;
    int mStep;
    mutable bool mUnsorted;
};

// Key comparison of VSet over entries: -1, 0 or 1 as unsigned numbers.
int CompareSSet(const void* a, const void* b);
