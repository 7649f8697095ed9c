#pragma once

#include <string>
#include <vector>

class VQmtNode;
class VQmtScene;
class VQmtStreamOptions;

// The skeleton that a skeleton writer (BVH, HTR, ASF, AMC) writes, found
// the same way by each: the node that the option "SKELETON" names; else
// the selected node on the chain of only children below the scene's root
// (the writers' FindRootNode, which a host that trims the scene to one
// skeleton gives); else the first skeleton root of the scene, depth first:
// a joint whose parent is no joint. A reader's reference node above a
// skeleton stands for the skeleton's own root.
class VMotionSkeletonRoot
{
public:
    // The option that names the skeleton's root node.
    static const char kOption[];

    // The skeleton's root, or null with reason set (it names the option).
    // selected: what the writer's FindRootNode found, or null.
    static VQmtNode* Find(VQmtScene& scene, const VQmtStreamOptions* options, VQmtNode* selected,
                          std::string& reason);

    // Whether a node below the skeleton's root is one of its joints. What
    // rides on a skeleton is not: a node that carries a mesh or other
    // geometry, a camera or a light, or a locator (a null drawn as a marker,
    // with nothing below it). The writers leave such a node out, with
    // whatever hangs below it.
    static bool IsJoint(const VQmtNode* node);
    // Whether a joint's name (without namespace prefix) marks it as the end
    // of its parent's bone, as readers name the end sites they make
    // ("<parent>_End"): such a joint without children is written as its
    // parent's end, any other joint as a joint of its own.
    static bool HasEndSiteName(VQmtNode* node);
    // The children of a node that are joints, in order.
    static std::vector<VQmtNode*> JointChildren(VQmtNode* node);
    // The warning a writer gives when it leaves nodes below root out: how
    // many and the first, depth first; empty when every node is a joint.
    static std::string LeftOutWarning(VQmtNode* root);
};
