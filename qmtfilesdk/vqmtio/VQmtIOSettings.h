#pragma once

#include "object/VQmtObject.h"

// The option tree of the import and export settings.
class VQmtIOSettings : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtIOSettings, VQmtObject)

protected:
    VQmtIOSettings(VQmtSdkManager& manager, const char* name);
    ~VQmtIOSettings() override;
};
