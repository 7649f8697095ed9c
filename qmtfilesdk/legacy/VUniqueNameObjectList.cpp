/*
 * Stores records in parallel slot arrays (object, name offset, name length), with the name text
 * packed into one growing pool and hash buckets listing slot numbers. AddObject cleans a name,
 * searches its bucket and, if the name is taken, tries numbered candidates until one is free, then
 * stores it through AddObjectAndStringInPool. Lookups and removal go through Hash and
 * FindStringInPool. An offset of -1 marks a released slot, which a later add reuses. Returned
 * names point into the pool, so an add that grows it, or ClearObject, can invalidate them.
 */
#include "legacy/VUniqueNameObjectList.h"

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "base/core/QmtSdkMemory.h"
#include "legacy/UniqueNameFunctions.h"

namespace {
const int kMaxBits = 20;

template <class T>
T* Grow(T* pArray, size_t pCount)
{
    return static_cast<T*>(QmtSdkRealloc(pArray, sizeof(T) * pCount));
}
} // namespace

VUniqueNameObjectList::VUniqueNameObjectList(int pBits, int pGrowStep)
    : mMask(1), mCount(0), mObjects(nullptr), mCapacity(0), mOffsets(nullptr), mLengths(nullptr), mPool(nullptr),
      mPoolSize(0), mPoolUsed(0), mBuckets(nullptr), mBucketCapacities(nullptr), mBucketCounts(nullptr),
      mGrowStep(pGrowStep > 0 ? pGrowStep : 1)
{
    if (pBits > 0) {
        // The mask is a power of two minus one, so 4 bits give 15 and sixteen buckets. ANDing with
        // it yields a valid bucket even for a negative sum.
        mMask = (1 << (pBits < kMaxBits ? pBits : kMaxBits)) - 1;
    }
    const size_t lBuckets = static_cast<size_t>(mMask) + 1;
    mBuckets = static_cast<int**>(QmtSdkCalloc(lBuckets, sizeof(int*)));
    mBucketCapacities = static_cast<int*>(QmtSdkCalloc(lBuckets, sizeof(int)));
    mBucketCounts = static_cast<int*>(QmtSdkCalloc(lBuckets, sizeof(int)));
    // All three tables exist or none does; the other methods therefore test mBuckets alone.
    if (mBuckets == nullptr || mBucketCapacities == nullptr || mBucketCounts == nullptr) {
        QmtSdkFree(mBuckets);
        QmtSdkFree(mBucketCapacities);
        QmtSdkFree(mBucketCounts);
        mBuckets = nullptr;
        mBucketCapacities = nullptr;
        mBucketCounts = nullptr;
    }
}

VUniqueNameObjectList::~VUniqueNameObjectList()
{
    // Must run before the tables are freed, because it walks mBuckets to release each bucket.
    ClearObject();
    QmtSdkFree(mBuckets);
    QmtSdkFree(mBucketCapacities);
    QmtSdkFree(mBucketCounts);
}

// Sums the lowercased characters, so names differing only in case share a bucket, as the
// case-blind search requires. "Ab" gives 97 + 98 = 195, and with mask 15 bucket 3. Names with the
// same letters in another order collide, which the text comparison sorts out.
int VUniqueNameObjectList::Hash(const char* pName) const
{
    int lSum = 0;
    for (const char* c = pName; c != nullptr && *c != '\0'; ++c) {
        lSum += static_cast<signed char>(tolower(static_cast<unsigned char>(*c)));
    }
    return lSum & mMask;
}

int VUniqueNameObjectList::FindStringInPool(int pBucket, const char* pName, int pLength, int* pPosition) const
{
    if (mBuckets == nullptr || pBucket < 0 || pBucket > mMask || pName == nullptr || pLength <= 0) {
        return -1;
    }
    // Comparing the last character first rejects most numbered siblings such as "Cube 1" and "Cube
    // 2" without a full comparison.
    const int lLast = tolower(static_cast<unsigned char>(pName[pLength - 1]));
    for (int i = mBucketCounts[pBucket] - 1; i >= 0; --i) {
        const int lSlot = mBuckets[pBucket][i];
        const int lLength = mLengths[lSlot];
        if (lLength <= 0) {
            continue;
        }
        const char* lText = mPool + mOffsets[lSlot];
        if (tolower(static_cast<unsigned char>(lText[lLength - 1])) != lLast) {
            continue;
        }
        if (strcasecmp(lText, pName) == 0) {
            // The position within the bucket, unlike the slot returned, is what RemoveObject needs
            // to close the gap.
            if (pPosition != nullptr) {
                *pPosition = i;
            }
            return lSlot;
        }
    }
    return -1;
}

const char* VUniqueNameObjectList::AddObjectAndStringInPool(const void* pObject, int pBucket, const char* pName,
                                                            int pLength)
{
    if (mBuckets == nullptr || pBucket < 0 || pBucket > mMask) {
        return nullptr;
    }
    // The first released slot is taken before a new one is opened at mCount.
    int lSlot = mCount;
    for (int i = 0; i < mCount; ++i) {
        if (mOffsets[i] < 0) {
            lSlot = i;
            break;
        }
    }
    if (lSlot >= mCapacity) {
        // One step is enough, since lSlot can be at most mCapacity here.
        const int lCapacity = mCapacity + mGrowStep;
        const void** lObjects = Grow(mObjects, static_cast<size_t>(lCapacity));
        if (lObjects == nullptr) {
            return nullptr;
        }
        mObjects = lObjects;
        int* lOffsets = Grow(mOffsets, static_cast<size_t>(lCapacity));
        if (lOffsets == nullptr) {
            return nullptr;
        }
        mOffsets = lOffsets;
        int* lLengths = Grow(mLengths, static_cast<size_t>(lCapacity));
        if (lLengths == nullptr) {
            return nullptr;
        }
        mLengths = lLengths;
        // Reached only when all three arrays have grown. After a failure midway, mCapacity still
        // holds the old count, which every array covers, and the next add tries again.
        for (int i = mCapacity; i < lCapacity; ++i) {
            mObjects[i] = nullptr;
            mOffsets[i] = -1;
            mLengths[i] = -1;
        }
        mCapacity = lCapacity;
    }
    if (mPoolSize - mPoolUsed <= pLength + 1) {
        // The growth always exceeds the bytes needed. With a step of 10 and a name of 24
        // characters, 25 / 10 + 1 = 3, so the pool grows by 16 * 10 * 3 = 480 bytes. The sum is
        // checked in 64 bits because mPoolSize is an int.
        const long long lGrowth = 16LL * mGrowStep * ((pLength + 1) / mGrowStep + 1);
        if (static_cast<long long>(mPoolSize) + lGrowth > 0x7FFFFFFFLL) {
            return nullptr;
        }
        char* lPool = Grow(mPool, static_cast<size_t>(mPoolSize + lGrowth));
        if (lPool == nullptr) {
            return nullptr;
        }
        mPool = lPool;
        mPoolSize += static_cast<int>(lGrowth);
    }
    if (mBucketCounts[pBucket] >= mBucketCapacities[pBucket]) {
        const int lCapacity = mBucketCapacities[pBucket] + mGrowStep;
        int* lBucket = Grow(mBuckets[pBucket], static_cast<size_t>(lCapacity));
        if (lBucket == nullptr) {
            return nullptr;
        }
        mBuckets[pBucket] = lBucket;
        mBucketCapacities[pBucket] = lCapacity;
    }
    // From here nothing can fail: all growth is done, so a null return above leaves the existing
    // records unchanged.
    const int lOffset = mPoolUsed;
    memcpy(mPool + lOffset, pName, static_cast<size_t>(pLength));
    mPool[lOffset + pLength] = '\0';
    mPoolUsed += pLength + 1;
    mObjects[lSlot] = pObject;
    mOffsets[lSlot] = lOffset;
    mLengths[lSlot] = pLength;
    if (mCount < lSlot + 1) {
        mCount = lSlot + 1;
    }
    mBuckets[pBucket][mBucketCounts[pBucket]++] = lSlot;
    return mPool + lOffset;
}

const char* VUniqueNameObjectList::AddObject(const char* pName, const void* pObject)
{
    if (pName == nullptr || pName[0] == '\0') {
        return nullptr;
    }
    std::string lClean;
    int lDigitStart = 0;
    const int lLength = UnSpaceBeginEndStringAndFindDigit(pName, lClean, lDigitStart);
    int lBucket = Hash(lClean.c_str());
    if (FindStringInPool(lBucket, lClean.c_str(), lLength, nullptr) < 0) {
        return AddObjectAndStringInPool(pObject, lBucket, lClean.c_str(), lLength);
    }
    std::string lBase;
    long long lNumber = 1;
    // A name ending in digits counts on from them: "Cube 3" splits into "Cube " and 3, and the
    // first candidate is "Cube 4". A name without digits gets a space and starts at 1, so "Cube"
    // becomes "Cube 1".
    if (lDigitStart < lLength) {
        long long lValue = 0;
        for (int i = lDigitStart; i < lLength; ++i) {
            // Long runs of digits are bounded rather than overflowed.
            if (lValue < 100000000000000LL) {
                lValue = lValue * 10 + (lClean[static_cast<size_t>(i)] - '0');
            }
        }
        lNumber = lValue + 1;
        lBase = lClean.substr(0, static_cast<size_t>(lDigitStart));
    } else {
        lBase = lClean + " ";
    }
    while (true) {
        const std::string lCandidate = lBase + std::to_string(lNumber);
        // The digits are part of the hash, so each candidate has to be looked up in its own
        // bucket. The loop ends because the list is finite and the number keeps rising.
        lBucket = Hash(lCandidate.c_str());
        const int lCandidateLength = static_cast<int>(lCandidate.size());
        if (FindStringInPool(lBucket, lCandidate.c_str(), lCandidateLength, nullptr) < 0) {
            return AddObjectAndStringInPool(pObject, lBucket, lCandidate.c_str(), lCandidateLength);
        }
        ++lNumber;
    }
}

// Expects the name in its recorded form, since cleaning happens only in AddObject. The object
// argument plays no part in choosing the record.
void VUniqueNameObjectList::RemoveObject(const char* pName, const void* /*pObject*/)
{
    if (pName == nullptr || mBuckets == nullptr) {
        return;
    }
    const int lBucket = Hash(pName);
    int lPosition = -1;
    const int lSlot = FindStringInPool(lBucket, pName, static_cast<int>(strlen(pName)), &lPosition);
    if (lSlot < 0) {
        return;
    }
    // Offset and length are saved before the slot is marked free. The bucket was hashed earlier
    // still, as pName may point at the very pool text that is zeroed next.
    const int lOffset = mOffsets[lSlot];
    const int lLength = mLengths[lSlot];
    memset(mPool + lOffset, 0, static_cast<size_t>(lLength));
    mOffsets[lSlot] = -1;
    mLengths[lSlot] = -1;
    mObjects[lSlot] = nullptr;
    // Pool space is reclaimed only when the last name goes. With lengths 4, 3 and 5 at offsets 0,
    // 5 and 9, 15 bytes are used; removing the middle name leaves 15, and removing the last one
    // then drops the mark to 5, the end of the first.
    if (lOffset + lLength + 1 == mPoolUsed) {
        int lUsed = 0;
        for (int i = 0; i < mCount; ++i) {
            if (mOffsets[i] >= 0 && mOffsets[i] + mLengths[i] + 1 > lUsed) {
                lUsed = mOffsets[i] + mLengths[i] + 1;
            }
        }
        mPoolUsed = lUsed;
    }
    int* lEntries = mBuckets[lBucket];
    memmove(lEntries + lPosition, lEntries + lPosition + 1,
            sizeof(int) * static_cast<size_t>(mBucketCounts[lBucket] - lPosition - 1));
    --mBucketCounts[lBucket];
    // Trims released slots off the end only. Those in between still count in mCount, so slot
    // numbers of live records never shift.
    while (mCount > 0 && mOffsets[mCount - 1] < 0) {
        --mCount;
    }
}

void* VUniqueNameObjectList::GetObjectByName(const char* pName) const
{
    if (pName == nullptr || pName[0] == '\0') {
        return nullptr;
    }
    const int lSlot = FindStringInPool(Hash(pName), pName, static_cast<int>(strlen(pName)), nullptr);
    // Null means either an unknown name or a record whose object is null.
    return lSlot >= 0 ? const_cast<void*>(mObjects[lSlot]) : nullptr;
}

const char* VUniqueNameObjectList::GetNameByObject(const void* pObject) const
{
    for (int i = mCount - 1; i >= 0; --i) {
        // Released slots hold a null object, so without the offset test a search for null would
        // match them.
        if (mObjects[i] == pObject && mOffsets[i] >= 0) {
            return mPool + mOffsets[i];
        }
    }
    return nullptr;
}

const char* VUniqueNameObjectList::GetObjectNameByIndex(int pSlot) const
{
    if (pSlot < 0 || pSlot >= mCount) {
        return nullptr;
    }
    if (mOffsets[pSlot] < 0) {
        return "Empty Space";
    }
    return mPool + mOffsets[pSlot];
}

void VUniqueNameObjectList::ClearObject()
{
    // The bucket tables themselves stay allocated with zero counts, so the list can be filled
    // again afterwards.
    if (mBuckets != nullptr) {
        for (int i = 0; i <= mMask; ++i) {
            QmtSdkFree(mBuckets[i]);
            mBuckets[i] = nullptr;
            mBucketCapacities[i] = 0;
            mBucketCounts[i] = 0;
        }
    }
    QmtSdkFree(mObjects);
    QmtSdkFree(mOffsets);
    QmtSdkFree(mLengths);
    QmtSdkFree(mPool);
    mObjects = nullptr;
    mOffsets = nullptr;
    mLengths = nullptr;
    mPool = nullptr;
    mCount = 0;
    mCapacity = 0;
    mPoolSize = 0;
    mPoolUsed = 0;
}
