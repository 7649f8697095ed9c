#include "legacy/VPlugInit.h"

#include "legacy/HdlVPlug.h"
#include "legacy/VClassDefinition.h"

int32_t PlugInitialisationCount = 0;

void VPlug_Init()
{
    if (PlugInitialisationCount == 0)
    {
        HdlVPlug::HdlManagerInitMultithread();
    }
    ++PlugInitialisationCount;
}

void VPlug_Terminate()
{
    if (PlugInitialisationCount <= 0)
    {
        return;
    }
    --PlugInitialisationCount;
    if (PlugInitialisationCount == 0)
    {
        VPlug_DeleteDynamicClassDefinitions();
        HdlVPlug::HdlManagerCloseMultithread();
    }
}
