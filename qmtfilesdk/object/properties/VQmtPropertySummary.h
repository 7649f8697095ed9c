#pragma once

#include "object/properties/VQmtPropertyHandle.h"

// The description of one property as a reader of a whole record needs it:
// what the handle's GetName, GetTypeInfo, GetParent and GetFlags answer,
// found in one walk of the page chain.
struct VQmtPropertySummary
{
    const char* mName = "";
    VQmtPropertyHandle mTypeInfo;
    VQmtPropertyHandle mParent;
    unsigned int mFlags = 0;
};
