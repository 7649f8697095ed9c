// The legacy object's properties and evaluation states.

#include <cstring>

#include "base/core/QmtSdkMemory.h"
#include "legacy/VEvaluateInfo.h"
#include "legacy/VObject.h"
#include "legacy/VPropertyTemplate.h"

VProperty* VObject::GetProperty(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mProperties.GetCount()) {
        return nullptr;
    }
    return mProperties[pIndex];
}

// Notifies before and after the list changes. The result is -1 on both paths, so it does not tell
// the new index.
int VObject::PropertyAddToList(VProperty* pProperty)
{
    if (pProperty == nullptr) {
        return -1;
    }
    PropertyNotify(8, pProperty, pProperty->IsDynamic(), nullptr);
    mProperties.Add(pProperty);
    PropertyNotify(11, pProperty, pProperty->IsDynamic(), nullptr);
    return -1;
}

// Takes the property off the list without destroying it; that is left to PropertyIndexDestroy. An
// index out of range, such as the -1 of a failed Find, gives false.
bool VObject::PropertyIndexRemoveFromList(int pIndex)
{
    if (pIndex < 0 || pIndex >= mProperties.GetCount()) {
        return false;
    }
    VProperty* lProperty = mProperties[pIndex];
    // Read once up front, so that both notifications carry the same value.
    const bool lDynamic = lProperty->IsDynamic();
    PropertyNotify(9, lProperty, lDynamic, nullptr);
    CleanUpPropertyBeforeRemove(lProperty);
    // The clean-up may have changed the list: the property is found again.
    const int lIndex = mProperties.Find(lProperty);
    if (lIndex >= 0) {
        mProperties.RemoveAt(lIndex);
    }
    PropertyNotify(12, lProperty, lDynamic, nullptr);
    return true;
}

bool VObject::PropertyRemoveFromList(VProperty* pProperty)
{
    return PropertyIndexRemoveFromList(mProperties.Find(pProperty));
}

// Removes the property from the list and then disposes of it. A dynamic property is destroyed,
// while any other just loses its connections and its memory is left alone. The pointer is fetched
// first because the index no longer stands for this property after the removal.
bool VObject::PropertyIndexDestroy(int pIndex)
{
    if (pIndex < 0 || pIndex >= mProperties.GetCount()) {
        return false;
    }
    VProperty* lProperty = mProperties[pIndex];
    PropertyIndexRemoveFromList(pIndex);
    if (lProperty->GetFlag(VPropertyInfo::eDynamic)) {
        lProperty->Destroy(0);
    } else {
        // Cutting the sources may end the property's life, so a weak handle watches it. The
        // destinations are cut if the handle still reports it alive, or if the handle was null
        // from the start.
        HdlVPlug lHandle(static_cast<VPlug*>(lProperty));
        lProperty->DisconnectAllSrc();
        if (lHandle.IsNull() || lHandle.IsAlive()) {
            lProperty->DisconnectAllDst();
        }
    }
    return true;
}

bool VObject::PropertyDestroy(VProperty* pProperty)
{
    const int lIndex = mProperties.Find(pProperty);
    if (lIndex < 0) {
        return false;
    }
    return PropertyIndexDestroy(lIndex);
}

// Destroying one property can take reference properties of the same list with it, hence the second
// look at the count. With 5 properties, if destroying index 4 also removes the one at 2, the count
// is 3, index 3 is skipped and the walk goes on at 2.
void VObject::DestructProperties()
{
    for (int i = mProperties.GetCount() - 1; i >= 0; --i) {
        if (i < mProperties.GetCount()) {
            PropertyIndexDestroy(i);
        }
    }
}

// Drops the entry and nothing else: no notification, no clean-up of references and no disconnect,
// unlike PropertyRemoveFromList.
void VObject::PropertyForget(VProperty* pProperty)
{
    const int lIndex = mProperties.Find(pProperty);
    if (lIndex >= 0) {
        mProperties.RemoveAt(lIndex);
    }
}

bool VObject::PropertyNotify(int /*pEvent*/, VProperty* /*pProperty*/, bool /*pDynamic*/, const char* /*pText*/)
{
    return true;
}

// The comparison is case-sensitive and the first match in list order wins.
VProperty* VObject::FindPropertyByName(const char* pName)
{
    if (pName == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < mProperties.GetCount(); ++i) {
        VProperty* lProperty = mProperties[i];
        if (lProperty != nullptr && strcmp(lProperty->GetPropertyName(), pName) == 0) {
            return lProperty;
        }
    }
    return nullptr;
}

namespace {
template <class T>
VProperty* NewTyped()
{
    return new VPropertyTemplate<T>();
}
} // namespace

// Makes a dynamic property of the given type, puts it on the list and gives it a default range.
// The result is null for a type the switch does not know and for a user property on an object that
// forbids them.
VProperty* VObject::CreatePropertyFromType(const char* pName, int pType, VDataType* pDataType, bool pAnimatable,
                                           bool pUser, VProperty* pReference, bool pReturnExisting)
{
    // Reference properties are let through even when the object allows no other user properties.
    if ((mObjectFlags & kObjectNoUserProperties) && pUser && pType != eVPropReference) {
        return nullptr;
    }
    const VString lName(pName != nullptr ? pName : "");
    VString lCandidate(lName);
    int lCounter = 0;
    // A taken name gets a number: if "Speed" exists, "Speed 0" is tried, then "Speed 1". With
    // pReturnExisting the property found under the plain name is returned at once, and its type is
    // not compared with pType.
    while (VProperty* lExisting = FindPropertyByName(lCandidate)) {
        if (pReturnExisting) {
            return lExisting;
        }
        lCandidate = lName + " " + VString(lCounter);
        ++lCounter;
    }

    VProperty* lProperty = nullptr;
    // The type the property is stored under, which may differ from the one asked for: both vector
    // types are stored as the 3D one, and a matrix as unknown.
    int lStored = pType;
    switch (pType) {
    case eVPropInt:
    case eVPropEnum:
        lProperty = NewTyped<int>();
        break;
    case eVPropBool:
    case eVPropAction:
        lProperty = NewTyped<bool>();
        break;
    case eVPropDouble:
        lProperty = NewTyped<double>();
        break;
    case eVPropTime:
        lProperty = NewTyped<VTime>();
        break;
    case eVPropString:
        lProperty = NewTyped<VString>();
        break;
    case eVPropObject:
        lProperty = NewTyped<VObject*>();
        break;
    case eVPropVector4D:
    case eVPropVector3D:
        lProperty = NewTyped<VgeTVector>();
        lStored = eVPropVector3D;
        break;
    case eVPropColorRGB:
        lProperty = NewTyped<VgeRGBVector>();
        break;
    case eVPropColorRGBA:
        lProperty = NewTyped<VgeRGBAVector>();
        break;
    case eVPropReference:
        lProperty = NewTyped<VProperty*>();
        break;
    case eVPropMatrix4x4:
        lProperty = NewTyped<VgeMatrix>();
        lStored = eVPropUnknown;
        break;
    default:
        // Nothing has been allocated on this path, so there is nothing to release.
        return nullptr;
    }
    lProperty->InitDynamicProperty(this, lCandidate, pDataType, pUser, pType == eVPropReference ? pReference : nullptr,
                                   0);
    // Enum and action first go by the types of their values, int and bool. Their own type is set
    // after the property is on the list, so the notifications sent by PropertyAddToList see int or
    // bool.
    lProperty->SetPropertyType(
        (pType == eVPropEnum || pType == eVPropAction) ? (pType == eVPropEnum ? eVPropInt : eVPropBool) : lStored);
    if (pType == eVPropReference) {
        // The cast holds because the switch made exactly this template for the reference type. The
        // target is set before the property is listed and announced.
        static_cast<VPropertyTemplate<VProperty*>*>(lProperty)->Set(pReference);
    }
    PropertyAddToList(lProperty);
    if (pType == eVPropEnum || pType == eVPropAction) {
        lProperty->SetPropertyType(pType);
    }
    // A default range; CreatePropertyFromPropInfo, CloneUserProperty and AddUserReferenceProperty
    // overwrite it with the range of their model.
    lProperty->SetPropertyMinMax(0.0, 100.0);
    if (pAnimatable) {
        lProperty->GetPropertyInfo().ModifyFlag(VPropertyInfo::eAnimatable, true);
    }
    return lProperty;
}

// Gets a non-user property under the given name. A user property in the way is renamed, a matching
// temporary one is taken back into use, and otherwise a new one is made. If the name is still held
// by a property that does not match, the new one gets a numbered name.
VProperty* VObject::CreateDynamicProperty(const char* pName, int pType, VDataType* pDataType, bool pAnimatable,
                                          bool* pCreated)
{
    VProperty* lFound = FindPropertyByName(pName);
    if (lFound != nullptr) {
        if (lFound->GetFlag(VPropertyInfo::eUserProperty)) {
            // The user property gives way: "Size" becomes "Size 1", and the new property can be
            // called "Size".
            const VString lRenamed = VString(pName) + " 1";
            lFound->SetPropertyName(lRenamed, true);
        } else if (lFound->GetPropertyInfo().mDataType == pDataType &&
                   (lFound->GetPropertyType() == pType || lFound->GetPropertyType() == 0) &&
                   lFound->IsAnimatable() == pAnimatable && lFound->GetFlag(VPropertyInfo::eDynamic) &&
                   lFound->GetFlag(VPropertyInfo::eTemporary)) {
            // Clearing the flag keeps the existing property, with its pointer and connections, in
            // place of making a second one. A stored type of 0 also counts as a match.
            lFound->GetPropertyInfo().ModifyFlag(VPropertyInfo::eTemporary, false);
            if (pCreated != nullptr) {
                *pCreated = false;
            }
            return lFound;
        }
    }
    VProperty* lProperty = CreatePropertyFromType(pName, pType, pDataType, pAnimatable, false, nullptr, false);
    if (pCreated != nullptr) {
        *pCreated = true;
    }
    return lProperty;
}

VProperty* VObject::CreatePropertyFromPropInfo(VPropertyInfo* pInfo, VProperty* pReference, bool pReturnExisting)
{
    if (pInfo == nullptr) {
        return nullptr;
    }
    VProperty* lProperty =
        CreatePropertyFromType(pInfo->mName, pInfo->mType, pInfo->mDataType, pInfo->GetFlag(VPropertyInfo::eAnimatable),
                               pInfo->GetFlag(VPropertyInfo::eUserProperty), pReference, pReturnExisting);
    if (lProperty != nullptr) {
        // With pReturnExisting this also overwrites the range of a property that was there before.
        lProperty->SetPropertyMinMax(pInfo->mMin, pInfo->mMax);
    }
    return lProperty;
}

int VObject::GetUserPropertyCount()
{
    int lCount = 0;
    for (int i = 0; i < mProperties.GetCount(); ++i) {
        if (mProperties[i] != nullptr && mProperties[i]->IsUserProperty()) {
            ++lCount;
        }
    }
    return lCount;
}

// The index counts user properties and not list positions. In a list of static, user A, static,
// user B, index 1 gives B. An index out of range, negative ones included, gives null.
VProperty* VObject::GetUserProperty(int pIndex)
{
    int lSeen = 0;
    for (int i = 0; i < mProperties.GetCount(); ++i) {
        if (mProperties[i] != nullptr && mProperties[i]->IsUserProperty()) {
            if (lSeen == pIndex) {
                return mProperties[i];
            }
            ++lSeen;
        }
    }
    return nullptr;
}

bool VObject::RemoveUserProperty(VProperty* pProperty)
{
    const int lIndex = mProperties.Find(pProperty);
    // The lookup is tested first, so a pointer that is not on this list is not dereferenced.
    if (lIndex < 0 || !pProperty->IsUserProperty()) {
        return false;
    }
    return PropertyIndexDestroy(lIndex);
}

bool VObject::RemoveUserProperty(int pIndex)
{
    VProperty* lProperty = GetUserProperty(pIndex);
    // The user index is turned into a list index here, because PropertyIndexDestroy counts all
    // properties.
    return lProperty != nullptr && PropertyIndexDestroy(mProperties.Find(lProperty));
}

// Copies the shape of a property: name, type, user flag, reference target and range. The value is
// not copied here; TransferUserPropertiesFrom does that. A name already taken on this object gets
// a number.
VProperty* VObject::CloneUserProperty(VProperty* pSource)
{
    if (pSource == nullptr) {
        return nullptr;
    }
    VProperty* lReference = pSource->GetPropertyType() == eVPropReference ? pSource->GetRefProperty() : nullptr;
    VProperty* lClone = nullptr;
    if (pSource->IsAnimatable()) {
        VDataType* lDataType = pSource->GetPropertyInfo().mDataType;
        // An animatable property takes its type from its data type; the other branch passes the
        // stored type and no data type.
        lClone = CreatePropertyFromType(pSource->GetPropertyName(), DataTypeToPropertyType(lDataType), lDataType, true,
                                        pSource->IsUserProperty(), lReference, false);
    } else {
        lClone = CreatePropertyFromType(pSource->GetPropertyName(), pSource->GetPropertyType(), nullptr, false,
                                        pSource->IsUserProperty(), lReference, false);
    }
    if (lClone != nullptr) {
        lClone->SetPropertyMinMax(pSource->GetPropertyMin(), pSource->GetPropertyMax());
    }
    return lClone;
}

void VObject::CloneUserProperties(VObject* pSource)
{
    // Cloning an object onto itself would add a numbered twin of its user properties, so it is
    // refused.
    if (pSource == nullptr || pSource == this) {
        return;
    }
    const int lCount = pSource->GetUserPropertyCount();
    for (int i = 0; i < lCount; ++i) {
        CloneUserProperty(pSource->GetUserProperty(i));
    }
}

// Makes a user property that refers to pTarget. Null and object-typed targets are refused.
VProperty* VObject::AddUserReferenceProperty(VProperty* pTarget, const char* pName)
{
    if (pTarget == nullptr || pTarget->GetPropertyType() == eVPropObject) {
        return nullptr;
    }
    VString lName;
    if (pName != nullptr) {
        lName = pName;
    } else {
        VObject* lOwner = pTarget->GetOwnerObject();
        // Without a given name the reference is called after its target: property "Size" of object
        // "Cube" gives "Cube.Size", and a target without owner gives ".Size".
        lName = VString(lOwner != nullptr ? lOwner->GetObjectName() : "") + "." + pTarget->GetPropertyName();
    }
    VProperty* lProperty =
        CreatePropertyFromType(lName, eVPropReference, nullptr, pTarget->IsAnimatable(), true, pTarget, false);
    if (lProperty == nullptr) {
        return nullptr;
    }
    // Success is judged by the connection and not by the creation: if the target did not become a
    // source of the new property, the property is removed again and the result is null.
    if (lProperty->IsConnectedSrc(pTarget)) {
        if (pName != nullptr) {
            // A name chosen by the caller is marked so that it is exempt from automatic renaming.
            lProperty->GetPropertyInfo().ModifyFlag(VPropertyInfo::eNoAutomaticRename, true);
        }
        lProperty->SetPropertyMinMax(pTarget->GetPropertyMin(), pTarget->GetPropertyMax());
        return lProperty;
    }
    RemoveUserProperty(lProperty);
    return nullptr;
}

// Searches from the end, so the last of several references to the same target is found. The result
// is an index for GetUserProperty and not a position in the whole list.
int VObject::GetUserReferencePropertyIndexBasedOnOriginal(VProperty* pTarget)
{
    for (int i = GetUserPropertyCount() - 1; i >= 0; --i) {
        VProperty* lProperty = GetUserProperty(i);
        if (lProperty != nullptr && lProperty->GetPropertyType() == eVPropReference &&
            lProperty->GetRefProperty() == pTarget) {
            return i;
        }
    }
    return -1;
}

// Looser than the index search above: the test is the connection, so a user property of another
// type that has pTarget as a source is found too.
VProperty* VObject::GetUserReferencePropertyBasedOnOriginal(VProperty* pTarget)
{
    for (int i = GetUserPropertyCount() - 1; i >= 0; --i) {
        VProperty* lProperty = GetUserProperty(i);
        if (lProperty != nullptr && pTarget != nullptr && pTarget->Is(VProperty::ClassId) &&
            lProperty->IsConnectedSrc(pTarget)) {
            return lProperty;
        }
    }
    return nullptr;
}

// Appends to pOwners without clearing it, and adds an owner once however many of its properties
// are given. Null entries and properties without owner together add one null. The result tells
// whether anything was added.
bool VObject::GetPropertyOwnerList(VArrayTemplate<VProperty*>& pProperties, VArrayTemplate<VObject*>& pOwners)
{
    bool lAdded = false;
    for (int i = 0; i < pProperties.GetCount(); ++i) {
        VProperty* lProperty = pProperties[i];
        VObject* lOwner = lProperty != nullptr ? lProperty->GetOwnerObject() : nullptr;
        if (pOwners.Find(lOwner) < 0) {
            pOwners.Add(lOwner);
            lAdded = true;
        }
    }
    return lAdded;
}

// Destroys the reference properties that point at this one, whichever object owns them, before it
// leaves the list. The calls come back here for those references, but a reference property returns
// at once, so the recursion stays shallow.
void VObject::CleanUpPropertyBeforeRemove(VProperty* pProperty)
{
    if (pProperty == nullptr || pProperty->IsReferenceProperty()) {
        return;
    }
    for (int i = pProperty->GetReferencePropertyCount() - 1; i >= 0; --i) {
        // One destroyed reference may take others along, so the index is checked against the
        // current count before it is used.
        if (i >= pProperty->GetReferencePropertyCount()) {
            continue;
        }
        VProperty* lReference = pProperty->GetReferenceProperty(i);
        // Only reference properties go with their target; a plain property
        // that takes this one as a source keeps living.
        if (lReference == nullptr || !lReference->IsReferenceProperty()) {
            continue;
        }
        VObject* lOwner = lReference->GetOwnerObject();
        if (lOwner != nullptr) {
            lOwner->PropertyIndexDestroy(lOwner->FindPropertyIndex(lReference));
        }
    }
}

// Destroys a reference property that has lost its target. Other plugs, and references whose target
// is still set, are left alone, and the status flag switches the whole step off.
void VObject::PlugCleanUp(VPlug* pPlug)
{
    if (mStatusFlags & kStatusNoCleanUp) {
        return;
    }
    if (pPlug == nullptr || !pPlug->Is(VProperty::ClassId)) {
        return;
    }
    VProperty* lProperty = static_cast<VProperty*>(pPlug);
    if (lProperty->GetPropertyType() != eVPropReference || lProperty->GetRefProperty() != nullptr) {
        return;
    }
    VObject* lOwner = lProperty->GetOwnerObject();
    if (lOwner != nullptr) {
        lOwner->PropertyIndexDestroy(lOwner->FindPropertyIndex(lProperty));
    }
}

void VObject::TransferPropertiesFrom(VObject& pSource, int pWhat)
{
    if (pWhat & kTransferStatic) {
        TransferStaticPropertiesFrom(pSource);
    }
    if (pWhat & kTransferConnection) {
        TransferConnectionPropertiesFrom(pSource);
    }
    // Cloning comes before the value copy below. With both flags set, a clone that kept its
    // source's name is then found by that name and gets the value too.
    if (pWhat & kTransferCloneUser) {
        CloneUserProperties(&pSource);
    }
    if (pWhat & kTransferUser) {
        TransferUserPropertiesFrom(pSource);
    }
}

namespace {
// Pairs properties by position first and by name second, and passes over positions where either
// side is animatable. The target must be of the source's class or derived from it. The walk ends
// with the shorter list, so later source properties are not reached.
template <class Copy>
void TransferWalk(VObject& pTarget, VObject& pSource, Copy pCopy)
{
    if (&pSource == &pTarget || !pTarget.Is(pSource.GetClassId())) {
        return;
    }
    const int lCount = pSource.GetPropertyCount() < pTarget.GetPropertyCount() ? pSource.GetPropertyCount()
                                                                               : pTarget.GetPropertyCount();
    for (int i = 0; i < lCount; ++i) {
        VProperty* lOwn = pTarget.GetProperty(i);
        VProperty* lTheirs = pSource.GetProperty(i);
        if (lOwn == nullptr || lTheirs == nullptr || lOwn->IsAnimatable() || lTheirs->IsAnimatable()) {
            continue;
        }
        if (strcmp(lOwn->GetPropertyName(), lTheirs->GetPropertyName()) == 0) {
            pCopy(lOwn, lTheirs);
        } else {
            VProperty* lNamed = pTarget.FindPropertyByName(lTheirs->GetPropertyName());
            if (lNamed != nullptr) {
                pCopy(lNamed, lTheirs);
            }
        }
    }
}
} // namespace

void VObject::TransferStaticPropertiesFrom(VObject& pSource)
{
    TransferWalk(*this, pSource, [](VProperty* pOwn, VProperty* pTheirs) { pOwn->CopyAnimationFrom(pTheirs); });
}

void VObject::TransferConnectionPropertiesFrom(VObject& pSource)
{
    TransferWalk(*this, pSource, [](VProperty* pOwn, VProperty* pTheirs) { pOwn->CopyConnectionsFrom(pTheirs); });
}

// Writes to user properties that already exist here under the same name. It creates none;
// CloneUserProperties does that.
void VObject::TransferUserPropertiesFrom(VObject& pSource)
{
    if (&pSource == this || !Is(pSource.GetClassId())) {
        return;
    }
    const int lCount = pSource.GetUserPropertyCount();
    for (int i = 0; i < lCount; ++i) {
        VProperty* lTheirs = pSource.GetUserProperty(i);
        if (lTheirs == nullptr) {
            continue;
        }
        VProperty* lOwn = FindPropertyByName(lTheirs->GetPropertyName());
        if (lOwn != nullptr && lOwn->IsUserProperty()) {
            lOwn->CopyAnimationFrom(lTheirs);
        }
    }
}

// ---------------------------------------------------------------- evaluation states

namespace {
// The header, the state bytes and 8 spare bytes. StateMemberAdd copies the old size plus 8, which
// relies on this spare room in both blocks.
size_t BlockBytes(int pStateSize)
{
    return sizeof(VEvaluationState) + static_cast<size_t>(pStateSize) + 8;
}
} // namespace

// Header and data share one allocation, so a single QmtSdkFree releases both. The data is zeroed,
// and the id of -1 marks the block as not yet prepared for an evaluation.
VEvaluationState* VObject::NewStateBlock()
{
    VEvaluationState* lBlock = static_cast<VEvaluationState*>(QmtSdkMalloc(BlockBytes(mStateSize)));
    if (lBlock == nullptr) {
        return nullptr;
    }
    memset(lBlock, 0, BlockBytes(mStateSize));
    lBlock->mEvaluationId = -1;
    lBlock->mData = lBlock + 1;
    return lBlock;
}

// Reserves pSize bytes in the state blocks and moves existing blocks to the new size. From size 0,
// a member of 8 bytes gets offset 0 and the size becomes 8 + 12 = 20. A next one of 8 bytes is
// aligned from 20 to 24, and the size becomes 32 + 12 = 44. Block pointers taken before the call
// are dead afterwards, while offsets stay valid.
int VObject::StateMemberAdd(VStateMember* pMember, int pSize, int& pUsedSize)
{
    // The alignment follows from the size: 16 bytes align to 8, 12 to 4, 6 to 2 and 5 to 1.
    int lAlign = 1;
    if (pSize % 8 == 0) {
        lAlign = 8;
    } else if (pSize % 4 == 0) {
        lAlign = 4;
    } else if (pSize % 2 == 0) {
        lAlign = 2;
    }
    const int lOldSize = mStateSize;
    const int lOffset = (mStateSize + lAlign - 1) / lAlign * lAlign;
    int lNewSize = lOffset + pSize;
    lNewSize = (lNewSize + 3) / 4 * 4 + 12;
    // Has to be set before the loop, since NewStateBlock reads it for the new size; the old size
    // was saved for the copy.
    mStateSize = lNewSize;
    for (int i = 0; i < mEvaluationStates.GetCount(); ++i) {
        VEvaluationState* lOld = mEvaluationStates[i];
        VEvaluationState* lNew = NewStateBlock();
        if (lNew == nullptr) {
            continue;
        }
        if (lOld != nullptr) {
            // Just the data is copied. The header stays new because mData points into its own
            // block, and the id of -1 makes the next lookup prepare the state again.
            memcpy(lNew->mData, lOld->mData, static_cast<size_t>(lOldSize) + 8);
        }
        mEvaluationStates[i] = lNew;
        QmtSdkFree(lOld);
    }
    // The part in use without the extra 12 bytes: 8 and then 32 in the example above.
    pUsedSize = mStateSize - 12;
    if (pMember != nullptr) {
        pMember->mOffset = lOffset;
    }
    return lOffset;
}

// Gives no space back: the size and the offsets of the other members stay as they are.
bool VObject::StateMemberRemove(VStateMember* /*pMember*/)
{
    return true;
}

// Fills the slots up to pIndex and returns the last one made: with 1 block and pIndex 3, slots 1,
// 2 and 3 are made. It returns null if the slot was there already, so GetEvaluationState checks
// the count first. After a failure, the slots made so far remain.
VEvaluationState* VObject::AllocState(int pIndex)
{
    VEvaluationState* lLast = nullptr;
    while (mEvaluationStates.GetCount() <= pIndex) {
        VEvaluationState* lBlock = NewStateBlock();
        if (lBlock == nullptr) {
            return nullptr;
        }
        EvaluationStateInit(lBlock, nullptr);
        if (mEvaluationStates.Add(lBlock) < 0) {
            // The block did not get into the array, so ClearStates would not find it; it is
            // released here.
            QmtSdkFree(lBlock);
            return nullptr;
        }
        lLast = lBlock;
    }
    return lLast;
}

VEvaluationState* VObject::GetEvaluationState(int pIndex)
{
    if (pIndex < 0) {
        return nullptr;
    }
    if (pIndex >= mEvaluationStates.GetCount() && AllocState(pIndex) == nullptr) {
        return nullptr;
    }
    return mEvaluationStates[pIndex];
}

// Members that are not kept per evaluation share block 0. For the others the info picks the block,
// and a block stamped with another evaluation id is first prepared from the source block. Without
// an info, the global display one is used.
VEvaluationState* VObject::GetEvaluationState(VEvaluateInfo* pInfo, VStateMember* pMember)
{
    if (pMember == nullptr || !pMember->mPerEvaluation) {
        return GetEvaluationState(0);
    }
    VEvaluateInfo* lInfo = pInfo != nullptr ? pInfo : &GlobalDisplayEvaluateInfo;
    VEvaluationState* lBlock = GetEvaluationState(lInfo->mStateIndex);
    // An equal id means the block is already prepared for this evaluation, and preparing it again
    // would overwrite its state.
    if (lBlock == nullptr || lBlock->mEvaluationId == lInfo->mEvaluationId) {
        return lBlock;
    }
    VEvaluationState* lFrom = GetEvaluationState(lInfo->mSourceStateIndex);
    // Making the source block may have grown the array: the block is read again.
    lBlock = GetEvaluationState(lInfo->mStateIndex);
    EvaluationStateInit(lBlock, lFrom);
    lBlock->mEvaluationId = lInfo->mEvaluationId;
    return lBlock;
}

void VObject::ClearStates()
{
    for (int i = mEvaluationStates.GetCount() - 1; i >= 0; --i) {
        VEvaluationState* lBlock = mEvaluationStates[i];
        // The hook runs before the memory is released, so it can still reach what the state holds.
        EvaluationStateFree(lBlock);
        QmtSdkFree(lBlock);
    }
    mEvaluationStates.Clear();
}

bool VObject::EvaluationStateInit(VEvaluationState* /*pState*/, VEvaluationState* /*pFrom*/)
{
    return true;
}

bool VObject::EvaluationStateFree(VEvaluationState* /*pState*/)
{
    return true;
}
