#pragma once

#include "object/properties/VQmtPropertyFlags.h"

class VQmtPropertyInfo;
class VQmtPropertyValue;
class VQmtPropertyConnect;

// What a page holds for one property id. A null item is taken from the
// page's instance-of chain; each non-null item holds one reference.
struct VQmtPropertyEntry
{
    VQmtPropertyInfo* mInfo;
    VQmtPropertyValue* mValue;
    VQmtPropertyConnect* mConnect;
    int mParentId;
    VQmtPropertyFlags mFlags;

    bool HasItem() const { return mInfo || mValue || mConnect; }
};
