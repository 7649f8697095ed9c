#pragma once

#include "base/core/VString.h"

#include <cstdint>

// One named user parameter: its key (also its key in a configuration-file
// section), an informative type code, its value as text and the id by which
// callers address it.
class VQmtUserParamEntry
{
public:
    enum EType
    {
        eBoolean = 0,
        eNumber = 1,
        eText = 2,
    };

    VQmtUserParamEntry() = default;
    VQmtUserParamEntry(const char* key, int32_t type, const char* value, uint32_t id);

    VString mKey;
    int32_t mType = eText;
    VString mValue;
    uint32_t mId = 0;
};
