#pragma once

#include <set>
#include <vector>

#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"

class VQmtNode;
class VQmtScene;

// How a camera or light that a target aims is turned towards it in a
// document that has no targets: the turn from the orientation of the node's
// own transform to the one its target gives. The writer puts the turn on
// the node that holds the instance, not on the node itself, because the
// node's children follow its own transform, not its aim.
class VColladaAim
{
public:
    // The node that aims the node (its look-at target), or null.
    static VQmtNode* TargetOf(VQmtNode* node);
    // The turn of the pose of the default take (currentTake false) or of the
    // current take at the time: the inverse of the node's global matrix
    // times its global matrix aimed at the target. False when the node
    // stands on its target, which gives no direction.
    static bool Turn(VQmtNode* node, bool currentTake, VTime time, VQmtXMatrix& turn);
    // The nodes whose keys move the turn: the node, its target and its up
    // node, with their ancestors, each once.
    static std::vector<VQmtNode*> MovingNodes(VQmtNode* node);
    // The nodes that an active aim constraint of the scene turns.
    static std::set<const VQmtNode*> AimConstrained(VQmtScene& scene);
};
