#include "vqmtio/VQmtStreamOptionsQmtReader.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsQmtReader)

VQmtStreamOptionsQmtReader::VQmtStreamOptionsQmtReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsQmtReader::~VQmtStreamOptionsQmtReader()
{
}
