#include "ui/VQmtUIWidgetDefinition.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtUIWidgetDefinition)

VQmtUIWidgetDefinition::VQmtUIWidgetDefinition(VQmtSdkManager& manager, const char* name)
    : VQmtUIObject(manager, name)
{
}

VQmtUIWidgetDefinition::~VQmtUIWidgetDefinition()
{
}
