// The legacy object's merge and substitution steps.

#include <cstring>

#include "legacy/IApplyManager.h"
#include "legacy/VEntity.h"
#include "legacy/VMergeInfo.h"
#include "legacy/VObject.h"
#include "legacy/VObjectList.h"
#include "legacy/VProperty.h"

namespace {
// The object at the top of a plug's chain of owners, null when the top is
// not an object.
VObject* TopOwner(VPlug* pPlug)
{
    // The counter ends the walk after 100000 steps, so a chain of owners that loops back on itself
    // cannot hang the merge.
    int lGuard = 0;
    while (pPlug != nullptr && pPlug->GetOwnerPlug() != nullptr && lGuard++ < 100000) {
        pPlug = pPlug->GetOwnerPlug();
    }
    return AsVObject(pPlug);
}
} // namespace

bool VObject::EditMergeConflicts(IMergeManager& /*pManager*/)
{
    return false;
}

bool VObject::CanMergeOverNow(VObject& /*pOther*/, IMergeManager& /*pManager*/, VString* /*pReason*/)
{
    return true;
}

bool VObject::MergeOverCustom(bool /*pFlag*/, IApplyManager& /*pManager*/, VMergeInfo& /*pInfo*/)
{
    return false;
}

bool VObject::AcceptMergeSrc(VPlug* /*pSource*/)
{
    return true;
}

// Refuses entities and accepts the rest; a null destination counts as accepted.
bool VObject::AcceptMergeDst(VPlug* pDestination)
{
    return pDestination == nullptr || !pDestination->Is(VEntity::ClassId);
}

void VObject::MergeCleanup(IApplyManager& /*pManager*/) {}

bool VObject::IsMergeableSrc(VPlug* /*pSource*/)
{
    return true;
}

bool VObject::CustomConflict()
{
    return false;
}

// The lookup goes by full name and not by pointer, so an object counts as listed when either list
// holds its name. Null is not listed.
bool VObject::IsListed(VObject* pObject, VMergeInfo& pInfo)
{
    if (pObject == nullptr) {
        return false;
    }
    const char* lName = pObject->GetObjectFullName();
    return pInfo.mOldObjects.FindIndex(lName) >= 0 || pInfo.mObjects.FindIndex(lName) >= 0;
}

// Hands the peers of pFrom over to pTo: its sources when pChildren is true, else its destinations.
// A peer may stay where it is, be disconnected, or be replaced so that it links to pTo. The walk
// runs from the last peer down because a disconnect or a replace shortens the list it reads.
void VObject::MoveRelation(VPlug* pFrom, VPlug* pTo, bool pChildren, VMergeInfo& pInfo)
{
    if (pFrom == nullptr || pTo == nullptr || pFrom == pTo) {
        return;
    }
    // The end of pTo's list is taken once, before anything moves. Peers A, B, C are handed over as
    // C, B, A, and all three get this same index.
    const int lAnchor = pChildren ? pTo->GetSrcCount() : pTo->GetDstCount();
    // The owner at the top is asked about sources, so a property defers to its object. When pTo is
    // a property, lToObject is null and the accept checks below are skipped.
    VObject* lFromOwner = TopOwner(pFrom);
    VObject* lToObject = AsVObject(pTo);
    int lIndex = (pChildren ? pFrom->GetSrcCount() : pFrom->GetDstCount()) - 1;
    while (lIndex >= 0) {
        const int lCount = pChildren ? pFrom->GetSrcCount() : pFrom->GetDstCount();
        // One disconnect may take several peers away. With the index at 3 and 2 peers left it
        // restarts at 1; with none left it becomes -1 and the loop ends.
        if (lIndex >= lCount) {
            lIndex = lCount - 1;
            continue;
        }
        VPlug* lPeer = pChildren ? pFrom->GetSrc(lIndex) : pFrom->GetDst(lIndex);
        if (lPeer == nullptr) {
            break;
        }
        if (pChildren) {
            if (lFromOwner != nullptr && !lFromOwner->IsMergeableSrc(lPeer)) {
                --lIndex;
                continue;
            }
            // A peer whose object takes part in the merge itself is cut loose and not moved.
            if (IsListed(TopOwner(lPeer), pInfo)) {
                // If pTo already has this source, moving it would make a second link; if pTo
                // refuses it, it has no place there. Both cases just drop the old link.
                VPlug::DisconnectPlug(lPeer, pFrom);
            } else if (pTo->IsConnectedSrc(lPeer) || (lToObject != nullptr && !lToObject->AcceptMergeSrc(lPeer))) {
                VPlug::DisconnectPlug(lPeer, pFrom);
            } else {
                lPeer->ReplaceInDst(pFrom, pTo, lAnchor);
            }
        } else {
            // Entities keep their link to pFrom, so an object stays in the entities that hold it.
            if (lPeer->Is(VEntity::ClassId)) {
                --lIndex;
                continue;
            }
            if (IsListed(TopOwner(lPeer), pInfo)) {
                pFrom->DisconnectDst(lPeer);
            } else if (pTo->IsConnectedDst(lPeer) || (lToObject != nullptr && !lToObject->AcceptMergeDst(lPeer))) {
                pFrom->DisconnectDst(lPeer);
            } else {
                lPeer->ReplaceInSrc(pFrom, pTo, lAnchor);
            }
        }
        --lIndex;
    }
}

// Moves the links of the object itself, then those of its properties that have a namesake in
// pOther. A property without a namesake keeps its links. Relations other than children and parents
// succeed without any work.
bool VObject::SubstituteRelation(int pRelation, VObject& /*pSelf*/, VObject& pOther, VMergeInfo& pInfo)
{
    if (pRelation != kRelationChildren && pRelation != kRelationParents) {
        return true;
    }
    const bool lChildren = pRelation == kRelationChildren;
    MoveRelation(this, &pOther, lChildren, pInfo);
    for (int i = 0; i < mProperties.GetCount(); ++i) {
        VProperty* lProperty = mProperties[i];
        if (lProperty == nullptr || lProperty->IsSubPlug()) {
            continue;
        }
        VProperty* lTarget = pOther.FindPropertyByName(lProperty->GetPropertyName());
        if (lTarget != nullptr) {
            MoveRelation(lProperty, lTarget, lChildren, pInfo);
        }
    }
    return true;
}

// Runs the passes chosen by the bits of pPasses, with pOther as the receiver of values and links.
// The result reports the static-value and name passes; relation passes alone leave it false.
bool VObject::MergeOver(VObject& pOther, int pPasses, IApplyManager& pManager, VMergeInfo& pInfo)
{
    bool lResult = false;
    if (pPasses & kMergeStaticValues) {
        pOther.TransferStaticPropertiesFrom(*this);
        lResult = true;
    }
    if ((pPasses & (kMergeParents | kMergeChildren | kMergeClearSelection)) && mSelectFlags != 0) {
        SetSelectFlag(0);
    }
    if (pPasses & kMergeParents) {
        SubstituteRelation(kRelationParents, *this, pOther, pInfo);
    }
    if (pPasses & kMergeChildren) {
        SubstituteRelation(kRelationChildren, *this, pOther, pInfo);
    }
    if (pPasses & kMergeName) {
        // Name and prefix are copied before Apply gets pOther, because they are needed afterwards
        // and pOther is not touched again after that call.
        const VString lName(pOther.GetObjectName());
        const VString lPrefix(pOther.GetObjectPrefixName());
        pOther.MergeCleanup(pManager);
        pOther.EnableObjectFlags(kObjectMergedName);
        VObjectList lTaken;
        lTaken.Add(HdlVObject(static_cast<VPlug*>(&pOther)));
        pManager.Apply(lTaken, 0, 0);
        SetObjectPrefixName(lPrefix);
        SetObjectName(lName);
        return true;
    }
    return lResult;
}

// Asks the objects this one is a source of; a single refusal is enough to block the merge.
// Destinations that do not lead to an object have no say.
bool VObject::IsMergeable()
{
    for (int i = 0; i < GetDstCount(); ++i) {
        VPlug* lParent = GetDst(i);
        if (lParent == nullptr) {
            break;
        }
        VObject* lObject = nullptr;
        if (lParent->IsSubPlug()) {
            lObject = AsVObject(lParent->GetOwnerPlug());
        } else {
            lObject = AsVObject(lParent);
        }
        if (lObject != nullptr && !lObject->IsMergeableSrc(this)) {
            return false;
        }
    }
    return true;
}

// Pairs old and new objects by their position in the two lists. With 3 new and 2 old objects the
// third new one is added under key 0. A set that already has entries is kept, so repeated calls do
// no harm.
void VObject::FillOldToNewSet(VMergeInfo& pInfo)
{
    if (pInfo.mOldToNew.GetCount() > 0) {
        return;
    }
    const int lCount = pInfo.mNewObjects.GetCount();
    for (int i = 0; i < lCount; ++i) {
        VObject* lNew = pInfo.mNewObjects[i].Get();
        VObject* lOld = i < pInfo.mOldObjects.GetCount() ? pInfo.mOldObjects[i].Get() : nullptr;
        pInfo.mOldToNew.Add(reinterpret_cast<uintptr_t>(lOld), reinterpret_cast<uintptr_t>(lNew));
    }
}
