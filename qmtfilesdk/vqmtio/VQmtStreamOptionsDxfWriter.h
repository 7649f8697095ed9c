#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the DXF writer.
class VQmtStreamOptionsDxfWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsDxfWriter, VQmtStreamOptions)

protected:
    VQmtStreamOptionsDxfWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsDxfWriter() override;

    OptionTable GetOptionTable() const override;
    TreeLinks GetTreeLinks() const override;
};

// The DXF writer's group of the option tree ("Export|AdvOptGrp|Dxf", hidden).
void FillDxfWriterIOSettings(VQmtIOSettings& settings);
