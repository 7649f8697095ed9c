// The scene passes that readers and writers run around a transfer.
#include "scene/graph/VQmtScene.h"

#include "base/math/VPLTransform.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"

void VQmtScene::FixInheritType(VQmtNode* node)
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

void VQmtScene::ConvertNurbCurvesToNulls()
{
    VArrayTemplate<VQmtNode*> nodes;
    FillNodeArray(nodes, VQmtNodeAttribute::eNurbsCurve, false);
    for (int i = 0; i < nodes.GetCount(); ++i)
        nodes[i]->SetNodeAttribute(nullptr);
}
