#include "scene/attributes/VQmtExposureControl.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtExposureControl)

VQmtExposureControl::VQmtExposureControl(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtExposureControl::~VQmtExposureControl()
{
}
