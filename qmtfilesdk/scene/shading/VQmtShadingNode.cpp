/*
 * Implements a thin layer over VQmtShadingObject: construction and comparison pass straight to the
 * base, with nothing added.
 */
#include "scene/shading/VQmtShadingNode.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtShadingNode)

VQmtShadingNode::VQmtShadingNode(VQmtSdkManager& manager, const char* name) : VQmtShadingObject(manager, name) {}

VQmtShadingNode::~VQmtShadingNode() {}

int VQmtShadingNode::Compare(VQmtObject* other, eQmtCompare mode)
{
    return VQmtShadingObject::Compare(other, mode);
}
