#include "vqmtio/VQmtIOSettings.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtIOSettings)

VQmtIOSettings::VQmtIOSettings(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtIOSettings::~VQmtIOSettings()
{
}
