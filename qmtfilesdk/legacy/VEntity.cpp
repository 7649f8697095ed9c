/*
 * Groups objects as the sources of a set, keeps their names unique in a registry and tells
 * listeners what happens to them. A new member passes through PlugNotify, which may refuse it, and
 * ChildrenListNotify, which sets its entity and raises member events. These and other object
 * events meet in EntityNotify, which forwards them to an enclosing entity, updates names,
 * membership and selection, and may then call the listeners. Order matters for names: the old key
 * must go while the object still has its old name. The selection list is a cache, dropped on
 * deselection and rebuilt on the next query.
 */
#include "legacy/VEntity.h"

#include "legacy/VEntityEventRecords.h"
#include "legacy/VObjectNames.h"
#include "legacy/VUniqueNameObjectList.h"

VLEGACY_CLASS_REGISTER(VEntity, "VEntity", VObjectSet)
VLEGACY_CLASS_IMPLEMENT(VEntity, VObjectSet, VObject)

HdlVEntity Global_UserEntity;

namespace {
// Tests a plug against a class filter. The id -1, the root plug class and a class without a
// registered filter accept every plug, so an unknown class id widens a result instead of emptying
// it.
bool InEntityClass(VPlug* pPlug, int pClassId)
{
    if (pClassId == -1 || pClassId == VPlug::ClassId) {
        return true;
    }
    VPlugFilter* lFilter = VPlug_GetFilter(pClassId);
    return lFilter == nullptr || lFilter->Is(pPlug);
}

// Scans the whole side without stopping at the hit, so pCount gets the total of matches whatever
// pIndex is. With plugs of classes X, Y, X and a filter for X, pIndex 1 returns the third plug and
// the count is 2, while pIndex 2 returns null. Callers that need just the total pass index 0.
VPlug* NthInClass(VPlug* pPlug, bool pSources, int pClassId, int pIndex, int* pCount)
{
    const int lCount = pSources ? pPlug->GetSrcCount() : pPlug->GetDstCount();
    int lSeen = 0;
    VPlug* lFound = nullptr;
    for (int i = 0; i < lCount; ++i) {
        VPlug* lPlug = pSources ? pPlug->GetSrc(i) : pPlug->GetDst(i);
        if (InEntityClass(lPlug, pClassId)) {
            if (lSeen == pIndex) {
                lFound = lPlug;
            }
            ++lSeen;
        }
    }
    if (pCount != nullptr) {
        *pCount = lSeen;
    }
    return lFound;
}

VPlug* AsPlug(VObject* pObject)
{
    return static_cast<VPlug*>(pObject);
}

HdlVObject HandleOf(VObject* pObject)
{
    return pObject != nullptr ? HdlVObject(AsPlug(pObject)) : HdlVObject();
}
} // namespace

VEntity::VEntity() : mNames(nullptr), mSelection(nullptr)
{
    mNames = new VUniqueNameObjectList(10, 64);
    mSelection = new VPlugList();
    // The flag is set before Construct and before the first connection. RebuildSelection creates
    // its replacement list the same way, so the two places must stay alike.
    mSelection->SetPlugFlags(mSelection->GetPlugFlags() | kOneWaySources);
    mSelection->Construct(nullptr);
}

// Shared by Destruct and the destructor. Each pointer is cleared before its object goes, so a call
// that comes back into the entity meanwhile meets null, which the name and selection code checks
// for.
void VEntity::DestructEntity()
{
    if (mSelection != nullptr) {
        VPlugList* lSelection = mSelection;
        mSelection = nullptr;
        lSelection->Destroy(0);
    }
    if (mNames != nullptr) {
        VUniqueNameObjectList* lNames = mNames;
        mNames = nullptr;
        delete lNames;
    }
    VPlug::Destruct();
}

VEntity::~VEntity()
{
    // With kDestructing set, teardown has been started elsewhere and detaching is not repeated.
    // The statements after this block release what is still left; once DestructEntity has run,
    // both pointers are null and they do nothing.
    if (!(mFlags & kDestructing)) {
        VObjectSet::SystemDetach();
        DestructEntity();
    }
    if (mSelection != nullptr) {
        mSelection->Destroy(0);
        mSelection = nullptr;
    }
    delete mNames;
    mNames = nullptr;
}

// Has an effect only on entities marked kDeletable; pFlags is ignored.
void VEntity::Destroy(int /*pFlags*/)
{
    if (mFlags & kDeletable) {
        delete this;
    }
}

void VEntity::Construct(VWorld* pWorld)
{
    VPlug::Construct(pWorld);
}

void VEntity::Destruct()
{
    DestructEntity();
}

// Looks at direct membership: an object held by a nested entity is not a member of the outer one.
// Null gives false.
bool VEntity::IsMember(VObject* pObject) const
{
    return pObject != nullptr && pObject->GetEntity() == this;
}

// ---------------------------------------------------------------- listeners

bool VEntity::EntityRegister(ICallback* pReceiver, VCallbackMethod pHandler)
{
    mEntityListeners.Add(pReceiver, pHandler, static_cast<int>(RegisterEntryList::kAllMask));
    return true;
}

bool VEntity::EntityUnregister(ICallback* pReceiver, VCallbackMethod pHandler)
{
    mEntityListeners.Remove(pReceiver, pHandler);
    return true;
}

bool VEntity::EntityPlugNotifyRegister(ICallback* pReceiver, VCallbackMethod pHandler)
{
    mPlugListeners.Add(pReceiver, pHandler, static_cast<int>(RegisterEntryList::kAllMask));
    return true;
}

bool VEntity::EntityPlugNotifyUnregister(ICallback* pReceiver, VCallbackMethod pHandler)
{
    mPlugListeners.Remove(pReceiver, pHandler);
    return true;
}

bool VEntity::EntityPlugDataNotifyRegister(ICallback* pReceiver, VCallbackMethod pHandler)
{
    mPlugDataListeners.Add(pReceiver, pHandler, static_cast<int>(RegisterEntryList::kAllMask));
    return true;
}

bool VEntity::EntityPlugDataNotifyUnregister(ICallback* pReceiver, VCallbackMethod pHandler)
{
    mPlugDataListeners.Remove(pReceiver, pHandler);
    return true;
}

bool VEntity::EntityPlugStateNotifyRegister(ICallback* pReceiver, VCallbackMethod pHandler)
{
    mPlugStateListeners.Add(pReceiver, pHandler, static_cast<int>(RegisterEntryList::kAllMask));
    return true;
}

bool VEntity::EntityPlugStateNotifyUnregister(ICallback* pReceiver, VCallbackMethod pHandler)
{
    mPlugStateListeners.Remove(pReceiver, pHandler);
    return true;
}

namespace {
// Picks out the five destination-side actions. The three plug notifiers below return before
// building a record for them, so plug listeners receive none of them.
bool IsSourceSideNotice(int pAction)
{
    return pAction == kPlugRequestDst || pAction == kPlugDstConnectBegin || pAction == kPlugDstConnected ||
           pAction == kPlugDstDisconnectBegin || pAction == kPlugDstDisconnected;
}
} // namespace

bool VEntity::EntityPlugStateNotify(VPlugCallstack* /*pCallstack*/, int pAction, VPlug* pPlug, void* pFirst,
                                    void* pSecond, int pValue)
{
    if (IsSourceSideNotice(pAction) || mPlugStateListeners.GetCount() == 0) {
        return true;
    }
    // The record lives on the stack for the length of this call, so a handler that needs the data
    // later must copy it. The type tells it apart from data notices, which use the same struct.
    VEntityPlugStateRecord lRecord(VEntityPlugStateRecord::kStateType);
    lRecord.mAction = pAction;
    lRecord.mPlug = pPlug;
    lRecord.mValue = pValue;
    lRecord.mFirst = pFirst;
    lRecord.mSecond = pSecond;
    mPlugStateListeners.Call(nullptr, &lRecord);
    return true;
}

bool VEntity::EntityPlugDataNotify(VPlugCallstack* /*pCallstack*/, int pAction, VPlug* pPlug, void* pFirst,
                                   void* pSecond, int pValue)
{
    if (IsSourceSideNotice(pAction) || mPlugDataListeners.GetCount() == 0) {
        return true;
    }
    VEntityPlugStateRecord lRecord(VEntityPlugStateRecord::kDataType);
    lRecord.mAction = pAction;
    lRecord.mPlug = pPlug;
    lRecord.mValue = pValue;
    lRecord.mFirst = pFirst;
    lRecord.mSecond = pSecond;
    mPlugDataListeners.Call(nullptr, &lRecord);
    return true;
}

bool VEntity::EntityPlugNotify(VPlugCallstack* /*pCallstack*/, int pAction, VPlug* pPlug, int pIndex, VPlug* pOther,
                               kConnectionType pType, VPlug* pThird)
{
    // The result is true whether or not anything was sent. PlugNotify returns it, so listeners
    // cannot turn a notice into a refusal.
    if (IsSourceSideNotice(pAction) || mPlugListeners.GetCount() == 0) {
        return true;
    }
    VEntityPlugNotifyRecord lRecord;
    lRecord.mAction = pAction;
    lRecord.mPlug = pPlug;
    lRecord.mIndex = pIndex;
    lRecord.mOther = pOther;
    lRecord.mConnectionType = pType;
    lRecord.mThird = pThird;
    mPlugListeners.Call(nullptr, &lRecord);
    return true;
}

void VEntity::CallListeners(VObject* pSender, int pEvent, VObject* pOther, int pIndex)
{
    if (mEntityListeners.GetCount() == 0) {
        return;
    }
    VEntityEventRecord lRecord;
    // Null objects become empty handles, so handlers have to test both. A focus event, for
    // instance, carries no other object.
    lRecord.mSender = HandleOf(pSender);
    lRecord.mOther = HandleOf(pOther);
    lRecord.mEvent = pEvent;
    lRecord.mIndex = pIndex;
    mEntityListeners.Call(nullptr, &lRecord);
}

// ---------------------------------------------------------------- entity events

bool VEntity::EntityNotify(VObject* pSender, int pEvent, VObject* pOther, const char* pText, int pIndex)
{
    // The enclosing entity goes first and sees the event before this one changes anything. The
    // comparison with this prevents endless recursion.
    VEntity* lOuter = GetEntity();
    if (lOuter != nullptr && lOuter != this) {
        lOuter->EntityNotify(pSender, pEvent, pOther, pText, pIndex);
    }
    const bool lSenderMine = IsMember(pSender);
    const bool lOtherMine = IsMember(pOther);
    // Decides whether this entity's own listeners hear the event. It affects neither the enclosing
    // entity nor the result, which is true in each case.
    bool lCall = true;
    switch (pEvent) {
    case 0:
    case kEntityReselected:
        lCall = false;
        break;
    case kEntityObjectEnd:
        // An ending member is disconnected without this event reaching the listeners. An object of
        // another entity is reported, one without an entity is not.
        if (lSenderMine) {
            DisconnectSrc(pSender);
            lCall = false;
        } else {
            lCall = pSender != nullptr && pSender->GetEntity() != nullptr;
        }
        break;
    case kEntityMemberAdded:
        // An object with a prefix class takes part of its name from a parent, so its naming waits
        // for kEntityChildAdded. Others are named as soon as they join.
        if (lOtherMine && pOther->GetPrefixClassId() == -1) {
            AddName(pOther);
        }
        break;
    case kEntityMemberRemoved:
        if (lOtherMine) {
            const int lClassId = pOther->GetPrefixClassId();
            int lCount = 0;
            if (lClassId != -1) {
                NthInClass(pOther, false, lClassId, 0, &lCount);
            }
            // Names are removed for an object that needs no parent, or that still has a
            // destination of its prefix class. If it has such a class but no such parent, lCount
            // is 0 and the registry is left alone.
            if (lClassId == -1 || lCount > 0) {
                RemoveName(pOther);
            }
        }
        break;
    case kEntityChildAdded:
        if (lSenderMine) {
            // The child and its own members must join this entity before they are named, because
            // the register event ignores objects that are not members.
            RecursiveEntityAddCheck(this, pSender, pOther);
            const int lClassId = pOther != nullptr ? pOther->GetPrefixClassId() : -1;
            if (lClassId != -1 && pSender->Is(lClassId) && pSender->HasObjectFlags(VObject::kObjectRegisterName)) {
                // The flag has to be set first: RecursiveRenamed sends kEntityRegisterNames, which
                // skips objects without it.
                pOther->RecursiveSetObjectFlag(VObject::kObjectRegisterName, true);
                RecursiveRenamed(pOther);
                const VString lPrefix = pSender->GetObjectFullPrefixName();
                if (!lPrefix.IsEmpty()) {
                    pSender->RecursiveNotifyChildPrefixModification(lPrefix, kPlugPrefixChanged);
                }
            }
        }
        break;
    case kEntityChildRemoved:
        if (pSender != nullptr && pOther != nullptr) {
            const VString lPrefix = pSender->GetObjectFullPrefixName();
            if (!lPrefix.IsEmpty()) {
                pOther->RecursiveNotifyChildPrefixModification(lPrefix, kPlugPrefixChanged);
            }
        }
        break;
    case kEntitySelected:
        // Nothing is lost when there is no list at the moment, since RebuildSelection later
        // collects members by their kSelected flag.
        if (mSelection != nullptr && pSender != nullptr) {
            mSelection->ConnectSrc(pSender, 0);
        }
        break;
    case kEntityUnselected:
        // One deselection discards the entire list, and the next query rebuilds it from the select
        // flags. The pointer is cleared first, so events raised during Destroy do not reach the
        // list that is going away.
        if (mSelection != nullptr) {
            VPlugList* lSelection = mSelection;
            mSelection = nullptr;
            lSelection->Destroy(0);
        }
        break;
    case kEntityNameChangeBegin:
        if (lSenderMine) {
            // RemoveName builds its key from the object's current name, so this must run before
            // the new name is set. Listeners get the inner unregister event before the name change
            // event itself.
            EntityNotify(pSender, kEntityUnregisterNames, pOther, pText, pIndex);
        }
        break;
    case kEntityPrefixChangeBegin:
        // A prefix is part of the names of nested members too, so the walk takes them out of the
        // registry along with the sender.
        if (lSenderMine) {
            RecursiveRename(pSender);
        }
        break;
    case kEntityNameChanged:
        if (lSenderMine) {
            EntityNotify(pSender, kEntityRegisterNames, pOther, pText, -1);
        }
        break;
    case kEntityPrefixChanged:
        if (lSenderMine) {
            RecursiveRenamed(pSender);
        }
        break;
    case kEntityUnregisterNames:
        if (lSenderMine && pSender->HasObjectFlags(VObject::kObjectRegisterName)) {
            RemoveName(pSender);
        }
        break;
    case kEntityRegisterNames:
        if (lSenderMine && pSender->HasObjectFlags(VObject::kObjectRegisterName)) {
            AddName(pSender);
        }
        break;
    case kEntityChildRemoveBegin:
        if (lOtherMine) {
            const int lClassId = pOther->GetPrefixClassId();
            if (lClassId != -1 && pSender != nullptr && pSender->Is(lClassId) &&
                pSender->HasObjectFlags(VObject::kObjectRegisterName)) {
                // Mirrors kEntityChildAdded in reverse order. The names go while the flag is still
                // set, because the unregister event also skips objects without it.
                RecursiveRename(pOther);
                pOther->RecursiveSetObjectFlag(VObject::kObjectRegisterName, false);
            }
        }
        break;
    // These events need no bookkeeping and go to the listeners whoever the sender is.
    case kEntityUniqueNameChangeBegin:
    case kEntityUniquePrefixChangeBegin:
    case kEntityUniqueNameChanged:
    case kEntityUniquePrefixChanged:
    case kEntityLoadBegin:
    case kEntityLoadEnd:
    case kEntityClearBegin:
    case kEntityClearEnd:
    case kEntityTransactionBegin:
    case kEntityTransactionEnd:
    case kEntityFocusChanged:
    case kEntityChildrenChanged:
        break;
    default:
        // 16 to 20, 30 and every number from 34 up.
        lCall = pSender != nullptr && lSenderMine;
        break;
    }
    if (lCall) {
        CallListeners(pSender, pEvent, pOther, pIndex);
    }
    return true;
}

// ---------------------------------------------------------------- own notices

bool VEntity::NotifyLoadBegin()
{
    return EntityNotify(this, kEntityLoadBegin, nullptr, nullptr, -1);
}

bool VEntity::NotifyLoadEnd()
{
    // Raised before the event, so a listener that reads the counter sees the new value.
    // NotifyClearEnd does the same.
    ++mUpdateCounter;
    return EntityNotify(this, kEntityLoadEnd, nullptr, nullptr, -1);
}

bool VEntity::NotifyClearBegin()
{
    return EntityNotify(this, kEntityClearBegin, nullptr, nullptr, -1);
}

bool VEntity::NotifyClearEnd()
{
    ++mUpdateCounter;
    return EntityNotify(this, kEntityClearEnd, nullptr, nullptr, -1);
}

bool VEntity::ObjectTransactionBegin()
{
    return EntityNotify(this, kEntityTransactionBegin, nullptr, nullptr, -1);
}

bool VEntity::ObjectTransactionEnd()
{
    return EntityNotify(this, kEntityTransactionEnd, nullptr, nullptr, -1);
}

bool VEntity::SetFocus(const HdlVObject& pHandle)
{
    // Stored before the event, so a listener that calls GetFocus gets the new object.
    mFocus = pHandle;
    return EntityNotify(pHandle.Get(), kEntityFocusChanged, nullptr, nullptr, -1);
}

// ---------------------------------------------------------------- names

VObject* VEntity::FindObjectByName(const char* pName)
{
    // The name must be a registry key in the form that AddName builds, such as a prefix key with
    // its leading ':'.
    if (mNames == nullptr) {
        return nullptr;
    }
    return static_cast<VObject*>(mNames->GetObjectByName(pName));
}

const char* VEntity::FindObjectNameByIndex(int pSlot)
{
    return mNames != nullptr ? mNames->GetObjectNameByIndex(pSlot) : nullptr;
}

// Enters an object under its prefix, if it was given one, and under its full name. The registry
// answers with the text it recorded, which may differ from the key asked for, and the unique names
// are cut from that text. A key that already leads to pObject is not added again. The result is
// true even for null.
bool VEntity::AddName(VObject* pObject)
{
    if (pObject == nullptr || mNames == nullptr) {
        return true;
    }
    const VString lGivenPrefix(pObject->GetObjectOriginalPrefixName());
    if (!lGivenPrefix.IsEmpty()) {
        VString lParentPrefix;
        const int lClassId = pObject->GetPrefixClassId();
        if (lClassId != -1) {
            VObject* lParent = AsVObject(NthInClass(pObject, false, lClassId, 0, nullptr));
            if (lParent != nullptr) {
                lParentPrefix = lParent->GetObjectFullPrefixName();
            }
        }
        VString lJoined;
        ConcatPrefixes(lJoined, lParentPrefix, lGivenPrefix);
        const VString lKey = VString(":") + lJoined;
        if (mNames->GetObjectByName(lKey) != pObject) {
            const char* lRecorded = mNames->AddObject(lKey, pObject);
            if (lRecorded != nullptr) {
                const VString lText(lRecorded);
                // Skips the leading ':' and the parent's prefix. With parent prefix "A" and
                // recorded text ":A:B1", lStart is 2, the ':' found there moves it to 3, and
                // Mid(3) gives "B1". Without a parent prefix, ":B1" gives lStart 1 and again "B1".
                size_t lStart = 1 + lParentPrefix.GetLen();
                if (lStart < lText.GetLen() && lText[static_cast<int>(lStart)] == ':') {
                    ++lStart;
                }
                pObject->SetObjectUniquePrefixName(lStart < lText.GetLen() ? lText.Mid(lStart) : VString());
            }
        }
    }
    // Built after the prefix step, so that it reads the full prefix as it stands once the unique
    // prefix has been set.
    const VString lKey =
        MakeFullName("", pObject->GetClassGroupName(), pObject->GetObjectFullPrefixName(), pObject->GetObjectName());
    if (mNames->GetObjectByName(lKey) != pObject) {
        const char* lRecorded = mNames->AddObject(lKey, pObject);
        // If the registry returns null, the object keeps its former unique name and its dirty
        // mark.
        if (lRecorded != nullptr) {
            VString lFirst, lGroup, lPrefix, lName;
            ExtractNameParts(lRecorded, lFirst, lGroup, lPrefix, lName);
            pObject->SetObjectUniqueName(lName);
            pObject->SetDirtyName(false);
        }
    }
    return true;
}

bool VEntity::RemoveName(VObject* pObject)
{
    if (mNames == nullptr || pObject == nullptr) {
        return true;
    }
    // Uses the same test as AddName to tell whether there is a prefix key. Both keys are built
    // from current values, so changing the name or prefix before this call would leave the old
    // keys behind.
    if (pObject->GetObjectOriginalPrefixName()[0] != '\0') {
        mNames->RemoveObject(VString(":") + pObject->GetObjectFullPrefixName(), pObject);
    }
    mNames->RemoveObject(
        MakeFullName("", pObject->GetClassGroupName(), pObject->GetObjectFullPrefixName(), pObject->GetObjectName()),
        pObject);
    pObject->SetDirtyName(false);
    return true;
}

// Sends the event for the object, then descends into those of its sources that belong to the
// object's own prefix class. Going through EntityNotify applies the membership and flag checks to
// each object separately.
bool VEntity::RecursiveRenameWith(VObject* pObject, int pEvent)
{
    if (pObject == nullptr) {
        return true;
    }
    EntityNotify(pObject, pEvent, nullptr, "", -1);
    const int lClassId = pObject->GetPrefixClassId();
    if (pObject->Is(VObjectSet::ClassId) && lClassId != -1) {
        int lCount = 0;
        NthInClass(pObject, true, lClassId, 0, &lCount);
        for (int i = 0; i < lCount; ++i) {
            // Refreshes lCount on each pass, because a handler may change the sources and the loop
            // bound has to follow. Null, dead and self-referring entries are skipped.
            VObject* lMember = AsVObject(NthInClass(pObject, true, lClassId, i, &lCount));
            if (lMember != nullptr && lMember != pObject && HdlVObject(AsPlug(lMember)).IsAlive()) {
                RecursiveRenameWith(lMember, pEvent);
            }
        }
    }
    return true;
}

bool VEntity::RecursiveRename(VObject* pObject)
{
    return RecursiveRenameWith(pObject, kEntityUnregisterNames);
}

bool VEntity::RecursiveRenamed(VObject* pObject)
{
    return RecursiveRenameWith(pObject, kEntityRegisterNames);
}

// ---------------------------------------------------------------- membership

bool VEntity::ChildrenListNotify(int pEvent, VObject* pChild, int /*pIndex*/)
{
    switch (pEvent) {
    case kListAddBegin:
        if (pChild != nullptr) {
            // The old entity must be left before the new one is set: an entity's kListRemoved step
            // sets the object's entity to null and would wipe out a value stored earlier.
            VEntity* lOld = pChild->GetEntity();
            if (lOld != nullptr && lOld != this) {
                lOld->DisconnectSrc(pChild);
            }
            pChild->EntitySet(this);
        }
        return true;
    case kListRemoveBegin:
        return IsMember(pChild);
    case kListAdded:
        EntityNotify(this, kEntityMemberAdded, pChild, nullptr, -1);
        return true;
    case kListRemoved:
        // Must come before EntitySet(nullptr), because EntityNotify removes names only while the
        // object still counts as a member.
        EntityNotify(this, kEntityMemberRemoved, pChild, nullptr, -1);
        if (pChild != nullptr) {
            pChild->EntitySet(nullptr);
        }
        return true;
    default:
        return true;
    }
}

bool VEntity::PlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                         kConnectionType pType, VPlug* pExtra)
{
    // Refuses to connect a direct member again, so that it is not listed twice. The base class can
    // refuse next, and plug listeners hear only of notices that pass both tests.
    if (pPlug == this && pAction == kPlugRequestSrc && IsMember(AsVObject(pPeer))) {
        return false;
    }
    if (!VObject::PlugNotify(pCallstack, pAction, pPlug, pIndex, pPeer, pType, pExtra)) {
        return false;
    }
    return EntityPlugNotify(pCallstack, pAction, pPlug, pIndex, pPeer, pType, pExtra);
}

bool RecursiveEntityAddCheck(VEntity* pEntity, VObject* /*pParent*/, VObject* pObject)
{
    if (pObject == nullptr || pEntity == nullptr) {
        return true;
    }
    // An object that is already part of the entity ends the walk without a look at its members.
    // This also stops a cycle of sets at an object that has joined.
    if (pObject->IsPartOfEntity(pEntity)) {
        return true;
    }
    pEntity->ConnectSrc(pObject, 0);
    if (pObject->Is(VObjectSet::ClassId)) {
        for (int i = 0; i < pObject->GetSrcCount(); ++i) {
            VObject* lMember = AsVObject(pObject->GetSrc(i));
            if (lMember != nullptr && lMember != pObject && HdlVObject(AsPlug(lMember)).IsAlive()) {
                RecursiveEntityAddCheck(pEntity, pObject, lMember);
            }
        }
    }
    return true;
}

bool VEntity::RecursiveAdd(VObject* pObject)
{
    return RecursiveEntityAddCheck(this, nullptr, pObject);
}

// Unlike RecursiveAdd, null gives false. Members are visited even when pObject itself does not
// belong to this entity.
bool VEntity::RecursiveRemove(VObject* pObject)
{
    if (pObject == nullptr) {
        return false;
    }
    if (IsMember(pObject)) {
        DisconnectSrc(pObject);
    }
    if (pObject->Is(VObjectSet::ClassId)) {
        for (int i = 0; i < pObject->GetSrcCount(); ++i) {
            VObject* lMember = AsVObject(pObject->GetSrc(i));
            if (lMember != nullptr && lMember != pObject && HdlVObject(AsPlug(lMember)).IsAlive()) {
                RecursiveRemove(lMember);
            }
        }
    }
    return true;
}

// Destroy may delete the object, so the caller must not use pObject after a true result.
bool VEntity::CleanupIfInState(kPlugState pState, VObject* pObject)
{
    if (pObject != nullptr && pObject->IsInState(pState)) {
        pObject->Destroy(0);
        return true;
    }
    return false;
}

// Walks from the end because Destroy may take out the current member and others with it. If
// lPosition is 7 and three sources are left, it falls back to 2. The result is true whether or not
// anything was destroyed.
bool VEntity::CleanupIfInState(kPlugState pState, int pClassId)
{
    int lPosition = GetSrcCount() - 1;
    while (lPosition >= 0) {
        if (lPosition >= GetSrcCount()) {
            lPosition = GetSrcCount() - 1;
            if (lPosition < 0) {
                break;
            }
        }
        VPlug* lMember = GetSrc(lPosition);
        if (lMember == nullptr) {
            break;
        }
        VObject* lObject = AsVObject(lMember);
        if (lObject != nullptr && lObject->Is(pClassId) && lObject->IsInState(pState)) {
            lObject->Destroy(0);
        }
        --lPosition;
    }
    return true;
}

// ---------------------------------------------------------------- selection

void VEntity::RebuildSelection()
{
    // An existing list is taken as current, since kEntitySelected adds to it and kEntityUnselected
    // discards it.
    if (mSelection != nullptr) {
        return;
    }
    mSelection = new VPlugList();
    mSelection->SetPlugFlags(mSelection->GetPlugFlags() | kOneWaySources);
    mSelection->Construct(nullptr);
    for (int i = 0; i < GetSrcCount(); ++i) {
        VObject* lMember = AsVObject(GetSrc(i));
        if (lMember != nullptr && HdlVObject(AsPlug(lMember)).IsAlive() &&
            (lMember->GetSelectFlags() & VObject::kSelected)) {
            mSelection->ConnectSrc(lMember, 0);
        }
    }
}

int VEntity::ObjectGetSelectedCount(int pClassId)
{
    RebuildSelection();
    if (mSelection == nullptr) {
        return 0;
    }
    int lCount = 0;
    NthInClass(mSelection, true, pClassId, 0, &lCount);
    return lCount;
}

// The index counts selected objects that pass the class filter, not positions in the list, so it
// pairs with ObjectGetSelectedCount for the same class.
VObject* VEntity::ObjectGetSelected(int pIndex, int pClassId)
{
    RebuildSelection();
    if (mSelection == nullptr) {
        return nullptr;
    }
    return AsVObject(NthInClass(mSelection, true, pClassId, pIndex, nullptr));
}

bool VEntity::ObjectSelectAll(bool pSelect, VObject* pExcept, int pFlags)
{
    // The begin and end events enclose the single changes, so listeners can treat them as one
    // step.
    ObjectTransactionBegin();
    for (int i = 0;; ++i) {
        int lCount = 0;
        VObject* lMember = AsVObject(NthInClass(this, true, VObject::ClassId, i, &lCount));
        // The count marks the end, not a null member, which is merely skipped. With three matches
        // the loop stops at i = 3.
        if (i >= lCount) {
            break;
        }
        if (lMember == nullptr || lMember == pExcept || lMember->HasObjectFlags(pFlags)) {
            continue;
        }
        const int lFlags = lMember->GetSelectFlags();
        // Changes the kSelected bit and keeps the other select flags.
        lMember->SetSelectFlag(pSelect ? (lFlags | VObject::kSelected) : (lFlags & ~VObject::kSelected));
    }
    return ObjectTransactionEnd();
}

// ---------------------------------------------------------------- process-wide

HdlVEntity VEntityCreate(const char* pName)
{
    VEntity* lEntity = new VEntity();
    HdlVEntity lHandle(static_cast<VPlug*>(lEntity));
    lEntity->SetObjectFullName(pName);
    return lHandle;
}

bool VEntity_Init()
{
    return true;
}

bool VEntity_Release()
{
    return true;
}

void VEntity_SetUser(const HdlVEntity& pHandle)
{
    Global_UserEntity = pHandle;
}

// Resolves the stored handle on each call, so callers need not hold on to a raw pointer.
VEntity* VEntity_GetUser()
{
    return Global_UserEntity.Get();
}
