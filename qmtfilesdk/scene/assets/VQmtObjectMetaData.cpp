#include "scene/assets/VQmtObjectMetaData.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtObjectMetaData)

VQmtObjectMetaData::VQmtObjectMetaData(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtObjectMetaData::~VQmtObjectMetaData()
{
}
