#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the OBJ writer.
class VQmtStreamOptionsObjWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsObjWriter, VQmtStreamOptions)

protected:
    VQmtStreamOptionsObjWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsObjWriter() override;

    OptionTable GetOptionTable() const override;
    TreeLinks GetTreeLinks() const override;
};

// The OBJ writer's group of the option tree ("Export|AdvOptGrp|FileFormat|Obj").
void FillObjWriterIOSettings(VQmtIOSettings& settings);
