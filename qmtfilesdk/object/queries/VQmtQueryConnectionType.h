#pragma once

#include "object/queries/VQmtQuery.h"

// Accepts connections whose type shares a bit with the mask in each of the
// two groups of kind bits (0x03 and 0x1c). A group left empty in the type
// given at creation accepts every kind of that group.
class VQmtQueryConnectionType : public VQmtQuery
{
public:
    enum
    {
        kUniqueId = 0x14587275
    };

    static VQmtQueryConnectionType* Create(kQmtConnectionType type);

    unsigned int GetUniqueId() const override;
    bool IsValid(const VQmtProperty& property) const override;
    bool IsValid(const VQmtProperty& property, kQmtConnectionType type) const override;
    bool IsEqual(const VQmtQuery* other) const override;

    kQmtConnectionType GetMask() const { return mMask; }

protected:
    explicit VQmtQueryConnectionType(kQmtConnectionType type);

private:
    kQmtConnectionType mMask;
};
