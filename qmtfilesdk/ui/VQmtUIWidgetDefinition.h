#pragma once

#include "ui/VQmtUIObject.h"

// The description of one widget of a user-interface page.
class VQmtUIWidgetDefinition : public VQmtUIObject
{
    QMT_OBJECT_DECLARE(VQmtUIWidgetDefinition, VQmtUIObject)

protected:
    VQmtUIWidgetDefinition(VQmtSdkManager& manager, const char* name);
    ~VQmtUIWidgetDefinition() override;
};
