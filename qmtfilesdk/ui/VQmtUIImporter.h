#pragma once

#include "vqmtio/VQmtImporter.h"

// Reads user-interface definitions from their XML files.
class VQmtUIImporter : public VQmtImporter
{
    QMT_OBJECT_DECLARE(VQmtUIImporter, VQmtImporter)

protected:
    VQmtUIImporter(VQmtSdkManager& manager, const char* name);
    ~VQmtUIImporter() override;
};
