#pragma once

#include "ui/VQmtUIObject.h"

// The description of a user-interface page.
class VQmtUIDefinition : public VQmtUIObject
{
    QMT_OBJECT_DECLARE(VQmtUIDefinition, VQmtUIObject)

protected:
    VQmtUIDefinition(VQmtSdkManager& manager, const char* name);
    ~VQmtUIDefinition() override;
};
