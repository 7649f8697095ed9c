/*
 * Makes weak handles for plugs and turns them back into plugs, GetPlug relying on the checks in
 * IsAlive. While there is no handle table, each handle reads as dead and its entry is not touched,
 * because IsAlive tests the global pointer first.
 */
#include "legacy/HdlVPlug.h"

#include "legacy/VPlug.h"
#include "legacy/VPlugHandleManager.h"

VPlugHandleManager* HdlVPlug::Global_ObjectHdlManager = nullptr;

HdlVPlug::HdlVPlug(VPlug* pPlug) : mId(0), mEntry(nullptr)
{
    if (pPlug != nullptr && Global_ObjectHdlManager != nullptr) {
        mEntry = pPlug->GetPlugHdl();
        mId = mEntry != nullptr ? mEntry->mId : 0;
    }
}

bool HdlVPlug::IsAlive() const
{
    return Global_ObjectHdlManager != nullptr && mEntry != nullptr && mEntry->mId == mId && mEntry->mPlug != nullptr;
}

VPlug* HdlVPlug::GetPlug() const
{
    return IsAlive() ? mEntry->mPlug : nullptr;
}

VPlugHandleManager* HdlVPlug::HdlManagerInitMultithread()
{
    if (Global_ObjectHdlManager == nullptr) {
        Global_ObjectHdlManager = new VPlugHandleManager();
    }
    return Global_ObjectHdlManager;
}

void HdlVPlug::HdlManagerCloseMultithread()
{
    VPlugHandleManager* lManager = Global_ObjectHdlManager;
    if (lManager == nullptr) {
        return;
    }
    lManager->mLock.Acquire();
    lManager->ReleaseEntries();
    // The lock is a member of the table, so it must be released before the table is deleted.
    lManager->mLock.Release();
    Global_ObjectHdlManager = nullptr;
    delete lManager;
}
