#include "ui/VQmtUIDefinition.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtUIDefinition)

VQmtUIDefinition::VQmtUIDefinition(VQmtSdkManager& manager, const char* name)
    : VQmtUIObject(manager, name)
{
}

VQmtUIDefinition::~VQmtUIDefinition()
{
}
