#pragma once

#include "object/kQmtClassId.h"
#include "object/queries/VQmtQuery.h"

// Accepts the root property of an object whose runtime class is exactly the
// class (derived classes are refused).
class VQmtQueryIsA : public VQmtQuery
{
public:
    enum
    {
        kUniqueId = 0x1457278f
    };

    static VQmtQueryIsA* Create(const kQmtClassId& id);

    unsigned int GetUniqueId() const override;
    bool IsValid(const VQmtProperty& property) const override;
    bool IsValid(const VQmtProperty& property, kQmtConnectionType type) const override;
    bool IsEqual(const VQmtQuery* other) const override;

protected:
    explicit VQmtQueryIsA(const kQmtClassId& id);

private:
    kQmtClassId mClassId;
};
