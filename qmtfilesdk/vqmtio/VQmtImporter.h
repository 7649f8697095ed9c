#pragma once

#include "vqmtio/VQmtIO.h"

// Reads a file into a document through the reader that the file needs.
class VQmtImporter : public VQmtIO
{
    QMT_OBJECT_DECLARE(VQmtImporter, VQmtIO)

protected:
    VQmtImporter(VQmtSdkManager& manager, const char* name);
    ~VQmtImporter() override;
};
