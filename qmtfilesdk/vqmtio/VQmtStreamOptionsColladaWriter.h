#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the Collada writer.
class VQmtStreamOptionsColladaWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsColladaWriter, VQmtStreamOptions)

protected:
    VQmtStreamOptionsColladaWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsColladaWriter() override;
};
