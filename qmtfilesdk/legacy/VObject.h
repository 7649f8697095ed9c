/*
 * Lays down one class whose names, flags, properties, evaluation states and merge steps share the
 * same set of protected members, together with the event codes and the record used to report
 * changes. The virtual notify methods are the points where a derived class can react to plug,
 * list, entity and property events, which arrive as plain integers. The short inline accessors
 * touch the members directly and raise no notification, while the other operations are ordinary or
 * virtual calls. The bit and mode enumerations inside the class supply the values for the integer
 * parameters of searches, transfers and merges.
 */
#pragma once

// The named object of the legacy object model: a plug with a name and a
// prefix, object, status and selection flags, registered callbacks,
// membership of an entity, properties (its owned plugs), evaluation states
// and the steps of merging. Its sources are its children, its destinations
// its parents.

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "legacy/HdlVObjectTemplate.h"
#include "legacy/VEvaluationState.h"
#include "legacy/VEventBase.h"
#include "legacy/VPlug.h"
#include "legacy/VReplaceActionInfo.h"

// These types appear below only as pointers, references or array element pointers, so forward
// declarations are enough and the header stays free of their includes. A source file that
// dereferences one must include its full definition.
class RegisterEntryList;
class VEntity;
class VProperty;
class VPropertyInfo;
class VDataType;
class VObjectList;
class IMergeManager;
class IApplyManager;
struct VMergeInfo;
struct VEvaluateInfo;

// Entity events raised by objects and entities.
enum kEntityEventType
{
    // Values are explicit and have gaps, 19 and 20 being unassigned, so the enumeration cannot be
    // walked as a continuous range. The four naming events come in pairs set 4 apart:
    // kEntityNameChangeBegin is 8 and kEntityNameChanged is 12, up to 11 and 15 for the unique
    // prefix. Other pairs have no such offset, as child add is 30 before and 4 after.
    kEntityObjectEnd = 1,
    kEntityMemberAdded = 2,
    kEntityMemberRemoved = 3,
    kEntityChildAdded = 4,
    kEntityChildRemoved = 5,
    kEntitySelected = 6,
    kEntityUnselected = 7,
    kEntityNameChangeBegin = 8,
    kEntityPrefixChangeBegin = 9,
    kEntityUniqueNameChangeBegin = 10,
    kEntityUniquePrefixChangeBegin = 11,
    kEntityNameChanged = 12,
    kEntityPrefixChanged = 13,
    kEntityUniqueNameChanged = 14,
    kEntityUniquePrefixChanged = 15,
    kEntitySecondSelectSet = 16,
    kEntitySecondSelectCleared = 17,
    kEntityHardSelect = 18,
    kEntityLoadBegin = 21,
    kEntityLoadEnd = 22,
    kEntityClearBegin = 23,
    kEntityClearEnd = 24,
    kEntityTransactionBegin = 25,
    kEntityTransactionEnd = 26,
    kEntityReselected = 27,
    kEntityUnregisterNames = 28,
    kEntityRegisterNames = 29,
    kEntityChildAddBegin = 30,
    kEntityChildRemoveBegin = 31,
    kEntityFocusChanged = 32,
    kEntityChildrenChanged = 33,
    kEntityChildMoveBegin = 34,
    kEntityChildMoved = 35
};

// List events of the children, parents, lists and tree notifications.
enum kListEvent
{
    // Add and remove have their completed event 3 above the begin event, 1 to 4 and 2 to 5,
    // whereas change and move use neighbouring values, 6 to 7 and 14 to 15. Clearing has only a
    // begin code in this list. Zero is a real event here and cannot serve as a "no event" marker.
    kListClearBegin = 0,
    kListAddBegin = 1,
    kListRemoveBegin = 2,
    kListAdded = 4,
    kListRemoved = 5,
    kListChangeBegin = 6,
    kListChangeEnd = 7,
    kListMoveBegin = 14,
    kListMoved = 15
};

// The record of a tree notification handed to registered callbacks.
struct VObjectTreeEvent : public VEventBase
{
    enum
    {
        // Passed to the base constructor, so a record carries its type from the moment it is built
        // and a receiver can check it before casting from VEventBase.
        kType = 0x52362
    };

    VObjectTreeEvent() : VEventBase(kType) {}

    // A plain pointer that starts null; it neither owns the sender nor learns of its destruction.
    VObject* mSender = nullptr;
    HdlVObject mSenderHandle;
    HdlVObject mOtherHandle;
    // The initial 0 equals kListClearBegin, so a sender must set this field even for a record with
    // no other details, or it reads as the start of a clear.
    int mEvent = 0;
};

class VObject : public VPlug
{
    VLEGACY_CLASS_IDENTITY()

public:
    enum
    {
        // The value is above 0x7fffffff and so does not fit a 32-bit signed int. The u suffix
        // keeps it unsigned, matching the unsigned long that IQuery takes; storing it in an int
        // would change its sign.
        kObjectInterfaceId = 0x98abd146u
    };
    enum
    {
        // Of the flags named below, this value contains kObjectMergedName (0x2) and
        // kObjectRegisterName (0x20000) but not kObjectNoUserProperties: the low byte 0xdf is 0xff
        // without 0x20.
        kDefaultObjectFlags = 0x2b3df
    };
    enum kObjectFlags
    {
        kObjectMergedName = 0x2,
        kObjectNoUserProperties = 0x20,
        kObjectRegisterName = 0x20000
    };
    enum kStatusFlags
    {
        // Belongs to mStatusFlags, not mObjectFlags. The two words reuse bit positions: 0x8 is
        // also set in kDefaultObjectFlags, so asking HasObjectFlags for this bit would answer an
        // unrelated question.
        kStatusNoCleanUp = 0x8
    };
    enum
    {
        // Separate bits, so an object can carry both at once, giving a select value of 0x3.
        kSelected = 0x1,
        kSecondSelect = 0x2
    };
    enum kFindType
    {
        kFindName = 0,
        kFindFullName = 1
    };
    enum kParentType
    {
        // kParentAll is a value of its own and not the union of the other two: kParentDirect |
        // kParentIndirect gives 3, not 4.
        kParentDirect = 1,
        kParentIndirect = 2,
        kParentAll = 4
    };
    enum kTransfer
    {
        // Single bits, so one integer can ask for several kinds of transfer; static values plus
        // connections is 0x1 | 0x10 = 0x11.
        kTransferStatic = 0x1,
        kTransferCloneUser = 0x4,
        kTransferUser = 0x8,
        kTransferConnection = 0x10
    };
    enum kMergePass
    {
        // Single bits again, suited to the pPasses argument of MergeOver: parents and children
        // together are 0x4 | 0x8 = 0xc. The bits 0x1 and 0x20 have no name here.
        kMergeStaticValues = 0x2,
        kMergeParents = 0x4,
        kMergeChildren = 0x8,
        kMergeClearSelection = 0x10,
        kMergeName = 0x40
    };
    enum kRelation
    {
        kRelationChildren = 1,
        kRelationParents = 2
    };

    // One item of the stack of objects visited by IsParentOf.
    struct VStackItem
    {
        // The items form a singly linked list that owns nothing, so an item can live in a caller's
        // stack frame as long as it outlasts the call that receives it. Following mNext leads back
        // through earlier items, which lets a search recognise an object it has already met.
        VObject* mObject;
        VStackItem* mNext;
    };

    VObject();
    VObject(const char* pFullName, VEntity* pEntity);
    // Once this destructor has finished, virtual calls made by the VPlug destructor reach the
    // VPlug versions and no longer the overrides below. Cleanup that relies on those overrides has
    // to be done before then.
    ~VObject() override;

    // Plug operations overridden here.
    IVObject* IQuery(unsigned long pInterfaceId, int pFlags) override;
    void Destroy(int pFlags) override;
    void SystemAttach() override;
    void SystemDetach() override;
    bool IsInReplace(VPlug* pA, VPlug* pB) override;
    bool IsInState(kPlugState pState) override;
    bool PlugDataNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                        int pValue) override;
    bool PlugStateNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                         int pValue) override;
    bool PlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                    kConnectionType pType, VPlug* pExtra) override;
    void PlugCleanUp(VPlug* pPlug) override;
    int GetOwnedPlugCount() override;
    VPlug* GetOwnedPlug(int pIndex) override;
    bool ConnectOwnedPlug(VPlug* pPlug) override;
    bool DisconnectOwnedPlug(VPlug* pPlug) override;

    // Operations added by the object.
    virtual void DestructProperties();
    // A derived class overrides these by exact signature. Changing a parameter here silently turns
    // an override that lacks the override keyword into an unrelated function, so derived classes
    // must be changed together with this list.
    virtual void DisconnectAll();
    virtual void ResetToDefault();
    virtual VPlugHandleEntry* EntitySet(VEntity* pEntity);
    virtual int GetPrefixClassId();
    virtual void SetObjectName(const char* pName);
    virtual const char* GetObjectName();
    virtual void SetObjectPrefixName(const char* pPrefix);
    virtual void SetObjectUniqueName(const char* pName);
    virtual void SetObjectUniquePrefixName(const char* pPrefix);
    virtual void SetObjectFullName(const char* pFullName);
    virtual bool SetDirtyName(bool pRecursive);
    virtual bool EntityNotify(int pEvent, VObject* pOther, const char* pText, int pIndex);
    virtual bool ObjectSetNotify(int pEvent, VObject* pSender, VObject* pOther, const char* pText);
    virtual bool ObjectTransactionBegin();
    virtual bool ObjectTransactionEnd();
    virtual VObject* ObjectClone(const char* pName, bool pA, bool pB);
    virtual bool SetSelectFlag(int pFlags);
    virtual bool ListNotify(VObject* pList, int pEvent, VObject* pItem, int pIndex);
    virtual bool ObjectTreeNotify(VPlug* pPlug, int pEvent, VObject* pOther, int pIndex);
    virtual bool ChildrenListNotify(int pEvent, VObject* pChild, int pIndex);
    virtual bool ParentListNotify(int pEvent, VObject* pParent, int pIndex);
    virtual bool PropertyNotify(int pEvent, VProperty* pProperty, bool pDynamic, const char* pText);
    virtual bool EvaluationStateInit(VEvaluationState* pState, VEvaluationState* pFrom);
    virtual bool EvaluationStateFree(VEvaluationState* pState);
    virtual VProperty* CreatePropertyFromType(const char* pName, int pType, VDataType* pDataType, bool pAnimatable,
                                              bool pUser, VProperty* pReference, bool pReturnExisting);
    virtual int PropertyAddToList(VProperty* pProperty);
    virtual bool PropertyIndexRemoveFromList(int pIndex);
    virtual bool PropertyIndexDestroy(int pIndex);
    virtual void CleanUpPropertyBeforeRemove(VProperty* pProperty);
    virtual VProperty* AddUserReferenceProperty(VProperty* pTarget, const char* pName);
    virtual VProperty* CloneUserProperty(VProperty* pSource);
    // pWhat takes kTransfer bits, whereas the three methods after it each name a single kind and
    // take no mask.
    virtual void TransferPropertiesFrom(VObject& pSource, int pWhat);
    virtual void TransferStaticPropertiesFrom(VObject& pSource);
    virtual void TransferConnectionPropertiesFrom(VObject& pSource);
    virtual void TransferUserPropertiesFrom(VObject& pSource);
    virtual bool EditMergeConflicts(IMergeManager& pManager);
    virtual bool CanMergeOverNow(VObject& pOther, IMergeManager& pManager, VString* pReason);
    virtual bool MergeOver(VObject& pOther, int pPasses, IApplyManager& pManager, VMergeInfo& pInfo);
    virtual bool MergeOverCustom(bool pFlag, IApplyManager& pManager, VMergeInfo& pInfo);
    virtual bool AcceptMergeSrc(VPlug* pSource);
    virtual bool AcceptMergeDst(VPlug* pDestination);
    virtual bool SubstituteRelation(int pRelation, VObject& pSelf, VObject& pOther, VMergeInfo& pInfo);
    virtual void MergeCleanup(IApplyManager& pManager);
    virtual bool IsMergeableSrc(VPlug* pSource);
    virtual bool IsMergeable();
    virtual bool CustomConflict();

    // Flags.
    int GetObjectFlags() const { return mObjectFlags; }
    // Returns the whole flag word after the change, not the previous one: 0x2b3df with 0x20
    // enabled returns 0x2b3ff.
    int EnableObjectFlags(int pBits) { return mObjectFlags |= pBits; }
    // Clears only the given bits: 0x2b3df with 0x2 disabled returns 0x2b3dd.
    int DisableObjectFlags(int pBits) { return mObjectFlags &= ~pBits; }
    // True when at least one of the bits is set. With flags 0x2b3df and pBits 0x22 this is true
    // because of 0x2, while HasAllObjectFlags is false because 0x20 is missing. For pBits 0 this
    // returns false and HasAllObjectFlags returns true.
    bool HasObjectFlags(int pBits) const { return (mObjectFlags & pBits) != 0; }
    bool HasAllObjectFlags(int pBits) const { return (mObjectFlags & pBits) == pBits; }
    void RecursiveSetObjectFlag(int pBits, bool pOn);
    void SetObjectStatusFlag(int pBits, bool pOn);
    bool GetObjectStatusFlag(int pBits) const { return (mStatusFlags & pBits) != 0; }
    // Drops the complete status word, so kStatusNoCleanUp is lost too; use SetObjectStatusFlag to
    // change one bit.
    void ClearObjectStatusFlags() { mStatusFlags = 0; }
    static int GetComponentClassId();
    int GetUpdateCounter() const { return mUpdateCounter; }

    // Selection.
    int GetSelectFlags() const { return mSelectFlags; }
    int GetSelectOrder() const { return mSelectOrder; }
    bool HardSelect();

    // Names.
    const char* GetObjectPrefixName();
    const char* GetObjectOriginalName();
    const char* GetObjectOriginalPrefixName();
    bool IsNameDirty() const { return mNameDirty; }
    const char* GetObjectFullName();
    // Returned by value, as are the other VString results below, so the caller holds its own
    // string object instead of a bare character pointer.
    VString GetObjectFullPrefixName();
    VString GetObjectFullOriginalPrefixName();
    VString GetObjectFullOriginalName();
    VString GetObjectLabelName(bool pFull);
    VString GetObjectReferenceName();
    VString GetObjectEntityName();
    void RecursiveNotifyChildPrefixModification(const char* pText, int pAction);
    static VString& ExtractUniqueChildPrefix(const VString& pParentPrefix, const VString& pChildPrefix, VString& pOut);

    // Registered callbacks.
    bool Register(ICallback* pReceiver, VCallbackMethod pMethod);
    bool Unregister(ICallback* pReceiver, VCallbackMethod pMethod);
    RegisterEntryList* GetCallbacks() const { return mCallbacks; }

    // Entity membership.
    VEntity* GetEntity() const;
    // The reference points at the member itself and is valid only while this object lives; copy
    // the handle to keep it longer.
    const HdlVObject& GetEntityHandle() const { return mEntityHandle; }
    bool IsPartOfEntity(VEntity* pEntity);
    void Focus();
    bool IsFocused();
    bool IsOrphan();

    // Connections.
    bool HasConnection(int pDirection);
    void BackupConnections();
    void RestoreConnections();
    void ClearChildren();
    void ObjectDetachChildren();
    void ObjectDestroyChildren();
    void ObjectDetachParents();
    int GetReplaceRecordCount() const { return mReplaceRecords.GetCount(); }

    // Searches.
    int ObjectFindIndex(VObject* pChild);
    VObject* FindByName(const char* pName, int pFindType, int pClassId);
    bool IsParentOf(VObject* pObject, int pParentType, int pClassId, VStackItem* pStack);
    static void ObjectListGet(VObject* pRoot, VObjectList& pOut, int pClassId);
    static void SelectedObjectListGet(VObject* pRoot, VObjectList& pOut, int pClassId);

    // Properties.
    int GetPropertyCount() const { return mProperties.GetCount(); }
    VProperty* GetProperty(int pIndex) const;
    // The index describes the list as it is now. Look it up again after properties are added or
    // removed before passing it to PropertyIndexDestroy or PropertyIndexRemoveFromList.
    int FindPropertyIndex(VProperty* pProperty) const { return mProperties.Find(pProperty); }
    bool PropertyRemoveFromList(VProperty* pProperty);
    bool PropertyDestroy(VProperty* pProperty);
    VProperty* FindPropertyByName(const char* pName);
    VProperty* CreateDynamicProperty(const char* pName, int pType, VDataType* pDataType, bool pAnimatable,
                                     bool* pCreated);
    VProperty* CreatePropertyFromPropInfo(VPropertyInfo* pInfo, VProperty* pReference, bool pReturnExisting);
    int GetUserPropertyCount();
    VProperty* GetUserProperty(int pIndex);
    bool RemoveUserProperty(VProperty* pProperty);
    // The literal 0 selects this overload and nullptr selects the pointer one, so the argument
    // type decides whether a property is named by position or by address.
    bool RemoveUserProperty(int pIndex);
    void CloneUserProperties(VObject* pSource);
    int GetUserReferencePropertyIndexBasedOnOriginal(VProperty* pTarget);
    VProperty* GetUserReferencePropertyBasedOnOriginal(VProperty* pTarget);
    static bool GetPropertyOwnerList(VArrayTemplate<VProperty*>& pProperties, VArrayTemplate<VObject*>& pOwners);
    // Forgets a property that is being destroyed (no notification).
    void PropertyForget(VProperty* pProperty);

    // Evaluation states.
    int StateMemberAdd(VStateMember* pMember, int pSize, int& pUsedSize);
    bool StateMemberRemove(VStateMember* pMember);
    VEvaluationState* AllocState(int pIndex);
    VEvaluationState* GetEvaluationState(int pIndex);
    VEvaluationState* GetEvaluationState(VEvaluateInfo* pInfo, VStateMember* pMember);
    void ClearStates();
    int GetStateSize() const { return mStateSize; }
    int GetEvaluationStateCount() const { return mEvaluationStates.GetCount(); }

    // Merge.
    void FillOldToNewSet(VMergeInfo& pInfo);

protected:
    // Raises the pair of name notifications around a change.
    void NotifyName(int pEntityEvent, int pPlugAction, const char* pFirst, const char* pSecond);
    VObject* GetFirstParentOfClass(int pClassId);
    VEvaluationState* NewStateBlock();
    void MoveRelation(VPlug* pFrom, VPlug* pTo, bool pChildren, VMergeInfo& pInfo);
    bool IsListed(VObject* pObject, VMergeInfo& pInfo);

    HdlVObject mEntityHandle;
    // This and the plain pointers, counters and flags below have no default initialisers, so every
    // constructor must set them before they are read, including any constructor added later.
    VString* mName;
    VString* mOriginalName;
    VString* mPrefix;
    VString* mOriginalPrefix;
    VString* mFullName;
    bool mNameDirty;
    RegisterEntryList* mCallbacks;
    int mUpdateCounter;
    int mObjectFlags;
    int mStatusFlags;
    int mSelectFlags;
    int mSelectOrder;
    VArrayTemplate<VReplaceActionInfo> mReplaceRecords;
    VArrayTemplate<VEvaluationState*> mEvaluationStates;
    int mStateSize;
    // Members are destroyed in reverse order of declaration after the destructor body, so this
    // list goes before the evaluation states, the replace records and the entity handle, and all
    // of them go before the VPlug part.
    VArrayTemplate<VProperty*> mProperties;
    int mReserved1;
    int mReserved2;
};

// The object behind a plug, null when the plug is not a legacy object.
VObject* AsVObject(VPlug* pPlug);

// Global state of the legacy objects.
extern int GlobalSelectOrderId;
// One instance shared by the whole program, not one per object. Code that writes the variable
// directly bypasses Object_SetProjectEmpty, and the same holds for the modified flag and its
// setter.
extern bool Object_ProjectEmpty;
extern bool Object_ProjectModified;
bool Object_GetProjectEmpty();
void Object_SetProjectEmpty(bool pEmpty);
bool Object_GetProjectModified();
void Object_SetProjectModified(bool pModified);
