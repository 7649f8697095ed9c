/*
 * Tells a reader's reference node by three signs together (a single child, no attribute, one of
 * two exact names) and steps past it to that child; any other node is returned unchanged.
 */
#include "vqmtio/motion/common/VMotionReferenceNode.h"

#include <cstring>

#include "scene/graph/VQmtNode.h"

const char VMotionReferenceNode::kBiovision[] = "BVH:reference";
const char VMotionReferenceNode::kHtr[] = "HTR:reference";

bool VMotionReferenceNode::Is(const VQmtNode* node)
{
    if (node == nullptr || node->GetChildCount(false) != 1 || node->GetNodeAttribute() != nullptr)
        return false;
    const char* name = node->GetName();
    return name != nullptr && (std::strcmp(name, kBiovision) == 0 || std::strcmp(name, kHtr) == 0);
}

VQmtNode* VMotionReferenceNode::SkeletonRoot(VQmtNode* node)
{
    return Is(node) ? node->GetChild(0) : node;
}
