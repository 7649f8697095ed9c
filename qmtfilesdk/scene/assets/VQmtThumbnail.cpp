#include "scene/assets/VQmtThumbnail.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtThumbnail)

VQmtThumbnail::VQmtThumbnail(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtThumbnail::~VQmtThumbnail()
{
}
