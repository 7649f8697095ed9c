/*
 * Keeps the members of a set as its source connections, with no list of its own. Adding connects
 * an object, listing walks the sources, and removing disconnects them. Class ids are checked
 * through a shared filter test that also lets derived classes in; the exact variants compare the
 * class id as well.
 */
#include "legacy/VObjectSet.h"

#include "legacy/VObjectList.h"

VLEGACY_CLASS_REGISTER(VObjectSet, "VObjectSet", VTBObject)
VLEGACY_CLASS_IMPLEMENT(VObjectSet, VTBObject, VObject)

namespace {
// Both -1 and the plug's own class id let everything in, and so does a class id that has no
// filter.
bool InSetClass(VPlug* pPlug, int pClassId)
{
    if (pClassId == -1 || pClassId == VPlug::ClassId) {
        return true;
    }
    VPlugFilter* lFilter = VPlug_GetFilter(pClassId);
    return lFilter == nullptr || lFilter->Is(pPlug);
}
} // namespace

VObjectSet::~VObjectSet()
{
    if (!(mFlags & kDestructing)) {
        SystemDetach();
        VPlug::Destruct();
    }
}

void VObjectSet::Destroy(int /*pFlags*/)
{
    if (mFlags & kDeletable) {
        delete this;
    }
}

void VObjectSet::SystemAttach()
{
    VObject::SystemAttach();
}

void VObjectSet::SystemDetach()
{
    VObject::SystemDetach();
}

void VObjectSet::AddObjectList(VObjectList& pList)
{
    for (int i = 0; i < pList.GetCount(); ++i) {
        VObject* lObject = pList[i].Get();
        // Handles whose object is gone give null and are skipped.
        if (lObject != nullptr) {
            ConnectSrc(lObject, 0);
        }
    }
}

void VObjectSet::ListObjects(VObjectList& pOut, int pClassId)
{
    for (int i = 0; i < GetSrcCount(); ++i) {
        VPlug* lMember = GetSrc(i);
        if (lMember == nullptr || !InSetClass(lMember, pClassId)) {
            continue;
        }
        VObject* lObject = AsVObject(lMember);
        // A matching member that is not an object adds an empty handle, so callers must expect
        // null entries in pOut.
        pOut.Add(lObject != nullptr ? HdlVObject(static_cast<VPlug*>(lObject)) : HdlVObject());
    }
}

void VObjectSet::ListObjectsOfExactClassId(VObjectList& pOut, int pClassId)
{
    for (int i = 0; i < GetSrcCount(); ++i) {
        VPlug* lMember = GetSrc(i);
        VObject* lObject = AsVObject(lMember);
        if (lObject != nullptr && InSetClass(lMember, pClassId) && lObject->GetClassId() == pClassId) {
            pOut.Add(HdlVObject(static_cast<VPlug*>(lObject)));
        }
    }
}

void VObjectSet::Remove(int pClassId)
{
    for (int i = GetSrcCount() - 1; i >= 0; --i) {
        if (i >= GetSrcCount()) {
            // A disconnect may have removed several members. The index is set to the count, and
            // the loop's decrement then makes it the last member: with 2 left it goes on at 1.
            i = GetSrcCount();
            continue;
        }
        VPlug* lMember = GetSrc(i);
        if (lMember != nullptr && InSetClass(lMember, pClassId)) {
            DisconnectPlug(lMember, this);
        }
    }
}

void VObjectSet::RemoveExactClassId(int pClassId)
{
    // Elsewhere -1 stands for any class, but it is no exact class, so nothing is removed.
    if (pClassId == -1) {
        return;
    }
    for (int i = GetSrcCount() - 1; i >= 0; --i) {
        if (i >= GetSrcCount()) {
            i = GetSrcCount();
            continue;
        }
        VPlug* lMember = GetSrc(i);
        if (lMember != nullptr && InSetClass(lMember, pClassId) && lMember->GetClassId() == pClassId) {
            DisconnectPlug(lMember, this);
        }
    }
}
