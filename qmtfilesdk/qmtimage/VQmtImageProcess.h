#pragma once

#include "object/VQmtObject.h"

// Base of the operations on images.
class VQmtImageProcess : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtImageProcess, VQmtObject)

protected:
    VQmtImageProcess(VQmtSdkManager& manager, const char* name);
    ~VQmtImageProcess() override;
};
