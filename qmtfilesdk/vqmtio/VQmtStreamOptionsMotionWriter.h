#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the motion-file writer.
class VQmtStreamOptionsMotionWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsMotionWriter, VQmtStreamOptions)

protected:
    VQmtStreamOptionsMotionWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsMotionWriter() override;
};
