#pragma once

// Weak handle on a legacy plug, and the process-wide handle table behind it.
// The table lives between the first VPlug_Init and the matching last
// VPlug_Terminate.

class VPlugHandleManager;

class HdlVPlug
{
public:
    // The process-wide handle table, null outside VPlug_Init/VPlug_Terminate.
    static VPlugHandleManager* Global_ObjectHdlManager;

    // Creates the handle table with its lock and makes it the global one;
    // returns it. An existing global table is kept and returned.
    static VPlugHandleManager* HdlManagerInitMultithread();

    // Destroys the global handle table (nothing when there is none).
    static void HdlManagerCloseMultithread();
};
