#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the OBJ reader.
class VQmtStreamOptionsObjReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsObjReader, VQmtStreamOptions)

public:
    bool ConstructProperties(bool forceSet) override;
    void Reset() override;
    // "Import|AdvOptGrp|FileFormat|Obj": SOPT_OBJ_REFERENCENODE.
    void CopyFromIOSettings(VQmtIOSettings& settings, const char* extension = nullptr) override;

protected:
    VQmtStreamOptionsObjReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsObjReader() override;
};

// The OBJ reader's group of the option tree ("Import|AdvOptGrp|FileFormat|Obj").
void FillObjReaderIOSettings(VQmtIOSettings& settings);
