/*
 * Prepares the three transform channels on the default take and returns its root curve node, or
 * null, with nothing made, when there is none.
 */
#include "vqmtio/qmt5/TransformChannels.h"

#include "animation/take/VQmtTakeNode.h"
#include "scene/graph/VQmtNode.h"

VFCurveNode* PrepareTransformChannels(VQmtNode& node, bool fromProperties)
{
    VQmtTakeNode* takeNode = node.GetDefaultTakeNode();
    VFCurveNode* root = takeNode != nullptr ? takeNode->GetVFCurveNode() : nullptr;
    if (root == nullptr)
        return nullptr;
    for (VQmtProperty* property :
         {static_cast<VQmtProperty*>(&node.LclTranslation), static_cast<VQmtProperty*>(&node.LclRotation),
          static_cast<VQmtProperty*>(&node.LclScaling)}) {
        // Made first, so that the channel exists when the property's value is copied into it.
        node.CreateVFCurveNodeProperty(property, takeNode);
        if (fromProperties)
            node.UpdateFCurveFromProperty(*property, takeNode);
    }
    return root;
}
