#pragma once

class VQmtNode;

// The node a skeleton reader makes above the joints of a file ("BVH:reference",
// "HTR:reference"): it carries no attribute and is no joint of the file.
// Writers of those formats export the joints below it, so that a file read
// and written again has the same joints, not one more level each time.
class VMotionReferenceNode
{
public:
    static const char kBiovision[];
    static const char kHtr[];

    // Whether the node is a reader's reference node holding one skeleton.
    static bool Is(const VQmtNode* node);
    // The skeleton's own root when 'node' is a reference node, else 'node'.
    static VQmtNode* SkeletonRoot(VQmtNode* node);
};
