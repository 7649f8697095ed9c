#include "scene/characters/VQmtControlSetPlug.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtControlSetPlug)

VQmtControlSetPlug::VQmtControlSetPlug(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtControlSetPlug::~VQmtControlSetPlug()
{
}
