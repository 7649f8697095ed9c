#pragma once

#include "object/VQmtObject.h"

// Base of the importer and the exporter.
class VQmtIO : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtIO, VQmtObject)

protected:
    VQmtIO(VQmtSdkManager& manager, const char* name);
    ~VQmtIO() override;
};
