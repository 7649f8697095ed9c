#pragma once

#include <unordered_map>
#include <vector>

#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "vqmtio/motion/common/VMotionLeftOutTranslations.h"
#include "vqmtio/motion/common/VQmtWriterTextMotion.h"

class VQmtFileBiovision;
class VQmtNode;
class VQmtStreamOptionsMotionWriter;

// Writes a scene's skeleton as BVH: the hierarchy below the skeleton's root
// (VMotionSkeletonRoot), with rest offsets, then one frame line per sampled
// time at the options' frame rate, each rotation turned from the scene's
// X, Y, Z Euler angles into the channel order Z, X, Y. Without the option
// "TRANSLATION" only the root has translation channels: the joints below
// that the scene moves stay at their offsets, which one warning names with
// the largest distance lost.
//
// Each joint's motion is its transform relative to its parent, taken from
// the evaluated global transforms, so pivots and pre-rotations are carried
// without changing the scene. The file is written to a temporary file that
// replaces the target only when complete.
class VQmtWriterBiovision : public VQmtWriterTextMotion
{
public:
    explicit VQmtWriterBiovision(VQmtSdkManager& manager);
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;

    // Whether a node is written as an end site rather than a joint.
    bool IsEndSite(VQmtNode* node);
    // Scene Euler angles (X, Y, Z) to the angles about Y, X and Z of the
    // same rotation composed Z, X, Y (components 0, 1, 2).
    static VQmtVector4 ToChannelOrder(const VQmtVector4& rotation);

protected:
    VTextFile* CreateFileObject() override;

private:
    VQmtFileBiovision* File() const;
    // The joints below the root, with their offsets, and one frame of their motion.
    void WriteHierarchy(bool rotationsOnly);
    void WriteMotion(VTime time, bool rotationsOnly);
    // The node's transform relative to its parent (to the world for a root
    // written from its global position).
    VQmtXMatrix LocalMatrix(VQmtNode* node, bool currentTake, VTime time);

    // The children of a node that are written as joints.
    const std::vector<VQmtNode*>& Joints(VQmtNode* node);

    VQmtNode* mRootNode = nullptr;
    bool mRootIsGlobal = false;
    std::unordered_map<VQmtNode*, std::vector<VQmtNode*>> mJoints;
    std::vector<VQmtNode*> mJointsOutsideWrite;
    // Each joint's offset, the rest translation that a joint written
    // without translation channels keeps in every frame.
    std::unordered_map<VQmtNode*, VQmtVector4> mOffsets;
    VMotionLeftOutTranslations mLeftOut;
};
