#pragma once

#include <cstdint>

// A sorted array of (C-string key, value) entries. The set keeps its own copy
// of every key; values are the caller's (often object pointers) and are never
// owned. Keys compare without regard to case unless the set is made case
// sensitive. Equal keys may occur several times; a lookup finds one of them.
class VCharPtrSet
{
public:
    struct SCharPtrSet
    {
        char* mKey;
        uintptr_t mValue;
    };

    // step: entries added per growth of the entry array (at least 1).
    explicit VCharPtrSet(int step = 20);
    ~VCharPtrSet();

    void SetCaseSensitive(bool caseSensitive) { mCaseSensitive = caseSensitive; }
    bool IsCaseSensitive() const { return mCaseSensitive; }

    int GetCount() const { return mCount; }
    // Room of the entry array, in entries.
    int GetCapacity() const { return mBlocks * mStep; }

    // Inserts a copy of key with value at its sorted place. Returns false,
    // changing nothing, when memory could not be obtained.
    bool Add(const char* key, uintptr_t value);

    // The value of an entry with that key, or 0; index receives the entry's
    // position, or -1.
    uintptr_t Get(const char* key, int* index = nullptr);

    // The value of entry i, or 0 when i is out of range; key receives the
    // entry's key when i is valid.
    uintptr_t GetFromIndex(int i, const char** key = nullptr);

    uintptr_t& operator[](int i);

    SCharPtrSet* FindEqual(const char* key) const;

    // Removes an entry with that key; false when the key is absent or its
    // value is 0.
    bool Remove(const char* key);
    void RemoveFromIndex(int i);

    void Sort();
    void Clear();

private:
    VCharPtrSet(const VCharPtrSet&) = delete;
    VCharPtrSet& operator=(const VCharPtrSet&) = delete;

    typedef int (*Comparison)(const void*, const void*);
    Comparison GetComparison() const;

    SCharPtrSet* mSet;
    int mCount;
    int mBlocks;
    int mStep;
    bool mUnsorted;
    bool mCaseSensitive;
};

// Key comparisons of VCharPtrSet over entries (or pointers to keys).
int CompareSCharPtrSet(const void* a, const void* b);
int CompareSCharPtrSetSensitive(const void* a, const void* b);
