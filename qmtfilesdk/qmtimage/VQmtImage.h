#pragma once

#include "object/VQmtObject.h"

// An image held in memory.
class VQmtImage : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtImage, VQmtObject)

protected:
    VQmtImage(VQmtSdkManager& manager, const char* name);
    ~VQmtImage() override;
};
