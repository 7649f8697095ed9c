/*
 * Declares the motion-file reader's options class, whose protected constructor and destructor keep
 * outside code from creating or deleting one directly.
 */
#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the motion-file reader.
class VQmtStreamOptionsMotionReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsMotionReader, VQmtStreamOptions)

protected:
    VQmtStreamOptionsMotionReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsMotionReader() override;
};
