#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the OBJ reader.
class VQmtStreamOptionsObjReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsObjReader, VQmtStreamOptions)

protected:
    VQmtStreamOptionsObjReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsObjReader() override;

    OptionTable GetOptionTable() const override;
    TreeLinks GetTreeLinks() const override;
};

// The OBJ reader's group of the option tree ("Import|AdvOptGrp|FileFormat|Obj").
void FillObjReaderIOSettings(VQmtIOSettings& settings);
