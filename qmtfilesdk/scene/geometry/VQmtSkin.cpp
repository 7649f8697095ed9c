#include "scene/geometry/VQmtSkin.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtSkin)

VQmtSkin::VQmtSkin(VQmtSdkManager& manager, const char* name)
    : VQmtDeformer(manager, name)
{
}

VQmtSkin::~VQmtSkin()
{
}
