/*
 * Counts users of the base library and runs the real start and stop work only when the count
 * leaves or returns to zero.
 */
#include "base/core/VBaseLib.h"

#include "base/core/VMultiProcessing.h"
#include "base/core/VProgress.h"

int32_t VBaseLib_RefCount = 0;

namespace {
void (*gsUpperLayerStart)() = nullptr;
void (*gsUpperLayerStop)() = nullptr;
} // namespace

void VBaseLib_SetUpperLayer(void (*start)(), void (*stop)())
{
    gsUpperLayerStart = start;
    gsUpperLayerStop = stop;
}

bool VBaseLib_Init()
{
    if (VBaseLib_RefCount == 0) {
        vMpInit(kVMpServiceAll);
        // The upper layer starts after the services, so its start function can already use them.
        if (gsUpperLayerStart != nullptr) {
            gsUpperLayerStart();
        }
    }
    ++VBaseLib_RefCount;
    return true;
}

void VBaseLib_Terminate()
{
    if (VBaseLib_RefCount <= 0) {
        // Unbalanced call: nothing was started for it.
        return;
    }
    --VBaseLib_RefCount;
    if (VBaseLib_RefCount == 0) {
        // Progress is released while the upper layer and the services are still up.
        VReleaseGlobalProgress();
        if (gsUpperLayerStop != nullptr) {
            gsUpperLayerStop();
        }
        vMpUnInit(kVMpServiceAll);
    }
}
