#pragma once

#include "object/VQmtObject.h"

// Moves a camera around its point of interest.
class VQmtCameraManipulator : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtCameraManipulator, VQmtObject)

protected:
    VQmtCameraManipulator(VQmtSdkManager& manager, const char* name);
    ~VQmtCameraManipulator() override;
};
