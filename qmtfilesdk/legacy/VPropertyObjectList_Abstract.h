#pragma once

#include "legacy/VPropertyList.h"

class VObject;

// The interface of properties whose items are objects.
class VPropertyObjectList_Abstract : public VPropertyList
{
public:
    virtual int GetCount() = 0;
    virtual VObject* GetAt(int pIndex) = 0;
    virtual bool Add(VObject* pObject) = 0;
    virtual bool SetAt(int pIndex, VObject* pObject) = 0;
    virtual bool RemoveAt(int pIndex) = 0;
    virtual bool InsertAt(int pIndex, VObject* pObject) = 0;
    virtual bool Remove(VObject* pObject) = 0;
    virtual void Clear() = 0;
    virtual int GetUpdateID() = 0;
    virtual void IncrementUpdateID() = 0;
    virtual void SetContentSpec(int pContentKind, int pClassId) = 0;
    virtual void GetContentSpec(int& pContentKind, int& pClassId) = 0;

    static bool AreEqual(VPropertyObjectList_Abstract& pA, VPropertyObjectList_Abstract& pB);
    static void CopyContentSpec(VPropertyObjectList_Abstract& pDestination, VPropertyObjectList_Abstract& pSource);
    static void CopyPropertyList(VPropertyObjectList_Abstract& pDestination, VPropertyObjectList_Abstract& pSource);
};
