/*
 * Derives the turn that aiming adds to a node by comparing its global matrices with and without
 * the aim, and finds the nodes that bear on it. Turn and MovingNodes both start from TargetOf;
 * AimConstrained scans the scene independently. Nothing is kept between calls.
 */
#include "vqmtio/collada/VColladaAim.h"

#include <cmath>

#include "base/math/VQmtVector4.h"
#include "object/properties/VQmtProperty.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

VQmtNode* VColladaAim::TargetOf(VQmtNode* node)
{
    return node != nullptr ? node->GetTarget() : nullptr;
}

bool VColladaAim::Turn(VQmtNode* node, bool currentTake, VTime time, VQmtXMatrix& turn)
{
    VQmtNode* target = TargetOf(node);
    if (target == nullptr || target == node)
        return false;
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    auto global = [&](VQmtNode* of, bool aimed) {
        return currentTake ? of->GetGlobalFromCurrentTake(time, set, aimed) : of->GetGlobalFromDefaultTake(set, aimed);
    };
    // Copies: each evaluation answers from the node's one cache.
    const VQmtXMatrix own = global(node, false);
    const VQmtXMatrix at = global(target, false);
    const VQmtXMatrix aimed = global(node, true);
    VQmtVector4 direction = at.GetT() - own.GetT();
    direction[3] = 0.0;
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                    direction[2] * direction[2]);
    // Written as a negated comparison so that a length that is nan is refused too.
    if (!(length > 1e-9))
        return false;
    // Chosen so that own * turn gives aimed. The output is already overwritten when the check
    // below fails, so a caller must not use it after false.
    turn = own.Inverse() * aimed;
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(turn.Raw()[i]))
            return false;
    return true;
}

std::vector<VQmtNode*> VColladaAim::MovingNodes(VQmtNode* node)
{
    std::vector<VQmtNode*> nodes;
    std::set<const VQmtNode*> seen;
    for (VQmtNode* start : {node, TargetOf(node), node != nullptr ? node->GetTargetUp() : nullptr})
        for (VQmtNode* at = start; at != nullptr && seen.insert(at).second; at = at->GetParent())
            nodes.push_back(at);
    return nodes;
}

std::set<const VQmtNode*> VColladaAim::AimConstrained(VQmtScene& scene)
{
    std::set<const VQmtNode*> nodes;
    for (VQmtObject* object : scene.GetRootProperty().GetSrcObjects()) {
        const VQmtConstraintAim* aim = dynamic_cast<const VQmtConstraintAim*>(object);
        if (aim == nullptr || !aim->Active.Get())
            continue;
        // The constrained object may be missing or no node; the cast gives null for both.
        if (const VQmtNode* node = dynamic_cast<const VQmtNode*>(aim->GetConstrainedObject()))
            nodes.insert(node);
    }
    return nodes;
}
