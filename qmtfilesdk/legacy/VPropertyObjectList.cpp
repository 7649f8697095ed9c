#include "legacy/VPropertyObjectList.h"

#include "legacy/VObject.h"

VLEGACY_CLASS_REGISTER(VPropertyObjectList, "VPropertyObjectList", VProperty)
VLEGACY_CLASS_IMPLEMENT(VPropertyObjectList, VProperty, VPlug)

VPropertyObjectList::VPropertyObjectList() : mContentClassId(-1), mContentKind(-1), mUpdateId(0)
{
    mInfo.ModifyFlag(VPropertyInfo::ePropertyList | VPropertyInfo::ePropertyObjectList, true);
}

VPropertyObjectList::~VPropertyObjectList()
{
    if (!(mFlags & kDestructing)) {
        VPlug::SystemDetach();
        VPlug::Destruct();
    }
}

void VPropertyObjectList::Destroy(int pFlags)
{
    VPlug::Destroy(pFlags);
}

void VPropertyObjectList::Init(VPropertyInfo* /*pInfo*/)
{
    mInfo.ModifyFlag(VPropertyInfo::ePropertyList | VPropertyInfo::ePropertyObjectList, true);
}

bool VPropertyObjectList::PlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                                     kConnectionType pType, VPlug* pExtra)
{
    if (pPlug == this && (pAction == kPlugSrcConnected || pAction == kPlugSrcDisconnected)) {
        IncrementUpdateID();
    }
    return VProperty::PlugNotify(pCallstack, pAction, pPlug, pIndex, pPeer, pType, pExtra);
}

void VPropertyObjectList::CopyConnectionsFrom(VProperty* /*pSource*/) {}

int VPropertyObjectList::GetCount()
{
    return IsSourceDirection() ? GetSrcCount() : GetDstCount();
}

VObject* VPropertyObjectList::GetAt(int pIndex)
{
    return AsVObject(IsSourceDirection() ? GetSrc(pIndex) : GetDst(pIndex));
}

bool VPropertyObjectList::Add(VObject* pObject)
{
    IncrementUpdateID();
    return IsSourceDirection() ? ConnectSrc(pObject, 0) : ConnectDst(pObject, 0);
}

bool VPropertyObjectList::InsertAt(int pIndex, VObject* pObject)
{
    IncrementUpdateID();
    return IsSourceDirection() ? ConnectSrcAt(pIndex, pObject, 0) : ConnectDstAt(pIndex, pObject, 0);
}

bool VPropertyObjectList::SetAt(int pIndex, VObject* pObject)
{
    IncrementUpdateID();
    return IsSourceDirection() ? ReplaceSrcAt(pIndex, pObject) : ReplaceDstAt(pIndex, pObject);
}

bool VPropertyObjectList::RemoveAt(int pIndex)
{
    IncrementUpdateID();
    return IsSourceDirection() ? DisconnectSrcAt(pIndex) : DisconnectDstAt(pIndex);
}

bool VPropertyObjectList::Remove(VObject* pObject)
{
    IncrementUpdateID();
    return IsSourceDirection() ? DisconnectSrc(pObject) : DisconnectDst(pObject);
}

void VPropertyObjectList::Clear()
{
    IncrementUpdateID();
    if (IsSourceDirection()) {
        DisconnectAllSrc();
    } else {
        DisconnectAllDst();
    }
}

int VPropertyObjectList::FindIndex(VObject* pObject)
{
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i) {
        VObject* lItem = GetAt(i);
        if (lItem != nullptr && lItem == pObject) {
            return i;
        }
    }
    return -1;
}

void VPropertyObjectList::SetContentSpec(int pContentKind, int pClassId)
{
    mContentKind = pContentKind;
    mContentClassId = pClassId;
    SetFilter(VPlug_GetFilter(pClassId), mFlags & kType);
}

void VPropertyObjectList::GetContentSpec(int& pContentKind, int& pClassId)
{
    pContentKind = mContentKind;
    pClassId = mContentClassId;
}

VPropertyObjectList* VPropertyObjectList::Create(VObject* pOwner, const char* pName, int pType, int pClassId,
                                                 int pContentKind, int pDirection, int pFlags)
{
    if (pOwner == nullptr) {
        return nullptr;
    }
    VPropertyObjectList* lList = new VPropertyObjectList();
    lList->mPropertyFlags = pFlags;
    pOwner->ConnectOwnedPlug(lList);
    lList->mInfo.mGetter = nullptr;
    lList->mInfo.mSetter = nullptr;
    lList->SetContentSpec(pContentKind, pClassId);
    lList->SetFilter(VPlug_GetFilter(pClassId), pType);
    lList->mFlags = (lList->mFlags & ~0x7) | (pDirection & 0x7);
    lList->mInfo.mType = eVPropObject;
    lList->mInfo.SetAllocatedName(pName);
    lList->mInfo.ModifyFlag(VPropertyInfo::eDynamic, true);
    pOwner->PropertyAddToList(lList);
    return lList;
}
