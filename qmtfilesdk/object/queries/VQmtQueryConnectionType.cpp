/*
 * Selects connections by type through a bit mask fixed at creation.
 */
#include "object/queries/VQmtQueryConnectionType.h"

VQmtQueryConnectionType* VQmtQueryConnectionType::Create(kQmtConnectionType type)
{
    return new VQmtQueryConnectionType(type);
}

VQmtQueryConnectionType::VQmtQueryConnectionType(kQmtConnectionType type) : mMask(type)
{
    // Given 0x01, the empty group 0x1c is filled and the mask becomes 0x1d. Type 0x05 then passes
    // with 0x01 and 0x04, while 0x06 keeps only 0x04 and is refused.
    if ((mMask & eQmtConnectionTypeGroup1) == 0) {
        mMask |= eQmtConnectionTypeGroup1;
    }
    if ((mMask & eQmtConnectionTypeGroup2) == 0) {
        mMask |= eQmtConnectionTypeGroup2;
    }
}

unsigned int VQmtQueryConnectionType::GetUniqueId() const
{
    return kUniqueId;
}

bool VQmtQueryConnectionType::IsValid(const VQmtProperty&) const
{
    // Without a connection type there is nothing to test.
    return true;
}

bool VQmtQueryConnectionType::IsValid(const VQmtProperty&, kQmtConnectionType type) const
{
    return (type & mMask & eQmtConnectionTypeGroup1) != 0 && (type & mMask & eQmtConnectionTypeGroup2) != 0;
}

bool VQmtQueryConnectionType::IsEqual(const VQmtQuery* other) const
{
    const VQmtQueryConnectionType* that = QueryAs<VQmtQueryConnectionType>(other);
    return that != nullptr && that->mMask == mMask;
}
