#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the DXF writer.
class VQmtStreamOptionsDxfWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsDxfWriter, VQmtStreamOptions)

protected:
    VQmtStreamOptionsDxfWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsDxfWriter() override;
};
