#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the QMT writer.
class VQmtStreamOptionsQmtWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsQmtWriter, VQmtStreamOptions)

protected:
    VQmtStreamOptionsQmtWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsQmtWriter() override;
};
