/*
 * Ties one receiver and method to a named global register, creating the register when the name is
 * new and removing it once its last entry is gone. mCallback doubles as the registered mark that
 * Unregister tests and clears.
 */
#include "legacy/VGlobalNamedEvent.h"

#include "legacy/RegisterEntryList.h"
#include "legacy/VGlobalEvents.h"

VGlobalNamedEvent::VGlobalNamedEvent() : mReceiver(nullptr), mCallback(nullptr) {}

VGlobalNamedEvent::~VGlobalNamedEvent()
{
    Unregister();
}

bool VGlobalNamedEvent::Register(const char* pName, ICallback* pReceiver, VCallbackMethod pCallback)
{
    if (pName == nullptr) {
        return false;
    }
    // A registration object holds one registration at a time.
    Unregister();
    RegisterEntryList* lList = GlobalNamedEventFind(pName);
    if (lList == nullptr) {
        GlobalNamedEventAdd(pName);
        lList = GlobalNamedEventFind(pName);
        if (lList == nullptr) {
            return false;
        }
    }
    // The name is kept instead of the register's address, because the register can be deleted
    // through the global functions; Unregister looks it up again.
    mName = pName;
    mReceiver = pReceiver;
    mCallback = pCallback;
    lList->Add(pReceiver, pCallback, static_cast<int>(RegisterEntryList::kAllMask));
    return true;
}

bool VGlobalNamedEvent::Unregister()
{
    if (mCallback == nullptr) {
        return false;
    }
    RegisterEntryList* lList = GlobalNamedEventFind(mName);
    if (lList == nullptr) {
        return false;
    }
    lList->Remove(mReceiver, mCallback);
    if (lList->GetCount() == 0) {
        GlobalNamedEventRemove(mName);
    }
    mCallback = nullptr;
    return true;
}
