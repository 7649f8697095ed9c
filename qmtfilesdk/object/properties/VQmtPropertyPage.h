#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/containers/VMap.h"
#include "base/containers/VPair.h"
#include "base/containers/VQmtLessCompare.h"
#include "object/VQmtRankedList.h"
#include "object/properties/VQmtPropertyEntry.h"
#include "object/properties/VQmtPropertyNameCache.h"
#include "object/properties/VQmtPropertyRecordPool.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class VQmtPropertyInfo;
class VQmtPropertyValue;
class VQmtPropertyConnect;

// Where a value, an entry or a flag comes from.
enum VQmtInheritType
{
    eQmtOverride = 0, // the page holds it
    eQmtInherit = 1,  // taken from the instance-of chain
    eQmtDeleted = 2   // the page's own one is dropped even with nothing to inherit
};

// Orders the name index: parent ids first, then the names byte by byte.
struct VNameMapCompare
{
    int operator()(const VPair<int, const char*>& recordKey, const VPair<int, const char*>& key) const;
};

// Stores a tree of properties by integer id. A page may be an instance of
// another page and then inherits from it, and from its chain, every property
// and every item of a property that it does not hold itself. Pages are made
// by the property handle only.
class VQmtPropertyPage
{
public:
    typedef VMap<int, VQmtPropertyEntry*, VQmtLessCompare<int>, VQmtPropertyRecordPool> EntryMap;
    typedef VPair<int, const char*> NameKey;
    typedef VMap<NameKey, int, VNameMapCompare> NameIndex;

    // An empty page: a new id counter, or the counter of the page it is
    // going to be an instance of.
    explicit VQmtPropertyPage(VQmtPropertyPage* shareCounterWith = nullptr);
    // Makes every instance self-contained first, then frees everything.
    // Pages that may have instances go through Dispose instead, which
    // allocates nothing when memory has run out.
    ~VQmtPropertyPage();

    // Frees the page once every instance is self-contained. When memory
    // runs out making one so, that instance keeps inheriting from this page,
    // which stays, owned by nobody else, with no page data and no
    // connections, and is freed with its last instance. Nothing of it
    // throws: it runs on the roads that unwind from a failure.
    static void Dispose(VQmtPropertyPage* page) noexcept;

    VQmtPropertyPage(const VQmtPropertyPage&) = delete;
    VQmtPropertyPage& operator=(const VQmtPropertyPage&) = delete;

    // ---- Lookups along the instance chain ---------------------------------
    VQmtPropertyEntry* GetPropertyEntry(int id, VQmtPropertyPage** page = nullptr) const
    {
        for (const VQmtPropertyPage* p = this; p; p = p->mInstanceOf) {
            if (VQmtPropertyEntry* entry = p->GetOwnEntry(id)) {
                if (page)
                    *page = const_cast<VQmtPropertyPage*>(p);
                return entry;
            }
        }
        if (page)
            *page = nullptr;
        return nullptr;
    }
    VQmtPropertyInfo* GetPropertyItem(const VQmtPropertyInfo*, int id, VQmtPropertyPage** page = nullptr) const;
    VQmtPropertyValue* GetPropertyItem(const VQmtPropertyValue*, int id, VQmtPropertyPage** page = nullptr) const;
    VQmtPropertyConnect* GetPropertyItem(const VQmtPropertyConnect*, int id, VQmtPropertyPage** page = nullptr) const;
    VQmtPropertyFlags* GetPropertyItem(const VQmtPropertyFlags*, int id, VQmtPropertyPage** page = nullptr) const;
    // The nearest description and value items of an id, as GetPropertyItem
    // finds them, for the reads that need no holder.
    VQmtPropertyInfo* GetInfoItem(int id) const { return NearestItem(id, &VQmtPropertyEntry::mInfo); }
    VQmtPropertyValue* GetValueItem(int id) const { return NearestItem(id, &VQmtPropertyEntry::mValue); }
    // The page farthest up the chain that holds a value item for the id.
    VQmtPropertyPage* GetFirstPropertyItem(int id, const VQmtPropertyValue*) const;
    // The smallest id above the given one that any page of the chain holds;
    // when none, the id + 1 with the flag set, else -1. -1 counts as 0.
    int GetMinimumPropertyId(int id, bool incrementIfNone) const;
    // The id bound: the largest held id + 1 over the whole chain.
    int GetPropertyEntryCount() const;
    // The parent id of the nearest entry, -1 when none.
    int GetParentId(int id) const
    {
        const VQmtPropertyEntry* entry = GetPropertyEntry(id);
        return entry ? entry->mParentId : -1;
    }

    // What the chain shows for an id, gathered in one walk: the parent of
    // the nearest entry, the nearest description and value items and the
    // effective flags, each as GetParentId, GetPropertyItem and GetFlags
    // answer it.
    struct VResolvedEntry
    {
        VQmtPropertyInfo* mInfo = nullptr;
        VQmtPropertyValue* mValue = nullptr;
        // The page holding mValue.
        const VQmtPropertyPage* mValueHolder = nullptr;
        int mParentId = -1;
        unsigned int mFlags = 0;
    };
    // False, with nothing found, when no page of the chain holds the id.
    bool Resolve(int id, VResolvedEntry& resolved) const
    {
        bool found = false;
        // The flags that a nearer entry has decided already.
        unsigned int decided = 0;
        for (const VQmtPropertyPage* p = this; p; p = p->mInstanceOf) {
            const VQmtPropertyEntry* entry = p->GetOwnEntry(id);
            if (!entry)
                continue;
            if (!found) {
                resolved.mParentId = entry->mParentId;
                found = true;
            }
            resolved.mFlags |= entry->mFlags.GetValues() & ~decided;
            decided |= entry->mFlags.GetOverrides();
            if (!resolved.mInfo)
                resolved.mInfo = entry->mInfo;
            if (!resolved.mValue && entry->mValue) {
                resolved.mValue = entry->mValue;
                resolved.mValueHolder = p;
            }
        }
        return found;
    }

    // ---- Changes ----------------------------------------------------------
    // Makes a new property under the parent and answers its id.
    int Add(int parentId, VQmtPropertyInfo* info, VQmtPropertyValue* value, VQmtPropertyConnect* connect,
            bool instantiate);
    VQmtPropertyEntry* ChangePropertyEntryState(int id, VQmtInheritType state);
    VQmtPropertyInfo* ChangePropertyItemState(const VQmtPropertyInfo*, int id, VQmtInheritType state);
    VQmtPropertyValue* ChangePropertyItemState(const VQmtPropertyValue*, int id, VQmtInheritType state);
    VQmtPropertyFlags* ChangePropertyItemState(const VQmtPropertyFlags*, int id, VQmtInheritType state);
    // Removes a property that this page holds, with its descendants, and
    // frees their items (connection items disconnect what they still
    // hold). Instances of the page keep the removed properties as their
    // own. False, with nothing changed, for the root, for an id that the
    // page does not hold and for one that its instance-of chain has (a
    // class default or a clone source defines it).
    bool RemoveProperty(int id);
    bool CanRemoveProperty(int id) const
    {
        return id > 0 && Holds(id) && !(mInstanceOf && mInstanceOf->GetPropertyEntry(id));
    }
    // The id and the ids of its descendants, in increasing order.
    void GetSubtreeIds(int id, std::vector<int>& ids) const;

    // The effective flag values of an id (bits 0 to 15): a flag is on when
    // an entry of the chain holds it on, up to the nearest entry whose
    // override bit decides it.
    unsigned int GetFlags(int id) const
    {
        VResolvedEntry resolved;
        Resolve(id, resolved);
        return resolved.mFlags;
    }

    // ---- Finding children by name -----------------------------------------
    int FastFind(int parentId, const char* name, VQmtPropertyPage* typeInfo, bool caseSensitive) const;
    // With separators, the name is a path of names, each a child of the
    // one before.
    int Find(int parentId, const char* name, VQmtPropertyPage* typeInfo, bool caseSensitive,
             const char* separators) const
    {
        if (separators && *separators && name)
            return FindPath(parentId, name, typeInfo, caseSensitive, separators);
        return FastFind(parentId, name, typeInfo, caseSensitive);
    }

    // What the finds by name from this page answer from, as of now: the page
    // whose name cache answers them, with the stamps of that page's chain.
    // Two pages with equal views answer every find by name alike, and see
    // the same description for every id they find; a change of any name,
    // parent or entry of that chain changes the view. A page that answers
    // its finds itself, through a name index or by construct steps (or from
    // a chain of more than kMostPages pages) has the empty view, equal to
    // none.
    struct NameView
    {
        static const int kMostPages = 4;
        std::pair<const VQmtPropertyPage*, std::uint64_t> mChain[kMostPages] = {};

        bool IsEmpty() const { return mChain[0].first == nullptr; }
        // The page whose name cache answers; null for the empty view.
        const VQmtPropertyPage* GetSource() const { return mChain[0].first; }
        bool operator==(const NameView& other) const
        {
            if (IsEmpty())
                return false;
            for (int i = 0; i < kMostPages; ++i) {
                if (mChain[i] != other.mChain[i])
                    return false;
                if (!mChain[i].first)
                    break;
            }
            return true;
        }
        bool operator!=(const NameView& other) const { return !(*this == other); }
    };
    NameView GetNameView() const;
    // Moves on whenever any page takes a new stamp: while it stands, no
    // page's view changed.
    static std::uint64_t GetStampGeneration();

    // ---- Page links and batches -------------------------------------------
    VQmtPropertyPage* GetInstanceOf() const { return mInstanceOf; }
    // Makes this empty page an instance of the source page.
    void SetInstanceOf(VQmtPropertyPage* source);
    int GetInstanceCount() const { return mExtras ? mExtras->mInstances.GetCount() : 0; }
    VQmtPropertyPage* GetInstance(int index) const { return mExtras->mInstances.GetAt(index); }
    void* GetPageData() const { return mPageData; }
    void SetPageData(void* data) { mPageData = data; }
    int GetBatchCount() const { return mBatchCount; }
    void SetBatchCount(int count) { mBatchCount = count; }
    // The finds by name that follow, up to EndConstructSteps, are a class's
    // making of this page's properties (see BeginCreateOrFindProperty).
    void BeginConstructSteps() { mConstructStep = 0; }
    void EndConstructSteps() { mConstructStep = -1; }
    NameIndex& GetNameIndex() { return GetExtras().mNameIndex; }
    void ClearNameIndex()
    {
        if (mExtras)
            mExtras->mNameIndex.Clear();
    }
    // Whether this page itself holds an entry for the id.
    bool Holds(int id) const { return GetOwnEntry(id) != nullptr; }
    // The own entry of the id, or null.
    VQmtPropertyEntry* GetOwnEntry(int id) const
    {
        if (static_cast<unsigned int>(id) < mDirect.size())
            return mDirect[static_cast<unsigned int>(id)];
        return mOutside > 0 ? FindOutside(id) : nullptr;
    }

    // Calls visit(id, entry) for every own entry, in increasing id order.
    template <class TVisit>
    void VisitOwnEntries(TVisit visit) const
    {
        for (auto it = mEntries.Begin(); it != mEntries.End(); ++it)
            visit(it->GetKey(), *it->GetValue());
    }

    // Inserts an empty own entry (no items, flags word 0) for an id this page
    // does not hold; answers the page's entry for the id.
    VQmtPropertyEntry* InsertEntry(int id, int parentId);

    // Connection items are never inherited: makes one for an own entry.
    VQmtPropertyConnect* GetOrCreateConnect(int id);

    // For changes made to entries from outside the page (a description
    // set straight into an entry): the names seen from this page and its
    // instances are looked up afresh.
    void NoteNamesChanged();

private:
    template <class Item>
    Item* NearestItem(int id, Item* VQmtPropertyEntry::*slot) const
    {
        for (const VQmtPropertyPage* p = this; p; p = p->mInstanceOf) {
            const VQmtPropertyEntry* entry = p->GetOwnEntry(id);
            if (entry && entry->*slot)
                return entry->*slot;
        }
        return nullptr;
    }

    struct IdCounter
    {
        int mRefCount;
        int mNextId;
    };

    static void ReleaseItems(VQmtPropertyEntry* entry);
    // The own entries change through these, which keep the direct table and
    // the largest id in step with the map.
    bool InsertOwn(int id, VQmtPropertyEntry* entry);
    void RemoveOwn(int id);
    void ClearOwn();
    VQmtPropertyEntry* FindOutside(int id) const;
    // Entries come from the page's own pool.
    VQmtPropertyEntry* NewEntry(const VQmtPropertyEntry& value);
    void FreeEntry(VQmtPropertyEntry* entry);
    void RemoveEntryIfEmpty(int id, VQmtPropertyEntry* entry);
    // Override or inherit for the reference-counted items (description, value).
    template <class Item>
    Item* ChangeCountedItemState(int id, VQmtInheritType state, Item* VQmtPropertyEntry::*slot);
    int AddInternal(int parentId, VQmtPropertyInfo* info, VQmtPropertyValue* value, VQmtPropertyConnect* connect,
                    bool instantiate, int depth);
    int NextChild(int parentId, int afterId, int bound) const;
    // Makes the instance hold everything it inherits from this page and cuts
    // it off; false, the instance still inheriting from this page (and
    // holding what was copied so far, the same values), when memory ran out.
    bool MakeSelfContained(VQmtPropertyPage* instance) noexcept;
    // Makes the instances self-contained, in order, and takes those that
    // are off the list; whether none is left.
    bool DetachInstances() noexcept;
    // The same for one id: the instance holds everything of it it inherits
    // from this page; false when memory ran out (what could not be copied
    // whole is still inherited).
    bool MakeSelfContained(VQmtPropertyPage* instance, int id);
    // Whether the name cache was filled from the chain as it is now.
    bool NameCacheCurrent() const;
    void FillNameCache(VQmtPropertyNameCache::EFold fold) const;
    // The cache part of FastFind, with the cache lock held.
    int FindInNameCache(int parentId, const char* name, VQmtPropertyPage* typeInfo, bool caseSensitive) const;
    // The page whose name cache answers the finds from this page (this one,
    // or one up the chain whose names it sees as they are), with its cache
    // brought in step with its chain; with the cache lock held.
    const VQmtPropertyPage* NameCachePage() const;
    // FindInNameCache on the page that NameCachePage answered.
    int SearchOwnNameCache(int parentId, const char* name, VQmtPropertyPage* typeInfo, bool caseSensitive) const;
    // Find for a name that may hold separators.
    int FindPath(int parentId, const char* name, VQmtPropertyPage* typeInfo, bool caseSensitive,
                 const char* separators) const;
    // The step of the class's making of this page's properties answered
    // from the steps remembered for an earlier object, when it can be
    // without a lookup; false leaves the step to FindByConstructStep.
    bool TakeConstructStep(int parentId, const char* name, const VQmtPropertyPage* typeInfo, bool caseSensitive,
                           int& found) const;
    // The rest of FastFind, with the cache lock held.
    int FindLocked(int parentId, const char* name, VQmtPropertyPage* typeInfo, bool caseSensitive) const;
    // FindInNameCache while the class makes this page's properties: the
    // answer the instance-of page gave at the same step for an earlier
    // object, when the same name was asked and still names that child.
    int FindByConstructStep(int parentId, const char* name, VQmtPropertyPage* typeInfo, bool caseSensitive) const;
    // Whether child is a child of parentId (or any, for -1) named name, of
    // the type typeInfo when given.
    bool IsChildNamed(int child, int parentId, const char* name, const VQmtPropertyPage* typeInfo,
                      bool caseSensitive) const;
    // Whether every name and parent seen from this page is the one its
    // instance-of page sees: no own entry holds a description or another
    // parent.
    bool SeesNamesOfInstanceOf() const;

    VQmtPropertyRecordPool mEntryPool;
    EntryMap mEntries;
    // The own entries by id for ids below its size (null where the page
    // holds none), as long as a few pointers per entry allow. Ids past it (a
    // page holding a few high ids of a counter shared by many pages) are only
    // in the map, and mOutside counts them.
    std::vector<VQmtPropertyEntry*> mDirect;
    int mOutside;
    // The largest id the page holds, -1 when none.
    int mMaxId;
    VQmtPropertyPage* mInstanceOf;
    // Set on a page that Dispose could not free: its instances keep it, and
    // the last of them frees it.
    bool mKeptByInstances;
    void* mPageData;
    int mBatchCount;
    // The step of the class's making of this page's properties, -1 outside
    // it or once the steps went another way than remembered.
    mutable int mConstructStep;
    IdCounter* mCounter;
    // Changes with every change of the names, parents or entries this page
    // holds; taken from one counter for all pages, so that no two states of
    // any pages share a stamp.
    std::uint64_t mStamp;
    // The stamps of the chain's pages the name cache was filled from.
    mutable std::vector<std::pair<const VQmtPropertyPage*, std::uint64_t>> mNameCacheChain;
    // Set when the cache was found current: the instance-of page's cache
    // answers for this page, whose own stays empty.
    mutable bool mNameCacheShared;
    struct FoundName
    {
        const char* mName;
        const VQmtPropertyPage* mTypeInfo;
        int mParentId;
        int mId;
        bool mCaseSensitive;
        // The found child's own name (the description's interned text,
        // which lives as long as the description), for a construct step:
        // while the page's stamp stands the description is the same.
        const char* mChildName;
        // Whether this remembered construct step answers the find asked.
        bool AnswersStep(const char* name, int parentId, const VQmtPropertyPage* typeInfo, bool caseSensitive) const;
    };
    // What only some pages use, made on first use: an object's page (most
    // pages) has no instances and no name index, and its class's page
    // answers its lookups by name.
    struct Extras
    {
        VQmtAddressList<VQmtPropertyPage> mInstances;
        NameIndex mNameIndex;
        // The children by name as seen from this page.
        VQmtPropertyNameCache mNameCache;
        // What the name cache answered lately, by the address of the name
        // asked for: each object of a class asks its class's page for the
        // same constant names. Kept by pages that have instances, emptied
        // with the cache; an answer is taken again only after its name is
        // checked.
        std::vector<FoundName> mFoundNames;
        // Answers that took the slot of another name since mFoundNames was
        // last sized: a class asked for many names gets a larger table.
        size_t mFoundNameEvictions = 0;
        // The answers of the finds of a class's making of an object's
        // properties, step by step (see FindByConstructStep); emptied with
        // the cache, and they stand only while the page's stamp is the one
        // they were taken under.
        std::vector<FoundName> mConstructSteps;
        std::uint64_t mConstructStepsStamp = 0;
    };
    Extras& GetExtras() const
    {
        if (!mExtras)
            mExtras.reset(new Extras());
        return *mExtras;
    }
    // The name index when the page has one that holds something.
    NameIndex* GetNameIndexInUse() const
    {
        return mExtras && mExtras->mNameIndex.GetSize() > 0 ? &mExtras->mNameIndex : nullptr;
    }
    mutable std::unique_ptr<Extras> mExtras;
};
