#include "object/properties/VQmtPropertyHandle.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/containers/VStringList.h"
#include "object/connections/VQmtConnectionPointFilter.h"
#include "object/datatypes/QmtValueServices.h"
#include "object/properties/VQmtPropertyConnect.h"
#include "object/properties/VQmtPropertyInfo.h"
#include "object/properties/VQmtPropertySummary.h"
#include "object/properties/VQmtPropertyValue.h"

namespace {

const VQmtPropertyInfo* const kInfo = nullptr;
const VQmtPropertyValue* const kValue = nullptr;
const VQmtPropertyConnect* const kConnect = nullptr;
const VQmtPropertyFlags* const kFlags = nullptr;

const unsigned int kFlagMask = VQmtPropertyFlags::kValueMask;

// Whether the value item's value, converted into the type, equals the value.
bool ItemEquals(const VQmtPropertyValue* item, const void* value, EQmtType type)
{
    if (!item || !item->GetValue())
        return false;
    const void* held = item->GetValue();
    switch (item->GetType() == type ? type : eQmtUndefined) {
    case eQmtBool:
        // A plain value of the type itself compares as its copy would,
        // without the copy: a bool byte reads as true unless 0, the numbers
        // copy unchanged. The other types still go through a copy, which
        // allocates as it always did.
        return (*static_cast<const unsigned char*>(held) != 0 ? 1 : 0) == *static_cast<const unsigned char*>(value);
    case eQmtInteger:
    case eQmtEnum:
    case eQmtFloat:
    case eQmtDouble:
    case eQmtDouble2:
    case eQmtDouble3:
    case eQmtDouble4:
    case eQmtDouble44:
        return qmtValuesEqual(held, value, type);
    default:
        break;
    }
    const QmtScratchValue scratch(type);
    return scratch.Get() && qmtCopy(scratch.Get(), type, held, item->GetType()) &&
           qmtValuesEqual(scratch.Get(), value, type);
}

// The first property of the page from the id on that the test accepts;
// (page, -1) when there is none.
template <class TTest>
VQmtPropertyHandle FirstMatch(VQmtPropertyPage* page, int first, TTest accepts)
{
    const int bound = page->GetPropertyEntryCount();
    for (int id = first; id < bound; ++id) {
        if (accepts(id))
            return VQmtPropertyHandle(page, id);
    }
    return VQmtPropertyHandle(page, -1);
}

// A new page whose root (id 0) holds the description and a default value of
// the type; an empty handle, the description released, when that fails.
VQmtPropertyHandle CreateRootPage(VQmtPropertyInfo* info, EQmtType valueType, bool instantiate)
{
    VQmtPropertyValue* value = VQmtPropertyValue::Create(valueType);
    if (!value) {
        info->Ref();
        info->Unref();
        return VQmtPropertyHandle();
    }
    VQmtPropertyPage* page = nullptr;
    try {
        page = new VQmtPropertyPage();
    } catch (const std::bad_alloc&) {
        // Nothing holds the items yet: they go with the failed page.
        value->Ref();
        value->Unref();
        info->Ref();
        info->Unref();
        throw;
    }
    int id = -1;
    try {
        id = page->Add(-1, info, value, nullptr, instantiate);
    } catch (const std::bad_alloc&) {
        delete page;
        throw;
    }
    if (id != 0) {
        delete page;
        return VQmtPropertyHandle();
    }
    return VQmtPropertyHandle(page, 0);
}

} // namespace

bool VQmtPropertyHandle::SetParent(const VQmtPropertyHandle&)
{
    return false;
}

// ---- Pages ----------------------------------------------------------------------

VQmtPropertyHandle VQmtPropertyHandle::Create()
{
    return Create("", eQmtUndefined);
}

VQmtPropertyHandle VQmtPropertyHandle::Create(const char* name, EQmtType type)
{
    VQmtPropertyInfo* info = VQmtPropertyInfo::Create(name, type, nullptr);
    return CreateRootPage(info, type, false);
}

VQmtPropertyHandle VQmtPropertyHandle::Create(const VQmtPropertyHandle& instanceOf)
{
    if (!instanceOf.mPage)
        return Create();
    // Held until it is an instance: short of memory, it goes again.
    std::unique_ptr<VQmtPropertyPage> page(new VQmtPropertyPage(instanceOf.mPage));
    page->SetInstanceOf(instanceOf.mPage);
    return VQmtPropertyHandle(page.release(), 0);
}

VQmtPropertyHandle VQmtPropertyHandle::Create(const char* name, VQmtPropertyHandle type)
{
    const VQmtPropertyInfo* typeRoot = type.mPage ? type.mPage->GetPropertyItem(kInfo, 0) : nullptr;
    const EQmtType basicType = typeRoot ? typeRoot->GetType() : eQmtUndefined;
    VQmtPropertyInfo* info = VQmtPropertyInfo::Create(name, eQmtUndefined, type.mPage);
    return CreateRootPage(info, basicType, true);
}

bool VQmtPropertyHandle::Destroy()
{
    if (mPage && mId == 0) {
        VQmtPropertyPage::Dispose(mPage);
        mPage = nullptr;
        return false;
    }
    return mPage && mPage->RemoveProperty(mId);
}

// ---- Structure ------------------------------------------------------------------

VQmtPropertyHandle VQmtPropertyHandle::GetParent() const
{
    if (!mPage)
        return VQmtPropertyHandle();
    return VQmtPropertyHandle(mPage, mPage->GetParentId(mId));
}

VQmtPropertyHandle VQmtPropertyHandle::GetChild() const
{
    if (!mPage)
        return VQmtPropertyHandle();
    if (mId == -1)
        return VQmtPropertyHandle(mPage, -1);
    return FirstMatch(mPage, mPage->GetMinimumPropertyId(mId, true),
                      [this](int id) { return mPage->GetParentId(id) == mId; });
}

VQmtPropertyHandle VQmtPropertyHandle::GetSibling() const
{
    if (!mPage)
        return VQmtPropertyHandle();
    if (mId == -1)
        return VQmtPropertyHandle(mPage, -1);
    const int parent = mPage->GetParentId(mId);
    const int next = mId + 1;
    const int bound = mPage->GetPropertyEntryCount();
    if (next >= bound)
        return VQmtPropertyHandle(mPage, -1);
    if (parent == -1)
        return VQmtPropertyHandle(mPage, next);
    return FirstMatch(mPage, next, [this, parent](int id) { return mPage->GetParentId(id) == parent; });
}

bool VQmtPropertyHandle::IsChildOf(const VQmtPropertyHandle& parent) const
{
    return mPage && mPage == parent.mPage && mPage->GetParentId(mId) == parent.mId;
}

bool VQmtPropertyHandle::IsDescendantId(int candidate, int ancestor) const
{
    // Each step goes to a smaller id (parents are made first), so the walk
    // ends; the bound guards against a malformed chain all the same.
    int steps = mPage->GetPropertyEntryCount() + 1;
    for (int id = mPage->GetParentId(candidate); id != -1 && steps-- > 0; id = mPage->GetParentId(id)) {
        if (id == ancestor)
            return true;
    }
    return false;
}

bool VQmtPropertyHandle::IsDescendentOf(const VQmtPropertyHandle& ancestor) const
{
    if (!mPage || mPage != ancestor.mPage)
        return false;
    if (ancestor.mId < 1)
        return true;
    return IsDescendantId(mId, ancestor.mId);
}

VQmtPropertyHandle VQmtPropertyHandle::GetFirstDescendent() const
{
    if (!mPage)
        return VQmtPropertyHandle();
    if (mId == -1)
        return VQmtPropertyHandle(mPage, -1);
    return FirstMatch(mPage, mPage->GetMinimumPropertyId(mId, true),
                      [this](int id) { return mPage->GetParentId(id) != -1 && (mId < 1 || IsDescendantId(id, mId)); });
}

VQmtPropertyHandle VQmtPropertyHandle::GetNextDescendent(const VQmtPropertyHandle& previous) const
{
    if (!mPage)
        return VQmtPropertyHandle();
    if (previous.mId == -1)
        return VQmtPropertyHandle(mPage, -1);
    return FirstMatch(mPage, previous.mId + 1,
                      [this](int id) { return mPage->GetParentId(id) != -1 && (mId < 1 || IsDescendantId(id, mId)); });
}

VQmtPropertyHandle VQmtPropertyHandle::Find(const char* name, bool caseSensitive) const
{
    if (!mPage)
        return VQmtPropertyHandle();
    return VQmtPropertyHandle(mPage, mPage->Find(mId, name, nullptr, caseSensitive, nullptr));
}

VQmtPropertyHandle VQmtPropertyHandle::Find(const char* name, const VQmtPropertyHandle& type, bool caseSensitive) const
{
    if (!mPage)
        return VQmtPropertyHandle();
    return VQmtPropertyHandle(mPage, mPage->Find(mId, name, type.mPage, caseSensitive, nullptr));
}

VQmtPropertyHandle VQmtPropertyHandle::Find(const char* name, const char* separators, bool caseSensitive) const
{
    if (!mPage)
        return VQmtPropertyHandle();
    return VQmtPropertyHandle(mPage, mPage->Find(mId, name, nullptr, caseSensitive, separators));
}

VQmtPropertyHandle VQmtPropertyHandle::Find(const char* name, const char* separators, const VQmtPropertyHandle& type,
                                            bool caseSensitive) const
{
    if (!mPage)
        return VQmtPropertyHandle();
    return VQmtPropertyHandle(mPage, mPage->Find(mId, name, type.mPage, caseSensitive, separators));
}

void VQmtPropertyHandle::BeginCreateOrFindProperty(bool sameOrderEachObject)
{
    if (!mPage || mPage->GetBatchCount() != 0)
        return;
    // A page that is an instance of another (an object of a class) finds
    // names through the name cache, which its class's page shares with all
    // its objects as long as they only override values and flags: no index
    // of its own is built per object and batch.
    if (mPage->GetInstanceOf()) {
        mPage->SetBatchCount(1);
        if (sameOrderEachObject)
            mPage->BeginConstructSteps();
        return;
    }
    VQmtPropertyPage::NameIndex& index = mPage->GetNameIndex();
    const int bound = mPage->GetPropertyEntryCount();
    for (int id = 0; id < bound; ++id) {
        const VQmtPropertyInfo* info = mPage->GetPropertyItem(kInfo, id);
        if (info)
            index.Insert(VQmtPropertyPage::NameKey(mPage->GetParentId(id), info->GetNameSymbol()), id);
    }
    mPage->SetBatchCount(1);
}

void VQmtPropertyHandle::EndCreateOrFindProperty()
{
    if (!mPage || mPage->GetBatchCount() <= 0)
        return;
    mPage->SetBatchCount(mPage->GetBatchCount() - 1);
    if (mPage->GetBatchCount() == 0) {
        mPage->ClearNameIndex();
        mPage->EndConstructSteps();
    }
}

VQmtPropertyHandle VQmtPropertyHandle::Add(const char* name, const VQmtPropertyHandle& type)
{
    if (!mPage)
        return VQmtPropertyHandle();
    const VQmtPropertyInfo* typeRoot = type.mPage ? type.mPage->GetPropertyItem(kInfo, 0) : nullptr;
    VQmtPropertyValue* value = VQmtPropertyValue::Create(typeRoot ? typeRoot->GetType() : eQmtUndefined);
    if (!value)
        return VQmtPropertyHandle();
    VQmtPropertyInfo* info = nullptr;
    try {
        info = VQmtPropertyInfo::Create(name, eQmtUndefined, type.mPage);
    } catch (const std::bad_alloc&) {
        // Count 0 to 1 and back: the value goes.
        value->Ref();
        value->Unref();
        throw;
    }
    return VQmtPropertyHandle(mPage, mPage->Add(mId, info, value, nullptr, true));
}

// ---- Information item -------------------------------------------------------------

VQmtPropertyInfo* VQmtPropertyHandle::GetInfo() const
{
    return mPage ? mPage->GetInfoItem(mId) : nullptr;
}

const char* VQmtPropertyHandle::GetName() const
{
    const VQmtPropertyInfo* info = GetInfo();
    return info ? info->GetName() : "";
}

bool VQmtPropertyHandle::SetLabel(const char* label)
{
    VQmtPropertyInfo* info = GetInfo();
    if (!info)
        return false;
    info->SetLabel(label);
    return true;
}

const char* VQmtPropertyHandle::GetLabel() const
{
    const VQmtPropertyInfo* info = GetInfo();
    if (!info)
        return "";
    const char* label = info->GetLabel();
    return *label ? label : info->GetName();
}

EQmtType VQmtPropertyHandle::GetType() const
{
    const VQmtPropertyInfo* info = GetInfo();
    return info ? info->GetType() : eQmtUndefined;
}

VQmtPropertyHandle VQmtPropertyHandle::GetTypeInfo() const
{
    if (!mPage)
        return VQmtPropertyHandle();
    const VQmtPropertyInfo* info = GetInfo();
    return VQmtPropertyHandle(info ? info->GetTypeInfo() : nullptr, 0);
}

bool VQmtPropertyHandle::SetUserTag(int tag)
{
    VQmtPropertyInfo* info = GetInfo();
    if (!info)
        return false;
    info->mUserTag = tag;
    return true;
}

int VQmtPropertyHandle::GetUserTag() const
{
    const VQmtPropertyInfo* info = GetInfo();
    return info ? info->mUserTag : 0;
}

bool VQmtPropertyHandle::SetUserData(const void* data)
{
    VQmtPropertyInfo* info = GetInfo();
    if (!info)
        return false;
    info->mUserData = const_cast<void*>(data);
    return true;
}

void* VQmtPropertyHandle::GetUserData() const
{
    const VQmtPropertyInfo* info = GetInfo();
    return info ? info->mUserData : nullptr;
}

VQmtPropertySummary VQmtPropertyHandle::GetSummary() const
{
    VQmtPropertySummary summary;
    if (!mPage)
        return summary;
    VQmtPropertyPage::VResolvedEntry resolved;
    mPage->Resolve(mId, resolved);
    if (resolved.mInfo)
        summary.mName = resolved.mInfo->GetName();
    summary.mTypeInfo = VQmtPropertyHandle(resolved.mInfo ? resolved.mInfo->GetTypeInfo() : nullptr, 0);
    summary.mParent = VQmtPropertyHandle(mPage, resolved.mParentId);
    summary.mFlags = resolved.mFlags;
    return summary;
}

bool VQmtPropertyHandle::SetLimit(int limit, const void* value, EQmtType type)
{
    VQmtPropertyInfo* info = GetInfo();
    if (!info)
        return false;
    void* buffer = info->GetOrCreateLimit(static_cast<VQmtPropertyInfo::ELimit>(limit));
    if (!buffer)
        return false;
    return qmtCopy(buffer, info->GetLimitType(), value, type);
}

bool VQmtPropertyHandle::GetLimit(int limit, void* value, EQmtType type) const
{
    const VQmtPropertyInfo* info = GetInfo();
    if (!info)
        return false;
    const void* buffer = info->GetLimit(static_cast<VQmtPropertyInfo::ELimit>(limit));
    if (!buffer)
        return false;
    return qmtCopy(value, type, buffer, info->GetLimitType());
}

bool VQmtPropertyHandle::HasLimit(int limit) const
{
    const VQmtPropertyInfo* info = GetInfo();
    return info && info->GetLimit(static_cast<VQmtPropertyInfo::ELimit>(limit)) != nullptr;
}

bool VQmtPropertyHandle::SetMin(const void* value, EQmtType type)
{
    return SetLimit(VQmtPropertyInfo::eMin, value, type);
}
bool VQmtPropertyHandle::SetSoftMin(const void* value, EQmtType type)
{
    return SetLimit(VQmtPropertyInfo::eSoftMin, value, type);
}
bool VQmtPropertyHandle::SetMax(const void* value, EQmtType type)
{
    return SetLimit(VQmtPropertyInfo::eMax, value, type);
}
bool VQmtPropertyHandle::SetSoftMax(const void* value, EQmtType type)
{
    return SetLimit(VQmtPropertyInfo::eSoftMax, value, type);
}
bool VQmtPropertyHandle::GetMin(void* value, EQmtType type) const
{
    return GetLimit(VQmtPropertyInfo::eMin, value, type);
}
bool VQmtPropertyHandle::GetSoftMin(void* value, EQmtType type) const
{
    return GetLimit(VQmtPropertyInfo::eSoftMin, value, type);
}
bool VQmtPropertyHandle::GetMax(void* value, EQmtType type) const
{
    return GetLimit(VQmtPropertyInfo::eMax, value, type);
}
bool VQmtPropertyHandle::GetSoftMax(void* value, EQmtType type) const
{
    return GetLimit(VQmtPropertyInfo::eSoftMax, value, type);
}
bool VQmtPropertyHandle::HasMin() const
{
    return HasLimit(VQmtPropertyInfo::eMin);
}
bool VQmtPropertyHandle::HasSoftMin() const
{
    return HasLimit(VQmtPropertyInfo::eSoftMin);
}
bool VQmtPropertyHandle::HasMax() const
{
    return HasLimit(VQmtPropertyInfo::eMax);
}
bool VQmtPropertyHandle::HasSoftMax() const
{
    return HasLimit(VQmtPropertyInfo::eSoftMax);
}

int VQmtPropertyHandle::AddEnumValue(const char* text)
{
    VQmtPropertyInfo* info = GetInfo();
    if (!info || !text || info->GetType() != eQmtEnum)
        return -1;
    VStringList* list = info->GetOrCreateEnumList();
    for (int i = 0; i < list->GetCount(); ++i) {
        if (strcmp(list->GetStringAt(i), text) == 0)
            return -1;
    }
    return list->InsertAt(list->GetCount(), text, 0);
}

void VQmtPropertyHandle::AddEnumValues(const char* const* texts, int count)
{
    const VQmtPropertyInfo* info = GetInfo();
    if (!info || !texts || count <= 0)
        return;
    // Each text already in place would be refused as a repeat: the list is
    // as the adds would leave it.
    const VStringList* list = info->GetEnumList();
    if (list && list->GetCount() >= count) {
        int same = 0;
        while (same < count && texts[same] && strcmp(list->GetStringAt(same), texts[same]) == 0)
            ++same;
        if (same == count)
            return;
    }
    for (int i = 0; i < count; ++i)
        AddEnumValue(texts[i]);
}

void VQmtPropertyHandle::InsertEnumValue(int index, const char* text)
{
    VQmtPropertyInfo* info = GetInfo();
    if (!info || !text || index < 0 || info->GetType() != eQmtEnum)
        return;
    info->GetOrCreateEnumList()->InsertAt(index, text, 0);
}

void VQmtPropertyHandle::SetEnumValue(int index, const char* text)
{
    VQmtPropertyInfo* info = GetInfo();
    if (!info || !text || info->GetType() != eQmtEnum)
        return;
    info->GetOrCreateEnumList()->SetStringAt(index, text);
}

void VQmtPropertyHandle::RemoveEnumValue(int index)
{
    VQmtPropertyInfo* info = GetInfo();
    if (!info || info->GetType() != eQmtEnum)
        return;
    VStringList* list = info->GetOrCreateEnumList();
    if (index >= 0 && index < list->GetCount())
        list->RemoveAt(index);
}

int VQmtPropertyHandle::GetEnumCount() const
{
    const VQmtPropertyInfo* info = GetInfo();
    return info && info->GetEnumList() ? info->GetEnumList()->GetCount() : 0;
}

const char* VQmtPropertyHandle::GetEnumValue(int index) const
{
    const VQmtPropertyInfo* info = GetInfo();
    if (!info)
        return "";
    const VStringList* list = info->GetEnumList();
    if (info->GetType() != eQmtEnum || !list || index < 0 || index >= list->GetCount())
        return nullptr;
    return list->GetStringAt(index);
}

// ---- Page data and references ---------------------------------------------------------

void VQmtPropertyHandle::SetPageDataPtr(void* data)
{
    if (mPage)
        mPage->SetPageData(data);
}

bool VQmtPropertyHandle::IsAReferenceTo() const
{
    return GetReferenceTo() != nullptr;
}

void* VQmtPropertyHandle::GetReferenceTo() const
{
    return mPage && mPage->GetInstanceOf() ? mPage->GetInstanceOf()->GetPageData() : nullptr;
}

bool VQmtPropertyHandle::IsReferencedBy() const
{
    return GetReferencedByCount() > 0;
}

int VQmtPropertyHandle::GetReferencedByCount() const
{
    return mPage ? mPage->GetInstanceCount() : 0;
}

void* VQmtPropertyHandle::GetReferencedBy(int index) const
{
    if (!mPage || index < 0 || index >= mPage->GetInstanceCount())
        return nullptr;
    return mPage->GetInstance(index)->GetPageData();
}

// ---- Values -------------------------------------------------------------------------------

bool VQmtPropertyHandle::Get(void* value, EQmtType type) const
{
    const VQmtPropertyValue* item = mPage ? mPage->GetValueItem(mId) : nullptr;
    if (!item || !item->GetValue())
        return false;
    return qmtCopy(value, type, item->GetValue(), item->GetType());
}

bool VQmtPropertyHandle::Set(const void* value, EQmtType type, bool checkEquality)
{
    if (!mPage)
        return false;
    if (checkEquality) {
        VQmtPropertyPage* holder = nullptr;
        const VQmtPropertyValue* item = mPage->GetPropertyItem(kValue, mId, &holder);
        bool done = false;
        bool result = false;
        if (!item || holder == mPage) {
            const VQmtPropertyPage* above = mPage->GetInstanceOf();
            const VQmtPropertyValue* inherited = above ? above->GetPropertyItem(kValue, mId) : nullptr;
            if (ItemEquals(inherited, value, type)) {
                // Equal to the inherited value: inherit again.
                mPage->ChangePropertyItemState(kValue, mId, eQmtInherit);
                done = true;
                result = true;
            }
        } else if (ItemEquals(item, value, type)) {
            // Already inherited and equal: nothing to store.
            done = true;
            result = false;
        }
        if (done)
            return result;
    }
    VQmtPropertyValue* own = mPage->ChangePropertyItemState(kValue, mId, eQmtOverride);
    if (!own || !own->GetValue())
        return false;
    return qmtCopy(own->GetValue(), own->GetType(), value, type);
}

bool VQmtPropertyHandle::InheritsEqual(const void* value, EQmtType type) const
{
    if (!mPage)
        return false;
    VQmtPropertyPage* holder = nullptr;
    const VQmtPropertyValue* item = mPage->GetPropertyItem(kValue, mId, &holder);
    if (!item || holder == mPage)
        return false;
    return ItemEquals(item, value, type);
}

bool VQmtPropertyHandle::InheritsEqual(const void* value, EQmtType type, unsigned int& flags) const
{
    flags = 0;
    if (!mPage)
        return false;
    VQmtPropertyPage::VResolvedEntry resolved;
    mPage->Resolve(mId, resolved);
    flags = resolved.mFlags;
    return resolved.mValue && resolved.mValueHolder != mPage && ItemEquals(resolved.mValue, value, type);
}

bool VQmtPropertyHandle::GetDefaultValue(void* value, EQmtType type) const
{
    if (!mPage)
        return false;
    VQmtPropertyPage* holder = nullptr;
    if (!mPage->GetPropertyItem(kValue, mId, &holder))
        return false;
    if (holder->GetInstanceOf()) {
        VQmtPropertyPage* first = holder->GetInstanceOf()->GetFirstPropertyItem(mId, kValue);
        if (first)
            holder = first;
    }
    const VQmtPropertyValue* item = holder->GetPropertyItem(kValue, mId);
    if (!item || !item->GetValue())
        return false;
    return qmtCopy(value, type, item->GetValue(), item->GetType());
}

VQmtInheritType VQmtPropertyHandle::GetValueInheritType(bool throughReferences) const
{
    if (!mPage)
        return eQmtOverride;
    VQmtPropertyPage* holder = nullptr;
    mPage->GetPropertyItem(kValue, mId, &holder);
    if (holder == mPage)
        return eQmtOverride;
    if (!throughReferences || !holder)
        return eQmtInherit;
    if (!holder->GetInstanceOf() || !holder->GetInstanceOf()->GetPropertyItem(kValue, mId))
        return eQmtInherit;
    return eQmtOverride;
}

bool VQmtPropertyHandle::SetValueInheritType(VQmtInheritType state)
{
    if (!mPage || state == eQmtDeleted)
        return false;
    mPage->ChangePropertyItemState(kValue, mId, state);
    VQmtPropertyPage* holder = nullptr;
    mPage->GetPropertyItem(kValue, mId, &holder);
    return state == eQmtOverride ? holder == mPage : holder != mPage;
}

// ---- Flags ----------------------------------------------------------------------------------

unsigned int VQmtPropertyHandle::GetFlags() const
{
    return mPage ? mPage->GetFlags(mId) : 0;
}

bool VQmtPropertyHandle::ModifyFlags(QmtPropertyFlags::eQmtPropertyFlags flags, bool on)
{
    if (!mPage)
        return false;
    const unsigned int mask = static_cast<unsigned int>(flags) & kFlagMask;
    const unsigned int overrides = mask << VQmtPropertyFlags::kOverrideShift;
    VQmtPropertyPage* holder = nullptr;
    VQmtPropertyFlags* word = mPage->GetPropertyItem(kFlags, mId, &holder);
    if (word && holder == mPage) {
        word->mFlags |= overrides;
        word->mFlags = on ? (word->mFlags | mask) : (word->mFlags & ~mask);
        const VQmtPropertyPage* above = mPage->GetInstanceOf();
        // Compared with what the chain shows, so that following the chain
        // again never changes a flag's value.
        if (above && above->GetPropertyEntry(mId) && (above->GetFlags(mId) & mask) == (word->mFlags & mask)) {
            // A value bit shows even without its override bit: clear both.
            word->mFlags &= ~(overrides | mask);
            if (!word->HasOverride())
                mPage->ChangePropertyItemState(kFlags, mId, eQmtInherit);
        }
        return true;
    }
    if (word && (mPage->GetFlags(mId) & mask) == (on ? mask : 0u))
        return true;
    word = mPage->ChangePropertyItemState(kFlags, mId, eQmtOverride);
    if (!word)
        return false;
    word->mFlags |= overrides;
    word->mFlags = on ? (word->mFlags | mask) : (word->mFlags & ~mask);
    return true;
}

VQmtInheritType VQmtPropertyHandle::GetFlagsInheritType(QmtPropertyFlags::eQmtPropertyFlags flags,
                                                        bool throughReferences) const
{
    if (!mPage)
        return eQmtInherit;
    const unsigned int mask = static_cast<unsigned int>(flags) & kFlagMask;
    VQmtPropertyPage* holder = nullptr;
    const VQmtPropertyFlags* word = mPage->GetPropertyItem(kFlags, mId, &holder);
    if (!throughReferences)
        return word && holder == mPage && (word->GetOverrides() & mask) ? eQmtOverride : eQmtInherit;
    bool met = false;
    for (const VQmtPropertyPage* page = holder; page;) {
        VQmtPropertyPage* found = nullptr;
        const VQmtPropertyFlags* seen = page->GetPropertyItem(kFlags, mId, &found);
        if (!seen)
            return eQmtInherit;
        if (seen->GetOverrides() & mask) {
            if (found == mPage || met)
                return eQmtOverride;
            met = true;
        }
        page = found->GetInstanceOf();
    }
    return eQmtInherit;
}

bool VQmtPropertyHandle::SetFlagsInheritType(QmtPropertyFlags::eQmtPropertyFlags flags, VQmtInheritType state)
{
    if (!mPage)
        return false;
    const unsigned int mask = static_cast<unsigned int>(flags) & kFlagMask;
    const unsigned int overrides = mask << VQmtPropertyFlags::kOverrideShift;
    if (state == eQmtOverride) {
        const VQmtPropertyPage* above = mPage->GetInstanceOf();
        if (!above || !above->GetPropertyEntry(mId))
            return false;
        VQmtPropertyFlags* word = mPage->ChangePropertyItemState(kFlags, mId, eQmtOverride);
        if (!word)
            return false;
        // The flags of the mask take the chain's current values and are
        // decided here from now on; the others stay as they are.
        word->mFlags = (word->mFlags & ~mask) | (above->GetFlags(mId) & mask) | overrides;
        return true;
    }
    if (state == eQmtInherit) {
        VQmtPropertyPage* holder = nullptr;
        VQmtPropertyFlags* word = mPage->GetPropertyItem(kFlags, mId, &holder);
        if (!word)
            return false;
        if (holder != mPage)
            return true;
        // A value bit shows even without its override bit: clear both so
        // that the flags of the mask follow the chain.
        word->mFlags &= ~(overrides | mask);
        if (!word->HasOverride())
            mPage->ChangePropertyItemState(kFlags, mId, eQmtInherit);
        return true;
    }
    return false;
}

// ---- Instancing ----------------------------------------------------------------------------

bool VQmtPropertyHandle::PushPropertiesToParentInstance()
{
    if (!mPage || mId != 0)
        return false;
    VQmtPropertyPage* parent = mPage->GetInstanceOf();
    if (!parent)
        return true;
    const int bound = mPage->GetPropertyEntryCount();
    for (int id = 0; id < bound; ++id) {
        // Only what this page holds moves; what it inherits is already there.
        VQmtPropertyEntry* own = mPage->GetOwnEntry(id);
        if (!own)
            continue;
        VQmtPropertyEntry* target = parent->ChangePropertyEntryState(id, eQmtOverride);
        if (!target)
            target = parent->InsertEntry(id, own->mParentId);
        if (!target)
            continue;
        if (own->mInfo)
            own->mInfo->Ref();
        if (target->mInfo)
            target->mInfo->Unref();
        target->mInfo = own->mInfo;
        if (own->mValue)
            own->mValue->Ref();
        if (target->mValue)
            target->mValue->Unref();
        target->mValue = own->mValue;
        target->mFlags = own->mFlags;

        mPage->ChangePropertyItemState(kInfo, id, eQmtInherit);
        mPage->ChangePropertyItemState(kValue, id, eQmtInherit);
        mPage->ChangePropertyItemState(kFlags, id, eQmtInherit);
    }
    parent->NoteNamesChanged();
    return true;
}

// ---- Connections ----------------------------------------------------------------------------

VQmtConnectionPoint* VQmtPropertyHandle::GetConnectionPoint() const
{
    if (!mPage)
        return nullptr;
    const VQmtPropertyEntry* entry = mPage->GetOwnEntry(mId);
    return entry && entry->mConnect ? &entry->mConnect->GetConnectionPoint() : nullptr;
}

VQmtConnectionPoint* VQmtPropertyHandle::MakeConnectionPoint() const
{
    if (!mPage || !mPage->ChangePropertyEntryState(mId, eQmtOverride))
        return nullptr;
    VQmtPropertyConnect* item = mPage->GetOrCreateConnect(mId);
    return item ? &item->GetConnectionPoint() : nullptr;
}

VQmtPropertyHandle VQmtPropertyHandle::FromConnectionPoint(VQmtConnectionPoint* point)
{
    const VQmtPropertyConnect* item = VQmtPropertyConnect::FromConnectionPoint(point);
    return item ? VQmtPropertyHandle(item->GetPage(), item->GetId()) : VQmtPropertyHandle();
}

bool VQmtPropertyHandle::ConnectSrc(const VQmtPropertyHandle& source, kQmtConnectionType type)
{
    VQmtConnectionPoint* destinationPoint = MakeConnectionPoint();
    VQmtConnectionPoint* sourcePoint = source.MakeConnectionPoint();
    if (!destinationPoint || !sourcePoint)
        return false;
    return destinationPoint->ConnectSrc(sourcePoint, type);
}

bool VQmtPropertyHandle::ConnectDst(const VQmtPropertyHandle& destination, kQmtConnectionType type)
{
    VQmtConnectionPoint* sourcePoint = MakeConnectionPoint();
    VQmtConnectionPoint* destinationPoint = destination.MakeConnectionPoint();
    if (!destinationPoint || !sourcePoint)
        return false;
    return destinationPoint->ConnectSrc(sourcePoint, type);
}

bool VQmtPropertyHandle::DisconnectSrc(const VQmtPropertyHandle& source)
{
    VQmtConnectionPoint* point = GetConnectionPoint();
    VQmtConnectionPoint* other = source.GetConnectionPoint();
    return point && other && point->DisconnectSrc(other);
}

bool VQmtPropertyHandle::DisconnectDst(const VQmtPropertyHandle& destination)
{
    VQmtConnectionPoint* point = GetConnectionPoint();
    VQmtConnectionPoint* other = destination.GetConnectionPoint();
    return point && other && other->DisconnectSrc(point);
}

bool VQmtPropertyHandle::IsConnectedSrc(const VQmtPropertyHandle& source) const
{
    VQmtConnectionPoint* point = GetConnectionPoint();
    VQmtConnectionPoint* other = source.GetConnectionPoint();
    return point && other && point->IsConnectedSrc(other);
}

bool VQmtPropertyHandle::IsConnectedDst(const VQmtPropertyHandle& destination) const
{
    VQmtConnectionPoint* point = GetConnectionPoint();
    VQmtConnectionPoint* other = destination.GetConnectionPoint();
    return point && other && other->IsConnectedSrc(point);
}

int VQmtPropertyHandle::GetSrcCount(VQmtConnectionPointFilter* filter) const
{
    VQmtConnectionPoint* point = GetConnectionPoint();
    if (point && filter)
        point = point->SubConnectGetOrCreate(filter);
    return point ? point->GetSrcCount() : 0;
}

int VQmtPropertyHandle::GetDstCount(VQmtConnectionPointFilter* filter) const
{
    VQmtConnectionPoint* point = GetConnectionPoint();
    if (point && filter)
        point = point->SubConnectGetOrCreate(filter);
    return point ? point->GetDstCount() : 0;
}

VQmtPropertyHandle VQmtPropertyHandle::GetSrc(VQmtConnectionPointFilter* filter, int index) const
{
    VQmtConnectionPoint* point = GetConnectionPoint();
    if (point && filter)
        point = point->SubConnectGetOrCreate(filter);
    return point ? FromConnectionPoint(point->GetSrc(index)) : VQmtPropertyHandle();
}

VQmtPropertyHandle VQmtPropertyHandle::GetDst(VQmtConnectionPointFilter* filter, int index) const
{
    VQmtConnectionPoint* point = GetConnectionPoint();
    if (point && filter)
        point = point->SubConnectGetOrCreate(filter);
    return point ? FromConnectionPoint(point->GetDst(index)) : VQmtPropertyHandle();
}

void VQmtPropertyHandle::ClearConnectCache()
{
    VQmtPropertyConnect* item = mPage ? mPage->GetPropertyItem(kConnect, mId) : nullptr;
    if (item)
        item->GetConnectionPoint().SubConnectRemoveAll();
}
