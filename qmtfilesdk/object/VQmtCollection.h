#pragma once

#include "object/VQmtObject.h"
#include "object/queries/VQmtCriteria.h"

// A set of objects: its members are the source objects of its root property.
class VQmtCollection : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtCollection, VQmtObject)

public:
    virtual void Clear();
    virtual bool IsMember(VQmtObject* object) const;
    int GetMemberCount(const VQmtCriteria& criteria = VQmtCriteria()) const;
    VQmtObject* GetMember(const VQmtCriteria& criteria, int index) const;
    VQmtObject* GetMember(int index) const;

protected:
    VQmtCollection(VQmtSdkManager& manager, const char* name);
    ~VQmtCollection() override;
};
