#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the OBJ reader.
class VQmtStreamOptionsObjReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsObjReader, VQmtStreamOptions)

protected:
    VQmtStreamOptionsObjReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsObjReader() override;
};
