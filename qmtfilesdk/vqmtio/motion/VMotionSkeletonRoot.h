#pragma once

#include <string>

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
};
