#pragma once

#include "object/VQmtObject.h"

// The exposure settings of a camera's rendering.
class VQmtExposureControl : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtExposureControl, VQmtObject)

protected:
    VQmtExposureControl(VQmtSdkManager& manager, const char* name);
    ~VQmtExposureControl() override;
};
