#pragma once

#include "object/VQmtObject.h"
#include "object/queries/VQmtCriteria.h"

// A set of objects: its members are the source objects of its root property.
class VQmtCollection : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtCollection, VQmtObject)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 a reference clone, kind 2 a new collection of the same name;
    // members are not copied.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    virtual void Clear();
    virtual bool IsMember(VQmtObject* object) const;
    // Selects (or deselects) every member through SetSelected.
    virtual void SetSelectedAll(bool selected);
    // The selection state of an object; a null object is ignored (false).
    using VQmtObject::GetSelected;
    using VQmtObject::SetSelected;
    virtual void SetSelected(VQmtObject* object, bool selected);
    virtual bool GetSelected(VQmtObject* object);
    int GetMemberCount(const VQmtCriteria& criteria = VQmtCriteria()) const;
    VQmtObject* GetMember(const VQmtCriteria& criteria, int index) const;
    VQmtObject* GetMember(int index) const;

protected:
    VQmtCollection(VQmtSdkManager& manager, const char* name);
    ~VQmtCollection() override;
};
