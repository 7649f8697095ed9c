#include "vqmtio/VQmtStreamOptionsMotionReader.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsMotionReader)

VQmtStreamOptionsMotionReader::VQmtStreamOptionsMotionReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsMotionReader::~VQmtStreamOptionsMotionReader()
{
}
