#include "vqmtio/VQmtStreamOptions3dsWriter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptions3dsWriter)

VQmtStreamOptions3dsWriter::VQmtStreamOptions3dsWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptions3dsWriter::~VQmtStreamOptions3dsWriter()
{
}
