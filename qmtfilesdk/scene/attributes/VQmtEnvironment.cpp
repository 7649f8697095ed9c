#include "scene/attributes/VQmtEnvironment.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtEnvironment)

VQmtEnvironment::VQmtEnvironment(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtEnvironment::~VQmtEnvironment()
{
}
