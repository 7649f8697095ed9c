#include "scene/graph/VQmtScenePasses.h"

#include "base/math/VPLTransform.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"

#include <vector>

namespace VQmtScenePasses
{
namespace
{
void CollectWithAttribute(VQmtNode* node, int type, std::vector<VQmtNode*>& nodes)
{
    const VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    if (attribute != nullptr && static_cast<int>(attribute->GetAttributeType()) == type)
        nodes.push_back(node);
    for (int i = 0; i < node->GetChildCount(); ++i)
        if (VQmtNode* child = node->GetChild(i))
            CollectWithAttribute(child, type, nodes);
}
} // namespace

void FixInheritType(VQmtNode* node)
{
    if (node == nullptr)
        return;
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        VQmtNode* child = node->GetChild(i);
        if (child == nullptr)
            continue;
        ETransformInheritType type = eINHERIT_RrSs;
        child->GetTransformationInheritType(type);
        VQmtNode* parent = child->GetParent();
        if (child->mInheritTypeFromOldFile && child->GetSkeleton() != nullptr && type == eINHERIT_Rrs &&
            parent != nullptr && parent->GetSkeleton() == nullptr)
            child->SetTransformationInheritType(eINHERIT_RSrs);
        FixInheritType(child);
    }
}

int ConvertNurbCurvesToNulls(VQmtNode* root)
{
    if (root == nullptr)
        return 0;
    std::vector<VQmtNode*> nodes;
    CollectWithAttribute(root, 13, nodes);
    for (VQmtNode* node : nodes)
        node->SetNodeAttribute(nullptr);
    return static_cast<int>(nodes.size());
}
} // namespace VQmtScenePasses
