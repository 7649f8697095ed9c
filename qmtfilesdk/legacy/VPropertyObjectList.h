#pragma once

#include "legacy/VPropertyObjectList_Abstract.h"

// A property whose items are objects held as connections: its sources when
// the list accepts sources (plug flag 0x01), else its destinations.
class VPropertyObjectList : public VPropertyObjectList_Abstract
{
    VLEGACY_CLASS_IDENTITY()

public:
    VPropertyObjectList();
    ~VPropertyObjectList() override;

    void Destroy(int pFlags) override;
    bool PlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                    kConnectionType pType, VPlug* pExtra) override;
    void CopyConnectionsFrom(VProperty* pSource) override;

    int GetCount() override;
    VObject* GetAt(int pIndex) override;
    bool Add(VObject* pObject) override;
    bool SetAt(int pIndex, VObject* pObject) override;
    bool RemoveAt(int pIndex) override;
    bool InsertAt(int pIndex, VObject* pObject) override;
    bool Remove(VObject* pObject) override;
    void Clear() override;
    int GetUpdateID() override { return mUpdateId; }
    void IncrementUpdateID() override { ++mUpdateId; }
    void SetContentSpec(int pContentKind, int pClassId) override;
    void GetContentSpec(int& pContentKind, int& pClassId) override;
    virtual int FindIndex(VObject* pObject);

    VObject* operator[](int pIndex) { return GetAt(pIndex); }
    void Init(VPropertyInfo* pInfo);

    // A new object list property of the owner (which must not be null: a null
    // owner gives null).
    static VPropertyObjectList* Create(VObject* pOwner, const char* pName, int pType, int pClassId, int pContentKind,
                                       int pDirection, int pFlags);

private:
    bool IsSourceDirection() const { return (mFlags & kAcceptSources) != 0; }

    int mContentClassId;
    int mContentKind;
    int mUpdateId;
};
