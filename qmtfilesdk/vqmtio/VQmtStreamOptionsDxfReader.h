#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the DXF reader.
class VQmtStreamOptionsDxfReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsDxfReader, VQmtStreamOptions)

protected:
    VQmtStreamOptionsDxfReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsDxfReader() override;
};
