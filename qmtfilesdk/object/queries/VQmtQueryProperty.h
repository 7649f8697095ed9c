#pragma once

#include "object/queries/VQmtQuery.h"

// Accepts a property that is not an object's root property.
class VQmtQueryProperty : public VQmtQuery
{
public:
    enum
    {
        kUniqueId = 0x9348203
    };

    static VQmtQueryProperty* Create();

    unsigned int GetUniqueId() const override;
    bool IsValid(const VQmtProperty& property) const override;
    bool IsValid(const VQmtProperty& property, kQmtConnectionType type) const override;
    bool IsEqual(const VQmtQuery* other) const override;

protected:
    VQmtQueryProperty() = default;
};
