#pragma once

#include <vector>

#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"

class VFCurve;
class VQmtNode;

// One joint of a BVH hierarchy (an end site is a joint without channels
// named "End"): its offset from the parent, its channels in file order, the
// translation and rotation of the frame being read, and the scene node and
// curves made for it. The file object owns the joints; children are listed,
// not owned.
class VBVHJoint
{
public:
    enum EChannel
    {
        eXposition = 0,
        eYposition = 1,
        eZposition = 2,
        eXrotation = 3,
        eYrotation = 4,
        eZrotation = 5,
    };
    static const int kMaxChannels = 6;
    static const int kMaxName = 127;

    VBVHJoint();

    // Takes the joint's own values of one frame, in channel order, into
    // mTranslation (the offset with each position channel put in place of
    // its axis) and mRotation (the channels' rotations composed in file
    // order, as scene Euler angles).
    void SetFrame(const double* values);
    // Keys the curves at the index and time, after moving mRotation to the
    // equivalent angles nearest to the previous frame's.
    void AddFrame(int keyIndex, VTime time);

    bool HasPositionChannel() const;

    // Scene Euler angles (degrees, X applied first) of a rotation matrix
    // acting on column vectors.
    static void MatrixToEuler(const double matrix[3][3], double angles[3]);
    // Whether a translation and a rotation in the scene's order (X, then
    // Y, then Z) give, in this joint's own channels, every one of a frame's
    // values (as SetFrame takes them) within the tolerance; angles are
    // compared as turns, whole turns apart being the same.
    bool MatchesFrame(const double* values, const double translation[3], const double rotation[3],
                      double tolerance) const;

    VBVHJoint* mParent = nullptr;
    std::vector<VBVHJoint*> mChildren;
    char mName[kMaxName + 1] = {};
    int mChannelCount = 0;
    int mChannelCodes[kMaxChannels] = {};
    bool mIsEndSite = false;
    VQmtVector4 mOffset;
    VQmtVector4 mTranslation;
    double mRotation[3] = {0.0, 0.0, 0.0};
    double mLastRotation[3] = {0.0, 0.0, 0.0};
    // The values SetFrame was last given and what it made of them.
    bool mHasFrameValues = false;
    double mFrameValues[kMaxChannels] = {};
    VQmtVector4 mFrameTranslation;
    double mFrameRotation[3] = {0.0, 0.0, 0.0};
    VQmtNode* mNode = nullptr;
    VFCurve* mCurves[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};
