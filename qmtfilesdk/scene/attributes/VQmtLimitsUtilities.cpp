/*
 * Maps the limit terms onto two places: the three VQmtLimits inside the node limits, and the
 * rotation settings of the node those limits belong to. UpdateAutomatic is the main path: it
 * measures the node against its parent, finds the bone end through GetEndPointTranslation, which
 * falls back to GetEndSite, and builds a frame along the bone. EulerFromMatrix then turns that
 * frame into the pre-rotation and post-rotation. The accessors accept null node limits: setters
 * that need them do nothing, and getters return a default.
 */
#include "scene/attributes/VQmtLimitsUtilities.h"

#include <cmath>

#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtNode.h"

namespace {

const double kLimitsUtilitiesRadiansToDegrees = 57.29577951308232;
// On the sine of the Y angle this is reached at about 89.92 degrees, from where EulerFromMatrix
// treats X and Z as one turn.
const double kGimbalThreshold = 0.999999;

typedef double Matrix3[3][3];

double Length3(const double v[3])
{
    const double sum = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return sum == 0.0 ? 0.0 : std::sqrt(sum);
}

double Length3(const VQmtVector4& v)
{
    const double values[3] = {v[0], v[1], v[2]};
    return Length3(values);
}

// The results are held in locals first, so out may be the same array as a or b.
void Cross(const double a[3], const double b[3], double out[3])
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The axes of a global matrix in global space: its first three rows, each
// scaled to unit length (a zero row stays zero).
void UnitAxes(const VQmtXMatrix& global, Matrix3& axes)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            axes[i][j] = global.Get(i, j);
        }
        const double length = Length3(axes[i]);
        if (length > 0.0) {
            for (int j = 0; j < 3; ++j) {
                axes[i][j] /= length;
            }
        }
    }
}

// out = a . b (row-vector convention: a applies first).
void Multiply(const Matrix3& a, const Matrix3& b, Matrix3& out)
{
    // The product is collected in a temporary, so out may also be a or b.
    Matrix3 result;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            result[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[i][j] = result[i][j];
        }
    }
}

// out = a . b transposed: element ij is row i of a dotted with row j of b.
void MultiplyTransposed(const Matrix3& a, const Matrix3& b, Matrix3& out)
{
    // Writes straight into out, so out must be a different matrix from a and b. When the rows of b
    // are unit length and at right angles, its transpose is its inverse, and the result r fulfils
    // r . b = a.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[i][j] = Dot(a[i], b[j]);
        }
    }
}

// The rotation that turns direction a into direction b, as a matrix.
void RotationFromTo(const double a[3], const double b[3], Matrix3& out)
{
    // Builds an unnormalised quaternion: the cross product is the axis part, and the dot product
    // plus both lengths is w, which gives the half angle without trigonometry. For a = (1, 0, 0)
    // and b = (0, 1, 0), q is (0, 0, 1, 1), norm is 2 and s is 1, so the first row becomes (0, 1,
    // 0), which is b.
    double q[4];
    Cross(a, b, q);
    q[3] = Dot(a, b) + Length3(a) * Length3(b);
    const double norm = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // Dividing by norm here makes up for q not being unit length. A zero-length input gives norm
    // 0; s is then 0 and the matrix is the identity instead of a division by zero.
    const double s = norm == 0.0 ? 0.0 : 2.0 / norm;
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    out[0][0] = 1.0 - s * (y * y + z * z);
    out[0][1] = s * (x * y + w * z);
    out[0][2] = s * (x * z - w * y);
    out[1][0] = s * (x * y - w * z);
    out[1][1] = 1.0 - s * (x * x + z * z);
    out[1][2] = s * (y * z + w * x);
    out[2][0] = s * (x * z + w * y);
    out[2][1] = s * (y * z - w * x);
    out[2][2] = 1.0 - s * (x * x + y * y);
}

// Whether any per-axis switch of the limits is on.
bool SomethingActive(const VQmtLimits& limits)
{
    bool minX, minY, minZ, maxX, maxY, maxZ;
    limits.GetLimitMinActive(minX, minY, minZ);
    limits.GetLimitMaxActive(maxX, maxY, maxZ);
    return minX || minY || minZ || maxX || maxY || maxZ;
}

// Best child by translation length among the children a candidate accepts.
struct Candidate
{
    Candidate() : mLength(0.0) {}

    void Offer(const VQmtVector4& translation, double length)
    {
        // The strict comparison keeps the first of several equally long children and never accepts
        // a zero length, so mLength 0 means that nothing usable was offered.
        if (length > mLength) {
            mLength = length;
            mTranslation = translation;
        }
    }

    double mLength;
    VQmtVector4 mTranslation;
};

} // namespace

VQmtLimitsUtilities::VQmtLimitsUtilities(VQmtNodeLimits* limits) : mLimits(limits), mAxisLength(1.0) {}

// The pointer leads into the node limits and is null without them or for an unknown type, so
// callers test it before use.
VQmtLimits* VQmtLimitsUtilities::LimitsOf(ELimitType type) const
{
    if (mLimits == nullptr) {
        return nullptr;
    }
    switch (type) {
    case eTranslation:
        return &mLimits->mTranslationLimits;
    case eRotation:
        return &mLimits->mRotationLimits;
    case eScaling:
        return &mLimits->mScalingLimits;
    default:
        return nullptr;
    }
}

VQmtNode* VQmtLimitsUtilities::LimitedNode() const
{
    return mLimits != nullptr ? mLimits->GetNode() : nullptr;
}

// ---- Limit flags and values ------------------------------------------------------------------

void VQmtLimitsUtilities::SetAuto(ELimitType type, bool automatic)
{
    if (mLimits == nullptr) {
        return;
    }
    switch (type) {
    case eTranslation:
        mLimits->SetTranslationLimitActive(!automatic);
        break;
    case eRotation:
        mLimits->SetRotationLimitActive(!automatic);
        // Leaving automatic mode also turns on the limited node's setting that uses the rotation
        // space for limits only. Returning to automatic does not touch that setting.
        if (!automatic) {
            if (VQmtNode* node = LimitedNode()) {
                node->SetUseRotationSpaceForLimitOnly(VQmtNode::eSourcePivotSet, true);
            }
        }
        break;
    case eScaling:
        mLimits->SetScalingLimitActive(!automatic);
        break;
    default:
        break;
    }
}

bool VQmtLimitsUtilities::GetAuto(ELimitType type) const
{
    if (mLimits == nullptr) {
        return true;
    }
    switch (type) {
    case eTranslation:
        return !mLimits->GetTranslationLimitActive();
    case eRotation:
        return !mLimits->GetRotationLimitActive();
    case eScaling:
        return !mLimits->GetScalingLimitActive();
    default:
        return true;
    }
}

void VQmtLimitsUtilities::SetEnable(ELimitType type, bool enabled)
{
    VQmtLimits* limits = LimitsOf(type);
    // A partly enabled limit counts as enabled. With just the minimum X switch on, enabling
    // returns here and leaves the other five off, while disabling goes on and clears all six.
    if (limits == nullptr || SomethingActive(*limits) == enabled) {
        return;
    }
    limits->SetLimitMinActive(enabled, enabled, enabled);
    limits->SetLimitMaxActive(enabled, enabled, enabled);
}

bool VQmtLimitsUtilities::GetEnable(ELimitType type) const
{
    const VQmtLimits* limits = LimitsOf(type);
    return limits != nullptr && SomethingActive(*limits);
}

void VQmtLimitsUtilities::SetDefault(ELimitType type, const VQmtVector4& value)
{
    // The rotation default is stored on the node, so the minimum and maximum of the rotation
    // limits stay untouched.
    if (type == eRotation) {
        if (VQmtNode* node = LimitedNode()) {
            node->SetPreRotation(VQmtNode::eSourcePivotSet, value);
        }
        return;
    }
    if (VQmtLimits* limits = LimitsOf(type)) {
        limits->SetLimitMin(value);
        limits->SetLimitMax(value);
    }
}

VQmtVector4 VQmtLimitsUtilities::GetDefault(ELimitType type) const
{
    if (type == eRotation) {
        VQmtNode* node = LimitedNode();
        return node != nullptr ? VQmtVector4(node->GetPreRotation(VQmtNode::eSourcePivotSet)) : VQmtVector4();
    }
    const VQmtLimits* limits = LimitsOf(type);
    // SetDefault writes the same value to both bounds, so the minimum is enough to read it back.
    // After SetMin and SetMax with different values, this returns the minimum.
    return limits != nullptr ? limits->GetLimitMin() : VQmtVector4();
}

void VQmtLimitsUtilities::SetMin(ELimitType type, const VQmtVector4& value)
{
    if (VQmtLimits* limits = LimitsOf(type)) {
        limits->SetLimitMin(value);
    }
}

VQmtVector4 VQmtLimitsUtilities::GetMin(ELimitType type) const
{
    const VQmtLimits* limits = LimitsOf(type);
    return limits != nullptr ? limits->GetLimitMin() : VQmtVector4();
}

void VQmtLimitsUtilities::SetMax(ELimitType type, const VQmtVector4& value)
{
    if (VQmtLimits* limits = LimitsOf(type)) {
        limits->SetLimitMax(value);
    }
}

VQmtVector4 VQmtLimitsUtilities::GetMax(ELimitType type) const
{
    const VQmtLimits* limits = LimitsOf(type);
    return limits != nullptr ? limits->GetLimitMax() : VQmtVector4();
}

// ---- Rotation settings ---------------------------------------------------------------------

void VQmtLimitsUtilities::SetRotationType(ERotationType type)
{
    if (VQmtNode* node = LimitedNode()) {
        node->SetRotationOrder(VQmtNode::eSourcePivotSet, type == eSpherical ? eSPHERIC_XYZ : eEULER_XYZ);
    }
}

VQmtLimitsUtilities::ERotationType VQmtLimitsUtilities::GetRotationType() const
{
    VQmtNode* node = LimitedNode();
    if (node == nullptr) {
        return eEuler;
    }
    ERotationOrder order = eEULER_XYZ;
    node->GetRotationOrder(VQmtNode::eSourcePivotSet, order);
    // Two rotation orders are written by SetRotationType, but a node may have another one;
    // anything other than the spherical order reads as Euler, as does a missing node.
    return order == eSPHERIC_XYZ ? eSpherical : eEuler;
}

void VQmtLimitsUtilities::SetRotationClampType(ERotationClampType) {}

// Derived from the rotation type at each call and not stored, so it changes through
// SetRotationType.
VQmtLimitsUtilities::ERotationClampType VQmtLimitsUtilities::GetRotationClampType() const
{
    return GetRotationType() == eSpherical ? eRotationClampType1 : eRotationClampType0;
}

void VQmtLimitsUtilities::SetRotationAxis(const VQmtVector4& axis)
{
    if (VQmtNode* node = LimitedNode()) {
        node->SetPostRotation(VQmtNode::eSourcePivotSet, axis);
    }
}

VQmtVector4 VQmtLimitsUtilities::GetRotationAxis() const
{
    VQmtNode* node = LimitedNode();
    return node != nullptr ? VQmtVector4(node->GetPostRotation(VQmtNode::eSourcePivotSet)) : VQmtVector4();
}

void VQmtLimitsUtilities::SetAxisLength(double length)
{
    // Kept in this object alone, not in the node or its limits, so it is lost with the view. It
    // starts at 1, and UpdateAutomatic overwrites it while the rotation is automatic.
    mAxisLength = length;
}

double VQmtLimitsUtilities::GetAxisLength() const
{
    return mAxisLength;
}

// ---- Geometry queries ----------------------------------------------------------------------

VQmtVector4 VQmtLimitsUtilities::GetEndSite(VQmtNode* node) const
{
    VQmtVector4 answer(0.0, 0.0, 0.0, 1.0);
    const VQmtGeometry* geometry = node != nullptr ? node->GetGeometry() : nullptr;
    if (geometry == nullptr) {
        return answer;
    }
    const int count = geometry->GetControlPointsCount();
    const VQmtVector4* points = geometry->GetControlPoints();
    if (count <= 0 || points == nullptr) {
        return answer;
    }
    double bestLength = 0.0;
    // The fallback with w = 1 is for missing points only. If every point lies at the origin, the
    // default vector set here is returned; otherwise the farthest point is returned with its own
    // w, which plays no part in the length.
    answer = VQmtVector4();
    for (int i = 0; i < count; ++i) {
        const double length = Length3(points[i]);
        if (length > bestLength) {
            bestLength = length;
            answer = points[i];
        }
    }
    return answer;
}

VQmtVector4 VQmtLimitsUtilities::GetEndPointTranslation(VQmtNode* node) const
{
    if (node == nullptr) {
        return VQmtVector4(0.0, 0.0, 0.0, 1.0);
    }
    // One pass over the children fills five candidates, so that the choice below can prefer a
    // child of the same kind as the node. Children with some other attribute count in anyChild
    // only.
    Candidate anyChild;
    Candidate withoutAttribute;
    Candidate marker;
    Candidate rootSkeleton;
    Candidate otherSkeleton;
    for (int i = 0; i < node->GetChildCount(false); ++i) {
        VQmtNode* child = node->GetChild(i);
        if (child == nullptr) {
            continue;
        }
        const VQmtVector4 translation = child->GetLocalTFromDefaultTake(false);
        const double length = Length3(translation);
        anyChild.Offer(translation, length);
        if (child->GetNodeAttribute() == nullptr) {
            withoutAttribute.Offer(translation, length);
        } else if (child->GetMarker() != nullptr) {
            marker.Offer(translation, length);
        } else if (const VQmtSkeleton* skeleton = child->GetSkeleton()) {
            (skeleton->GetSkeletonType() == 0 ? rootSkeleton : otherSkeleton).Offer(translation, length);
        }
    }

    // Stays null for a node whose attribute is neither skeleton nor marker, which leads directly
    // to the longest child of any kind.
    const Candidate* picked = nullptr;
    if (const VQmtSkeleton* skeleton = node->GetSkeleton()) {
        picked = skeleton->GetSkeletonType() == 0 ? &rootSkeleton : &otherSkeleton;
    } else if (node->GetMarker() != nullptr) {
        picked = &marker;
    } else if (node->GetNodeAttribute() == nullptr) {
        picked = &withoutAttribute;
    }
    // The same kind wins even when another child is farther away. A marker node with a marker
    // child at (0, 3, 4) and a plain child at (0, 0, 9) gives (0, 3, 4, 1). If the marker child
    // sat at the origin, the result would be (0, 0, 9, 1). With no child away from the origin, the
    // node's geometry decides.
    if (picked == nullptr || !(picked->mLength > 0.0)) {
        picked = anyChild.mLength > 0.0 ? &anyChild : nullptr;
    }
    if (picked == nullptr) {
        return GetEndSite(node);
    }
    return VQmtVector4(picked->mTranslation[0], picked->mTranslation[1], picked->mTranslation[2], 1.0);
}

VQmtVector4 VQmtLimitsUtilities::EulerFromMatrix(const double matrix[3][3])
{
    // For a rotation about X, then Y, then Z, this element is minus the sine of the Y angle. The
    // rows must have unit length for that to hold.
    const double s = matrix[0][2];
    // Near 90 degrees of Y, the X and Z turns share one axis and only their combination can be
    // read. Z is therefore fixed at 0 and X takes the whole turn. The two early returns also keep
    // the argument of asin below within its range.
    if (s >= kGimbalThreshold) {
        return VQmtVector4(std::atan2(-matrix[2][1], -matrix[2][0]) * kLimitsUtilitiesRadiansToDegrees, -90.0, 0.0,
                           0.0);
    }
    if (s <= -kGimbalThreshold) {
        return VQmtVector4(std::atan2(matrix[1][0], matrix[1][1]) * kLimitsUtilitiesRadiansToDegrees, 90.0, 0.0, 0.0);
    }
    // A quarter turn about Z has the rows (0, 1, 0), (-1, 0, 0) and (0, 0, 1), which gives X = 0,
    // Y = 0 and Z = atan2(1, 0) = 90.
    return VQmtVector4(std::atan2(matrix[1][2], matrix[2][2]) * kLimitsUtilitiesRadiansToDegrees,
                       -std::asin(s) * kLimitsUtilitiesRadiansToDegrees,
                       std::atan2(matrix[0][1], matrix[0][0]) * kLimitsUtilitiesRadiansToDegrees, 0.0);
}

// The pose is measured on the node passed in, but the results go to the limits and to the node
// that owns them. Pass the limited node itself, or one node's pose ends up on another. A node
// without a parent is left unchanged for all three types.
void VQmtLimitsUtilities::UpdateAutomatic(VQmtNode* node)
{
    if (mLimits == nullptr || node == nullptr) {
        return;
    }
    const bool translationActive = mLimits->GetTranslationLimitActive();
    const bool rotationActive = mLimits->GetRotationLimitActive();
    const bool scalingActive = mLimits->GetScalingLimitActive();
    VQmtNode* parent = node->GetParent();
    if (parent == nullptr || (translationActive && rotationActive && scalingActive)) {
        return;
    }
    // Both global matrices are taken before anything is written, so the pivot rotations set
    // further down cannot influence the measurement.
    const VQmtXMatrix parentGlobal = parent->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
    const VQmtXMatrix nodeGlobal = node->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);

    // Minimum and maximum both become the current translation. The active flag stays off, so the
    // next call refreshes them again.
    if (!translationActive) {
        const VQmtVector4 translation = node->GetLocalTFromDefaultTake(false);
        mLimits->mTranslationLimits.SetLimitMin(translation);
        mLimits->mTranslationLimits.SetLimitMax(translation);
    }

    if (!rotationActive) {
        const VQmtVector4 end = GetEndPointTranslation(node);
        const double length = Length3(end);
        double offset[3];
        for (int i = 0; i < 3; ++i) {
            // Row 3 of a global matrix is its translation, so offset runs from the parent to the
            // node in global space.
            offset[i] = nodeGlobal.Get(3, i) - parentGlobal.Get(3, i);
        }
        const double distance = Length3(offset);

        Matrix3 nodeAxes;
        Matrix3 parentAxes;
        UnitAxes(nodeGlobal, nodeAxes);
        UnitAxes(parentGlobal, parentAxes);
        // Starts as the node's own axes and stays so when no bone end was found, that is, when
        // length is 0.
        Matrix3 frame;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                frame[i][j] = nodeAxes[i][j];
            }
        }

        if (length > 0.0) {
            double bone[3];
            for (int j = 0; j < 3; ++j) {
                bone[j] = 0.0;
                for (int i = 0; i < 3; ++i) {
                    // The end point is in the node's local space. Its unit direction times the
                    // node axes gives the bone direction in global space, the space of offset.
                    bone[j] += end[i] / length * nodeAxes[i][j];
                }
            }
            double normal[3] = {0.0, 0.0, 0.0};
            if (distance > 0.0) {
                const double direction[3] = {offset[0] / distance, offset[1] / distance, offset[2] / distance};
                Cross(direction, bone, normal);
            }
            // The normal is zero when the bone continues in line with the parent offset, and then
            // the two directions span no plane. Dividing by its length has to wait for this test.
            if (distance > 0.0 && Dot(normal, normal) != 0.0) {
                const double normalLength = Length3(normal);
                for (int i = 0; i < 3; ++i) {
                    normal[i] /= normalLength;
                }
                double side[3];
                // Completes a right-handed frame: bone as X, side as Y, normal as Z. With the
                // offset along (1, 0, 0) and the bone along (0, 1, 0), normal is (0, 0, 1) and
                // side is (-1, 0, 0). Against unrotated parent axes, that yields a pre-rotation of
                // (0, 0, 90).
                Cross(normal, bone, side);
                for (int i = 0; i < 3; ++i) {
                    frame[0][i] = bone[i];
                    frame[1][i] = side[i];
                    frame[2][i] = normal[i];
                }
            } else {
                // Without a plane, the node's axes are turned by the rotation from their X axis to
                // the bone. If the bone already lies along X, the turn is the identity and the
                // frame equals the node axes.
                Matrix3 turn;
                RotationFromTo(nodeAxes[0], bone, turn);
                Multiply(nodeAxes, turn, frame);
            }
        }

        Matrix3 relative;
        // The frame relative to the parent becomes the pre-rotation, and the frame relative to the
        // node becomes the post-rotation. Both must come from the same frame: the inverse of the
        // second, times the first, times the parent axes, gives the node axes back.
        MultiplyTransposed(frame, parentAxes, relative);
        SetDefault(eRotation, EulerFromMatrix(relative));
        MultiplyTransposed(frame, nodeAxes, relative);
        SetRotationAxis(EulerFromMatrix(relative));
        mAxisLength = length;
        // A node away from its parent gets the Euler type; one at the same position as its parent
        // gets the spherical type.
        SetRotationType(distance > 0.0 ? eEuler : eSpherical);
    }

    if (!scalingActive) {
        const VQmtVector4 scaling = node->GetLocalSFromDefaultTake(false);
        mLimits->mScalingLimits.SetLimitMin(scaling);
        mLimits->mScalingLimits.SetLimitMax(scaling);
    }
}
