#pragma once

#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"

class VFCurve;
class VQmtNode;

// One segment of an HTR skeleton: its name and its parent's name as the
// hierarchy section gives them, its base position (in centimetres and as a
// rotation matrix), and the frames of its section, converted to node
// values, until they become keys of the node made for it.
//
// The segment neither owns its node nor its curves: they belong to the
// scene.
class VQmtHtrSegment
{
public:
    // Longest segment name a file may give, in characters.
    static const int kMaxNameLength = 255;
    // Values kept per frame: translation x, y, z, rotation x, y, z.
    static const int kFrameValues = 6;

    VQmtHtrSegment();

    // Copies the names, each cut to kMaxNameLength characters.
    void Init(const char* name, const char* parent);
    // The base translation (w 1), the base rotation from three angles in
    // degrees turned in the order the file names (see
    // VQmtFileMotionAnalysisHtr::RotationFromAngles), and the bone length.
    void SetBasePosition(const VQmtVector4& translation, const VQmtXMatrix& rotation, double length);

    // Sizes each existing curve for `keys` keys and opens its key-edit batch.
    void StartSampling(int keys);
    // Key `key` of the nine curves at `time` from translation, rotation and
    // scaling, cubic with automatic tangents.
    void AddFrame(int key, VTime time, const VQmtVector4& t, const VQmtVector4& r, const VQmtVector4& s);
    // Closes the key-edit batch of the nine curves.
    void StopSampling();

    char mName[kMaxNameLength + 1];
    char mParentName[kMaxNameLength + 1];
    // In centimetres, w 1.
    VQmtVector4 mBaseTranslation;
    // Rows are the rotated basis vectors.
    VQmtXMatrix mBaseRotation;
    // In centimetres.
    double mBoneLength = 0.0;
    VQmtNode* mNode = nullptr;
    // Translation X, Y, Z, rotation X, Y, Z, scaling X, Y, Z.
    VFCurve* mCurves[9];

    // The frames read for the segment, kFrameValues a frame, as node values:
    // translation in centimetres, Euler XYZ angles in degrees. They lie in the
    // file object's frame store, which holds every segment's; null (and no
    // frame) while the store holds none of the segment's.
    double* mFrames = nullptr;
    int mFrameCount = 0;
    // Whether the file's frame section of the segment was read.
    bool mFramesRead = false;
};
