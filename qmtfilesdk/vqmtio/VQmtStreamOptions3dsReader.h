#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the 3DS reader.
class VQmtStreamOptions3dsReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptions3dsReader, VQmtStreamOptions)

protected:
    VQmtStreamOptions3dsReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptions3dsReader() override;
};
