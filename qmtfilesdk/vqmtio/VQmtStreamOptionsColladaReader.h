#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the Collada reader.
class VQmtStreamOptionsColladaReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsColladaReader, VQmtStreamOptions)

protected:
    VQmtStreamOptionsColladaReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsColladaReader() override;

    OptionTable GetOptionTable() const override;
};

// The Collada reader has no entries in the option tree: adds nothing.
void FillColladaReaderIOSettings(VQmtIOSettings& settings);
