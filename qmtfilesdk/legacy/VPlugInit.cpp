#include "legacy/VPlugInit.h"

#include "base/core/VBaseLib.h"
#include "legacy/HdlVPlug.h"
#include "legacy/VClassDefinition.h"

int32_t PlugInitialisationCount = 0;

void VPlug_Init()
{
    if (PlugInitialisationCount == 0) {
        HdlVPlug::HdlManagerInitMultithread();
    }
    ++PlugInitialisationCount;
}

void VPlug_Terminate()
{
    if (PlugInitialisationCount <= 0) {
        return;
    }
    --PlugInitialisationCount;
    if (PlugInitialisationCount == 0) {
        VPlug_DeleteDynamicClassDefinitions();
        HdlVPlug::HdlManagerCloseMultithread();
    }
}

void VPlug_InstallInBaseLib()
{
    VBaseLib_SetUpperLayer(VPlug_Init, VPlug_Terminate);
}

namespace {
// A program that links the legacy object model starts it with the base library.
[[maybe_unused]] const bool gsInstalled = (VPlug_InstallInBaseLib(), true);
} // namespace
