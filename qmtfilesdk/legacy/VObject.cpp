/*
 * Implements the base object of a plug graph in which children are sources, parents are
 * destinations and the entity is held by a weak handle. Own prefix and name are stored, while the
 * full name is rebuilt on demand after a change marks it dirty. Connection notices enter through
 * PlugNotify, which turns them into list events for the registered callbacks and the children or
 * parent handlers, then passes them to the entity and to VPlug. Changes of name, selection and
 * children go out through EntityNotify, to the entity and the parent objects, and often through
 * PlugStateNotify as well. The selection counter and the project flags are shared by the whole
 * process.
 */
#include "legacy/VObject.h"

#include <cstring>

#include "legacy/RegisterEntryList.h"
#include "legacy/VEntity.h"
#include "legacy/VObjectList.h"
#include "legacy/VObjectNames.h"
#include "legacy/VProperty.h"

int VObject::ClassId = 1;
const char* const VObject::ClassName = "VObject";
VClassDefinition VObject::ClassDefinition(VObject::ClassId, "VObject", &VPlug::ClassDefinition, nullptr);

bool VObject::Is(int pClassId) const
{
    return pClassId == ClassId || VPlug::Is(pClassId);
}

int VObject::GetClassId() const
{
    return ClassId;
}

const char* VObject::GetClassIdName() const
{
    return ClassDefinition.GetClassName();
}

VClassDefinition* VObject::GetClassDefinition() const
{
    return &ClassDefinition;
}

int VObject::GetClassGroupId() const
{
    return 1;
}

const char* VObject::GetClassGroupName() const
{
    return "";
}

HdlVObject NullHandle;
HdlVObject HdlNull;
int GlobalSelectOrderId = 1;
bool Object_ProjectEmpty = true;
bool Object_ProjectModified = false;

bool Object_GetProjectEmpty()
{
    return Object_ProjectEmpty;
}

void Object_SetProjectEmpty(bool pEmpty)
{
    Object_ProjectEmpty = pEmpty;
}

bool Object_GetProjectModified()
{
    return Object_ProjectModified;
}

void Object_SetProjectModified(bool pModified)
{
    Object_ProjectModified = pModified;
    // A modified project is no longer empty, but clearing the modified state does not make it
    // empty again: after true and then false, the empty flag is still false.
    if (pModified) {
        Object_ProjectEmpty = false;
    }
}

VObject* AsVObject(VPlug* pPlug)
{
    // The class id check makes the static cast valid. Null gives null, so results of GetSrc and
    // GetDst can be passed in directly.
    if (pPlug == nullptr || !pPlug->Is(VObject::ClassId)) {
        return nullptr;
    }
    return static_cast<VObject*>(pPlug);
}

namespace {
const char* TextOf(const VString* pString)
{
    // A null field stands for empty text. The returned pointer belongs to the string and lasts
    // only until that field is stored or freed.
    return pString != nullptr ? static_cast<const char*>(*pString) : "";
}

void StoreText(VString*& pField, const char* pText)
{
    // Null text is stored as an empty string, not as a null field, so the field stays allocated
    // during the notices that follow; FreeIfEmpty drops it afterwards.
    if (pField == nullptr) {
        pField = new VString();
    }
    *pField = (pText != nullptr ? pText : "");
}

void FreeIfEmpty(VString*& pField)
{
    if (pField != nullptr && pField->IsEmpty()) {
        delete pField;
        pField = nullptr;
    }
}

bool SameText(const char* pA, const char* pB)
{
    // Null and empty text count as equal.
    return strcmp(pA != nullptr ? pA : "", pB != nullptr ? pB : "") == 0;
}

void* AsData(const char* pText)
{
    // Notices carry untyped, writable pointers, hence the cast. The name setters pass buffers of
    // local strings, so a receiver must not write to them and must copy what it wants to keep.
    return const_cast<char*>(pText);
}

// Whether a plug belongs to the connections of a class (the class's
// sub-plug); -1 and VPlug's id stand for every connection.
bool InClass(VPlug* pPlug, int pClassId)
{
    if (pClassId == -1 || pClassId == VPlug::ClassId) {
        return true;
    }
    VPlugFilter* lFilter = VPlug_GetFilter(pClassId);
    // A class without a filter accepts each plug.
    return lFilter == nullptr || lFilter->Is(pPlug);
}

int CountInClass(VPlug* pPlug, bool pSources, int pClassId)
{
    const int lCount = pSources ? pPlug->GetSrcCount() : pPlug->GetDstCount();
    int lResult = 0;
    for (int i = 0; i < lCount; ++i) {
        if (InClass(pSources ? pPlug->GetSrc(i) : pPlug->GetDst(i), pClassId)) {
            ++lResult;
        }
    }
    return lResult;
}

VPlug* GetInClass(VPlug* pPlug, bool pSources, int pClassId, int pIndex)
{
    const int lCount = pSources ? pPlug->GetSrcCount() : pPlug->GetDstCount();
    // pIndex counts matching plugs only. With sources A, x, B, where A and B are in the class,
    // index 1 gives B although its raw index is 2. An index past the last match gives null.
    int lSeen = 0;
    for (int i = 0; i < lCount; ++i) {
        VPlug* lPlug = pSources ? pPlug->GetSrc(i) : pPlug->GetDst(i);
        if (InClass(lPlug, pClassId)) {
            if (lSeen == pIndex) {
                return lPlug;
            }
            ++lSeen;
        }
    }
    return nullptr;
}

void SetBits(int& pFlags, int pBits, bool pOn)
{
    if (pOn) {
        pFlags |= pBits;
    } else {
        pFlags &= ~pBits;
    }
}

// Calls pVisit on every child of pObject in its prefix class (the object
// itself left out); nothing when the object has no prefix class.
template <typename Visit>
void ForEachPrefixChild(VObject* pObject, Visit pVisit)
{
    const int lClassId = pObject->GetPrefixClassId();
    if (lClassId == -1) {
        return;
    }
    // The count is taken again on each pass because a visit may change the connections.
    for (int i = 0; i < CountInClass(pObject, true, lClassId); ++i) {
        VObject* lChild = AsVObject(GetInClass(pObject, true, lClassId, i));
        // Leaving out the object itself keeps the recursive callers from calling themselves
        // without end when it is its own source.
        if (lChild != nullptr && lChild != pObject) {
            pVisit(lChild);
        }
    }
}

// Walks the sources (or destinations) of pPlug from the last to the first,
// handing every object among them to pVisit; a visit may remove any number
// of connections.
template <typename Visit>
void ForEachObjectBackwards(VPlug* pPlug, bool pSources, Visit pVisit)
{
    for (int i = (pSources ? pPlug->GetSrcCount() : pPlug->GetDstCount()) - 1; i >= 0; --i) {
        const int lCount = pSources ? pPlug->GetSrcCount() : pPlug->GetDstCount();
        // If a visit removed several connections, the index is pulled back to the new end and the
        // loop's decrement lands on the last one. With five plugs, a visit at 4 that removes three
        // leaves two: i becomes 3, is set to 2 and goes on at 1.
        if (i >= lCount) {
            i = lCount;
            continue;
        }
        VObject* lObject = AsVObject(pSources ? pPlug->GetSrc(i) : pPlug->GetDst(i));
        if (lObject != nullptr) {
            pVisit(lObject);
        }
    }
}

// The list event a connection notice stands for, and on which side.
struct VListAction
{
    int mAction;
    int mEvent;
    bool mSource;
};

// Source rows concern children and destination rows concern parents. Moves have source rows only,
// so a parent list never reports one from here.
const VListAction kListActions[] = {
    {kPlugSrcConnectBegin, kListAddBegin, true},
    {kPlugDstConnectBegin, kListAddBegin, false},
    {kPlugSrcConnected, kListAdded, true},
    {kPlugDstConnected, kListAdded, false},
    {kPlugSrcDisconnectBegin, kListRemoveBegin, true},
    {kPlugDstDisconnectBegin, kListRemoveBegin, false},
    {kPlugSrcDisconnected, kListRemoved, true},
    {kPlugDstDisconnected, kListRemoved, false},
    {kPlugSrcMoveBegin, kListMoveBegin, true},
    {kPlugSrcMoved, kListMoved, true},
};

const VListAction* FindListAction(int pAction)
{
    for (const VListAction& lEntry : kListActions) {
        if (lEntry.mAction == pAction) {
            return &lEntry;
        }
    }
    // Actions outside the table, such as the replace notices, give null, and PlugNotify then
    // raises no list event for them.
    return nullptr;
}

bool IsMoveEvent(int pEvent)
{
    return pEvent == kListMoveBegin || pEvent == kListMoved;
}
} // namespace

VObject::VObject()
    : mName(nullptr), mOriginalName(nullptr), mPrefix(nullptr), mOriginalPrefix(nullptr), mFullName(nullptr),
      mNameDirty(true), mCallbacks(nullptr), mUpdateCounter(0), mObjectFlags(kDefaultObjectFlags), mStatusFlags(0),
      mSelectFlags(0), mSelectOrder(0), mStateSize(0), mReserved1(0), mReserved2(0)
{
}

VObject::VObject(const char* pFullName, VEntity* pEntity) : VObject()
{
    // The names are set before the connection, so the entity finds them in place when it is told
    // of the new object. Virtual calls made from a constructor stop at VObject's own versions, so
    // the prefix class is -1 here and the prefix is stored whole.
    SetObjectFullName(pFullName);
    if (pEntity != nullptr) {
        pEntity->ConnectSrc(this, 0);
    }
}

VObject::~VObject()
{
    // When kDestructing is already set, the detach and Destruct are not repeated from here.
    if (!(mFlags & kDestructing)) {
        VObject::SystemDetach();
        Destruct();
    }
    // The callbacks go before the connections are cut, so the disconnect notices below no longer
    // reach registered receivers.
    delete mCallbacks;
    mCallbacks = nullptr;
    for (int i = GetSrcCount() - 1; i >= 0; --i) {
        // One disconnect may take other connections with it, so the index is checked again before
        // use.
        if (i < GetSrcCount() && AsVObject(GetSrc(i)) != nullptr) {
            DisconnectSrcAt(i);
        }
    }
    VEntity* lEntity = GetEntity();
    if (lEntity != nullptr) {
        lEntity->DisconnectSrc(this);
    }
    delete mName;
    delete mOriginalName;
    delete mPrefix;
    delete mOriginalPrefix;
    delete mFullName;
    // With the fields null, a name getter reached later in the teardown returns empty text instead
    // of freed memory.
    mName = mOriginalName = mPrefix = mOriginalPrefix = mFullName = nullptr;
    ClearStates();
    // Dynamic properties belong to the object and go with it; the others only
    // forget their owner.
    while (mProperties.GetCount() > 0) {
        // The property leaves the list before it is destroyed or released, so the loop shrinks on
        // each pass whatever that step does.
        VProperty* lProperty = mProperties.RemoveLast();
        if (lProperty == nullptr) {
            continue;
        }
        if (lProperty->IsDynamic()) {
            lProperty->Destroy(0);
        } else {
            lProperty->SetOwnerPlug(nullptr);
        }
    }
    mProperties.Clear();
    mEvaluationStates.Clear();
    mReplaceRecords.Clear();
}

IVObject* VObject::IQuery(unsigned long pInterfaceId, int pFlags)
{
    // unsigned long has 32 bits on some platforms and 64 on others. Comparing the low 32 bits lets
    // a sign-extended id still match.
    if (static_cast<uint32_t>(pInterfaceId) == static_cast<uint32_t>(kObjectInterfaceId)) {
        return this;
    }
    return VPlug::IQuery(pInterfaceId, pFlags);
}

void VObject::Destroy(int /*pFlags*/)
{
    // The object must have been created with new, and a caller must not touch it after this call.
    delete this;
}

void VObject::SystemAttach()
{
    VPlug::SystemAttach();
}

void VObject::SystemDetach()
{
    // The selection is dropped before VPlug detaches, while the entity can still be reached and
    // told of it. Without an entity the flag is left alone.
    if (GetEntity() != nullptr) {
        SetSelectFlag(mSelectFlags & ~kSelected);
    }
    VPlug::SystemDetach();
}

VObject* VObject::ObjectClone(const char* /*pName*/, bool /*pA*/, bool /*pB*/)
{
    return nullptr;
}

void VObject::ResetToDefault()
{
    // Going through SetSelectFlag, and not writing the field, sends the unselect notices.
    SetSelectFlag(mSelectFlags & ~kSelected);
    mReserved2 = 0;
}

int VObject::GetOwnedPlugCount()
{
    return mProperties.GetCount();
}

VPlug* VObject::GetOwnedPlug(int pIndex)
{
    return GetProperty(pIndex);
}

bool VObject::ConnectOwnedPlug(VPlug* pPlug)
{
    return VPlug::ConnectOwnedPlug(pPlug);
}

bool VObject::DisconnectOwnedPlug(VPlug* pPlug)
{
    return VPlug::DisconnectOwnedPlug(pPlug);
}

// ---------------------------------------------------------------- flags

void VObject::RecursiveSetObjectFlag(int pBits, bool pOn)
{
    SetBits(mObjectFlags, pBits, pOn);
    // Children are found through the prefix class, so an object whose prefix class is -1 changes
    // only itself. The recursion relies on prefix children forming no longer loop.
    ForEachPrefixChild(this, [&](VObject* pChild) { pChild->RecursiveSetObjectFlag(pBits, pOn); });
}

void VObject::SetObjectStatusFlag(int pBits, bool pOn)
{
    SetBits(mStatusFlags, pBits, pOn);
}

int VObject::GetComponentClassId()
{
    static int sComponentClassId = -1;
    // While the stored id is -1 the lookup by name is repeated on each call; another result is
    // kept from then on.
    if (sComponentClassId == -1) {
        sComponentClassId = VPlug_GetClassId("VComponent");
    }
    return sComponentClassId;
}

// ---------------------------------------------------------------- selection

bool VObject::SetSelectFlag(int pFlags)
{
    // pFlags is the complete new value, not a mask, so callers combine it with mSelectFlags first.
    // Setting the same value on a selected object still announces a reselection, but it keeps its
    // order number and the result is false.
    const int lOld = mSelectFlags;
    if (pFlags == lOld) {
        if (lOld & kSelected) {
            EntityNotify(kEntityReselected, nullptr, nullptr, -1);
            PlugStateNotify(nullptr, kPlugReselected, this, nullptr, nullptr, 0);
        }
        return false;
    }
    // The field is written before the notices, so a receiver that asks for the flags sees the new
    // state.
    mSelectFlags = pFlags;
    if ((lOld ^ pFlags) & kSelected) {
        if (pFlags & kSelected) {
            // The shared counter only goes up, so a larger order means a later selection. Starting
            // from 1, the first selected object takes 2 and the next takes 3.
            mSelectOrder = ++GlobalSelectOrderId;
            EntityNotify(kEntitySelected, nullptr, nullptr, -1);
            PlugStateNotify(nullptr, kPlugSelected, this, nullptr, nullptr, 0);
        } else {
            EntityNotify(kEntityUnselected, nullptr, nullptr, -1);
            PlugStateNotify(nullptr, kPlugUnselected, this, nullptr, nullptr, 0);
        }
    } else if (pFlags & kSelected) {
        // The object stays selected while another bit changed. Unlike the unchanged case above,
        // this moves it to the end of the selection order.
        mSelectOrder = ++GlobalSelectOrderId;
        EntityNotify(kEntityReselected, nullptr, nullptr, -1);
        PlugStateNotify(nullptr, kPlugReselected, this, nullptr, nullptr, 0);
    }
    // The second selection is judged apart from the first, so one call can send both kinds of
    // notice, the main selection first.
    if ((lOld ^ pFlags) & kSecondSelect) {
        EntityNotify((pFlags & kSecondSelect) ? kEntitySecondSelectSet : kEntitySecondSelectCleared, nullptr, nullptr,
                     -1);
    }
    return true;
}

bool VObject::HardSelect()
{
    // The hard select notice goes out even if the object was already selected; the result only
    // tells whether the flags changed.
    const bool lResult = SetSelectFlag(mSelectFlags | kSelected);
    EntityNotify(kEntityHardSelect, nullptr, nullptr, -1);
    return lResult;
}

// ---------------------------------------------------------------- names

int VObject::GetPrefixClassId()
{
    // -1 means that the object takes no part in a prefix hierarchy: its full prefix is its own,
    // and no prefix children are visited.
    return -1;
}

const char* VObject::GetObjectName()
{
    return TextOf(mName);
}

const char* VObject::GetObjectPrefixName()
{
    return TextOf(mPrefix);
}

const char* VObject::GetObjectOriginalName()
{
    return TextOf(mOriginalName);
}

const char* VObject::GetObjectOriginalPrefixName()
{
    return TextOf(mOriginalPrefix);
}

void VObject::SetObjectName(const char* pName)
{
    if (SameText(pName, GetObjectName())) {
        return;
    }
    // Null, empty or all-space text becomes the name 1. On an object without a name, null and
    // empty text return above and leave it unnamed, while three spaces give it the name 1.
    bool lBlank = true;
    for (const char* c = pName; c != nullptr && *c != '\0'; ++c) {
        if (*c != ' ') {
            lBlank = false;
            break;
        }
    }
    // Both texts are copied first: pName may point into one of this object's own name strings,
    // which are overwritten below, and the end notice still needs the old name.
    const VString lNew(lBlank ? "1" : pName);
    const VString lOld(GetObjectName());
    EntityNotify(kEntityNameChangeBegin, nullptr, lNew, -1);
    PlugStateNotify(nullptr, kPlugNameChangeBegin, this, AsData(lNew), AsData(lOld), 0);
    StoreText(mName, lNew);
    StoreText(mOriginalName, lNew);
    // The children are left alone because their full names contain this object's prefix but not
    // its name. Marking comes before the end notices, so a receiver that asks for the full name
    // gets the new one.
    SetDirtyName(false);
    EntityNotify(kEntityNameChanged, nullptr, lNew, -1);
    PlugStateNotify(nullptr, kPlugNameChanged, this, AsData(lNew), AsData(lOld), 0);
    FreeIfEmpty(mName);
    FreeIfEmpty(mOriginalName);
}

void VObject::SetObjectUniqueName(const char* pName)
{
    // Without a stored name even empty text goes on and is announced, unlike in SetObjectName.
    if (mName != nullptr && SameText(pName, *mName)) {
        return;
    }
    const VString lNew(pName != nullptr ? pName : "");
    const VString lOld(GetObjectName());
    EntityNotify(kEntityUniqueNameChangeBegin, nullptr, lNew, -1);
    PlugStateNotify(nullptr, kPlugNameChangeBegin, this, AsData(lNew), AsData(lOld), 0);
    // Only the current name changes. mOriginalName keeps the name given through SetObjectName, so
    // the two can differ after this.
    StoreText(mName, lNew);
    SetDirtyName(false);
    EntityNotify(kEntityUniqueNameChanged, nullptr, lNew, -1);
    // The old name is not sent here; a receiver that needs it must take it from the begin notice.
    PlugStateNotify(nullptr, kPlugNameChanged, this, AsData(lNew), nullptr, 0);
    FreeIfEmpty(mName);
}

VObject* VObject::GetFirstParentOfClass(int pClassId)
{
    return AsVObject(GetInClass(this, false, pClassId, 0));
}

void VObject::SetObjectPrefixName(const char* pPrefix)
{
    const VString lGiven(pPrefix != nullptr ? pPrefix : "");
    // Both prefixes must match, since SetObjectUniquePrefixName may have changed the current one
    // and left the original behind.
    if (SameText(lGiven, GetObjectPrefixName()) && SameText(lGiven, GetObjectOriginalPrefixName())) {
        return;
    }
    VString lOwn(lGiven);
    const int lClassId = GetPrefixClassId();
    VObject* lParent = lClassId != -1 ? GetFirstParentOfClass(lClassId) : nullptr;
    if (lParent != nullptr && lParent != this) {
        const VString lParentPrefix = lParent->GetObjectFullPrefixName();
        const size_t lLength = lParentPrefix.GetLen();
        // A given prefix that repeats the parent's full prefix is cut down to the object's own
        // part, but only at a colon. Under a parent with A:B, the text A:B:C is stored as C and
        // A:B as empty, while A:BC is kept whole.
        if (lLength > 0 && strncmp(lGiven, lParentPrefix, lLength) == 0 &&
            (lGiven.GetLen() == lLength || lGiven[static_cast<int>(lLength)] == ':')) {
            size_t lStart = lLength;
            // Repeated colons are skipped too, so A:B::C also gives C.
            while (lStart < lGiven.GetLen() && lGiven[static_cast<int>(lStart)] == ':') {
                ++lStart;
            }
            lOwn = lGiven.Mid(lStart);
        }
    }
    const VString lOld(GetObjectPrefixName());
    EntityNotify(kEntityPrefixChangeBegin, nullptr, lOwn, -1);
    PlugStateNotify(nullptr, kPlugPrefixChangeBegin, this, AsData(lOwn), AsData(lOld), 0);
    StoreText(mPrefix, lOwn);
    StoreText(mOriginalPrefix, lOwn);
    // Full names below contain this prefix, so the children are marked dirty as well.
    SetDirtyName(true);
    EntityNotify(kEntityPrefixChanged, nullptr, lOwn, -1);
    // This also sends the plug notice for the object itself, so there is no separate
    // PlugStateNotify after the entity notice.
    RecursiveNotifyChildPrefixModification(GetObjectPrefixName(), kPlugPrefixChanged);
    // Freeing waits until here because the text handed down above points into mPrefix.
    FreeIfEmpty(mPrefix);
    FreeIfEmpty(mOriginalPrefix);
}

void VObject::SetObjectUniquePrefixName(const char* pPrefix)
{
    if (mPrefix != nullptr && SameText(pPrefix, *mPrefix)) {
        return;
    }
    const VString lNew(pPrefix != nullptr ? pPrefix : "");
    const VString lOld(GetObjectPrefixName());
    EntityNotify(kEntityUniquePrefixChangeBegin, nullptr, lNew, -1);
    PlugStateNotify(nullptr, kPlugPrefixChangeBegin, this, AsData(lNew), AsData(lOld), 0);
    // The text is taken as the object's own prefix without cutting off the parent's part, and the
    // original prefix is kept.
    StoreText(mPrefix, lNew);
    SetDirtyName(true);
    EntityNotify(kEntityUniquePrefixChanged, nullptr, lNew, -1);
    RecursiveNotifyChildPrefixModification(GetObjectPrefixName(), kPlugPrefixChanged);
    FreeIfEmpty(mPrefix);
}

void VObject::SetObjectFullName(const char* pFullName)
{
    VString lFirst, lGroup, lPrefix, lName;
    ExtractNameParts(pFullName, lFirst, lGroup, lPrefix, lName);
    // The first two parts are dropped. The prefix goes in before the name, so receivers of the
    // name notices already see the new prefix.
    SetObjectPrefixName(lPrefix);
    SetObjectName(lName);
}

bool VObject::SetDirtyName(bool pRecursive)
{
    // This only marks the cached text; GetObjectFullName rebuilds it when next asked. A change to
    // mName or mPrefix that skips this call would leave the old full name in use.
    mNameDirty = true;
    if (pRecursive) {
        ForEachPrefixChild(this, [](VObject* pChild) { pChild->SetDirtyName(true); });
    }
    return pRecursive;
}

void VObject::RecursiveNotifyChildPrefixModification(const char* pText, int pAction)
{
    // The children get the same text, which is the prefix of the object where the change began and
    // not their own; the plug argument tells which object is speaking.
    PlugStateNotify(nullptr, pAction, this, AsData(pText), nullptr, 0);
    ForEachPrefixChild(this, [&](VObject* pChild) { pChild->RecursiveNotifyChildPrefixModification(pText, pAction); });
}

const char* VObject::GetObjectFullName()
{
    if (mNameDirty) {
        const VString lFull = MakeFullName("", GetClassGroupName(), GetObjectFullPrefixName(), GetObjectName());
        StoreText(mFullName, lFull);
        // An empty result is cached as a null field, so the dirty flag, and not the pointer,
        // decides whether to rebuild.
        FreeIfEmpty(mFullName);
        mNameDirty = false;
    }
    return TextOf(mFullName);
}

namespace {
// The own prefix of pObject after the full prefix of its first parent in its
// prefix class; pOwn and pFull pick the current or the original names.
VString JoinParentPrefix(VObject* pObject, const char* (VObject::*pOwn)(), VString (VObject::*pFull)())
{
    // The full prefix of the parent comes back here for its own parent, so the recursion climbs
    // until an object has no parent in its prefix class.
    const int lClassId = pObject->GetPrefixClassId();
    VObject* lParent = lClassId != -1 ? AsVObject(GetInClass(pObject, false, lClassId, 0)) : nullptr;
    // An object that is its own parent must end the climb, or it would never stop.
    if (lParent != nullptr && lParent != pObject) {
        VString lOut;
        ConcatPrefixes(lOut, (lParent->*pFull)(), (pObject->*pOwn)());
        return lOut;
    }
    return VString((pObject->*pOwn)());
}
} // namespace

VString VObject::GetObjectFullPrefixName()
{
    return JoinParentPrefix(this, &VObject::GetObjectPrefixName, &VObject::GetObjectFullPrefixName);
}

VString VObject::GetObjectFullOriginalPrefixName()
{
    return JoinParentPrefix(this, &VObject::GetObjectOriginalPrefixName, &VObject::GetObjectFullOriginalPrefixName);
}

VString VObject::GetObjectFullOriginalName()
{
    return MakeFullName("", GetClassGroupName(), GetObjectFullOriginalPrefixName(), GetObjectOriginalName());
}

VString VObject::GetObjectLabelName(bool pFull)
{
    // Label names leave out the class group name, which the full name passes along.
    const VString lPrefix = pFull ? GetObjectFullPrefixName() : VString(GetObjectPrefixName());
    return MakeFullName("", "", lPrefix, GetObjectName());
}

VString VObject::GetObjectReferenceName()
{
    return VString(GetObjectFullName());
}

VString VObject::GetObjectEntityName()
{
    VEntity* lEntity = GetEntity();
    return VString(lEntity != nullptr ? lEntity->GetObjectFullName() : "");
}

VString& VObject::ExtractUniqueChildPrefix(const VString& pParentPrefix, const VString& pChildPrefix, VString& pOut)
{
    // Looks for the longest leading part of the child's prefix that also ends the parent's prefix,
    // cutting at colons from the right, and returns what follows it. With parent A:B and child
    // B:C, B:C does not match, B does, and the result is C.
    VString lCut(pChildPrefix);
    while (true) {
        // Nothing in common: parent A and child X:Y give X:Y unchanged.
        if (lCut.IsEmpty()) {
            pOut = pChildPrefix;
            return pOut;
        }
        const size_t lLength = lCut.GetLen();
        const size_t lParentLength = pParentPrefix.GetLen();
        if (lParentLength >= lLength &&
            strcmp(static_cast<const char*>(pParentPrefix) + lParentLength - lLength, lCut) == 0) {
            // The parent already ends with the whole child prefix, as with A:B and B, so the child
            // adds nothing.
            if (lLength >= pChildPrefix.GetLen()) {
                pOut = "";
            } else {
                pOut = pChildPrefix.Mid(lLength + 1);
            }
            return pOut;
        }
        const int lColon = lCut.ReverseFind(':');
        if (lColon <= 0) {
            lCut = "";
        } else {
            lCut = lCut.Left(static_cast<size_t>(lColon));
        }
    }
}

// ---------------------------------------------------------------- callbacks

bool VObject::Register(ICallback* pReceiver, VCallbackMethod pMethod)
{
    // The register exists only while somebody is registered, which lets ObjectTreeNotify skip
    // building an event for nobody.
    if (mCallbacks == nullptr) {
        mCallbacks = new RegisterEntryList();
    }
    mCallbacks->Add(pReceiver, pMethod, static_cast<int>(RegisterEntryList::kAllMask));
    return true;
}

bool VObject::Unregister(ICallback* pReceiver, VCallbackMethod pMethod)
{
    if (mCallbacks == nullptr) {
        return true;
    }
    mCallbacks->Remove(pReceiver, pMethod);
    if (mCallbacks->GetCount() == 0) {
        // A call in progress sees the register detached and stops.
        RegisterEntryList* lList = mCallbacks;
        mCallbacks = nullptr;
        delete lList;
    }
    return true;
}

// ---------------------------------------------------------------- entity

VEntity* VObject::GetEntity() const
{
    // The handle is weak, so an entity that was destroyed reads as null here; callers must test
    // the result each time.
    if (!mEntityHandle.IsAlive()) {
        return nullptr;
    }
    VPlug* lPlug = mEntityHandle.GetPlug();
    if (lPlug == nullptr || !lPlug->Is(VEntity::ClassId)) {
        return nullptr;
    }
    return static_cast<VEntity*>(lPlug);
}

VPlugHandleEntry* VObject::EntitySet(VEntity* pEntity)
{
    // Only the handle is stored. No connection is made or cut, so the link to the entity has to be
    // managed by the caller.
    if (pEntity == nullptr) {
        mEntityHandle = HdlVObject();
    } else {
        mEntityHandle = HdlVObject(static_cast<VPlug*>(pEntity));
    }
    return mEntityHandle.mEntry;
}

bool VObject::IsPartOfEntity(VEntity* pEntity)
{
    // Asking about no entity is answered with true for each object, so null works as a filter that
    // lets everything pass.
    if (pEntity == nullptr) {
        return true;
    }
    VEntity* lEntity = GetEntity();
    // Nested entities cannot loop for long: the walk is bounded.
    for (int lGuard = 0; lEntity != nullptr && lGuard < 100000; ++lGuard) {
        if (lEntity == pEntity) {
            return true;
        }
        VEntity* lNext = lEntity->GetEntity();
        // An entity that is its own entity is the top of the nesting.
        if (lNext == lEntity) {
            break;
        }
        lEntity = lNext;
    }
    return false;
}

void VObject::Focus()
{
    // The focus is kept by the entity, so an object without one cannot take it and IsFocused
    // answers false.
    VEntity* lEntity = GetEntity();
    if (lEntity != nullptr) {
        lEntity->SetFocus(HdlVObject(static_cast<VPlug*>(this)));
    }
}

bool VObject::IsFocused()
{
    VEntity* lEntity = GetEntity();
    return lEntity != nullptr && lEntity->GetFocus().GetPlug() == this;
}

bool VObject::IsOrphan()
{
    const int lCount = GetDstCount();
    if (lCount == 0) {
        return true;
    }
    // A single destination that is the entity does not count as a parent.
    if (lCount == 1) {
        VObject* lParent = AsVObject(GetDst(0));
        return lParent == static_cast<VObject*>(GetEntity());
    }
    return false;
}

// ---------------------------------------------------------------- connections

void VObject::DisconnectAll()
{
    for (int i = mProperties.GetCount() - 1; i >= 0; --i) {
        if (i >= mProperties.GetCount()) {
            continue;
        }
        VProperty* lProperty = mProperties[i];
        if (lProperty == nullptr) {
            continue;
        }
        // Disconnecting may clean up (destroy) a reference property.
        HdlVPlug lHandle(static_cast<VPlug*>(lProperty));
        lProperty->DisconnectAllSrc();
        if (lHandle.IsNull() || lHandle.IsAlive()) {
            lProperty->DisconnectAllDst();
        }
    }
    DisconnectAllSrc();
    VEntity* lEntity = GetEntity();
    for (int i = GetDstCount() - 1; i >= 0; --i) {
        if (i >= GetDstCount()) {
            // Same correction as in ForEachObjectBackwards: the decrement then lands on the last
            // remaining destination.
            i = GetDstCount();
            continue;
        }
        VPlug* lParent = GetDst(i);
        // The connection to the entity is kept, so the object stays in it after losing its other
        // connections.
        if (lParent != nullptr && lParent != static_cast<VPlug*>(lEntity)) {
            DisconnectPlug(this, lParent);
        }
    }
}

bool VObject::HasConnection(int pDirection)
{
    // Bit 1 asks about sources and bit 2 about destinations, so 3 asks about either and 0 is
    // false. Connections of the properties count like those of the object.
    if (((pDirection & 1) && GetSrcCount() > 0) || ((pDirection & 2) && GetDstCount() > 0)) {
        return true;
    }
    for (int i = 0; i < mProperties.GetCount(); ++i) {
        VProperty* lProperty = mProperties[i];
        if (lProperty != nullptr && (((pDirection & 1) && lProperty->GetSrcCount() > 0) ||
                                     ((pDirection & 2) && lProperty->GetDstCount() > 0))) {
            return true;
        }
    }
    return false;
}

bool VObject::IsInState(kPlugState pState)
{
    // The base knows only state 0, which means unconnected. One destination is still allowed when
    // the object has an entity, but a connected property rules the state out.
    if (pState != 0) {
        return false;
    }
    if (GetSrcCount() > 0 || GetDstCount() > 1) {
        return false;
    }
    if (GetDstCount() == 1 && GetEntity() == nullptr) {
        return false;
    }
    for (int i = 0; i < mProperties.GetCount(); ++i) {
        VProperty* lProperty = mProperties[i];
        if (lProperty != nullptr && (lProperty->GetSrcCount() > 0 || lProperty->GetDstCount() > 0)) {
            return false;
        }
    }
    return true;
}

bool VObject::IsInReplace(VPlug* pA, VPlug* pB)
{
    // The records live between the begin and end notices handled in PlugNotify. The pair matches
    // in either order.
    for (int i = 0; i < mReplaceRecords.GetCount(); ++i) {
        const VReplaceActionInfo& lRecord = mReplaceRecords[i];
        if ((lRecord.mPlug == pA && lRecord.mOther == pB) || (lRecord.mPlug == pB && lRecord.mOther == pA)) {
            return true;
        }
    }
    return false;
}

void VObject::BackupConnections()
{
    AllocConnections();
    // The object and its properties write into one mBackupConnections, which RestoreConnections
    // later hands to VPlug in a single call. Only the object's own call passes true.
    VPlug::BackupConnections(mBackupConnections, true);
    for (int i = 0; i < mProperties.GetCount(); ++i) {
        if (mProperties[i] != nullptr) {
            mProperties[i]->BackupConnections(mBackupConnections, false);
        }
    }
}

void VObject::RestoreConnections()
{
    VPlug::RestoreConnections(mBackupConnections);
}

void VObject::ClearChildren()
{
    ObjectDetachChildren();
}

void VObject::ObjectDetachChildren()
{
    // Sources that are not objects stay connected.
    ForEachObjectBackwards(this, true, [this](VObject* pChild) { DisconnectPlug(pChild, this); });
}

void VObject::ObjectDestroyChildren()
{
    ForEachObjectBackwards(this, true, [this](VObject* pChild) {
        // The child is cut off before it is destroyed, so its destructor no longer finds this
        // object among its parents. It is destroyed even if it has other parents.
        DisconnectPlug(pChild, this);
        pChild->Destroy(0);
    });
}

void VObject::ObjectDetachParents()
{
    // The entity is not spared here, unlike in DisconnectAll: if it is among the destinations, it
    // is disconnected too.
    ForEachObjectBackwards(this, false, [this](VObject* pParent) { pParent->DisconnectSrc(this); });
}

// ---------------------------------------------------------------- searches

int VObject::ObjectFindIndex(VObject* pChild)
{
    // The index counts object sources only and can differ from the raw source index when other
    // plugs lie between them.
    const int lCount = CountInClass(this, true, VObject::ClassId);
    for (int i = 0; i < lCount; ++i) {
        VObject* lChild = AsVObject(GetInClass(this, true, VObject::ClassId, i));
        if (lChild == pChild) {
            return i;
        }
    }
    return -1;
}

VObject* VObject::FindByName(const char* pName, int pFindType, int pClassId)
{
    // Other find types give null. The search covers direct children only and returns the first
    // match; null or empty text finds the first child without a name.
    if (pFindType != kFindName && pFindType != kFindFullName) {
        return nullptr;
    }
    const int lCount = CountInClass(this, true, pClassId);
    for (int i = 0; i < lCount; ++i) {
        VObject* lChild = AsVObject(GetInClass(this, true, pClassId, i));
        if (lChild == nullptr) {
            continue;
        }
        const char* lName = pFindType == kFindName ? lChild->GetObjectName() : lChild->GetObjectFullName();
        if (SameText(lName, pName)) {
            return lChild;
        }
    }
    return nullptr;
}

bool VObject::IsParentOf(VObject* pObject, int pParentType, int pClassId, VStackItem* pStack)
{
    if (pObject == nullptr) {
        return false;
    }
    // The stack is a chain of entries in the callers' frames, holding the objects on the current
    // path. Meeting one again means a loop, and that branch gives up.
    for (VStackItem* lItem = pStack; lItem != nullptr; lItem = lItem->mNext) {
        if (lItem->mObject == pObject) {
            return false;
        }
    }
    const bool lAll = pClassId == -1 || (pParentType & kParentAll);
    const int lCount = lAll ? pObject->GetDstCount() : CountInClass(pObject, false, pClassId);
    if (lCount == 0) {
        return false;
    }
    VStackItem lPushed = {pObject, pStack};
    for (int i = 0; i < lCount; ++i) {
        VObject* lParent = AsVObject(lAll ? pObject->GetDst(i) : GetInClass(pObject, false, pClassId, i));
        // A given class applies to this object as well: it must be of that class to count as a
        // parent.
        if (lParent == this && (pParentType & kParentDirect) && (pClassId == -1 || Is(pClassId))) {
            return true;
        }
        // Further up, direct matches are allowed again. With the indirect type alone, the
        // immediate parent does not match at the first level, but a grandparent does, as the
        // direct parent of that parent.
        if ((pParentType & kParentIndirect) &&
            IsParentOf(lParent, kParentDirect | kParentIndirect, pClassId, &lPushed)) {
            return true;
        }
    }
    return false;
}

namespace {
void WalkObjects(VObject* pRoot, VObjectList& pOut, int pClassId, bool pSelectedOnly, VObject::VStackItem* pStack)
{
    if (pRoot == nullptr) {
        return;
    }
    // A cycle of children is not walked twice.
    for (VObject::VStackItem* lItem = pStack; lItem != nullptr; lItem = lItem->mNext) {
        if (lItem->mObject == pRoot) {
            return;
        }
    }
    // An object that does not match is left out, but its children are still walked. Parents are
    // added before their children.
    if (pRoot->Is(pClassId) && (!pSelectedOnly || (pRoot->GetSelectFlags() & VObject::kSelected))) {
        pOut.Add(HdlVObject(static_cast<VPlug*>(pRoot)));
    }
    // Only the current path is on the stack, so an object below two parents is reached once along
    // each.
    VObject::VStackItem lPushed = {pRoot, pStack};
    for (int i = 0; i < pRoot->GetSrcCount(); ++i) {
        VObject* lChild = AsVObject(pRoot->GetSrc(i));
        if (lChild != nullptr) {
            WalkObjects(lChild, pOut, pClassId, pSelectedOnly, &lPushed);
        }
    }
}
} // namespace

void VObject::ObjectListGet(VObject* pRoot, VObjectList& pOut, int pClassId)
{
    WalkObjects(pRoot, pOut, pClassId, false, nullptr);
}

void VObject::SelectedObjectListGet(VObject* pRoot, VObjectList& pOut, int pClassId)
{
    WalkObjects(pRoot, pOut, pClassId, true, nullptr);
}

// ---------------------------------------------------------------- notifications

bool VObject::PlugDataNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                             int pValue)
{
    // The entity hears of it first and its answer is ignored; the result comes from VPlug alone.
    // PlugNotify differs, as a refusal by the entity stops it.
    VEntity* lEntity = GetEntity();
    if (lEntity != nullptr) {
        lEntity->EntityPlugDataNotify(pCallstack, pAction, pPlug, pData1, pData2, pValue);
    }
    return VPlug::PlugDataNotify(pCallstack, pAction, pPlug, pData1, pData2, pValue);
}

bool VObject::PlugStateNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                              int pValue)
{
    VEntity* lEntity = GetEntity();
    if (lEntity != nullptr) {
        lEntity->EntityPlugStateNotify(pCallstack, pAction, pPlug, pData1, pData2, pValue);
    }
    return VPlug::PlugStateNotify(pCallstack, pAction, pPlug, pData1, pData2, pValue);
}

bool VObject::PlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                         kConnectionType pType, VPlug* pExtra)
{
    // Replacements in progress: the record added by a begin notice is the
    // one removed by the matching end notice.
    if (pAction == kPlugSrcReplaceBegin || pAction == kPlugDstReplaceBegin) {
        mReplaceRecords.Add(VReplaceActionInfo(pPlug, pPeer, pExtra, pAction == kPlugSrcReplaceBegin));
    } else if (pAction == kPlugSrcReplaceEnd || pAction == kPlugDstReplaceEnd) {
        const bool lSourceEnd = pAction == kPlugSrcReplaceEnd;
        for (int i = 0; i < mReplaceRecords.GetCount(); ++i) {
            const VReplaceActionInfo& lRecord = mReplaceRecords[i];
            // The side must match too, so ending a source replacement does not remove the record
            // of a destination replacement between the same plugs. One end notice removes one
            // record, and the reference dies with it, hence the break.
            if (lRecord.mPlug == pPlug && lRecord.mOther == pPeer && lRecord.mSourceEnd == lSourceEnd) {
                mReplaceRecords.RemoveAt(i);
                break;
            }
        }
    }

    bool lAnswer = true;
    VObject* lOther = AsVObject(pPeer);
    if (lOther == nullptr) {
        // The other end is not an object: only list changes reach the tree.
        if (pAction == kPlugChangeBegin) {
            lAnswer = ObjectTreeNotify(pPlug, kListChangeBegin, nullptr, pIndex);
        } else if (pAction == kPlugChangeEnd) {
            lAnswer = ObjectTreeNotify(pPlug, kListChangeEnd, nullptr, pIndex);
        }
    } else if (pPlug == this) {
        // The object's own lists: the tree hears of every change of the
        // children but their moves.
        const VListAction* lList = FindListAction(pAction);
        if (lList != nullptr && lList->mSource) {
            if (!IsMoveEvent(lList->mEvent)) {
                // The callbacks are only informed; the answer that counts comes from
                // ChildrenListNotify.
                ObjectTreeNotify(pPlug, lList->mEvent, lOther, pIndex);
            }
            lAnswer = ChildrenListNotify(lList->mEvent, lOther, pIndex);
        } else if (lList != nullptr) {
            lAnswer = ParentListNotify(lList->mEvent, lOther, pIndex);
        }
    } else if (pPlug != nullptr && pPlug->GetOwnerPlug() == this) {
        // A property or a class sub-plug of the object.
        const VListAction* lList = FindListAction(pAction);
        // A removal from an owned plug is held back while kStatusNoCleanUp is set. VObject's own
        // ObjectTreeNotify does nothing for plugs other than the object itself.
        if (lList != nullptr && lList->mSource && !IsMoveEvent(lList->mEvent) &&
            !(lList->mEvent == kListRemoved && (mStatusFlags & kStatusNoCleanUp))) {
            lAnswer = ObjectTreeNotify(pPlug, lList->mEvent, lOther, pIndex);
        }
    }

    // The entity, then the plug's routing, hear of it unless the object
    // refused.
    if (!lAnswer) {
        return false;
    }
    VEntity* lEntity = GetEntity();
    if (lEntity != nullptr && !lEntity->EntityPlugNotify(pCallstack, pAction, pPlug, pIndex, pPeer, pType, pExtra)) {
        return false;
    }
    return VPlug::PlugNotify(pCallstack, pAction, pPlug, pIndex, pPeer, pType, pExtra);
}

bool VObject::ObjectTreeNotify(VPlug* pPlug, int pEvent, VObject* pOther, int /*pIndex*/)
{
    if (pPlug == this && mCallbacks != nullptr) {
        // The event lives on the stack for the length of the call, so a receiver that needs it
        // later must copy the handles out of it.
        VObjectTreeEvent lEvent;
        lEvent.mSender = this;
        lEvent.mSenderHandle = HdlVObject(static_cast<VPlug*>(this));
        lEvent.mOtherHandle = pOther != nullptr ? HdlVObject(static_cast<VPlug*>(pOther)) : HdlVObject();
        lEvent.mEvent = pEvent;
        mCallbacks->Call(nullptr, &lEvent);
    }
    return true;
}

bool VObject::ChildrenListNotify(int pEvent, VObject* pChild, int pIndex)
{
    // The result is true for each event, so PlugNotify goes on to the entity and VPlug.
    switch (pEvent) {
    case kListAddBegin:
        if (pChild != nullptr) {
            EntityNotify(kEntityChildAddBegin, pChild, nullptr, -1);
        }
        break;
    case kListRemoveBegin:
        if (pChild != nullptr) {
            EntityNotify(kEntityChildRemoveBegin, pChild, nullptr, -1);
        }
        break;
    case kListAdded:
    {
        EntityNotify(kEntityChildAdded, pChild, nullptr, pIndex);
        // The child's prefix is adjusted only if it has one and both objects belong to the child's
        // prefix class.
        const int lClassId = pChild != nullptr ? pChild->GetPrefixClassId() : -1;
        if (lClassId != -1 && pChild->GetObjectOriginalPrefixName()[0] != '\0' && Is(lClassId) &&
            pChild->Is(lClassId)) {
            // The parent's prefix chain, the highest first.
            VString lChain(GetObjectOriginalPrefixName());
            VObject* lParent = GetFirstParentOfClass(lClassId);
            for (int lGuard = 0; lParent != nullptr && lParent != this && lGuard < 100000; ++lGuard) {
                VString lJoined;
                ConcatPrefixes(lJoined, lParent->GetObjectOriginalPrefixName(), lChain);
                lChain = lJoined;
                VObject* lNext = lParent->GetFirstParentOfClass(lClassId);
                if (lNext == lParent) {
                    break;
                }
                lParent = lNext;
            }
            VString lUnique;
            // Cuts from the child's prefix the part the parents already supply: with a chain of
            // A:B and a child prefix of B:C, the child is left with C. SetObjectPrefixName stores
            // the result as the child's original prefix too.
            ExtractUniqueChildPrefix(lChain, VString(pChild->GetObjectOriginalPrefixName()), lUnique);
            pChild->SetObjectPrefixName(lUnique);
        }
        // Sent after the prefix is settled, so receivers see the child's final name.
        EntityNotify(kEntityChildrenChanged, pChild, nullptr, pIndex);
        break;
    }
    case kListRemoved:
        EntityNotify(kEntityChildRemoved, pChild, nullptr, -1);
        EntityNotify(kEntityChildrenChanged, pChild, nullptr, pIndex);
        break;
    case kListMoveBegin:
        if (pChild != nullptr) {
            EntityNotify(kEntityChildMoveBegin, pChild, nullptr, pIndex);
        }
        break;
    case kListMoved:
        if (pChild != nullptr) {
            EntityNotify(kEntityChildMoved, pChild, nullptr, pIndex);
        }
        break;
    default:
        break;
    }
    return true;
}

bool VObject::ParentListNotify(int /*pEvent*/, VObject* /*pParent*/, int /*pIndex*/)
{
    // True lets PlugNotify carry on; false would keep the parent change from the entity and VPlug.
    return true;
}

bool VObject::EntityNotify(int pEvent, VObject* pOther, const char* pText, int pIndex)
{
    // The end of an object is also announced as a plug state change, before the entity and the
    // parents are told.
    if (pEvent == kEntityObjectEnd) {
        PlugStateNotify(nullptr, kPlugDestroy, this, nullptr, nullptr, 0);
    }
    VEntity* lEntity = GetEntity();
    if (lEntity != nullptr) {
        lEntity->EntityNotify(this, pEvent, pOther, pText, pIndex);
    }
    // The count is read again on each pass because a parent may change the connections while
    // handling the notice. An entity that is also a destination is told twice, through two
    // different methods.
    for (int i = 0; i < GetDstCount(); ++i) {
        VPlug* lParent = GetDst(i);
        if (lParent == nullptr) {
            break;
        }
        VObject* lObject = AsVObject(lParent);
        if (lObject != nullptr) {
            lObject->ObjectSetNotify(pEvent, this, pOther, pText);
        }
    }
    return true;
}

bool VObject::ObjectSetNotify(int /*pEvent*/, VObject* /*pSender*/, VObject* /*pOther*/, const char* /*pText*/)
{
    return false;
}

bool VObject::ObjectTransactionBegin()
{
    // The object keeps no transaction state; begin and end are plain notices, so the caller has to
    // pair them.
    return EntityNotify(kEntityTransactionBegin, nullptr, nullptr, -1);
}

bool VObject::ObjectTransactionEnd()
{
    return EntityNotify(kEntityTransactionEnd, nullptr, nullptr, -1);
}

bool VObject::ListNotify(VObject* /*pList*/, int /*pEvent*/, VObject* /*pItem*/, int /*pIndex*/)
{
    return true;
}
