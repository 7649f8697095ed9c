#include "scene/graph/VQmtNode_internal.h"

#include <cmath>

namespace {

const VQmtVector4 sZeroVector(0.0, 0.0, 0.0, 1.0);
const VQmtVector4 sOneVector(1.0, 1.0, 1.0, 1.0);

bool IsNonZero(const VQmtVector4& v)
{
    // A NaN component counts as non-zero.
    return !(v[0] == 0.0) || !(v[1] == 0.0) || !(v[2] == 0.0);
}

// Euler XYZ rotation matrix of angles in degrees.
void EulerXYZ(VgeRMatrix& m, const VQmtVector4& angles)
{
    const double k = 0.017453292519943295;
    const double cx = std::cos(angles[0] * k), sx = std::sin(angles[0] * k);
    const double cy = std::cos(angles[1] * k), sy = std::sin(angles[1] * k);
    const double cz = std::cos(angles[2] * k), sz = std::sin(angles[2] * k);
    m = VgeRMatrix();
    m[0][0] = cy * cz;
    m[0][1] = cy * sz;
    m[0][2] = -sy;
    m[1][0] = sx * sy * cz - cx * sz;
    m[1][1] = cx * cz + sx * sy * sz;
    m[1][2] = sx * cy;
    m[2][0] = cx * sy * cz + sx * sz;
    m[2][1] = cx * sy * sz - sx * cz;
    m[2][2] = cx * cy;
}

void MirrorVector(VgeTVector& target, uint32_t& flags, uint32_t bit, const VQmtVector4& value)
{
    if (IsNonZero(value)) {
        flags |= bit;
    } else {
        flags &= ~bit;
    }
    target[0] = value[0];
    target[1] = value[1];
    target[2] = value[2];
}

} // namespace

VQmtNode_internal::PivotSet::PivotSet()
{
    Reset();
}

void VQmtNode_internal::PivotSet::Reset()
{
    for (int i = 0; i < eItemCount; ++i) {
        mItems[i] = DefaultItem(i);
    }
    mRotationOrder = eEULER_XYZ;
    mRotationSpaceForLimitOnly = false;
    mQuaternionInterpolation = false;
    mState = 1;
    mUsesDefault = true;
}

VQmtNode_internal::VQmtNode_internal(VQmtNode& node)
    : mNode(node)
    , mLocalStateId(static_cast<unsigned int>(-1))
    , mGlobalStateId(static_cast<unsigned int>(-1))
{
}

VQmtNode_internal::~VQmtNode_internal()
{
}

const VQmtVector4& VQmtNode_internal::DefaultItem(int item)
{
    return item == eGeometricScaling ? sOneVector : sZeroVector;
}

void VQmtNode_internal::SetItem(int set, int item, const VQmtVector4& value)
{
    PivotSet& pivots = mPivots[set];
    if (!(pivots.mUsesDefault && value == DefaultItem(item))) {
        pivots.mUsesDefault = false;
        pivots.mItems[item] = value;
    }
    if (set != 0) {
        return;
    }
    VPLTransform& t = mPLTransform;
    switch (item) {
    case eRotationOffset:
        MirrorVector(t.mRotationOffset, t.mPivotFlags, VPLTransform::eROTATION_OFFSET, value);
        break;
    case eRotationPivot:
        MirrorVector(t.mRotationPivot, t.mPivotFlags, VPLTransform::eROTATION_PIVOT, value);
        break;
    case eScalingOffset:
        MirrorVector(t.mScalingOffset, t.mPivotFlags, VPLTransform::eSCALING_OFFSET, value);
        break;
    case eScalingPivot:
        MirrorVector(t.mScalingPivot, t.mPivotFlags, VPLTransform::eSCALING_PIVOT, value);
        break;
    case ePreRotation:
    case ePostRotation: {
        const uint32_t bit = item == ePreRotation ? VPLTransform::ePRE_ROTATION : VPLTransform::ePOST_ROTATION;
        t.mRotationSpaceFlags = IsNonZero(value) ? (t.mRotationSpaceFlags | bit) : (t.mRotationSpaceFlags & ~bit);
        EulerXYZ(item == ePreRotation ? t.mPreRotation : t.mPostRotation, value);
        break;
    }
    default:
        break;
    }
}
