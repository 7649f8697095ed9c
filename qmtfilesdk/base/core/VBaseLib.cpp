#include "base/core/VBaseLib.h"

#include "base/core/VMultiProcessing.h"
#include "legacy/VPlugInit.h"

int32_t VBaseLib_RefCount = 0;

bool VBaseLib_Init()
{
    if (VBaseLib_RefCount == 0)
    {
        vMpInit(kVMpServiceAll);
        VPlug_Init();
    }
    ++VBaseLib_RefCount;
    return true;
}

void VBaseLib_Terminate()
{
    if (VBaseLib_RefCount <= 0)
    {
        // Unbalanced call: nothing was started for it.
        return;
    }
    --VBaseLib_RefCount;
    if (VBaseLib_RefCount == 0)
    {
        VPlug_Terminate();
        vMpUnInit(kVMpServiceAll);
    }
}
