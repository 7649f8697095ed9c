#include "qmtimage/VQmtImageProcess.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtImageProcess)

VQmtImageProcess::VQmtImageProcess(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtImageProcess::~VQmtImageProcess()
{
}
