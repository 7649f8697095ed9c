#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the QMT reader.
class VQmtStreamOptionsQmtReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsQmtReader, VQmtStreamOptions)

protected:
    VQmtStreamOptionsQmtReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsQmtReader() override;
};
