#pragma once

#include "object/VQmtObject.h"

// The environment a scene is rendered in.
class VQmtEnvironment : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtEnvironment, VQmtObject)

protected:
    VQmtEnvironment(VQmtSdkManager& manager, const char* name);
    ~VQmtEnvironment() override;
};
