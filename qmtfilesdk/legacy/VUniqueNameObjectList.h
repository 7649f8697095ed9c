#pragma once

// A list of (object, name) records whose names are unique ignoring case.
// Asked to record a name that is taken, the list makes it unique by appending
// or incrementing a number. Names of any length are accepted.

class VUniqueNameObjectList
{
public:
    // 2^bits buckets (two when bits is 0 or less; at most 2^20); growStep is
    // the growth unit of the slot arrays, the buckets and the pool.
    VUniqueNameObjectList(int pBits, int pGrowStep);
    ~VUniqueNameObjectList();

    VUniqueNameObjectList(const VUniqueNameObjectList&) = delete;
    VUniqueNameObjectList& operator=(const VUniqueNameObjectList&) = delete;

    // Records the cleaned, unique form of the name for the object; returns
    // the recorded name (in the pool), or null for an empty name.
    const char* AddObject(const char* pName, const void* pObject);
    // Removes the last record of the name (compared ignoring case).
    void RemoveObject(const char* pName, const void* pObject);
    void* GetObjectByName(const char* pName) const;
    const char* GetNameByObject(const void* pObject) const;
    // Null beyond the slots in use, "Empty Space" for a released slot.
    const char* GetObjectNameByIndex(int pSlot) const;
    int FindStringInPool(int pBucket, const char* pName, int pLength, int* pPosition) const;
    const char* AddObjectAndStringInPool(const void* pObject, int pBucket, const char* pName, int pLength);
    void ClearObject();

    int GetBucketCount() const { return mMask + 1; }
    int GetCount() const { return mCount; }
    int Hash(const char* pName) const;

private:
    int mMask;
    int mCount;
    const void** mObjects;
    int mCapacity;
    int* mOffsets;
    int* mLengths;
    char* mPool;
    int mPoolSize;
    int mPoolUsed;
    int** mBuckets;
    int* mBucketCapacities;
    int* mBucketCounts;
    int mGrowStep;
};
