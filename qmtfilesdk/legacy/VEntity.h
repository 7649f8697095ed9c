#pragma once

// The container and naming authority of the legacy object model: an object
// set whose members are its sources, with a registry of unique member names,
// a selection list, a focus, and four listener registers.

#include "legacy/HdlVObjectTemplate.h"
#include "legacy/RegisterEntryList.h"
#include "legacy/VObjectSet.h"

class VUniqueNameObjectList;
class VPlugList;

class VEntity : public VObjectSet
{
    VLEGACY_CLASS_IDENTITY()

public:
    static const bool DeclaredAsObject = true;

    VEntity();
    ~VEntity() override;

    void Destroy(int pFlags) override;
    void Construct(VWorld* pWorld) override;
    void Destruct() override;
    bool PlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                    kConnectionType pType, VPlug* pExtra) override;
    bool ObjectTransactionBegin() override;
    bool ObjectTransactionEnd() override;
    bool ChildrenListNotify(int pEvent, VObject* pChild, int pIndex) override;

    using VObject::EntityNotify;
    virtual bool EntityPlugStateNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pFirst,
                                       void* pSecond, int pValue);
    virtual bool EntityPlugDataNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pFirst,
                                      void* pSecond, int pValue);
    virtual bool EntityPlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pOther,
                                  kConnectionType pType, VPlug* pThird);
    virtual bool EntityNotify(VObject* pSender, int pEvent, VObject* pOther, const char* pText, int pIndex);

    // Listener registration.
    bool EntityRegister(ICallback* pReceiver, VCallbackMethod pHandler);
    bool EntityUnregister(ICallback* pReceiver, VCallbackMethod pHandler);
    bool EntityPlugNotifyRegister(ICallback* pReceiver, VCallbackMethod pHandler);
    bool EntityPlugNotifyUnregister(ICallback* pReceiver, VCallbackMethod pHandler);
    bool EntityPlugDataNotifyRegister(ICallback* pReceiver, VCallbackMethod pHandler);
    bool EntityPlugDataNotifyUnregister(ICallback* pReceiver, VCallbackMethod pHandler);
    bool EntityPlugStateNotifyRegister(ICallback* pReceiver, VCallbackMethod pHandler);
    bool EntityPlugStateNotifyUnregister(ICallback* pReceiver, VCallbackMethod pHandler);

    // Notifications of the entity itself.
    bool NotifyLoadBegin();
    bool NotifyLoadEnd();
    bool NotifyClearBegin();
    bool NotifyClearEnd();
    bool SetFocus(const HdlVObject& pHandle);
    const HdlVObject& GetFocus() const { return mFocus; }

    // Names.
    VObject* FindObjectByName(const char* pName);
    const char* FindObjectNameByIndex(int pSlot);
    bool AddName(VObject* pObject);
    bool RemoveName(VObject* pObject);
    bool RecursiveRename(VObject* pObject);
    bool RecursiveRenamed(VObject* pObject);
    VUniqueNameObjectList* GetNameRegistry() const { return mNames; }

    // Membership.
    bool RecursiveAdd(VObject* pObject);
    bool RecursiveRemove(VObject* pObject);
    bool CleanupIfInState(kPlugState pState, VObject* pObject);
    bool CleanupIfInState(kPlugState pState, int pClassId);
    // Whether the object's live entity is this entity.
    bool IsMember(VObject* pObject) const;

    // Selection.
    void RebuildSelection();
    int ObjectGetSelectedCount(int pClassId);
    VObject* ObjectGetSelected(int pIndex, int pClassId);
    bool ObjectSelectAll(bool pSelect, VObject* pExcept, int pFlags);
    bool SelectAll(bool pSelect, VObject* pExcept, int pFlags) { return ObjectSelectAll(pSelect, pExcept, pFlags); }
    VPlugList* GetSelectionList() const { return mSelection; }

private:
    bool RecursiveRenameWith(VObject* pObject, int pEvent);
    void CallListeners(VObject* pSender, int pEvent, VObject* pOther, int pIndex);
    void DestructEntity();

    HdlVObject mFocus;
    RegisterEntryList mEntityListeners;
    RegisterEntryList mPlugListeners;
    RegisterEntryList mPlugDataListeners;
    RegisterEntryList mPlugStateListeners;
    VUniqueNameObjectList* mNames;
    VPlugList* mSelection;
};

typedef HdlVObjectTemplate<VEntity> HdlVEntity;

// Makes a member of the entity when it is not one already (also through
// nested entities); object sets bring their members along.
bool RecursiveEntityAddCheck(VEntity* pEntity, VObject* pParent, VObject* pObject);

// A new entity with the given full name. The handle manager must exist.
HdlVEntity VEntityCreate(const char* pName);
bool VEntity_Init();
bool VEntity_Release();
void VEntity_SetUser(const HdlVEntity& pHandle);
VEntity* VEntity_GetUser();
extern HdlVEntity Global_UserEntity;
