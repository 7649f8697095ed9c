#include "vqmtio/VQmtStreamOptionsMotionWriter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsMotionWriter)

VQmtStreamOptionsMotionWriter::VQmtStreamOptionsMotionWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsMotionWriter::~VQmtStreamOptionsMotionWriter()
{
}
