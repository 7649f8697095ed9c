#pragma once

// A list of weak handles of legacy objects. An entry whose object was
// destroyed stays as a dead handle until Cleanup. Every change is asked of
// and reported to a notification target (the list itself by default).

#include "base/containers/VArrayTemplate.h"
#include "legacy/VObject.h"

class VGenericObjectList : public VObject
{
    VLEGACY_CLASS_IDENTITY()

public:
    VGenericObjectList();
    ~VGenericObjectList() override;

    void Destroy(int pFlags) override;
    void Destruct() override;

    int GetCount() const { return mHandles.GetCount(); }
    HdlVObject* InternalGet(int pIndex) const { return &mHandles[pIndex]; }
    int InternalAdd(const HdlVObject& pHandle);
    int InternalInsertAt(int pIndex, const HdlVObject& pHandle);
    int InternalSetAt(int pIndex, const HdlVObject& pHandle);
    int InternalAddList(VGenericObjectList& pOther);
    bool InternalRemove(int pIndex);
    bool InternalRemove(const HdlVObject& pHandle);
    int FindIndex(const HdlVObject& pHandle) const;
    HdlVObject* Find(const HdlVObject& pHandle) const;
    int FindIndex(const char* pFullName) const;
    HdlVObject* Find(const char* pFullName) const;
    bool Clear(bool pDestroy);
    bool Cleanup();

    VObject* GetNotificationTarget() const { return mTarget; }

protected:
    static bool IsLive(const HdlVObject& pHandle);
    bool Ask(int pEvent, VObject* pObject, int pIndex);

    VArrayTemplate<HdlVObject> mHandles;
    VObject* mTarget;
};
