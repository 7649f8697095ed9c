#include "scene/graph/VQmtTakeNodeContainer.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtTakeNodeContainer)

VQmtTakeNodeContainer::VQmtTakeNodeContainer(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtTakeNodeContainer::~VQmtTakeNodeContainer()
{
}

VQmtTakeNodeContainer* VQmtTakeNodeContainer::GetTakeNodeContainer()
{
    return this;
}

void VQmtTakeNodeContainer::UpdateFCurveFromProperty(VQmtProperty&, VQmtTakeNode*)
{
}

int VQmtTakeNodeContainer::GetTakeNodeCount() const
{
    return 0;
}

VQmtTakeNode* VQmtTakeNodeContainer::GetTakeNode(int) const
{
    return nullptr;
}

VQmtTakeNode* VQmtTakeNodeContainer::CreateTakeNode(char*)
{
    return nullptr;
}

void VQmtTakeNodeContainer::CreateVFCurveNodeProperty(VQmtProperty*, const char*)
{
}
