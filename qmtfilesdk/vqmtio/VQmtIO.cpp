#include "vqmtio/VQmtIO.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtIO)

VQmtIO::VQmtIO(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtIO::~VQmtIO()
{
}
