/*
 * Registers the warning's entry and then adds this occurrence's detail to it; the shared entry
 * number is what ties the two calls together.
 */
#include "vqmtio/motion/VMotionReadWarning.h"

#include "base/diagnostics/VQmtUserNotification.h"
#include "object/VQmtSdkManager.h"

void VMotionReadWarning::Report(VQmtSdkManager& manager, const char* name, const char* description, const char* detail)
{
    if (VQmtUserNotification* notification = manager.GetUserNotification()) {
        notification->AddEntry(kEntry, name, description, AccumulatorEntry::eWarning);
        notification->AddDetail(kEntry, VString(detail));
    }
}
