#pragma once

#include <cstddef>
#include <vector>

#include "base/containers/VTreeWalk.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VgeRMatrix.h"
#include "base/time/VTime.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"

class VQmtNode;
class VQmtSdkManager;
class VFCurve;

// Sets the rotation part of m to the rotation of the angles v (degrees) in
// an even Euler order code (0 XYZ, 2 XZY, 4 YZX, 6 YXZ, 8 ZXY, 10 ZYX; the
// axes listed in the order they apply), for row vectors: v·m. The angle
// about axis p is v[p]; v is left rewritten as (v[p], v[q], v[r]).
void V2RM(VgeRMatrix& m, double* v, int code);
// The angles (degrees) of a rotation matrix in an even order code, v[axis]
// being the angle about that axis.
void RM2V(double* v, const VgeRMatrix& m, int code);
// Row-vector products on the 3x3 parts: RMProduct(a, b) applies a first.
VgeRMatrix RMProduct(const VgeRMatrix& a, const VgeRMatrix& b);
VgeRMatrix RMTranspose(const VgeRMatrix& a);
// x, y, z of v times the 3x3 part of m; w kept.
VQmtVector4 RMApply(const VQmtVector4& v, const VgeRMatrix& m);

// One bone of an Acclaim skeleton, the root included: its degrees of
// freedom and their limits, its axes, its direction and length, its place
// in the tree (it owns its children) and, while motion is read or written,
// its samples or the scene node it is linked to.
//
// Positions and offsets are in centimetres, angles in degrees. Matrices act
// on row vectors; A is the bone's axis matrix, B its transpose, C and D the
// parent's A and B.
class VQmtAsfNode
{
public:
    // The kinds of degrees of freedom, in the numbering of the ASF "dof"
    // tokens: 5 − kind is the axis index of a rotation kind.
    enum EDof
    {
        eTX = 0,
        eTY = 1,
        eTZ = 2,
        eRZ = 3,
        eRY = 4,
        eRX = 5,
    };
    static const int kMaxDofs = 6;
    static const int kNameSize = 256;

    VQmtAsfNode();
    ~VQmtAsfNode();
    VQmtAsfNode(const VQmtAsfNode&) = delete;
    VQmtAsfNode& operator=(const VQmtAsfNode&) = delete;

    void AddChild(VQmtAsfNode* child);
    void RemoveChild(VQmtAsfNode* child);
    VQmtAsfNode* GetChild(int index) const;
    int GetChildCount() const { return static_cast<int>(mChildren.size()); }
    // visit(bone) on the bone and every bone below it, parents first in
    // child order, without recursion: a chain as long as the file allows
    // needs no stack for it.
    template <typename Visit>
    static void ParentsFirst(VQmtAsfNode* root, Visit visit)
    {
        VTreeWalk::PreOrder(
            root, [](VQmtAsfNode* node) { return node->GetChildCount(); },
            [](VQmtAsfNode* node, int i) { return node->GetChild(i); }, visit);
    }
    // This bone or the first bone of its subtree (depth first) named exactly so.
    VQmtAsfNode* Find(const char* name);
    void SetName(const char* name);

    // Appends a DOF kind; false when the bone holds six already.
    bool AddDof(int kind);
    bool HasTranslationDof() const;
    bool HasRotationDof() const;
    // The Euler order code of the bone's rotation DOFs, from the last two
    // rotations listed.
    int GetOrderCode() const;
    // A and B from the axis angles, placed on the order code's axes by position.
    void SetupAxisMatrix();

    // Positions, offsets and base transforms, node before children.
    void SetupPosition(bool baseTInOffset, bool baseRInPreRotation);
    // Removes the bones without DOFs below this one, their children taking their place.
    void RemoveDummy(bool baseTInOffset, bool baseRInPreRotation);
    // The step of RemoveDummy on this node alone, its children already freed of theirs.
    void TakeChildrenOfDummies(bool baseTInOffset, bool baseRInPreRotation);
    // Removes childless bones of length 0 without animation below this one.
    void RemoveEndSite();
    // The step of RemoveEndSite on this node's own children.
    void RemoveOwnEndSites();

    // Motion sampling: sample storage for the subtree in the skeleton's
    // store, one sample per bone line, and the samples put in time order at
    // the end. The samples live in a block of the store that holds a column
    // of times and one column per sampled axis (translation X, Y, Z, then
    // rotation X, Y, Z, as the bone has such DOFs), GetSampleCapacity rows
    // each; a block too small for the next sample moves to the end of the
    // store at twice its size. Growing the store throws std::bad_alloc when
    // memory runs short, as a standard container does.
    void CreateDataFromDOF(VQmtAsfScene* store);
    void AddSampleFromDOF(const double* values, VTime time, double translationScale, double rotationScale,
                          bool baseTInOffset, bool baseRInPreRotation);
    void StopSamplingData();
    // Room for `rows` samples without moving again (none without a store).
    void ReserveSamples(size_t rows);
    // Forgets the samples and the store of the subtree.
    void DropSamples();
    bool HasSamples() const { return mSampleCount != 0; }
    size_t GetSampleCount() const { return mSampleCount; }
    size_t GetSampleCapacity() const { return mSampleCapacity; }
    // The columns a block of this bone holds: 0 for a bone without
    // translation or rotation DOFs, which takes no samples.
    int GetSampleColumns() const;

    // Links the bone with a scene node for writing motion: the node's pivot values are copied.
    void GetVFCurvePointers(VQmtNode* node);
    // Gives a scene node the bone's base transform and, in the take, its
    // samples as curves, filtered: the constant key reducer drops a key
    // only where the curves left give every sample, in the bone's own DOF
    // channels, within its tolerance.
    void SetVFCurvePointers(VQmtNode* node, const char* takeName, bool baseTInOffset, bool baseRInPreRotation);

    // The scene node of this bone and its subtree. A build stopped by a
    // throw (out of memory) gives back the nodes it made.
    VQmtNode* ASFToQMT(VQmtSdkManager* manager, const char* takeName, bool limits, bool baseTInOffset,
                       bool baseRInPreRotation);
    // The scene node of this bone alone (with its end site when it is a
    // leaf of some length); null when it cannot be made.
    VQmtNode* CreateOwnNode(VQmtSdkManager* manager, const char* takeName, bool limits, bool baseTInOffset,
                            bool baseRInPreRotation);
    void MergeASFToQMT(VQmtSdkManager* manager, VQmtNode* node, const char* takeName, bool limits,
                       bool baseTInOffset, bool baseRInPreRotation);
    // Makes a subtree just built (null: none) a child of parent; when that
    // throws, the subtree is given back first.
    static void AdoptSubtree(VQmtNode* parent, VQmtNode* subtree);
    void SetDoFs(VQmtNode* node, bool baseTInOffset, bool baseRInPreRotation);
    void SetLimits(VQmtNode* node, bool translationLimits, bool rotationLimits);

    // The deepest chain below this bone (this bone counts one), walked without recursion.
    int GetDepth() const;

    char mName[kNameSize];
    int mDofCount;
    int mDof[kMaxDofs];
    double mLimits[kMaxDofs][2];
    bool mLimitActive[kMaxDofs][2];
    int mAxisOrder;
    double mAxis[3];
    VQmtVector4 mPosition;
    VQmtVector4 mDirection;
    double mLength;
    VQmtAsfNode* mParent;
    std::vector<VQmtAsfNode*> mChildren;
    VgeRMatrix mAxisMatrix;
    VgeRMatrix mAxisInverse;
    VgeRMatrix mParentAxisMatrix;
    VgeRMatrix mParentAxisInverse;
    VQmtVector4 mOffset;
    VQmtVector4 mTranslation;
    double mRotation[3];
    // The scene node linked for writing (not owned) and copies of its pivot values.
    VQmtNode* mLinkedNode;
    VQmtVector4 mRotationOffset;
    VQmtVector4 mPreRotation;
    VQmtVector4 mPostRotation;
    bool mLimitsInvalid;

    // Whether the bone samples translation and rotation.
    bool mSampleTranslation;
    bool mSampleRotation;

private:
    // Keys the translation or rotation curves of the take from the samples;
    // curves[0..2] are the three curves made, or null unless all three are.
    void KeyProperty(VQmtNode* node, bool rotation, const char* takeName, VFCurve* curves[3]);
    // Whether node values of a translation and a rotation (in the bone's
    // order code) give the sample of a row, in the DOF channels of the file
    // (its units, its rotation order, before the bone's axes), within the
    // tolerance.
    bool MatchesSample(size_t row, const double translation[3], const double rotation[3], double tolerance,
                       bool baseTInOffset, bool baseRInPreRotation) const;
    // The rotation of the DOF channels that node angles in the bone's order
    // code stand for, on column vectors.
    void DofRotation(const double rotation[3], bool baseRInPreRotation, double matrix[3][3]) const;
    // The first slot of a column of the bone's block (0 the times).
    VQmtAsfScene::VSampleSlot* SampleColumn(int column) const;

    // The store the samples are in (not owned) and the bone's block in it:
    // its first slot, its rows and the rows used.
    VQmtAsfScene* mSampleStore;
    size_t mSampleAt;
    size_t mSampleCapacity;
    size_t mSampleCount;
};
