/*
 * Makes the process-wide handle table on first demand and tears it down on close, after which a
 * new init makes a fresh one.
 */
#include "object/legacy/HdlVPlug.h"

#include "object/legacy/VPlugHandleManager.h"

VPlugHandleManager* HdlVPlug::Global_ObjectHdlManager = nullptr;

VPlugHandleManager* HdlVPlug::HdlManagerInitMultithread()
{
    if (Global_ObjectHdlManager == nullptr)
    {
        Global_ObjectHdlManager = new VPlugHandleManager();
    }
    return Global_ObjectHdlManager;
}

void HdlVPlug::HdlManagerCloseMultithread()
{
    VPlugHandleManager* lManager = Global_ObjectHdlManager;
    if (lManager == nullptr)
    {
        return;
    }
    lManager->mLock.Acquire();
    lManager->ReleaseEntries();
    // The lock is a member of the manager, so it must be released before the delete destroys it.
    lManager->mLock.Release();
    Global_ObjectHdlManager = nullptr;
    delete lManager;
}
