#pragma once

#include "legacy/VProperty.h"

// A property whose content is a list; the list operations do nothing here.
class VPropertyList : public VProperty
{
public:
    VPropertyList() { mInfo.ModifyFlag(VPropertyInfo::ePropertyList, true); }

    virtual void GetListData(int /*pIndex*/, void* /*pData*/) {}
    virtual void SetListData(int /*pIndex*/, void* /*pData*/) {}
    virtual void ClearListData() {}
    virtual bool BeginChangeListData() { return true; }
    virtual void EndChangeListData() {}
};
