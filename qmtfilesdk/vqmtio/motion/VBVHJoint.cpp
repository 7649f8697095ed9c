/*
 * Turns one frame of channel values into a joint's translation and Euler angles, and keys them on
 * the joint's curves. For each frame SetFrame runs first: it multiplies the rotation channels into
 * one matrix and splits that into X, Y and Z angles. AddFrame then moves the angles to the
 * equivalent set nearest the previous frame's, so that the curves do not jump by whole turns, and
 * keeps them for the next call. Frames therefore have to come in key order, starting at key 0.
 */
#include "vqmtio/motion/VBVHJoint.h"

#include <cmath>

#include "animation/fcurve/VFCurve.h"

namespace {

const double kDegreesToRadians = 0.017453292519943295;
const double kRadiansToDegrees = 57.29577951308232;

void Multiply(double a[3][3], const double b[3][3])
{
    // The product is built aside because a is both a factor and the result.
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

// The angle plus the multiple of 360 that brings it nearest to `previous`.
double NearestTurn(double angle, double previous)
{
    // For angle -170 and previous 175, turns is 0.958, whole starts at 0 and the fraction above
    // 0.5 makes it 1: the result is 190, 15 degrees away instead of 345.
    const double turns = (previous - angle) / 360.0;
    double whole = std::trunc(turns);
    const double fraction = turns - whole;
    if (fraction > 0.5)
        whole += 1.0;
    else if (fraction < -0.5)
        whole -= 1.0;
    return angle + 360.0 * whole;
}

void KeyValue(VFCurve* curve, int index, VTime time, double value)
{
    if (curve == nullptr)
        return;
    curve->KeySet(index, time, static_cast<float>(value), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f,
                  0.0f, kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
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
    // r[2][0] is minus the sine of the Y angle. Near 1 or -1 the X and Z rotations share one axis
    // and cannot be told apart, so Z is set to 0 and X takes the whole turn.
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

void VBVHJoint::SetFrame(const double* values)
{
    // The translation starts from the offset in each frame; a position channel replaces its
    // component instead of adding to it.
    mTranslation = VQmtVector4(mOffset[0], mOffset[1], mOffset[2], 1.0);
    double a[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    for (int j = 0; j < mChannelCount && j < kMaxChannels; ++j) {
        const int code = mChannelCodes[j];
        if (code >= eXposition && code <= eZposition) {
            mTranslation[code] = values[j];
        } else if (code >= eXrotation && code <= eZrotation) {
            double m[3][3];
            AxisRotation(code - eXrotation, values[j], m);
            // Multiplying on the right makes the first channel the outermost rotation: channels Z,
            // X, Y give Rz * Rx * Ry.
            Multiply(a, m);
        }
    }
    MatrixToEuler(a, mRotation);
}

void VBVHJoint::AddFrame(int keyIndex, VTime time)
{
    if (HasPositionChannel()) {
        for (int k = 0; k < 3; ++k)
            KeyValue(mCurves[k], keyIndex, time, mTranslation[k]);
    }
    if (keyIndex > 0) {
        const double* p = mLastRotation;
        double first[3];
        double second[3];
        // A second set of angles for the same orientation: (10, 100, 20) equals (190, 80, 200).
        const double other[3] = {mRotation[0] + 180.0, 180.0 - mRotation[1], mRotation[2] + 180.0};
        double firstDistance = 0.0;
        double secondDistance = 0.0;
        for (int k = 0; k < 3; ++k) {
            first[k] = NearestTurn(mRotation[k], p[k]);
            second[k] = NearestTurn(other[k], p[k]);
            firstDistance += (p[k] - first[k]) * (p[k] - first[k]);
            secondDistance += (p[k] - second[k]) * (p[k] - second[k]);
        }
        const double* chosen = secondDistance > firstDistance ? first : second;
        for (int k = 0; k < 3; ++k)
            mRotation[k] = chosen[k];
        // Brings Y into the range 0 to 360, so that -90 is tested as 270.
        const double y = std::fmod(std::fmod(mRotation[1], 360.0) + 360.0, 360.0);
        if (std::fabs(y - 90.0) <= 0.000001) {
            // At Y = 90 only X - Z matters, so the same h can be added to both. With last X and Z
            // 30 and 10 and new ones 20 and 0, h is 10 and the jump is gone.
            const double h = ((p[0] - mRotation[0]) + (p[2] - mRotation[2])) / 2.0;
            mRotation[0] += h;
            mRotation[2] += h;
        } else if (std::fabs(y - 270.0) <= 0.000001) {
            // At Y = 270 only X + Z matters, so what X gains Z has to lose.
            const double h = ((p[0] - mRotation[0]) - (p[2] - mRotation[2])) / 2.0;
            mRotation[0] += h;
            mRotation[2] -= h;
        }
    }
    for (int k = 0; k < 3; ++k) {
        // The adjusted angles are kept, not the ones from the matrix, so a steady spin goes on
        // past 360 instead of wrapping.
        mLastRotation[k] = mRotation[k];
        KeyValue(mCurves[3 + k], keyIndex, time, mRotation[k]);
    }
}
