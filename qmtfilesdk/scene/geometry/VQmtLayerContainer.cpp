#include "scene/geometry/VQmtLayerContainer.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtLayerContainer)

VQmtLayerContainer::VQmtLayerContainer(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
{
}

VQmtLayerContainer::~VQmtLayerContainer()
{
}
