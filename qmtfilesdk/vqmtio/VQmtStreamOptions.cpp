#include "vqmtio/VQmtStreamOptions.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptions)

VQmtStreamOptions::VQmtStreamOptions(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtStreamOptions::~VQmtStreamOptions()
{
}
