#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/core/VLargePageAllocator.h"
#include "base/math/VQmtVector4.h"

class VQmtAsfNode;
class VQmtNode;
class VQmtSdkManager;

// An Acclaim skeleton in memory: its name, units and root bone. The ASF
// file reads it and writes it, the AMC file samples motion onto it and
// writes motion through it, and the conversions below build scene nodes
// from it or build it from scene nodes. The skeleton owns its root and the
// store of the samples a motion read puts on its bones.
class VQmtAsfScene
{
public:
    // One slot of the sample store: a time in ticks or a value. Slots are
    // left as they are when the store grows: each is written before it is read.
    union VSampleSlot
    {
        VSampleSlot() {}
        int64_t mTicks;
        double mValue;
    };
    static const int kNameSize = 1024;
    // The deepest bone chain a skeleton may hold: every operation on it walks
    // the tree, some by recursion.
    static const int kMaxDepth = 1000;

    VQmtAsfScene();
    ~VQmtAsfScene();
    VQmtAsfScene(const VQmtAsfScene&) = delete;
    VQmtAsfScene& operator=(const VQmtAsfScene&) = delete;

    char* GetName() { return mName; }
    // Releases the skeleton, as deleting it does.
    void Destroy();

    // The scene node of the root with the whole tree under it.
    VQmtNode* ASFToQMT(VQmtSdkManager* manager, const char* takeName, bool limits, bool baseTInOffset,
                       bool baseRInPreRotation);
    // Brings the sampled motion into the nodes under node, creating those missing.
    void MergeASFToQMT(VQmtSdkManager* manager, VQmtNode* node, const char* takeName, bool limits,
                       bool baseTInOffset, bool baseRInPreRotation);

    // Fills the empty skeleton from node and its descendants.
    bool QMTToASF(VQmtNode* node, bool translation, VQmtVector4 scale, bool useCurrentTake);
    VQmtAsfNode* CreateRoot(VQmtNode* node);
    // A node still to be made bones of: its bone and the scaling above it.
    struct PendingBone
    {
        VQmtNode* mNode;
        VQmtAsfNode* mBone;
        VQmtVector4 mScale;
    };
    // Sets the bone up from its node and makes the bones of the node's
    // joints, which go onto pending to be set up in turn.
    void CreateBones(VQmtNode* node, VQmtAsfNode* bone, bool translation, VQmtVector4 scale, bool useCurrentTake,
                     std::vector<PendingBone>& pending);
    void SetupNode(VQmtAsfNode* bone, VQmtVector4 offset, VQmtVector4 rotation, VQmtVector4 scale);
    // Gives the bones built from scene nodes the DOFs, their order and the
    // limits of the bones of the same names in the skeleton read, where the
    // scene says nothing else: the rotation order is the one those DOFs
    // give, the rotations they leave out and the translations they add stay
    // still, and the node has no limits of its own.
    void KeepReadDofs(const VQmtAsfScene& read);
    // Whether the two skeletons read motion alike and hold the same limits:
    // units, bone names and tree, places, axes, DOFs in order and limits,
    // within what the file's printed digits keep. The names and mass units
    // may differ.
    bool SameSkeleton(const VQmtAsfScene& other) const;
    // Links the skeleton's bones with the nodes under node, by name.
    bool MergeQMTToASF(VQmtNode* node);

    // Motion sampling: drops what an earlier read left and makes every bone
    // ready to take samples into the store.
    void StartSampling();
    // Room for `rows` samples of each of bones (sorted, a bone given twice
    // counting once), made in one growth of the store.
    void ReserveSamples(const std::vector<VQmtAsfNode*>& bones, size_t rows);
    // Gives the store back; every bone's samples are dropped.
    void ReleaseSamples();

    char mName[kNameSize];
    double mMassUnit;
    double mLengthUnit;
    double mRotationUnit;
    VQmtAsfNode* mRoot;
    // The samples of all bones, in one store that comes in large pages: a
    // first read in a process writes them to a few large pages instead of
    // to many small ones (each bone keeps a block of it, see
    // VQmtAsfNode::ReserveSamples).
    std::vector<VSampleSlot, VLargePageAllocator<VSampleSlot>> mSamples;
};
