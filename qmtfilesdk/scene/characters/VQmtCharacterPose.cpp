#include "scene/characters/VQmtCharacterPose.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtCharacterPose)

VQmtCharacterPose::VQmtCharacterPose(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtCharacterPose::~VQmtCharacterPose()
{
}
