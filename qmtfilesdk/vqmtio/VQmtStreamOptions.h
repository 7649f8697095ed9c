#pragma once

#include "object/VQmtObject.h"

// Base of the options that a reader or a writer reads.
class VQmtStreamOptions : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtStreamOptions, VQmtObject)

protected:
    VQmtStreamOptions(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptions() override;
};
