#pragma once

// Weak handle on a legacy plug: the pair (handle entry, id seen when the
// handle was made). The handle is alive while the process-wide handle table
// exists and the entry still holds that id; the plug is then the entry's
// plug. The table lives between the first VPlug_Init and the matching last
// VPlug_Terminate.

#include <cstdint>

#include "legacy/VPlugHandleEntry.h"

class VPlug;
class VPlugHandleManager;

class HdlVPlug
{
public:
    HdlVPlug() : mId(0), mEntry(nullptr) {}
    HdlVPlug(int32_t pId, VPlugHandleEntry* pEntry) : mId(pId), mEntry(pEntry) {}
    // The handle of a plug (made on first use); null for a null plug or
    // without a handle table.
    explicit HdlVPlug(VPlug* pPlug);

    bool IsAlive() const;
    // The plug while the handle is alive, else null.
    VPlug* GetPlug() const;
    bool IsNull() const { return mEntry == nullptr; }

    bool operator==(const HdlVPlug& pOther) const { return mId == pOther.mId && mEntry == pOther.mEntry; }
    bool operator!=(const HdlVPlug& pOther) const { return !(*this == pOther); }

    int32_t mId;
    VPlugHandleEntry* mEntry;

    // The process-wide handle table, null outside VPlug_Init/VPlug_Terminate.
    static VPlugHandleManager* Global_ObjectHdlManager;

    // Creates the handle table with its lock and makes it the global one;
    // returns it. An existing global table is kept and returned.
    static VPlugHandleManager* HdlManagerInitMultithread();

    // Destroys the global handle table (nothing when there is none).
    static void HdlManagerCloseMultithread();
};
