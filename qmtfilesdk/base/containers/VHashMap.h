#pragma once

#include <cstddef>

#include "base/containers/VArrayTemplate.h"
#include "base/containers/VPair.h"

// Value policy that leaves a value alone before its element is deleted.
template <class TValue>
struct NoOpDestruct
{
    void operator()(TValue&) const {}
};

// Key equality of the hash map.
template <class TKey>
struct DefaultComparator
{
    bool operator()(const TKey& a, const TKey& b) const { return a == b; }
};

// A hash map of bucket chains. THash maps a key to an unsigned value; the
// bucket is that value modulo the bucket count. New elements go to the head
// of their bucket's chain.
template <class TKey, class TValue, class THash, class TDestruct = NoOpDestruct<TValue>,
          class TCompare = DefaultComparator<TKey>>
class VHashMap
{
public:
    struct Element
    {
        Element* mNext;
        TValue mValue;
        TKey mKey;
    };

    class Iterator
    {
    public:
        Iterator(const VHashMap* map, int bucket, Element* element) : mMap(map), mBucket(bucket), mElement(element) {}

        // The current key and value; a default key and value at the end.
        VPair<TKey, TValue> operator*() const
        {
            if (!mElement)
                return VPair<TKey, TValue>();
            return VPair<TKey, TValue>(mElement->mKey, mElement->mValue);
        }

        Element* GetElement() const { return mElement; }

        Iterator& operator++()
        {
            if (!mElement)
                return *this;
            mElement = mElement->mNext;
            while (!mElement && ++mBucket < mMap->GetBucketCount())
                mElement = mMap->mBuckets[mBucket];
            if (!mElement)
                mBucket = 0;
            return *this;
        }

        bool operator==(const Iterator& other) const { return mMap == other.mMap && mElement == other.mElement; }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        const VHashMap* mMap;
        int mBucket;
        Element* mElement;
    };

    explicit VHashMap(int bucketCount = 30)
    {
        if (bucketCount < 1)
            bucketCount = 1;
        mBuckets.AddMultiple(static_cast<unsigned int>(bucketCount));
    }

    ~VHashMap() { Clear(); }

    int GetBucketCount() const { return mBuckets.GetCount(); }

    // The value of the key, inserting a default value first when absent.
    TValue& operator[](const TKey& key)
    {
        if (GetBucketCount() == 0 && !mBuckets.AddMultiple(30)) {
            // Out of memory: hand out a scratch value instead of a bad reference.
            static thread_local TValue scratch;
            scratch = TValue();
            return scratch;
        }
        Element* element = Lookup(key);
        if (!element) {
            const int bucket = BucketOf(key);
            element = new Element{mBuckets[bucket], TValue(), key};
            mBuckets[bucket] = element;
        }
        return element->mValue;
    }

    Iterator Find(const TKey& key) const
    {
        if (GetBucketCount() == 0)
            return End();
        const int bucket = BucketOf(key);
        for (Element* element = mBuckets[bucket]; element; element = element->mNext)
            if (mCompare(element->mKey, key))
                return Iterator(this, bucket, element);
        return End();
    }

    Iterator Begin() const
    {
        for (int bucket = 0; bucket < GetBucketCount(); ++bucket)
            if (mBuckets[bucket])
                return Iterator(this, bucket, mBuckets[bucket]);
        return End();
    }

    Iterator End() const { return Iterator(this, 0, nullptr); }

    void Clear()
    {
        for (int bucket = 0; bucket < GetBucketCount(); ++bucket) {
            Element* element = mBuckets[bucket];
            while (element) {
                Element* next = element->mNext;
                mDestruct(element->mValue);
                delete element;
                element = next;
            }
            mBuckets[bucket] = nullptr;
        }
    }

private:
    VHashMap(const VHashMap&) = delete;
    VHashMap& operator=(const VHashMap&) = delete;

    int BucketOf(const TKey& key) const
    {
        return static_cast<int>(static_cast<size_t>(mHash(key)) % static_cast<size_t>(GetBucketCount()));
    }

    Element* Lookup(const TKey& key) const { return Find(key).GetElement(); }

    VArrayTemplate<Element*> mBuckets;
    THash mHash;
    TDestruct mDestruct;
    TCompare mCompare;
};
