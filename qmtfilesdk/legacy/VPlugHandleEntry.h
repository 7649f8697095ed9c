#pragma once

#include <cstdint>

class VPlug;

// The dead id of free handle entries.
const int32_t GlobalPlugDeadId = 0x5A5A5A5A;

// One entry of the weak-handle table. In use: the plug's handle id and the
// plug. Free: the dead id, no plug, and the next free entry.
struct VPlugHandleEntry
{
    int32_t mId;
    VPlug* mPlug;
    VPlugHandleEntry* mNextFree;
};
