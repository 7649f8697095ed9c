#include "scene/characters/VQmtCharacter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtCharacter)

VQmtCharacter::VQmtCharacter(VQmtSdkManager& manager, const char* name)
    : VQmtConstraint(manager, name)
{
}

VQmtCharacter::~VQmtCharacter()
{
}
