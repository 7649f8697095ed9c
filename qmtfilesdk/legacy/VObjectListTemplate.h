#pragma once

#include "legacy/VGenericObjectList.h"

// The typed face of the list of weak handles.
template <class THandle>
class VObjectListTemplate : public VGenericObjectList
{
public:
    virtual THandle& operator[](int pIndex)
    { // Every handle type has the same layout (id, entry).
        return *reinterpret_cast<THandle*>(InternalGet(pIndex));
    }
    virtual int Add(const THandle& pHandle) { return InternalAdd(pHandle); }
    virtual int AddList(VGenericObjectList& pOther) { return InternalAddList(pOther); }
    virtual int InsertAt(int pIndex, const THandle& pHandle) { return InternalInsertAt(pIndex, pHandle); }
    virtual int SetAt(int pIndex, const THandle& pHandle) { return InternalSetAt(pIndex, pHandle); }
    virtual bool Remove(int pIndex) { return InternalRemove(pIndex); }
    virtual bool Remove(const THandle& pHandle) { return InternalRemove(HdlVObject(pHandle)); }
};
