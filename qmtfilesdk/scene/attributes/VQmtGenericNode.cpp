#include "scene/attributes/VQmtGenericNode.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtGenericNode)

VQmtGenericNode::VQmtGenericNode(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name)
{
}

VQmtGenericNode::~VQmtGenericNode()
{
}
