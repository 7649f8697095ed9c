/*
 * Finds out whether a node is an effector by following the node's root property to the properties
 * it feeds and checking the constraints that own them.
 */
#include "scene/constraints/VQmtConstraintUtils.h"

#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "scene/graph/VQmtNode.h"

bool VQmtConstraintUtils::IsNodeSingleChainIKEffector(VQmtNode* node)
{
    if (node == nullptr) {
        return false;
    }
    const VQmtProperty& root = node->GetRootProperty();
    const int count = root.GetDstPropertyCount();
    for (int i = 0; i < count; ++i) {
        VQmtObject* owner = root.GetDstProperty(i).GetQmtObject();
        if (owner == nullptr || !owner->Is(VQmtConstraintSingleChainIK::ClassId)) {
            continue;
        }
        const auto* constraint = dynamic_cast<const VQmtConstraintSingleChainIK*>(owner);
        // The owner's type is not enough, because a node linked only as a pole-vector object also
        // leads to such a constraint.
        if (constraint != nullptr && constraint->GetEffectorObject() == node) {
            return true;
        }
    }
    return false;
}
