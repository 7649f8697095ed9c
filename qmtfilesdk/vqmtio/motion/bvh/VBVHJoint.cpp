#include "vqmtio/motion/bvh/VBVHJoint.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveEulerContinuity.h"

namespace {

const double kDegreesToRadians = 0.017453292519943295;
const double kRadiansToDegrees = 57.29577951308232;

void Multiply(double a[3][3], const double b[3][3])
{
    double result[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = result[i][j];
}

// The rotation about one axis (0 X, 1 Y, 2 Z) by degrees, on column vectors.
void AxisRotation(int axis, double degrees, double m[3][3])
{
    const double c = std::cos(degrees * kDegreesToRadians);
    const double s = std::sin(degrees * kDegreesToRadians);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    m[a][a] = c;
    m[a][b] = -s;
    m[b][a] = s;
    m[b][b] = c;
}

void SetCubicAuto(VFCurveKey& key, VTime time, float value)
{
    key.Set(time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
            kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
}

// The key of every frame: cubic with automatic tangents. It is made once,
// as a new key of a curve is made (cleared, then set), and copied with
// each frame's time and value.
const VFCurveKey& CubicAutoPattern()
{
    static const VFCurveKey pattern = [] {
        VFCurveKey key;
        std::memset(static_cast<void*>(&key), 0, sizeof(key));
        SetCubicAuto(key, VTime(0), 0.0f);
        return key;
    }();
    return pattern;
}

void KeyValue(VFCurve* curve, int index, VTime time, double value)
{
    if (curve == nullptr)
        return;
    VFCurveKey key = CubicAutoPattern();
    key.SetTime(time);
    key.SetValue(static_cast<float>(value));
    // A curve takes a copied key only after an earlier time; frames of no
    // period share one time and are set the long way.
    if (!curve->KeySet(index, key))
        curve->KeySet(index, time, static_cast<float>(value), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO,
                      0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE,
                      0.0f, 0.0f);
}

} // namespace

VBVHJoint::VBVHJoint() : mOffset(0.0, 0.0, 0.0, 1.0), mTranslation(0.0, 0.0, 0.0, 1.0) {}

bool VBVHJoint::HasPositionChannel() const
{
    for (int i = 0; i < mChannelCount; ++i) {
        if (mChannelCodes[i] <= eZposition)
            return true;
    }
    return false;
}

void VBVHJoint::MatrixToEuler(const double r[3][3], double angles[3])
{
    if (r[2][0] >= 0.999999) {
        angles[0] = std::atan2(-r[1][2], -r[0][2]) * kRadiansToDegrees;
        angles[1] = -90.0;
        angles[2] = 0.0;
    } else if (r[2][0] <= -0.999999) {
        angles[0] = std::atan2(r[0][1], r[1][1]) * kRadiansToDegrees;
        angles[1] = 90.0;
        angles[2] = 0.0;
    } else {
        angles[0] = std::atan2(r[2][1], r[2][2]) * kRadiansToDegrees;
        angles[1] = -std::asin(r[2][0]) * kRadiansToDegrees;
        angles[2] = std::atan2(r[1][0], r[0][0]) * kRadiansToDegrees;
    }
}

bool VBVHJoint::MatchesFrame(const double* values, const double translation[3], const double rotation[3],
                             double tolerance) const
{
    const int count = mChannelCount < kMaxChannels ? mChannelCount : kMaxChannels;
    // The rotation channels in file order, and their axes.
    int order[3] = {0, 0, 0};
    double fileAngles[3] = {0.0, 0.0, 0.0};
    int rotations = 0;
    bool used[3] = {false, false, false};
    for (int j = 0; j < count; ++j) {
        const int code = mChannelCodes[j];
        if (code >= eXposition && code <= eZposition) {
            if (!(std::fabs(values[j] - translation[code]) <= tolerance))
                return false;
        } else if (code >= eXrotation && code <= eZrotation) {
            const int axis = code - eXrotation;
            // An axis named twice has no angles of its own to compare.
            if (used[axis])
                return false;
            used[axis] = true;
            order[rotations] = axis;
            fileAngles[rotations] = values[j];
            ++rotations;
        }
    }
    if (rotations == 0)
        return true;
    // Axes without a channel turn by 0, after the others.
    for (int axis = 0; axis < 3 && rotations < 3; ++axis) {
        if (!used[axis])
            order[rotations++] = axis;
    }
    // The scene's rotation, Rz * Ry * Rx on column vectors.
    double r[3][3];
    AxisRotation(2, rotation[2], r);
    double m[3][3];
    AxisRotation(1, rotation[1], m);
    Multiply(r, m);
    AxisRotation(0, rotation[0], m);
    Multiply(r, m);
    // Its angles in the file's order i, j, k (R = Ri * Rj * Rk); the sign
    // is that of the order's turn through X, Y, Z.
    const int i = order[0], j = order[1], k = order[2];
    const double sign = (j - i + 3) % 3 == 1 ? 1.0 : -1.0;
    const double sine = std::fmax(-1.0, std::fmin(1.0, sign * r[i][k]));
    const double first = std::atan2(-sign * r[j][k], r[k][k]) * kRadiansToDegrees;
    const double middle = std::asin(sine) * kRadiansToDegrees;
    const double last = std::atan2(-sign * r[i][j], r[i][i]) * kRadiansToDegrees;
    // The same rotation has a second set of angles: both are tried.
    const double branches[2][3] = {{first, middle, last}, {first + 180.0, 180.0 - middle, last + 180.0}};
    for (const double* angles : branches) {
        bool within = true;
        for (int c = 0; c < 3 && within; ++c) {
            const double turn = std::remainder(angles[c] - fileAngles[c], 360.0);
            within = std::fabs(turn) <= tolerance;
        }
        if (within)
            return true;
    }
    return false;
}

void VBVHJoint::SetFrame(const double* values)
{
    // A joint that holds still gives the same values frame after frame: the
    // rotation of the last values is taken again, not composed anew.
    const int count = mChannelCount < kMaxChannels ? mChannelCount : kMaxChannels;
    const size_t bytes = sizeof(double) * static_cast<size_t>(count);
    bool same = mHasFrameValues;
    for (int j = 0; j < count && same; ++j) {
        uint64_t last = 0;
        uint64_t next = 0;
        std::memcpy(&last, &mFrameValues[j], sizeof(double));
        std::memcpy(&next, &values[j], sizeof(double));
        same = last == next;
    }
    if (same) {
        mTranslation = mFrameTranslation;
        for (int k = 0; k < 3; ++k)
            mRotation[k] = mFrameRotation[k];
        return;
    }
    if (bytes > 0)
        std::memcpy(mFrameValues, values, bytes);
    mHasFrameValues = true;
    mTranslation = VQmtVector4(mOffset[0], mOffset[1], mOffset[2], 1.0);
    double a[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    for (int j = 0; j < mChannelCount && j < kMaxChannels; ++j) {
        const int code = mChannelCodes[j];
        if (code >= eXposition && code <= eZposition) {
            mTranslation[code] = values[j];
        } else if (code >= eXrotation && code <= eZrotation) {
            double m[3][3];
            AxisRotation(code - eXrotation, values[j], m);
            Multiply(a, m);
        }
    }
    MatrixToEuler(a, mRotation);
    mFrameTranslation = mTranslation;
    for (int k = 0; k < 3; ++k)
        mFrameRotation[k] = mRotation[k];
}

void VBVHJoint::AddFrame(int keyIndex, VTime time)
{
    if (HasPositionChannel()) {
        for (int k = 0; k < 3; ++k)
            KeyValue(mCurves[k], keyIndex, time, mTranslation[k]);
    }
    if (keyIndex > 0)
        VFCurve_NearestEulerEquivalent(mRotation, mLastRotation, 0);
    for (int k = 0; k < 3; ++k) {
        mLastRotation[k] = mRotation[k];
        KeyValue(mCurves[3 + k], keyIndex, time, mRotation[k]);
    }
}
