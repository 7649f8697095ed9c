#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the OBJ writer.
class VQmtStreamOptionsObjWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsObjWriter, VQmtStreamOptions)

public:
    bool ConstructProperties(bool forceSet) override;
    void Reset() override;
    // "Export|AdvOptGrp|FileFormat|Obj": SOPT_OBJ_TRIANGULATE, SOPT_OBJ_DEFORMATION.
    void CopyFromIOSettings(VQmtIOSettings& settings, const char* extension = nullptr) override;

protected:
    VQmtStreamOptionsObjWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsObjWriter() override;
};

// The OBJ writer's group of the option tree ("Export|AdvOptGrp|FileFormat|Obj").
void FillObjWriterIOSettings(VQmtIOSettings& settings);
