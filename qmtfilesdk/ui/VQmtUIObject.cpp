#include "ui/VQmtUIObject.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtUIObject)

VQmtUIObject::VQmtUIObject(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtUIObject::~VQmtUIObject()
{
}
