#include "scene/attributes/VQmtNull.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtNull)

VQmtNull::VQmtNull(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
{
}

VQmtNull::~VQmtNull()
{
}
