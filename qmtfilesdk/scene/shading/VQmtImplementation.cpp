#include "scene/shading/VQmtImplementation.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtImplementation)

VQmtImplementation::VQmtImplementation(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtImplementation::~VQmtImplementation()
{
}
