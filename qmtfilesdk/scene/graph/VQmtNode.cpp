#include "scene/graph/VQmtNode.h"

VQmtNode* VQmtNode::Create(VQmtSdkManager* manager, const char* name)
{
    return new VQmtNode(manager, name);
}

VQmtNode::VQmtNode(VQmtSdkManager* manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtNode::~VQmtNode()
{
}
