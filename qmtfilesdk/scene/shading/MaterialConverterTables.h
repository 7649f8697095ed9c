#pragma once

#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/shading/VQmtMaterialConverter.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The lookup tables of the material converter: chained hash tables with a
// fixed number of buckets, new entries at the head of their chain, visited
// bucket by bucket from each chain's head. Keys are hashed over their
// content as names (never over addresses), so that the visiting order and
// every choice that follows it are the same for the same scene in every run.

// An index array's item, -1 outside the array (where a plain read would give 0).
inline int QmtIndexAt(const VQmtLayerElementArrayTemplate<int>& indices, int position)
{
    int value = -1;
    return position >= 0 && indices.GetAt(position, &value) ? value : -1;
}

// Unsigned 32-bit one-at-a-time hash of bytes taken as signed values.
inline uint32_t QmtOneAtATimeHash(const std::string& bytes)
{
    uint32_t h = 0;
    for (char c : bytes) {
        h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        h += h << 10;
        h ^= h >> 16;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

// The bytes a configuration is hashed over: the names of its material and
// textures, its material index and blend modes.
std::string QmtLayerConfigHashBytes(const VQmtMaterialConverter::LayerConfig& config);
// The bytes a layered texture is hashed over: the names of its inputs in
// connection order.
std::string QmtLayeredTextureHashBytes(const VQmtLayeredTexture& texture);

template <class Key, class Value>
class QmtChainedTable
{
public:
    struct Entry
    {
        Key mKey;
        Value mValue;
        Entry* mNext;
    };

    explicit QmtChainedTable(int bucketCount)
        : mBuckets(static_cast<size_t>(bucketCount > 0 ? bucketCount : 1), nullptr)
    {
    }
    ~QmtChainedTable() { Clear(); }

    QmtChainedTable(const QmtChainedTable&) = delete;
    QmtChainedTable& operator=(const QmtChainedTable&) = delete;

    // Frees every entry; the buckets stay.
    void Clear()
    {
        for (Entry*& head : mBuckets) {
            while (head != nullptr) {
                Entry* next = head->mNext;
                delete head;
                head = next;
            }
        }
    }

    // The entry whose key equals the key, or null.
    template <class Equal>
    Entry* Find(const Key& key, uint32_t hash, Equal equal) const
    {
        for (Entry* entry = mBuckets[Bucket(hash)]; entry != nullptr; entry = entry->mNext) {
            if (equal(entry->mKey, key)) {
                return entry;
            }
        }
        return nullptr;
    }

    Entry* Insert(const Key& key, uint32_t hash, const Value& value)
    {
        Entry*& head = mBuckets[Bucket(hash)];
        head = new Entry{key, value, head};
        return head;
    }

    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (Entry* head : mBuckets) {
            for (Entry* entry = head; entry != nullptr; entry = entry->mNext) {
                visit(*entry);
            }
        }
    }

private:
    size_t Bucket(uint32_t hash) const { return static_cast<size_t>(hash % mBuckets.size()); }

    std::vector<Entry*> mBuckets;
};

class VQmtMaterialConverter::Tables
{
public:
    static const int kBucketCount = 30;

    Tables() : mMaterials(kBucketCount), mLayeredTextures(kBucketCount) {}

    // A textured copy made of a node's material, with what it was made for.
    struct Copy
    {
        VQmtSurfaceMaterial* mCopy;
        LayerConfig mConfig;
    };

    void Clear()
    {
        mMaterials.Clear();
        mLayeredTextures.Clear();
        mCopies.clear();
        mSlots.clear();
    }

    QmtChainedTable<LayerConfig, VQmtSurfaceMaterial*> mMaterials;
    QmtChainedTable<VQmtLayeredTexture*, bool> mLayeredTextures;
    // Every copy of the run, in the order they were made.
    std::vector<Copy> mCopies;
    // By geometry already converted: what each material index of its
    // polygons now stands for (the node's material at the config's index,
    // with the config's textures; no material for an index no polygon
    // uses). Another node that shows the geometry gets its materials by it.
    std::unordered_map<const VQmtGeometry*, std::vector<LayerConfig>> mSlots;
};
