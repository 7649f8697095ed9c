#include "scene/attributes/VQmtOpticalReference.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtOpticalReference)

VQmtOpticalReference::VQmtOpticalReference(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
{
}

VQmtOpticalReference::~VQmtOpticalReference()
{
}
