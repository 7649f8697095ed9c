#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the 3DS writer.
class VQmtStreamOptions3dsWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptions3dsWriter, VQmtStreamOptions)

protected:
    VQmtStreamOptions3dsWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptions3dsWriter() override;

    OptionTable GetOptionTable() const override;
    TreeLinks GetTreeLinks() const override;
};

// The 3DS writer's group of the option tree ("Export|AdvOptGrp|FileFormat|Solvane_3ds").
void Fill3DSWriterIOSettings(VQmtIOSettings& settings);
