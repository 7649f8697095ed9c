#pragma once

#include "object/kQmtClassId.h"
#include "object/queries/VQmtQuery.h"

class VQmtObject;

// Accepts the root property of an object whose runtime class is the class
// or derives from it.
class VQmtQueryClassId : public VQmtQuery
{
public:
    enum
    {
        kUniqueId = 0x14572785
    };

    static VQmtQueryClassId* Create(const kQmtClassId& id);

    unsigned int GetUniqueId() const override;
    bool IsValid(const VQmtProperty& property) const override;
    bool IsValid(const VQmtProperty& property, kQmtConnectionType type) const override;
    bool IsEqual(const VQmtQuery* other) const override;

    const kQmtClassId& GetClassIdFilter() const { return mClassId; }

    // The object whose root property this is, when its runtime class is the
    // class or derives from it; else null. What IsValid accepts.
    static VQmtObject* ObjectOfClass(const VQmtProperty& property, const kQmtClassId& id);

protected:
    explicit VQmtQueryClassId(const kQmtClassId& id);

private:
    kQmtClassId mClassId;
};
