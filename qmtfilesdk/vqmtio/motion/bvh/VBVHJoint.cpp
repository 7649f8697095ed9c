/*
 * Turns the channel values of one joint into translation and rotation keys. SetFrame builds the
 * pose of a frame from the values and AddFrame then keys it, so the two are called in pairs, in
 * rising frame order. MatchesFrame goes the other way and tests whether a scene pose still gives
 * the values of the file.
 */
#include "vqmtio/motion/bvh/VBVHJoint.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveEulerContinuity.h"
#include "base/math/VmKernels.h"
#include "vqmtio/motion/common/VMotionCurveFilter.h"
#include "vqmtio/motion/common/VMotionFrameKey.h"

VBVHJoint::VBVHJoint() : mOffset(0.0, 0.0, 0.0, 1.0), mTranslation(0.0, 0.0, 0.0, 1.0) {}

bool VBVHJoint::HasPositionChannel() const
{
    for (int i = 0; i < mChannelCount; ++i) {
        // Relies on the position codes coming before the rotation codes in EChannel.
        if (mChannelCodes[i] <= eZposition)
            return true;
    }
    return false;
}

void VBVHJoint::MatrixToEuler(const double r[3][3], double angles[3])
{
    // Near Y = -90 or 90 the X and Z turns share one axis, so Z is set to 0 and X takes the whole
    // turn. The limit of 0.999999 starts this about 0.08 degrees before the pole, and also keeps a
    // value that rounding pushed past 1 away from asin.
    if (r[2][0] >= 0.999999) {
        angles[0] = std::atan2(-r[1][2], -r[0][2]) * vmath::kRadToDeg;
        angles[1] = -90.0;
        angles[2] = 0.0;
    } else if (r[2][0] <= -0.999999) {
        angles[0] = std::atan2(r[0][1], r[1][1]) * vmath::kRadToDeg;
        angles[1] = 90.0;
        angles[2] = 0.0;
    } else {
        angles[0] = std::atan2(r[2][1], r[2][2]) * vmath::kRadToDeg;
        angles[1] = -std::asin(r[2][0]) * vmath::kRadToDeg;
        angles[2] = std::atan2(r[1][0], r[0][0]) * vmath::kRadToDeg;
    }
}

bool VBVHJoint::MatchesFrame(const double* values, const double translation[3], const double rotation[3],
                             double tolerance) const
{
    const int count = mChannelCount < kMaxChannels ? mChannelCount : kMaxChannels;
    // The rotation channels in file order, and their axes.
    int axes[kMaxChannels] = {};
    double fileAngles[kMaxChannels] = {};
    int rotations = 0;
    for (int j = 0; j < count; ++j) {
        const int code = mChannelCodes[j];
        if (code >= eXposition && code <= eZposition) {
            // A position code doubles as the axis index. The negated test makes a NaN a mismatch.
            if (!(std::fabs(values[j] - translation[code]) <= tolerance))
                return false;
        } else if (code >= eXrotation && code <= eZrotation) {
            axes[rotations] = code - eXrotation;
            fileAngles[rotations] = values[j];
            ++rotations;
        }
    }
    if (rotations == 0)
        return true;
    double r[3][3];
    VMotionCurveFilter::SceneRotation(rotation, r);
    return VMotionCurveFilter::AnglesMatch(r, axes, fileAngles, rotations, tolerance);
}

void VBVHJoint::SetFrame(const double* values)
{
    // A joint that holds still gives the same values frame after frame: the
    // rotation of the last values is taken again, not composed anew.
    const int count = mChannelCount < kMaxChannels ? mChannelCount : kMaxChannels;
    const size_t bytes = sizeof(double) * static_cast<size_t>(count);
    // The values are compared bit by bit, so 0.0 and -0.0 count as different. Offset and channels
    // are not compared: they must be settled before the first frame.
    bool same = mHasFrameValues;
    for (int j = 0; j < count && same; ++j) {
        uint64_t last = 0;
        uint64_t next = 0;
        std::memcpy(&last, &mFrameValues[j], sizeof(double));
        std::memcpy(&next, &values[j], sizeof(double));
        same = last == next;
    }
    if (same) {
        // mRotation has to be restored as well, because AddFrame shifts it towards the previous
        // frame after SetFrame has stored its copy.
        mTranslation = mFrameTranslation;
        for (int k = 0; k < 3; ++k)
            mRotation[k] = mFrameRotation[k];
        return;
    }
    // A joint without channels may come with a null pointer, which memcpy must not get even for
    // zero bytes.
    if (bytes > 0)
        std::memcpy(mFrameValues, values, bytes);
    mHasFrameValues = true;
    mTranslation = VQmtVector4(mOffset[0], mOffset[1], mOffset[2], 1.0);
    double a[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    for (int j = 0; j < mChannelCount && j < kMaxChannels; ++j) {
        const int code = mChannelCodes[j];
        if (code >= eXposition && code <= eZposition) {
            // With offset (0, 10, 0) and Xposition 3 as the one position channel this gives (3,
            // 10, 0).
            mTranslation[code] = values[j];
        } else if (code >= eXrotation && code <= eZrotation) {
            double m[3][3];
            VMotionCurveFilter::AxisRotation(code - eXrotation, values[j], m);
            VMotionCurveFilter::Multiply(a, m);
        }
    }
    MatrixToEuler(a, mRotation);
    mFrameTranslation = mTranslation;
    for (int k = 0; k < 3; ++k)
        mFrameRotation[k] = mRotation[k];
}

void VBVHJoint::AddFrame(int keyIndex, VTime time)
{
    VMotionFrameKey key(time);
    if (HasPositionChannel()) {
        for (int k = 0; k < 3; ++k)
            key.Set(mCurves[k], keyIndex, mTranslation[k]);
    }
    // The first key has no predecessor. Later, 179 followed by -179 is keyed as 181, so the curve
    // does not swing back through a whole turn.
    if (keyIndex > 0)
        VFCurve_NearestEulerEquivalent(mRotation, mLastRotation, 0);
    for (int k = 0; k < 3; ++k) {
        mLastRotation[k] = mRotation[k];
        key.Set(mCurves[3 + k], keyIndex, mRotation[k]);
    }
}
