#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the 3DS reader.
class VQmtStreamOptions3dsReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptions3dsReader, VQmtStreamOptions)

protected:
    VQmtStreamOptions3dsReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptions3dsReader() override;

    OptionTable GetOptionTable() const override;
    TreeLinks GetTreeLinks() const override;
};

// The 3DS reader's group of the option tree ("Import|AdvOptGrp|FileFormat|Solvane_3ds").
void Fill3DSReaderIOSettings(VQmtIOSettings& settings);
