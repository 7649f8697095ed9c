#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// A page's children by name: for each (parent id, hash of the name) the ids
// that hold that name, kept apart for exact and for case-folded names. The
// hash only narrows the search: the caller checks every candidate's real
// name. The owner decides when the content is current; the cache answers
// candidates in ascending id order.
class VQmtPropertyNameCache
{
public:
    // Whether the folded half (names compared without case) is wanted.
    enum EFold
    {
        eExact = 0,
        eFolded = 1
    };

    static std::uint32_t Hash(const char* name, EFold fold);

    bool IsBuilt(EFold fold) const { return mHalves[fold].mBuilt; }
    void Clear();
    // Marks a half as built (after every name was added to it).
    void SetBuilt(EFold fold) { mHalves[fold].mBuilt = true; }
    // Adds an id under its parent and name to the half.
    void Add(EFold fold, int parentId, const char* name, int id);
    // Adds to every built half: for the property added while the cache is
    // current. Short of memory, the whole cache is cleared instead, to be
    // built again at the next search: a built half never lacks a name, and
    // the property is added all the same.
    void AddToBuilt(int parentId, const char* name, int id);

    // The candidate ids, ascending, for the parent and name; visit answers
    // true to stop. Answers the id visit stopped at, else -1.
    template <class TVisit>
    int Visit(EFold fold, int parentId, const char* name, TVisit visit)
    {
        Half& half = mHalves[fold];
        Settle(half);
        const Item key{Hash(name, fold), parentId, -2147483647 - 1};
        for (std::size_t i = LowerBound(half, key); i < half.mItems.size(); ++i) {
            const Item& item = half.mItems[i];
            if (item.mHash != key.mHash || item.mParentId != parentId)
                break;
            if (visit(item.mId))
                return item.mId;
        }
        return -1;
    }

private:
    struct Item
    {
        std::uint32_t mHash;
        int mParentId;
        int mId;
    };
    struct Half
    {
        std::vector<Item> mItems;
        // Items before this index are in order; the rest were added since.
        std::size_t mSorted = 0;
        bool mBuilt = false;
    };

    static bool Less(const Item& a, const Item& b);
    static void Settle(Half& half);
    static std::size_t LowerBound(const Half& half, const Item& key);

    Half mHalves[2];
};

inline std::uint32_t VQmtPropertyNameCache::Hash(const char* name, EFold fold)
{
    // FNV-1a over the bytes; folded names through the same per-byte
    // lowering that the case-blind comparison uses.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name ? name : ""); *p; ++p) {
        const unsigned char c = fold == eFolded ? static_cast<unsigned char>(std::tolower(*p)) : *p;
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

inline void VQmtPropertyNameCache::Clear()
{
    for (Half& half : mHalves) {
        half.mItems.clear();
        half.mSorted = 0;
        half.mBuilt = false;
    }
}

inline void VQmtPropertyNameCache::Add(EFold fold, int parentId, const char* name, int id)
{
    mHalves[fold].mItems.push_back(Item{Hash(name, fold), parentId, id});
}

inline void VQmtPropertyNameCache::AddToBuilt(int parentId, const char* name, int id)
{
    try {
        for (int fold = eExact; fold <= eFolded; ++fold) {
            if (mHalves[fold].mBuilt)
                Add(static_cast<EFold>(fold), parentId, name, id);
        }
    } catch (const std::bad_alloc&) {
        Clear();
    }
}

inline bool VQmtPropertyNameCache::Less(const Item& a, const Item& b)
{
    if (a.mHash != b.mHash)
        return a.mHash < b.mHash;
    if (a.mParentId != b.mParentId)
        return a.mParentId < b.mParentId;
    return a.mId < b.mId;
}

inline void VQmtPropertyNameCache::Settle(Half& half)
{
    if (half.mSorted == half.mItems.size())
        return;
    const auto middle = half.mItems.begin() + static_cast<std::ptrdiff_t>(half.mSorted);
    std::sort(middle, half.mItems.end(), Less);
    std::inplace_merge(half.mItems.begin(), middle, half.mItems.end(), Less);
    half.mSorted = half.mItems.size();
}

inline std::size_t VQmtPropertyNameCache::LowerBound(const Half& half, const Item& key)
{
    return static_cast<std::size_t>(std::lower_bound(half.mItems.begin(), half.mItems.end(), key, Less) -
                                    half.mItems.begin());
}
