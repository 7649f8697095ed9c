#include "scene/graph/VQmtNode.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtNode)

VQmtNode::VQmtNode(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name)
{
}

VQmtNode::~VQmtNode()
{
}
