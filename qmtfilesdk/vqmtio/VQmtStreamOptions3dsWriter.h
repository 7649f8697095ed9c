#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the 3DS writer.
class VQmtStreamOptions3dsWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptions3dsWriter, VQmtStreamOptions)

public:
    bool ConstructProperties(bool forceSet) override;
    void Reset() override;
    // The entries of "Export|AdvOptGrp|FileFormat|Solvane_3ds" into the options of the same words.
    void CopyFromIOSettings(VQmtIOSettings& settings, const char* extension = nullptr) override;

protected:
    VQmtStreamOptions3dsWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptions3dsWriter() override;
};

// The 3DS writer's group of the option tree ("Export|AdvOptGrp|FileFormat|Solvane_3ds").
void Fill3DSWriterIOSettings(VQmtIOSettings& settings);
