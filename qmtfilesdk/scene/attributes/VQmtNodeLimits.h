#pragma once

#include "scene/attributes/VQmtLimits.h"

class VQmtNode;

// The translation, rotation and scaling limits of a node. The values are
// stored in the node's VPLTransform, which transform evaluation reads.
class VQmtNodeLimits
{
public:
    // Over the node's transform; every switch of the three limits starts off,
    // the limit values are left as they are.
    VQmtNodeLimits(VQmtNode* node, VPLTransform* transform);

    // Copies the three limits of another node.
    VQmtNodeLimits& operator=(const VQmtNodeLimits& other);
    VQmtNodeLimits(const VQmtNodeLimits&) = delete;

    VQmtNode* GetNode() const { return mNode; }
    VQmtNode* GetLimitedNode() const { return mNode; }

    bool GetTranslationLimitActive() const;
    bool GetRotationLimitActive() const;
    bool GetScalingLimitActive() const;
    void SetTranslationLimitActive(bool active);
    void SetRotationLimitActive(bool active);
    void SetScalingLimitActive(bool active);

    VQmtLimits mTranslationLimits;
    VQmtLimits mRotationLimits;
    VQmtLimits mScalingLimits;

private:
    VQmtNode* mNode;
};
