#pragma once

class VQmtNode;

// Questions about constraints asked from outside them.
class VQmtConstraintUtils
{
public:
    // Whether the node is the effector of a single chain IK constraint.
    static bool IsNodeSingleChainIKEffector(VQmtNode* node);
};
