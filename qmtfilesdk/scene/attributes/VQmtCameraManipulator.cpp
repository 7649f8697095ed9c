#include "scene/attributes/VQmtCameraManipulator.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtCameraManipulator)

VQmtCameraManipulator::VQmtCameraManipulator(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtCameraManipulator::~VQmtCameraManipulator()
{
}
