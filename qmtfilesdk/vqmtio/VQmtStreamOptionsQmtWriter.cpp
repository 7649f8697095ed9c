#include "vqmtio/VQmtStreamOptionsQmtWriter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsQmtWriter)

VQmtStreamOptionsQmtWriter::VQmtStreamOptionsQmtWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsQmtWriter::~VQmtStreamOptionsQmtWriter()
{
}
