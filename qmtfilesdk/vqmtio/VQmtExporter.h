#pragma once

#include "vqmtio/VQmtIO.h"

// Writes a document to a file through the chosen writer.
class VQmtExporter : public VQmtIO
{
    QMT_OBJECT_DECLARE(VQmtExporter, VQmtIO)

protected:
    VQmtExporter(VQmtSdkManager& manager, const char* name);
    ~VQmtExporter() override;
};
