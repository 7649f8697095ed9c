/*
 * Keeps an ordered list of object handles and lets a target approve and observe changes to it. The
 * target is the list itself at first. Adding and removing follow one path: Ask with a begin event,
 * which may refuse, then the change, then Ask with a done event. The target may alter the list
 * while it is asked, so indexes are checked again afterwards. Handles can outlast their objects,
 * so searches test them with IsLive and Cleanup drops the dead ones.
 */
#include "legacy/VGenericObjectList.h"

#include <cstring>

VLEGACY_CLASS_REGISTER(VGenericObjectList, "VGenericObjectList", VObject)
VLEGACY_CLASS_IMPLEMENT(VGenericObjectList, VObject, VObject)

VGenericObjectList::VGenericObjectList() : mTarget(this) {}

VGenericObjectList::~VGenericObjectList()
{
    if (!(mFlags & kDestructing)) {
        VObject::SystemDetach();
        Clear(false);
        VPlug::Destruct();
    }
    mHandles.Clear();
}

void VGenericObjectList::Destroy(int /*pFlags*/)
{
    if (mFlags & kDeletable) {
        delete this;
    }
}

void VGenericObjectList::Destruct()
{
    Clear(false);
    VPlug::Destruct();
}

// A handle is live while its entry still carries the id the handle remembers. Without a handle
// manager no handle counts as live.
bool VGenericObjectList::IsLive(const HdlVObject& pHandle)
{
    return HdlVPlug::Global_ObjectHdlManager != nullptr && pHandle.mEntry != nullptr &&
           pHandle.mEntry->mId == pHandle.mId;
}

// Without a target each request is granted.
bool VGenericObjectList::Ask(int pEvent, VObject* pObject, int pIndex)
{
    return mTarget == nullptr || mTarget->ListNotify(this, pEvent, pObject, pIndex);
}

int VGenericObjectList::InternalAdd(const HdlVObject& pHandle)
{
    if (!Ask(kListAddBegin, pHandle.Get(), 0)) {
        return -1;
    }
    const int lIndex = mHandles.Add(pHandle);
    if (lIndex < 0) {
        return -1;
    }
    Ask(kListAdded, pHandle.Get(), 0);
    return lIndex;
}

int VGenericObjectList::InternalInsertAt(int pIndex, const HdlVObject& pHandle)
{
    if (!Ask(kListAddBegin, pHandle.Get(), 0)) {
        return -1;
    }
    // An index out of range means append. It is checked after Ask, because the target may have
    // changed the count.
    if (pIndex < 0 || pIndex > mHandles.GetCount()) {
        pIndex = mHandles.GetCount();
    }
    const int lIndex = mHandles.InsertAt(pIndex, pHandle);
    if (lIndex < 0) {
        return -1;
    }
    Ask(kListAdded, pHandle.Get(), 0);
    return lIndex;
}

int VGenericObjectList::InternalSetAt(int pIndex, const HdlVObject& pHandle)
{
    if (pIndex < 0 || pIndex >= mHandles.GetCount()) {
        return -1;
    }
    if (!Ask(kListAddBegin, pHandle.Get(), 0)) {
        return -1;
    }
    // The first check may no longer hold once the target has run.
    if (pIndex >= mHandles.GetCount()) {
        return -1;
    }
    mHandles.SetAt(pIndex, pHandle);
    Ask(kListAdded, pHandle.Get(), 0);
    return pIndex;
}

int VGenericObjectList::InternalAddList(VGenericObjectList& pOther)
{
    int lAdded = 0;
    const int lCount = pOther.GetCount();
    // The count taken beforehand lets a list be added to itself: three handles become six and the
    // loop ends. The second condition covers a source list that shrinks meanwhile.
    for (int i = 0; i < lCount && i < pOther.GetCount(); ++i) {
        const HdlVObject lHandle = pOther.mHandles[i];
        if (InternalAdd(lHandle) >= 0) {
            ++lAdded;
        }
    }
    return lAdded;
}

bool VGenericObjectList::InternalRemove(int pIndex)
{
    if (pIndex < 0 || pIndex >= mHandles.GetCount()) {
        return false;
    }
    // Fetched before the removal, because the done event still needs the object after its handle
    // has left the list.
    VObject* lObject = mHandles[pIndex].Get();
    if (!Ask(kListRemoveBegin, lObject, pIndex)) {
        return false;
    }
    if (pIndex >= mHandles.GetCount()) {
        return false;
    }
    mHandles.RemoveAt(pIndex);
    return Ask(kListRemoved, lObject, pIndex);
}

bool VGenericObjectList::InternalRemove(const HdlVObject& pHandle)
{
    // Searches from the end and removes one match, so of two equal handles the earlier one stays.
    for (int i = mHandles.GetCount() - 1; i >= 0; --i) {
        if (mHandles[i] == pHandle) {
            VObject* lObject = mHandles[i].Get();
            if (!Ask(kListRemoveBegin, lObject, i)) {
                return false;
            }
            if (i >= mHandles.GetCount()) {
                return false;
            }
            mHandles.RemoveAt(i);
            Ask(kListRemoved, lObject, i);
            return true;
        }
    }
    return false;
}

int VGenericObjectList::FindIndex(const HdlVObject& pHandle) const
{
    if (HdlVPlug::Global_ObjectHdlManager == nullptr) {
        return -1;
    }
    for (int i = 0; i < mHandles.GetCount(); ++i) {
        if (mHandles[i] == pHandle && IsLive(mHandles[i])) {
            return i;
        }
    }
    return -1;
}

HdlVObject* VGenericObjectList::Find(const HdlVObject& pHandle) const
{
    const int lIndex = FindIndex(pHandle);
    // A miss yields the address of the shared HdlNull, not a null pointer, so callers must test
    // the handle and must not write through it.
    return lIndex >= 0 ? &mHandles[lIndex] : &HdlNull;
}

int VGenericObjectList::FindIndex(const char* pFullName) const
{
    if (pFullName == nullptr) {
        return -1;
    }
    for (int i = 0; i < mHandles.GetCount(); ++i) {
        if (!IsLive(mHandles[i])) {
            continue;
        }
        VObject* lObject = mHandles[i].Get();
        if (lObject != nullptr && strcmp(lObject->GetObjectFullName(), pFullName) == 0) {
            return i;
        }
    }
    return -1;
}

HdlVObject* VGenericObjectList::Find(const char* pFullName) const
{
    const int lIndex = FindIndex(pFullName);
    return lIndex >= 0 ? &mHandles[lIndex] : &HdlNull;
}

// The target can refuse, which leaves the list as it was; an empty list succeeds without asking.
// No removal events are sent for the single handles.
bool VGenericObjectList::Clear(bool pDestroy)
{
    if (mHandles.GetCount() == 0) {
        return true;
    }
    if (!Ask(kListClearBegin, nullptr, 0)) {
        return false;
    }
    if (pDestroy) {
        for (int i = mHandles.GetCount() - 1; i >= 0; --i) {
            // Destroying one object may shrink the list by several handles, so positions past the
            // new end are passed over.
            if (i >= mHandles.GetCount()) {
                continue;
            }
            VObject* lObject = mHandles[i].Get();
            if (lObject != nullptr && lObject != this) {
                lObject->Destroy(0);
            }
        }
    }
    mHandles.Clear();
    return true;
}

// Drops dead handles without asking the target and tells whether there were any. Going backwards
// keeps the remaining indexes valid.
bool VGenericObjectList::Cleanup()
{
    bool lRemoved = false;
    for (int i = mHandles.GetCount() - 1; i >= 0; --i) {
        if (!IsLive(mHandles[i])) {
            mHandles.RemoveAt(i);
            lRemoved = true;
        }
    }
    return lRemoved;
}
