#include "object/properties/VQmtPropertyPage.h"

#include <mutex>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <strings.h>
#include <thread>

#include "base/core/QmtSdkMemory.h"
#include "object/properties/VQmtPropertyConnect.h"
#include "object/properties/VQmtPropertyInfo.h"
#include "object/properties/VQmtPropertyValue.h"

namespace {

// Data types nest a few levels at most; deeper instantiation is a cycle.
const int kMaxInstantiateDepth = 32;

const unsigned int kAllOverrides = VQmtPropertyFlags::kOverrideMask;

std::atomic<std::uint64_t> gNextStamp{1};

// Guards the name caches and remembered answers that finds fill on the way.
// A find holds it for a few hundred instructions at most, apart from the
// rare filling of a cache, and never finds again while holding it, so a
// waiting finder spins, giving up its turn, rather than sleeping.
class FindLock
{
public:
    void lock()
    {
        while (mHeld.exchange(true, std::memory_order_acquire)) {
            while (mHeld.load(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }
    void unlock() { mHeld.store(false, std::memory_order_release); }

private:
    std::atomic<bool> mHeld{false};
};

FindLock gFindLock;

std::uint64_t NextStamp()
{
    return gNextStamp.fetch_add(1, std::memory_order_relaxed);
}

bool SameName(const char* a, const char* b, bool caseSensitive)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    if (caseSensitive)
        return a == b || strcmp(a, b) == 0;
    return strcasecmp(a, b) == 0;
}

} // namespace

int VNameMapCompare::operator()(const VPair<int, const char*>& recordKey, const VPair<int, const char*>& key) const
{
    if (recordKey.mFirst != key.mFirst)
        return recordKey.mFirst < key.mFirst ? -1 : 1;
    return strcmp(recordKey.mSecond ? recordKey.mSecond : "", key.mSecond ? key.mSecond : "");
}

VQmtPropertyPage::VQmtPropertyPage(VQmtPropertyPage* shareCounterWith)
    : mEntryPool(sizeof(VQmtPropertyEntry)), mOutside(0), mMaxId(-1), mInstanceOf(nullptr), mKeptByInstances(false), mPageData(nullptr),
      mBatchCount(0), mConstructStep(-1), mCounter(nullptr), mStamp(NextStamp()), mNameCacheShared(false)
{
    if (shareCounterWith) {
        mCounter = shareCounterWith->mCounter;
        ++mCounter->mRefCount;
    } else {
        mCounter = new IdCounter{1, 0};
    }
}

VQmtPropertyPage::~VQmtPropertyPage()
{
    // Pages with instances come through Dispose; one deleted directly cuts
    // its instances off even when a copy could not be made.
    if (mExtras) {
        for (int i = 0; i < mExtras->mInstances.GetCount(); ++i) {
            VQmtPropertyPage* instance = mExtras->mInstances.GetAt(i);
            MakeSelfContained(instance);
            instance->mInstanceOf = nullptr;
        }
        mExtras->mInstances.Clear();
    }

    for (auto it = mEntries.Begin(); it != mEntries.End(); ++it)
        FreeEntry(it->GetValue());
    ClearOwn();

    VQmtPropertyPage* source = mInstanceOf;
    if (source && source->mExtras) {
        VQmtAddressList<VQmtPropertyPage>& instances = source->mExtras->mInstances;
        const int i = instances.Find(this);
        if (i >= 0)
            instances.RemoveAt(i);
    }
    mInstanceOf = nullptr;
    if (--mCounter->mRefCount <= 0)
        delete mCounter;
    mCounter = nullptr;
    ClearNameIndex();
    // A source that only its instances kept goes with the last of them.
    if (source && source->mKeptByInstances && source->GetInstanceCount() == 0)
        delete source;
}

void VQmtPropertyPage::Dispose(VQmtPropertyPage* page) noexcept
{
    if (!page)
        return;
    if (page->DetachInstances()) {
        delete page;
        return;
    }
    // Its owner is gone: nothing reaches it through its page data, and
    // connections are never inherited.
    page->mKeptByInstances = true;
    page->mPageData = nullptr;
    for (auto it = page->mEntries.Begin(); it != page->mEntries.End(); ++it) {
        VQmtPropertyEntry* entry = it->GetValue();
        if (entry && entry->mConnect) {
            entry->mConnect->Unref();
            entry->mConnect = nullptr;
        }
    }
}

bool VQmtPropertyPage::DetachInstances() noexcept
{
    if (!mExtras)
        return true;
    VQmtAddressList<VQmtPropertyPage>& instances = mExtras->mInstances;
    for (int i = 0; i < instances.GetCount();) {
        if (MakeSelfContained(instances.GetAt(i)))
            instances.RemoveAt(i);
        else
            ++i;
    }
    return instances.GetCount() == 0;
}

bool VQmtPropertyPage::MakeSelfContained(VQmtPropertyPage* instance) noexcept
{
    // A copy that failed is seen either way: a throw, or an allocation hook
    // that answered null (then counted).
    const unsigned long failuresBefore = QmtSdkAllocationFailures();
    bool complete = true;
    try {
        const int bound = GetPropertyEntryCount();
        for (int id = 0; id < bound && complete; ++id)
            complete = MakeSelfContained(instance, id);
    } catch (const std::bad_alloc&) {
        complete = false;
    }
    complete = complete && QmtSdkAllocationFailures() == failuresBefore;
    if (complete)
        instance->mInstanceOf = nullptr;
    instance->NoteNamesChanged();
    return complete;
}

bool VQmtPropertyPage::MakeSelfContained(VQmtPropertyPage* instance, int id)
{
    // Each copy that memory did not allow is undone, so that the instance
    // keeps inheriting that item whole rather than holding a part of it.
    const unsigned long failuresBefore = QmtSdkAllocationFailures();
    const auto failed = [failuresBefore]() { return QmtSdkAllocationFailures() != failuresBefore; };
    if (!instance->ChangePropertyEntryState(id, eQmtOverride))
        return !failed();
    // The instance keeps what it decided itself and takes the rest of its
    // effective flags from this page.
    const unsigned int effective = instance->GetFlags(id);
    // Inherited information is copied whole (label, limits and enumeration
    // values included), so that nothing of it is lost.
    VQmtPropertyPage* holder = nullptr;
    VQmtPropertyInfo* info = instance->GetPropertyItem(static_cast<const VQmtPropertyInfo*>(nullptr), id, &holder);
    VQmtPropertyEntry* entry = instance->GetOwnEntry(id);
    if (info && holder != instance && entry) {
        VQmtPropertyInfo* copy = info->Copy(true);
        if (copy)
            copy->Ref();
        if (!copy || failed()) {
            if (copy)
                copy->Unref();
            return false;
        }
        if (entry->mInfo)
            entry->mInfo->Unref();
        entry->mInfo = copy;
    }
    instance->ChangePropertyItemState(static_cast<const VQmtPropertyValue*>(nullptr), id, eQmtOverride);
    if (failed())
        return false;
    VQmtPropertyFlags* word =
        instance->ChangePropertyItemState(static_cast<const VQmtPropertyFlags*>(nullptr), id, eQmtOverride);
    if (word) {
        word->mFlags = (word->mFlags & 0xe000u) | (effective & VQmtPropertyFlags::kValueMask) |
                       (word->mFlags & 0xe0000000u) | kAllOverrides;
    }
    return !failed();
}

// ---- Removing a property --------------------------------------------------------

void VQmtPropertyPage::GetSubtreeIds(int id, std::vector<int>& ids) const
{
    ids.assign(1, id);
    // A child is always made after its parent, so its id is larger: one
    // pass in increasing id order meets every parent before its children.
    const int bound = GetPropertyEntryCount();
    for (int k = id + 1; k < bound; ++k) {
        const int parent = GetParentId(k);
        if (parent >= id && std::binary_search(ids.begin(), ids.end(), parent))
            ids.push_back(k);
    }
}

bool VQmtPropertyPage::RemoveProperty(int id)
{
    if (!CanRemoveProperty(id))
        return false;
    std::vector<int> ids;
    GetSubtreeIds(id, ids);
    // Instances keep the property as their own, as they would if the whole
    // page went.
    for (int i = 0; i < GetInstanceCount(); ++i) {
        VQmtPropertyPage* instance = GetInstance(i);
        for (int k : ids)
            MakeSelfContained(instance, k);
        instance->NoteNamesChanged();
    }
    std::vector<NameKey> names;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        VQmtPropertyEntry* entry = GetOwnEntry(*it);
        if (!entry)
            continue;
        NameIndex* index = GetNameIndexInUse();
        if (index && entry->mInfo) {
            const NameKey key(entry->mParentId, entry->mInfo->GetNameSymbol());
            const NameIndex::RecordType* record = index->Find(key);
            if (record && record->GetValue() == *it) {
                index->Remove(key);
                names.push_back(key);
            }
        }
        RemoveOwn(*it);
        FreeEntry(entry);
    }
    NoteNamesChanged();
    // A batch still finds a sibling of the same name that the removed
    // property hid in the name index.
    const int bound = GetPropertyEntryCount();
    for (const NameKey& key : names) {
        for (int k = 0; k < bound; ++k) {
            const VQmtPropertyInfo* info = GetInfoItem(k);
            if (info && GetParentId(k) == key.mFirst && info->GetNameSymbol() == key.mSecond) {
                GetExtras().mNameIndex.Insert(key, k);
                break;
            }
        }
    }
    return true;
}

// ---- Entries and items --------------------------------------------------------

void VQmtPropertyPage::ReleaseItems(VQmtPropertyEntry* entry)
{
    if (entry->mInfo)
        entry->mInfo->Unref();
    if (entry->mValue)
        entry->mValue->Unref();
    if (entry->mConnect)
        entry->mConnect->Unref();
    entry->mInfo = nullptr;
    entry->mValue = nullptr;
    entry->mConnect = nullptr;
}

VQmtPropertyEntry* VQmtPropertyPage::NewEntry(const VQmtPropertyEntry& value)
{
    void* memory = mEntryPool.AllocateRecords();
    return memory ? new (memory) VQmtPropertyEntry(value) : nullptr;
}

void VQmtPropertyPage::FreeEntry(VQmtPropertyEntry* entry)
{
    if (!entry)
        return;
    ReleaseItems(entry);
    entry->~VQmtPropertyEntry();
    mEntryPool.FreeMemory(entry);
}

bool VQmtPropertyPage::InsertOwn(int id, VQmtPropertyEntry* entry)
{
    if (!mEntries.Insert(id, entry).mFirst)
        return false;
    if (id > mMaxId)
        mMaxId = id;
    if (id < 0) {
        ++mOutside;
        return true;
    }
    const size_t index = static_cast<size_t>(id);
    if (index < mDirect.size()) {
        mDirect[index] = entry;
        return true;
    }
    // The table grows to cover the id while it stays within a few pointers
    // per entry held (an instance holds its overrides among the ids of its
    // source); growing refills it from the map. It covers every id handed
    // out so far at once, so that an object overriding the properties of
    // its class one by one sizes it once.
    const size_t limit = 8 * static_cast<size_t>(mEntries.GetSize()) + 256;
    if (index >= limit) {
        ++mOutside;
        return true;
    }
    const size_t issued = mCounter->mNextId > 0 ? static_cast<size_t>(mCounter->mNextId) : 0;
    try {
        mDirect.assign(std::min(limit, std::max({index + 1, 2 * mDirect.size(), issued})), nullptr);
    } catch (const std::bad_alloc&) {
        // The table stays as it was; the map finds the entry.
        ++mOutside;
        return true;
    }
    mOutside = 0;
    for (auto it = mEntries.Begin(); it != mEntries.End(); ++it) {
        const int key = it->GetKey();
        if (key >= 0 && static_cast<size_t>(key) < mDirect.size())
            mDirect[static_cast<size_t>(key)] = it->GetValue();
        else
            ++mOutside;
    }
    return true;
}

void VQmtPropertyPage::RemoveOwn(int id)
{
    if (!mEntries.Remove(id))
        return;
    if (id >= 0 && static_cast<size_t>(id) < mDirect.size())
        mDirect[static_cast<size_t>(id)] = nullptr;
    else
        --mOutside;
    if (id == mMaxId) {
        const EntryMap::RecordType* record = mEntries.Maximum();
        mMaxId = record ? record->GetKey() : -1;
    }
}

void VQmtPropertyPage::ClearOwn()
{
    mEntries.Clear();
    mDirect.clear();
    mOutside = 0;
    mMaxId = -1;
}

VQmtPropertyEntry* VQmtPropertyPage::FindOutside(int id) const
{
    const EntryMap::RecordType* record = mEntries.Find(id);
    return record ? record->GetValue() : nullptr;
}

namespace {

template <class T>
T* EntryItem(VQmtPropertyEntry* entry);
template <>
VQmtPropertyInfo* EntryItem<VQmtPropertyInfo>(VQmtPropertyEntry* entry)
{
    return entry->mInfo;
}
template <>
VQmtPropertyValue* EntryItem<VQmtPropertyValue>(VQmtPropertyEntry* entry)
{
    return entry->mValue;
}
template <>
VQmtPropertyConnect* EntryItem<VQmtPropertyConnect>(VQmtPropertyEntry* entry)
{
    return entry->mConnect;
}

// The nearest item of kind T seen from a page, with the page holding it.
template <class T>
T* FindItem(const VQmtPropertyPage* start, int id, VQmtPropertyPage** page)
{
    const VQmtPropertyPage* from = start;
    while (from) {
        VQmtPropertyPage* holder = nullptr;
        VQmtPropertyEntry* entry = from->GetPropertyEntry(id, &holder);
        if (!entry)
            break;
        if (T* item = EntryItem<T>(entry)) {
            if (page)
                *page = holder;
            return item;
        }
        from = holder->GetInstanceOf();
    }
    if (page)
        *page = nullptr;
    return nullptr;
}

} // namespace

VQmtPropertyInfo* VQmtPropertyPage::GetPropertyItem(const VQmtPropertyInfo*, int id, VQmtPropertyPage** page) const
{
    return FindItem<VQmtPropertyInfo>(this, id, page);
}

VQmtPropertyValue* VQmtPropertyPage::GetPropertyItem(const VQmtPropertyValue*, int id, VQmtPropertyPage** page) const
{
    return FindItem<VQmtPropertyValue>(this, id, page);
}

VQmtPropertyConnect* VQmtPropertyPage::GetPropertyItem(const VQmtPropertyConnect*, int id,
                                                       VQmtPropertyPage** page) const
{
    return FindItem<VQmtPropertyConnect>(this, id, page);
}

VQmtPropertyFlags* VQmtPropertyPage::GetPropertyItem(const VQmtPropertyFlags*, int id, VQmtPropertyPage** page) const
{
    VQmtPropertyEntry* entry = GetPropertyEntry(id, page);
    return entry ? &entry->mFlags : nullptr;
}

VQmtPropertyPage* VQmtPropertyPage::GetFirstPropertyItem(int id, const VQmtPropertyValue*) const
{
    VQmtPropertyPage* found = nullptr;
    if (!GetPropertyItem(static_cast<const VQmtPropertyValue*>(nullptr), id, &found))
        return nullptr;
    while (found->mInstanceOf) {
        VQmtPropertyPage* further = nullptr;
        if (!found->mInstanceOf->GetPropertyItem(static_cast<const VQmtPropertyValue*>(nullptr), id, &further))
            break;
        found = further;
    }
    return found;
}

int VQmtPropertyPage::GetMinimumPropertyId(int id, bool incrementIfNone) const
{
    if (id < 0)
        id = 0;
    int best = -1;
    for (const VQmtPropertyPage* p = this; p; p = p->mInstanceOf) {
        const EntryMap::RecordType* record = p->mEntries.UpperBound(id);
        if (record && (best < 0 || record->GetKey() < best))
            best = record->GetKey();
    }
    if (best >= 0)
        return best;
    return incrementIfNone ? id + 1 : -1;
}

int VQmtPropertyPage::GetPropertyEntryCount() const
{
    int bound = 0;
    for (const VQmtPropertyPage* p = this; p; p = p->mInstanceOf) {
        if (p->mMaxId + 1 > bound)
            bound = p->mMaxId + 1;
    }
    return bound;
}

int VQmtPropertyPage::NextChild(int parentId, int afterId, int bound) const
{
    for (int id = afterId + 1; id < bound; ++id) {
        const VQmtPropertyEntry* entry = GetPropertyEntry(id);
        if (entry && entry->mParentId == parentId)
            return id;
    }
    return -1;
}

void VQmtPropertyPage::SetInstanceOf(VQmtPropertyPage* source)
{
    if (mInstanceOf || !source || source == this)
        return;
    // Listed first: a page is an instance only once its source knows it, so
    // that the source destroyed later never leaves it pointing at nothing.
    // Listed through the key index, made now if need be: the page's going
    // finds itself in the list without memory for the index, also while a
    // failure unwinds.
    source->GetExtras().mInstances.AddIfAbsent(this);
    mInstanceOf = source;
    NoteNamesChanged();
}

// ---- Adding -------------------------------------------------------------------

int VQmtPropertyPage::Add(int parentId, VQmtPropertyInfo* info, VQmtPropertyValue* value, VQmtPropertyConnect* connect,
                          bool instantiate)
{
    return AddInternal(parentId, info, value, connect, instantiate, 0);
}

int VQmtPropertyPage::AddInternal(int parentId, VQmtPropertyInfo* info, VQmtPropertyValue* value,
                                  VQmtPropertyConnect* connect, bool instantiate, int depth)
{
    const int id = mCounter->mNextId++;
    // A current name cache takes a new id that nothing of the chain held
    // yet as it is; anything else is looked up afresh.
    const bool keepCache = NameCacheCurrent() && !mNameCacheShared && GetPropertyEntry(id) == nullptr;
    VQmtPropertyEntry held{info, value, connect, parentId, {kAllOverrides}};
    if (info)
        info->Ref();
    if (value)
        value->Ref();
    if (connect)
        connect->Ref();
    VQmtPropertyEntry* entry = NewEntry(held);
    if (!entry) {
        ReleaseItems(&held);
        return -1;
    }
    if (!InsertOwn(id, entry)) {
        FreeEntry(entry);
        return -1;
    }
    NoteNamesChanged();
    if (keepCache) {
        if (info)
            GetExtras().mNameCache.AddToBuilt(parentId, info->GetName(), id);
        mNameCacheChain.front().second = mStamp;
    }
    if (NameIndex* index = GetNameIndexInUse(); index && info)
        index->Insert(NameKey(parentId, info->GetNameSymbol()), id);

    VQmtPropertyPage* type = info ? info->GetTypeInfo() : nullptr;
    if (!instantiate || !type || depth >= kMaxInstantiateDepth)
        return id;
    const int bound = type->GetPropertyEntryCount();
    for (int child = type->NextChild(0, 0, bound); child >= 0; child = type->NextChild(0, child, bound)) {
        const VQmtPropertyInfo* childInfo = type->GetPropertyItem(static_cast<const VQmtPropertyInfo*>(nullptr), child);
        const VQmtPropertyValue* childValue =
            type->GetPropertyItem(static_cast<const VQmtPropertyValue*>(nullptr), child);
        const bool hasConnect =
            type->GetPropertyItem(static_cast<const VQmtPropertyConnect*>(nullptr), child) != nullptr;
        VQmtPropertyInfo* newInfo = childInfo ? childInfo->Copy(false) : nullptr;
        VQmtPropertyValue* newValue = childValue ? childValue->Copy() : nullptr;
        const int newId = AddInternal(id, newInfo, newValue, nullptr, true, depth + 1);
        // A failed add has already released the copies.
        if (newId < 0)
            continue;
        if (hasConnect)
            GetOrCreateConnect(newId);
    }
    return id;
}

VQmtPropertyEntry* VQmtPropertyPage::InsertEntry(int id, int parentId)
{
    if (VQmtPropertyEntry* own = GetOwnEntry(id))
        return own;
    // An empty entry under the parent the chain already gives the id
    // changes no name seen from here.
    const VQmtPropertyEntry* nearest = GetPropertyEntry(id);
    VQmtPropertyEntry* entry = NewEntry(VQmtPropertyEntry{nullptr, nullptr, nullptr, parentId, {0}});
    if (!entry)
        return nullptr;
    if (!InsertOwn(id, entry)) {
        FreeEntry(entry);
        return nullptr;
    }
    if (!nearest || nearest->mParentId != parentId)
        NoteNamesChanged();
    return entry;
}

VQmtPropertyConnect* VQmtPropertyPage::GetOrCreateConnect(int id)
{
    VQmtPropertyEntry* entry = GetOwnEntry(id);
    if (!entry)
        return nullptr;
    if (!entry->mConnect) {
        entry->mConnect = VQmtPropertyConnect::Create(this, id);
        entry->mConnect->Ref();
    }
    return entry->mConnect;
}

// ---- Holding and inheriting -----------------------------------------------------

VQmtPropertyEntry* VQmtPropertyPage::ChangePropertyEntryState(int id, VQmtInheritType state)
{
    if (state == eQmtOverride) {
        if (VQmtPropertyEntry* own = GetOwnEntry(id))
            return own;
        const VQmtPropertyEntry* nearest = GetPropertyEntry(id);
        if (!nearest)
            return nullptr;
        return InsertEntry(id, nearest->mParentId);
    }
    if (VQmtPropertyEntry* own = GetOwnEntry(id)) {
        // Dropping an entry without a description of its own under the
        // parent the chain gives the id too changes no name seen from here.
        const VQmtPropertyEntry* inherited = mInstanceOf ? mInstanceOf->GetPropertyEntry(id) : nullptr;
        const bool namesKept = !own->mInfo && inherited && inherited->mParentId == own->mParentId &&
                               mInstanceOf->GetPropertyItem(static_cast<const VQmtPropertyInfo*>(nullptr), id);
        RemoveOwn(id);
        FreeEntry(own);
        if (!namesKept)
            NoteNamesChanged();
    }
    return nullptr;
}

void VQmtPropertyPage::RemoveEntryIfEmpty(int id, VQmtPropertyEntry* entry)
{
    if (!entry->HasItem() && !entry->mFlags.HasOverride())
        ChangePropertyEntryState(id, eQmtInherit);
}

template <class Item>
Item* VQmtPropertyPage::ChangeCountedItemState(int id, VQmtInheritType state, Item* VQmtPropertyEntry::*slot)
{
    VQmtPropertyPage* holder = nullptr;
    Item* item = GetPropertyItem(static_cast<const Item*>(nullptr), id, &holder);
    if (state == eQmtOverride) {
        if (holder == this)
            return item;
        if (!item)
            return nullptr;
        VQmtPropertyEntry* entry = ChangePropertyEntryState(id, eQmtOverride);
        if (!entry)
            return nullptr;
        Item* copy = item->Copy();
        if (!copy)
            return nullptr;
        copy->Ref();
        if (entry->*slot)
            (entry->*slot)->Unref();
        entry->*slot = copy;
        return copy;
    }
    if (state == eQmtInherit && !(mInstanceOf && mInstanceOf->GetPropertyItem(static_cast<const Item*>(nullptr), id)))
        return nullptr;
    if (holder == this) {
        VQmtPropertyEntry* entry = GetOwnEntry(id);
        entry->*slot = nullptr;
        item->Unref();
        RemoveEntryIfEmpty(id, entry);
    }
    return nullptr;
}

VQmtPropertyInfo* VQmtPropertyPage::ChangePropertyItemState(const VQmtPropertyInfo*, int id, VQmtInheritType state)
{
    VQmtPropertyInfo* info = ChangeCountedItemState(id, state, &VQmtPropertyEntry::mInfo);
    NoteNamesChanged();
    return info;
}

VQmtPropertyValue* VQmtPropertyPage::ChangePropertyItemState(const VQmtPropertyValue*, int id, VQmtInheritType state)
{
    return ChangeCountedItemState(id, state, &VQmtPropertyEntry::mValue);
}

VQmtPropertyFlags* VQmtPropertyPage::ChangePropertyItemState(const VQmtPropertyFlags*, int id, VQmtInheritType state)
{
    VQmtPropertyPage* holder = nullptr;
    VQmtPropertyFlags* word = GetPropertyItem(static_cast<const VQmtPropertyFlags*>(nullptr), id, &holder);
    if (state == eQmtOverride) {
        if (holder == this)
            return word;
        if (!word)
            return nullptr;
        VQmtPropertyEntry* entry = ChangePropertyEntryState(id, eQmtOverride);
        if (!entry)
            return nullptr;
        entry->mFlags.mFlags = 0;
        return &entry->mFlags;
    }
    if (state == eQmtInherit && !(mInstanceOf && mInstanceOf->GetPropertyEntry(id)))
        return nullptr;
    if (holder == this) {
        VQmtPropertyEntry* entry = GetOwnEntry(id);
        entry->mFlags.mFlags = 0;
        if (!entry->HasItem())
            ChangePropertyEntryState(id, eQmtInherit);
    }
    return nullptr;
}

// ---- Finding ------------------------------------------------------------------

int VQmtPropertyPage::FastFind(int parentId, const char* name, VQmtPropertyPage* typeInfo, bool caseSensitive) const
{
    if (const NameIndex* index = GetNameIndexInUse()) {
        const NameIndex::RecordType* record = index->Find(NameKey(parentId, name ? name : ""));
        return record ? record->GetValue() : -1;
    }
    if (parentId == -1)
        return -1;
    // Finding is const and may run on several threads at once; the name
    // cache it fills on the way is shared, so one finder at a time uses it.
    const std::lock_guard<FindLock> hold(gFindLock);
    int found = -1;
    if (mConstructStep >= 0 && TakeConstructStep(parentId, name, typeInfo, caseSensitive, found))
        return found;
    return FindLocked(parentId, name, typeInfo, caseSensitive);
}

bool VQmtPropertyPage::FoundName::AnswersStep(const char* name, int parentId, const VQmtPropertyPage* typeInfo,
                                              bool caseSensitive) const
{
    // The same question from the same address: the text there may be
    // another one now, so it is compared with the child's name.
    return mName == name && mParentId == parentId && mTypeInfo == typeInfo && mCaseSensitive == caseSensitive &&
           SameName(mChildName, name, caseSensitive);
}

inline bool VQmtPropertyPage::TakeConstructStep(int parentId, const char* name, const VQmtPropertyPage* typeInfo,
                                                bool caseSensitive, int& found) const
{
    // The common case only: a page holding nothing of its own, an instance
    // of a page above which there is none, whose steps were taken under its
    // present stamp. FindByConstructStep decides everything else.
    const VQmtPropertyPage* source = mInstanceOf;
    const Extras* extras = source ? source->mExtras.get() : nullptr;
    if (!extras || !name || source->mInstanceOf || mEntries.GetSize() != 0 ||
        extras->mConstructStepsStamp != source->mStamp)
        return false;
    const size_t step = static_cast<size_t>(mConstructStep);
    if (step >= extras->mConstructSteps.size())
        return false;
    const FoundName& taken = extras->mConstructSteps[step];
    if (!taken.AnswersStep(name, parentId, typeInfo, caseSensitive))
        return false;
    ++mConstructStep;
    found = taken.mId;
    return true;
}

int VQmtPropertyPage::FindLocked(int parentId, const char* name, VQmtPropertyPage* typeInfo, bool caseSensitive) const
{
    if (mConstructStep >= 0)
        return FindByConstructStep(parentId, name, typeInfo, caseSensitive);
    return FindInNameCache(parentId, name, typeInfo, caseSensitive);
}

int VQmtPropertyPage::FindByConstructStep(int parentId, const char* name, VQmtPropertyPage* typeInfo,
                                          bool caseSensitive) const
{
    const VQmtPropertyPage* source = mInstanceOf;
    // Only a page holding nothing of its own sees its names as the
    // instance-of page does.
    if (!source || mEntries.GetSize() != 0 || !name) {
        mConstructStep = -1;
        return FindInNameCache(parentId, name, typeInfo, caseSensitive);
    }
    const size_t step = static_cast<size_t>(mConstructStep);
    // The steps stand while the instance-of page's names are as when they
    // were taken: its stamp changes with every change of its names, parents
    // and entries, and a cache filled afresh (the pages above it changed)
    // empties them.
    Extras* extras = source->mExtras.get();
    const bool current = extras && extras->mConstructStepsStamp == source->mStamp &&
                         (!source->mInstanceOf || source->NameCacheCurrent());
    if (current && step < extras->mConstructSteps.size()) {
        const FoundName& taken = extras->mConstructSteps[step];
        if (taken.AnswersStep(name, parentId, typeInfo, caseSensitive)) {
            ++mConstructStep;
            return taken.mId;
        }
        mConstructStep = -1;
        return FindInNameCache(parentId, name, typeInfo, caseSensitive);
    }
    const int found = FindInNameCache(parentId, name, typeInfo, caseSensitive);
    if (found >= 0 && source->NameCacheCurrent()) {
        Extras& held = source->GetExtras();
        // Steps taken under another stamp start again with a first step.
        if (held.mConstructStepsStamp != source->mStamp && step == 0) {
            held.mConstructSteps.clear();
            held.mConstructStepsStamp = source->mStamp;
        }
        const VQmtPropertyInfo* info = source->GetInfoItem(found);
        if (info && held.mConstructStepsStamp == source->mStamp && step == held.mConstructSteps.size()) {
            held.mConstructSteps.push_back(FoundName{name, typeInfo, parentId, found, caseSensitive, info->GetName()});
            ++mConstructStep;
            return found;
        }
    }
    mConstructStep = -1;
    return found;
}

bool VQmtPropertyPage::IsChildNamed(int child, int parentId, const char* name, const VQmtPropertyPage* typeInfo,
                                    bool caseSensitive) const
{
    // Children come after their parent.
    if (child <= (parentId < 0 ? 0 : parentId))
        return false;
    const VQmtPropertyInfo* info = GetPropertyItem(static_cast<const VQmtPropertyInfo*>(nullptr), child);
    if (!info)
        return false;
    if (typeInfo && typeInfo != info->GetTypeInfo())
        return false;
    return SameName(info->GetName(), name, caseSensitive);
}

bool VQmtPropertyPage::SeesNamesOfInstanceOf() const
{
    if (!mInstanceOf)
        return false;
    for (auto it = mEntries.Begin(); it != mEntries.End(); ++it) {
        const VQmtPropertyEntry* own = it->GetValue();
        if (own->mInfo)
            return false;
        const VQmtPropertyEntry* inherited = mInstanceOf->GetPropertyEntry(it->GetKey());
        if (inherited && inherited->mParentId != own->mParentId)
            return false;
    }
    return true;
}

int VQmtPropertyPage::FindInNameCache(int parentId, const char* name, VQmtPropertyPage* typeInfo,
                                      bool caseSensitive) const
{
    return NameCachePage()->SearchOwnNameCache(parentId, name, typeInfo, caseSensitive);
}

const VQmtPropertyPage* VQmtPropertyPage::NameCachePage() const
{
    // A page holding nothing of its own (an object just made, finding the
    // properties of its class) sees every name as its instance-of page: that
    // page answers, and this one keeps no cache state.
    if (mInstanceOf && mEntries.GetSize() == 0)
        return mInstanceOf->NameCachePage();
    if (!NameCacheCurrent()) {
        if (mExtras) {
            mExtras->mNameCache.Clear();
            mExtras->mFoundNames.clear();
            mExtras->mFoundNameEvictions = 0;
            mExtras->mConstructSteps.clear();
        }
        mNameCacheChain.clear();
        for (const VQmtPropertyPage* p = this; p; p = p->mInstanceOf)
            mNameCacheChain.emplace_back(p, p->mStamp);
        // A page that only overrides values and flags sees every name as
        // its instance-of page does: that page's cache serves both.
        mNameCacheShared = SeesNamesOfInstanceOf();
    }
    if (mNameCacheShared)
        return mInstanceOf->NameCachePage();
    return this;
}

int VQmtPropertyPage::SearchOwnNameCache(int parentId, const char* name, VQmtPropertyPage* typeInfo,
                                         bool caseSensitive) const
{
    const VQmtPropertyNameCache::EFold fold =
        caseSensitive ? VQmtPropertyNameCache::eExact : VQmtPropertyNameCache::eFolded;
    Extras& extras = GetExtras();
    VQmtPropertyNameCache& nameCache = extras.mNameCache;
    if (!nameCache.IsBuilt(fold))
        FillNameCache(fold);
    // The first child by id that matches.
    const auto matches = [&](int child) { return IsChildNamed(child, parentId, name, typeInfo, caseSensitive); };
    if (extras.mInstances.GetCount() == 0 || !name)
        return nameCache.Visit(fold, parentId, name, matches);
    // A remembered answer to the same question, whose name still matches
    // the text asked for, is the first match: names and ids have not
    // changed since the cache was filled, and a property added since has
    // a larger id.
    // The table starts small (most classes are asked for a few dozen
    // names, and each slot is written when the table is made, in a
    // process's first read too) and grows once when answers keep taking
    // each other's slots.
    const int kFirstFoundNameBits = 8;
    const int kMostFoundNameBits = 10;
    std::vector<FoundName>& foundNames = extras.mFoundNames;
    const bool crowded = extras.mFoundNameEvictions > foundNames.size();
    if (foundNames.empty() || (crowded && foundNames.size() < (size_t(1) << kMostFoundNameBits))) {
        const int bits = foundNames.empty() ? kFirstFoundNameBits : kMostFoundNameBits;
        foundNames.assign(size_t(1) << bits, FoundName{nullptr, nullptr, -1, -1, false, nullptr});
        extras.mFoundNameEvictions = 0;
    }
    const int kFoundNameBits = foundNames.size() == (size_t(1) << kMostFoundNameBits) ? kMostFoundNameBits
                                                                                       : kFirstFoundNameBits;
    // Fibonacci hashing of the address and the parent: the names of one
    // class lie next to each other in memory.
    const std::uint64_t key = (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name)) ^
                               static_cast<std::uint64_t>(static_cast<unsigned int>(parentId)) << 48) *
                              0x9E3779B97F4A7C15ull;
    FoundName& slot = foundNames[static_cast<size_t>(key >> (64 - kFoundNameBits))];
    if (slot.mName == name && slot.mParentId == parentId && slot.mTypeInfo == typeInfo &&
        slot.mCaseSensitive == caseSensitive && matches(slot.mId))
        return slot.mId;
    const int found = nameCache.Visit(fold, parentId, name, matches);
    if (found >= 0) {
        if (slot.mName != nullptr && slot.mName != name)
            ++extras.mFoundNameEvictions;
        slot = FoundName{name, typeInfo, parentId, found, caseSensitive, nullptr};
    }
    return found;
}

VQmtPropertyPage::NameView VQmtPropertyPage::GetNameView() const
{
    NameView view;
    if (mConstructStep >= 0 || GetNameIndexInUse())
        return view;
    const std::lock_guard<FindLock> hold(gFindLock);
    const VQmtPropertyPage* source = NameCachePage();
    // The source's cache was filled from its chain as it is now.
    if (source == this || source->mNameCacheChain.size() > static_cast<size_t>(NameView::kMostPages))
        return view;
    std::copy(source->mNameCacheChain.begin(), source->mNameCacheChain.end(), view.mChain);
    return view;
}

std::uint64_t VQmtPropertyPage::GetStampGeneration()
{
    return gNextStamp.load(std::memory_order_relaxed);
}

void VQmtPropertyPage::NoteNamesChanged()
{
    mStamp = NextStamp();
}

bool VQmtPropertyPage::NameCacheCurrent() const
{
    size_t i = 0;
    for (const VQmtPropertyPage* p = this; p; p = p->mInstanceOf, ++i) {
        if (i >= mNameCacheChain.size() || mNameCacheChain[i].first != p || mNameCacheChain[i].second != p->mStamp)
            return false;
    }
    return i == mNameCacheChain.size();
}

void VQmtPropertyPage::FillNameCache(VQmtPropertyNameCache::EFold fold) const
{
    VQmtPropertyNameCache& nameCache = GetExtras().mNameCache;
    // Every id any page of the chain holds, once each.
    std::vector<int> ids;
    for (const VQmtPropertyPage* p = this; p; p = p->mInstanceOf) {
        for (auto it = p->mEntries.Begin(); it != p->mEntries.End(); ++it)
            ids.push_back(it->GetKey());
    }
    if (mInstanceOf) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    // A half filled part-way is dropped: the next search fills it afresh.
    try {
        for (const int id : ids) {
            const VQmtPropertyEntry* entry = GetPropertyEntry(id);
            const VQmtPropertyInfo* info = GetPropertyItem(static_cast<const VQmtPropertyInfo*>(nullptr), id);
            if (entry && info)
                nameCache.Add(fold, entry->mParentId, info->GetName(), id);
        }
    } catch (const std::bad_alloc&) {
        nameCache.Clear();
        throw;
    }
    nameCache.SetBuilt(fold);
}

int VQmtPropertyPage::FindPath(int parentId, const char* name, VQmtPropertyPage* typeInfo, bool caseSensitive,
                               const char* separators) const
{
    const size_t length = strcspn(name, separators);
    if (name[length] != '\0') {
        // The first part of the path, ended; none found when memory ran
        // out for it (counted).
        VArrayTemplate<char> part;
        if (!part.AddMultiple(static_cast<unsigned int>(length + 1)))
            return -1;
        memcpy(part.GetArray(), name, length);
        const int found = FastFind(parentId, part.GetArray(), typeInfo, caseSensitive);
        if (found < 0)
            return -1;
        return Find(found, name + length + 1, typeInfo, caseSensitive, separators);
    }
    return FastFind(parentId, name, typeInfo, caseSensitive);
}
