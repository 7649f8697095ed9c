// The node's pivot sets, transform evaluation from takes and explicit
// evaluation state.

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/take/VQmtTakeNode.h"
#include "base/math/GeometryKernels.h"
#include "base/math/VmKernels.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNode_internal.h"

namespace {

using Pivot = VQmtNode_internal::VQmtPivot;

// These values index kLocalProperties, kChannelNames and the mLocal caches, so the order T, R, S
// has to be the same in all of them.
enum EChannel
{
    eChannelT = 0,
    eChannelR = 1,
    eChannelS = 2
};

const char* const kLocalProperties[3] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
const char* const kChannelNames[3] = {"T", "R", "S"};
const char* const kAxisNames[3] = {"X", "Y", "Z"};

// Whatever is not the destination set counts as the source set. Callers compare the result with
// the enum constants again and use it as an array index, which relies on source being 0 and
// destination 1.
int SetIndex(int set)
{
    return set == VQmtNode::eDestinationPivotSet ? 1 : 0;
}

// Exact comparison without tolerance, and w is ignored. A NaN is unequal even to itself, so a
// cached vector that holds one never matches and is computed again.
bool SameXYZ(const VQmtVector4& a, const VQmtVector4& b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Any of x, y, z other than 0; a NaN counts as other.
bool AnyNonZero(const VQmtVector4& v)
{
    return !(v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0);
}

// ---- Relations, read through the node's connections --------------------------------------------

VQmtNode* ParentOf(const VQmtNode* node)
{
    // A child is a source of its parent, so the parent is the first node among the destinations of
    // the root property. Further destination nodes are not looked at.
    VQmtObject* parent = node->GetRootProperty().GetDstObject(VQmtNode::ClassId, 0);
    return parent != nullptr ? dynamic_cast<VQmtNode*>(parent) : nullptr;
}

int ChildCountOf(const VQmtNode* node)
{
    return node->GetRootProperty().GetSrcObjectCount(VQmtNode::ClassId);
}

VQmtNode* ChildOf(const VQmtNode* node, int index)
{
    VQmtObject* child = node->GetRootProperty().GetSrcObject(VQmtNode::ClassId, index);
    return child != nullptr ? dynamic_cast<VQmtNode*>(child) : nullptr;
}

// Finds the node plugged into a named property, such as "LookAtProperty". The first connected node
// counts; an absent property or one without a node gives null, which callers read as "no target".
VQmtNode* SourceNodeOf(const VQmtNode* node, const char* propertyName)
{
    const VQmtProperty property = node->FindProperty(propertyName);
    if (!property.IsValid()) {
        return nullptr;
    }
    VQmtObject* source = property.GetSrcObject(VQmtNode::ClassId, 0);
    return source != nullptr ? dynamic_cast<VQmtNode*>(source) : nullptr;
}

template <typename F>
void ForEachChild(const VQmtNode* node, F&& visit)
{
    // The count is taken once before the loop, so a visitor should not connect or disconnect
    // children of this node while it runs.
    const int children = ChildCountOf(node);
    for (int i = 0; i < children; ++i) {
        if (VQmtNode* child = ChildOf(node, i)) {
            visit(child);
        }
    }
}

// ---- Takes and curves ----------------------------------------------------------------------------

VQmtTakeNode* CurrentTakeOf(const VQmtNode* node)
{
    // An index outside the list of takes means there is no current take, and the callers then go
    // on with the property values alone.
    const int current = node->GetCurrentTakeNodeIndex();
    return current >= 0 && current < node->GetTakeNodeCount() ? node->GetTakeNode(current) : nullptr;
}

// The curve node of one channel ("T", "R", "S") of a property in a take.
VFCurveNode* ChannelCurveNode(VQmtProperty& property, const char* takeName, const char* channel)
{
    VFCurveNode* node = property.GetVFCurveNode(false, takeName);
    // The property may hand back the channel's curve node itself or one that has it further down,
    // so the search by name starts only when the names differ.
    if (node != nullptr && strcmp(node->GetName(), channel) != 0) {
        node = node->FindRecursive(channel);
    }
    return node;
}

// ---- Property access by name ------------------------------------------------------------------

// A property of the node's own: its member when that holds it, else the
// property of the name.
VQmtProperty OwnProperty(const VQmtNode* node, const VQmtProperty& member, const char* name)
{
    return member.IsValid() ? member : node->FindProperty(name);
}

VQmtProperty LocalProperty(const VQmtNode* node, int channel)
{
    const VQmtProperty* const members[3] = {&node->LclTranslation, &node->LclRotation, &node->LclScaling};
    return OwnProperty(node, *members[channel], kLocalProperties[channel]);
}

bool ReadVector(const VQmtProperty& property, VQmtVector4& out)
{
    // On failure the output is left untouched, so callers fill it with a default first and may
    // ignore the result. The w element is not written in either case.
    double v[3] = {0.0, 0.0, 0.0};
    if (!property.IsValid() || !property.Get(v, eQmtDouble3)) {
        return false;
    }
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
    return true;
}

bool ReadBool(const VQmtProperty& property, bool& out)
{
    bool value = false;
    if (!property.IsValid() || !property.Get(&value, eQmtBool)) {
        return false;
    }
    out = value;
    return true;
}

bool ReadInt(const VQmtProperty& property, int& out)
{
    int value = 0;
    // Read as an enum first and as an integer if that fails, so a property of either type serves.
    if (!property.IsValid() || (!property.Get(&value, eQmtEnum) && !property.Get(&value, eQmtInteger))) {
        return false;
    }
    out = value;
    return true;
}

// Called with each property just before the pivot update sets it.
typedef std::function<void(VQmtProperty&)> BeforeSet;

// Does nothing when the node has no property of that name. Unlike UpdateValue it has no test for
// an equal inherited value.
void WriteVector(VQmtNode* node, const char* name, const VQmtVector4& value)
{
    VQmtProperty property = node->FindProperty(name);
    if (property.IsValid()) {
        const double v[3] = {value[0], value[1], value[2]};
        property.Set(v, eQmtDouble3, true);
    }
}

// ---- The pivot and limit properties -------------------------------------------------------------

// A property of the node by its member and its name: the name finds it only
// when the member holds none.
template <typename T>
struct NodeMember
{
    // Pointer to a member rather than to an object, so that one constant table serves all nodes;
    // PropertyOf joins it to a given node.
    VQmtTypedProperty<T> VQmtNode::*mMember;
    const char* mName;
};
typedef NodeMember<qmtVectorTemplate3<double>> VectorMember;
typedef NodeMember<bool> BoolMember;

template <typename T>
VQmtProperty PropertyOf(const VQmtNode* node, const NodeMember<T>& member)
{
    return OwnProperty(node, node->*member.mMember, member.mName);
}

// Each member's property has the member's name.
#define QMT_NODE_MEMBER(member) &VQmtNode::member, #member

// The source pivot's vectors with their properties, in the order the pivot
// update sets them.
struct PivotVector
{
    VectorMember mProperty;
    Pivot::EItem mItem;
};

// The extent is Pivot::eItemCount, so an item added to the enum needs a row here: a row left out
// would still compile, but with a null member pointer. The rows may be in any order for reading,
// since values are stored by mItem.
const PivotVector kPivotVectors[Pivot::eItemCount] = {
    {{QMT_NODE_MEMBER(RotationOffset)}, Pivot::eRotationOffset},
    {{QMT_NODE_MEMBER(RotationPivot)}, Pivot::eRotationPivot},
    {{QMT_NODE_MEMBER(PreRotation)}, Pivot::ePreRotation},
    {{QMT_NODE_MEMBER(PostRotation)}, Pivot::ePostRotation},
    {{QMT_NODE_MEMBER(ScalingOffset)}, Pivot::eScalingOffset},
    {{QMT_NODE_MEMBER(ScalingPivot)}, Pivot::eScalingPivot},
    {{QMT_NODE_MEMBER(GeometricTranslation)}, Pivot::eGeometricTranslation},
    {{QMT_NODE_MEMBER(GeometricRotation)}, Pivot::eGeometricRotation},
    {{QMT_NODE_MEMBER(GeometricScaling)}, Pivot::eGeometricScaling}};

const NodeMember<int> kRotationOrder = {QMT_NODE_MEMBER(RotationOrder)};
const BoolMember kRotationSpaceForLimitOnly = {QMT_NODE_MEMBER(RotationSpaceForLimitOnly)};
const BoolMember kQuaternionInterpolate = {QMT_NODE_MEMBER(QuaternionInterpolate)};

// The properties of one limit.
struct LimitProperties
{
    BoolMember mActive;
    BoolMember mMinAxes[3];
    VectorMember mMin;
    BoolMember mMaxAxes[3];
    VectorMember mMax;
};

const LimitProperties kTranslationLimitProperties = {
    {QMT_NODE_MEMBER(TranslationActive)},
    {{QMT_NODE_MEMBER(TranslationMinX)}, {QMT_NODE_MEMBER(TranslationMinY)}, {QMT_NODE_MEMBER(TranslationMinZ)}},
    {QMT_NODE_MEMBER(TranslationMin)},
    {{QMT_NODE_MEMBER(TranslationMaxX)}, {QMT_NODE_MEMBER(TranslationMaxY)}, {QMT_NODE_MEMBER(TranslationMaxZ)}},
    {QMT_NODE_MEMBER(TranslationMax)}};
const LimitProperties kRotationLimitProperties = {
    {QMT_NODE_MEMBER(RotationActive)},
    {{QMT_NODE_MEMBER(RotationMinX)}, {QMT_NODE_MEMBER(RotationMinY)}, {QMT_NODE_MEMBER(RotationMinZ)}},
    {QMT_NODE_MEMBER(RotationMin)},
    {{QMT_NODE_MEMBER(RotationMaxX)}, {QMT_NODE_MEMBER(RotationMaxY)}, {QMT_NODE_MEMBER(RotationMaxZ)}},
    {QMT_NODE_MEMBER(RotationMax)}};
const LimitProperties kScalingLimitProperties = {
    {QMT_NODE_MEMBER(ScalingActive)},
    {{QMT_NODE_MEMBER(ScalingMinX)}, {QMT_NODE_MEMBER(ScalingMinY)}, {QMT_NODE_MEMBER(ScalingMinZ)}},
    {QMT_NODE_MEMBER(ScalingMin)},
    {{QMT_NODE_MEMBER(ScalingMaxX)}, {QMT_NODE_MEMBER(ScalingMaxY)}, {QMT_NODE_MEMBER(ScalingMaxZ)}},
    {QMT_NODE_MEMBER(ScalingMax)}};

#undef QMT_NODE_MEMBER

// The node's three limits with their properties.
struct LimitGroup
{
    const LimitProperties* mProperties;
    VQmtLimits* mLimit;
};

// Pairs each property table with the limit it describes, so that both update directions share one
// loop. The pointers lead into the limits passed in and last no longer than those do.
std::array<LimitGroup, 3> LimitGroupsOf(VQmtNodeLimits& limits)
{
    return {{{&kTranslationLimitProperties, &limits.mTranslationLimits},
             {&kRotationLimitProperties, &limits.mRotationLimits},
             {&kScalingLimitProperties, &limits.mScalingLimits}}};
}

// Whether a set of the value would store nothing: the property inherits a
// value equal to it once converted into the type, as the set's own equality
// test finds. Such a set keeps the inheritance and tells the owner nothing.
bool InheritsEqualValue(const VQmtProperty& property, const void* value, EQmtType type)
{
    const VQmtPropertyHandle& handle = property.GetPropertyHandle();
    // A property with a value of its own is never skipped, even when that value equals the new
    // one.
    if (handle.GetValueInheritType(false) != eQmtInherit) {
        return false;
    }
    // The inherited value is read in the type of the new value, so that both sides are compared in
    // the same form. If there is no scratch storage or the read fails, the answer is false and the
    // set goes ahead.
    const QmtScratchValue inherited(type);
    return inherited.Get() != nullptr && handle.Get(inherited.Get(), type) &&
           qmtValuesEqual(inherited.Get(), value, type);
}

// Sets a value of the pivot update, the hook first; a set that would store
// nothing is left out, hook and all. A property that holds its own value
// is always set: an equal inherited value makes it inherit again.
void UpdateValue(VQmtProperty property, const void* value, EQmtType type, const BeforeSet* beforeSet)
{
    if (!property.IsValid() || InheritsEqualValue(property, value, type)) {
        return;
    }
    if (beforeSet != nullptr) {
        (*beforeSet)(property);
    }
    property.Set(value, type, true);
}

void UpdateVector(const VQmtProperty& property, const VQmtVector4& value, const BeforeSet* beforeSet)
{
    const double v[3] = {value[0], value[1], value[2]};
    UpdateValue(property, v, eQmtDouble3, beforeSet);
}

void UpdateBool(const VQmtProperty& property, bool value, const BeforeSet* beforeSet)
{
    UpdateValue(property, &value, eQmtBool, beforeSet);
}

void UpdateEnum(const VQmtProperty& property, int value, const BeforeSet* beforeSet)
{
    if (property.IsValid()) {
        // Picks the type the property itself has. The same type is used for the equality test and
        // for the set, and an integer property can thus hold the rotation order too.
        const EQmtType type = property.GetPropertyDataType().GetType() == eQmtEnum ? eQmtEnum : eQmtInteger;
        UpdateValue(property, &value, type, beforeSet);
    }
}

// ---- Matrix helpers (row vectors; A · B applies A first) ------------------------------------------

void EulerXYZ(VgeMatrix16& m, const VQmtVector4& angles)
{
    m.SetIdentity16();
    const double v[3] = {angles[0], angles[1], angles[2]};
    VmVXYZtoR(m.Data(), v);
}

// R = A · B on the 3x3 parts; the other elements of R are kept.
void Mul3(VgeMatrix16& R, const VgeMatrix16& A, const VgeMatrix16& B)
{
    // The product is built in a local array, so R may be the same matrix as A or B.
    // ComputeLocalState relies on this in Mul3(X, X, relativeT).
    double r[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = r[i][j];
        }
    }
}

// R is reset before A is read, so the two must be different matrices. For a pure rotation the
// result is also the inverse, which is how ComputeLocalState uses it.
void Transpose3(VgeMatrix16& R, const VgeMatrix16& A)
{
    R.SetIdentity16();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A[j][i];
        }
    }
}

// Inverse of the 3x3 part; false (R the zero block) when it is singular.
bool Inverse3(VgeMatrix16& R, const VgeMatrix16& A)
{
    // Cofactors of the first row, which serve both for the determinant and for the first column of
    // the inverse. For the diagonal 2, 4, 5 the cofactor c00 is 20 and the determinant 40, so
    // R[0][0] becomes 0.5.
    const double c00 = A[1][1] * A[2][2] - A[1][2] * A[2][1];
    const double c01 = A[1][2] * A[2][0] - A[1][0] * A[2][2];
    const double c02 = A[1][0] * A[2][1] - A[1][1] * A[2][0];
    const double det = A[0][0] * c00 + A[0][1] * c01 + A[0][2] * c02;
    // From here on R is written while A is still read, so R must not be A.
    R.SetIdentity16();
    // Only an exact zero or a determinant that is not finite counts as singular; a tiny one is
    // still divided by.
    if (det == 0.0 || !std::isfinite(det)) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                R[i][j] = 0.0;
            }
        }
        return false;
    }
    const double inv = 1.0 / det;
    R[0][0] = c00 * inv;
    R[1][0] = c01 * inv;
    R[2][0] = c02 * inv;
    R[0][1] = (A[0][2] * A[2][1] - A[0][1] * A[2][2]) * inv;
    R[1][1] = (A[0][0] * A[2][2] - A[0][2] * A[2][0]) * inv;
    R[2][1] = (A[0][1] * A[2][0] - A[0][0] * A[2][1]) * inv;
    R[0][2] = (A[0][1] * A[1][2] - A[0][2] * A[1][1]) * inv;
    R[1][2] = (A[0][2] * A[1][0] - A[0][0] * A[1][2]) * inv;
    R[2][2] = (A[0][0] * A[1][1] - A[0][1] * A[1][0]) * inv;
    return true;
}

// Row vector (x, y, z) times the 3x3 part.
void RowTimes(double* out, const double* v, const VgeMatrix16& M)
{
    // Summed up in a local array first, so out and v may be the same. The translation row takes no
    // part; callers that need it add it themselves.
    double r[3];
    for (int j = 0; j < 3; ++j) {
        r[j] = v[0] * M[0][j] + v[1] * M[1][j] + v[2] * M[2][j];
    }
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

void CopyMatrix(VQmtXMatrix& to, const VgeMatrix16& from)
{
    // Copies all 16 elements as they lie, which relies on both classes holding a 4x4 matrix of
    // doubles in the same element order.
    memcpy(to.Raw(), from.Data(), sizeof(double) * 16);
}

void CopyMatrix(VgeMatrix16& to, const VQmtXMatrix& from)
{
    memcpy(to.Data(), from.Raw(), sizeof(double) * 16);
}

VgeSMatrix Diagonal(double x, double y, double z)
{
    // Only the diagonal is assigned; the other elements are those of a default constructed matrix.
    VgeSMatrix m;
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
    return m;
}

// Global rotation from the look-at frame: X towards the target, Y up, Z to
// the side, after the post-target rotation.
void LookAtFrame(VgeRMatrix& grm, const VQmtVector4& position, const VQmtVector4& target, bool hasUp,
                 const VQmtVector4& up, const VQmtVector4& postTargetRotation)
{
    // Target and up are positions, not directions, so the node's own position is taken off both.
    // With the node at the origin, the target at (10, 0, 0) and no up node, d is (1, 0, 0), s is
    // (0, 0, 1) and u2 is (0, 1, 0), which makes the frame the identity.
    VQmtVector4 d = target - position;
    d[3] = 0.0;
    d.Normalize();
    VQmtVector4 u(0.0, 1.0, 0.0, 0.0);
    if (hasUp) {
        u = up - position;
        u.Normalize();
    }
    VQmtVector4 s = d.CrossProduct(u);
    s.Normalize();
    // The up vector need not be at a right angle to the direction. Crossing the side with the
    // direction gives one that is, so the three rows form a rotation.
    VQmtVector4 u2 = s.CrossProduct(d);
    u2.Normalize();
    VgeRMatrix frame;
    for (int j = 0; j < 3; ++j) {
        frame[0][j] = d[j];
        frame[1][j] = u2[j];
        frame[2][j] = s[j];
    }
    VgeRMatrix pt;
    EulerXYZ(pt, postTargetRotation);
    // With row vectors the post-target rotation acts first, in the node's own axes, and the frame
    // second. The 3x3 part of grm is replaced as a whole, so the rotation composed before does not
    // survive.
    Mul3(grm, pt, frame);
}

// Mirrors one pivot item into the transform the evaluation uses: the item's
// flag is set while any of x, y, z is other than 0. Items the transform does
// not hold are left alone.
void MirrorPivotItem(VPLTransform& t, Pivot::EItem which, const VQmtVector4& value)
{
    const bool present = AnyNonZero(value);
    auto mirrorPoint = [&](uint32_t bit, VgeTVector& target) {
        if (present) {
            t.mPivotFlags |= bit;
        } else {
            t.mPivotFlags &= ~bit;
        }
        // The values are stored even when the flag is cleared, so no earlier vector stays behind
        // under a cleared flag.
        target[0] = value[0];
        target[1] = value[1];
        target[2] = value[2];
    };
    auto mirrorRotation = [&](uint32_t bit, VgeRMatrix& target) {
        if (present) {
            t.mRotationSpaceFlags |= bit;
        } else {
            t.mRotationSpaceFlags &= ~bit;
        }
        // Pre- and post-rotation are kept as matrices and are built in XYZ order, whatever
        // rotation order the node has for its local angles.
        EulerXYZ(target, value);
    };
    switch (which) {
    case Pivot::eRotationOffset:
        mirrorPoint(VPLTransform::eROTATION_OFFSET, t.mRotationOffset);
        break;
    case Pivot::eRotationPivot:
        mirrorPoint(VPLTransform::eROTATION_PIVOT, t.mRotationPivot);
        break;
    case Pivot::eScalingOffset:
        mirrorPoint(VPLTransform::eSCALING_OFFSET, t.mScalingOffset);
        break;
    case Pivot::eScalingPivot:
        mirrorPoint(VPLTransform::eSCALING_PIVOT, t.mScalingPivot);
        break;
    case Pivot::ePreRotation:
        mirrorRotation(VPLTransform::ePRE_ROTATION, t.mPreRotation);
        break;
    case Pivot::ePostRotation:
        mirrorRotation(VPLTransform::ePOST_ROTATION, t.mPostRotation);
        break;
    // The geometric items end up here.
    default:
        break;
    }
}

// What a global composition needs from the parent.
struct ParentFrame
{
    // False stands for a node without a parent, whose local values are then taken as the global
    // ones.
    bool mPresent = false;
    VgeAMatrix mGX;
    VgeRMatrix mGRM;
    VgeSMatrix mGSM;
    // The parent's local scaling, apart from its global one, because LSM2GSM takes both.
    VgeSVector mLocalS;
};

// Global translation, rotation and scaling of a node from its local
// translation T, evaluated local rotation L and local scaling LSM.
void ComposeGlobal(const VPLTransform& transform, const VQmtVector4& T, const VgeRMatrix& L, const VgeSMatrix& LSM,
                   const ParentFrame& parent, VgeTVector& GT, VgeRMatrix& GRM, VgeSMatrix& GSM)
{
    // The pivot term depends on the rotation and the scaling, so L and LSM have to be final before
    // this call. It is simply added to T to give the translation in the parent's space.
    VgeTVector pivots;
    transform.SumPivots(pivots, L, LSM);
    const double local[3] = {T[0] + pivots[0], T[1] + pivots[1], T[2] + pivots[2]};
    if (!parent.mPresent) {
        GRM = L;
        GSM = Diagonal(LSM[0][0], LSM[1][1], LSM[2][2]);
        GT = VgeTVector(local[0], local[1], local[2]);
        return;
    }
    // Reset first because Mul3 writes only the 3x3 part and keeps whatever else the caller's
    // matrix held.
    GRM = VgeRMatrix();
    Mul3(GRM, L, parent.mGRM);
    GSM = VgeSMatrix();
    transform.LSM2GSM(GSM, parent.mGSM, LSM, L, parent.mLocalS);
    double p[3];
    // The parent's full 3x3 part, scaling included, acts on the local translation before the
    // parent's position is added. With a local x of 1 and a parent scaled by 2 at x = 10, p is 2
    // and the global x is 12.
    RowTimes(p, local, parent.mGX);
    GT = VgeTVector(p[0] + parent.mGX[3][0], p[1] + parent.mGX[3][1], p[2] + parent.mGX[3][2]);
}

} // namespace

// ---- Pivot sets -----------------------------------------------------------------------------------

void VQmtNode::SetPivotVector(EPivotSet set, int item, const VQmtVector4& value)
{
    VQmtNode_internal& in = *mInternal;
    const int s = SetIndex(set);
    const Pivot::EItem which = static_cast<Pivot::EItem>(item);
    // While the set still uses the default pivot, a value equal to that default needs no storage
    // and GetForWrite is left out. A zero rotation offset on such a set writes nothing, while (0,
    // 5, 0) goes to a pivot of the set. Once the set has its own pivot, the default value is
    // stored like any other.
    if (!(in.mPivots.mUseDefaultPivot[s] && SameXYZ(value, Pivot::DefaultOf(which)))) {
        in.mPivots.GetForWrite(s).Set(which, value);
    }
    // mTransform holds the source pivots between evaluations. The destination pivots are loaded
    // only when an evaluation asks for them, so a change to them is not mirrored here.
    if (s == eSourcePivotSet) {
        MirrorPivotItem(in.mTransform, which, value);
    }
    // A static call and so not tied to this node: the cached results of its descendants depend on
    // the pivots as well.
    VQmtNode_internal::TransformChanged();
}

const VQmtVector4& VQmtNode::GetPivotVector(EPivotSet set, int item) const
{
    return mInternal->mPivots.Read(SetIndex(set)).Get(static_cast<Pivot::EItem>(item));
}

void VQmtNode::SetRotationOffset(EPivotSet set, VQmtVector4 vector)
{
    SetPivotVector(set, Pivot::eRotationOffset, vector);
}

const VQmtVector4& VQmtNode::GetRotationOffset(EPivotSet set) const
{
    return GetPivotVector(set, Pivot::eRotationOffset);
}

void VQmtNode::SetRotationPivot(EPivotSet set, VQmtVector4 vector)
{
    SetPivotVector(set, Pivot::eRotationPivot, vector);
}

const VQmtVector4& VQmtNode::GetRotationPivot(EPivotSet set) const
{
    return GetPivotVector(set, Pivot::eRotationPivot);
}

void VQmtNode::SetPreRotation(EPivotSet set, VQmtVector4 vector)
{
    SetPivotVector(set, Pivot::ePreRotation, vector);
}

const VQmtVector4& VQmtNode::GetPreRotation(EPivotSet set) const
{
    return GetPivotVector(set, Pivot::ePreRotation);
}

void VQmtNode::SetPostRotation(EPivotSet set, VQmtVector4 vector)
{
    SetPivotVector(set, Pivot::ePostRotation, vector);
}

const VQmtVector4& VQmtNode::GetPostRotation(EPivotSet set) const
{
    return GetPivotVector(set, Pivot::ePostRotation);
}

void VQmtNode::SetScalingOffset(EPivotSet set, VQmtVector4 vector)
{
    SetPivotVector(set, Pivot::eScalingOffset, vector);
}

const VQmtVector4& VQmtNode::GetScalingOffset(EPivotSet set) const
{
    return GetPivotVector(set, Pivot::eScalingOffset);
}

void VQmtNode::SetScalingPivot(EPivotSet set, VQmtVector4 vector)
{
    SetPivotVector(set, Pivot::eScalingPivot, vector);
}

const VQmtVector4& VQmtNode::GetScalingPivot(EPivotSet set) const
{
    return GetPivotVector(set, Pivot::eScalingPivot);
}

void VQmtNode::SetGeometricTranslation(EPivotSet set, VQmtVector4 vector)
{
    SetPivotVector(set, Pivot::eGeometricTranslation, vector);
}

VQmtVector4 VQmtNode::GetGeometricTranslation(EPivotSet set) const
{
    return GetPivotVector(set, Pivot::eGeometricTranslation);
}

void VQmtNode::SetGeometricRotation(EPivotSet set, VQmtVector4 vector)
{
    SetPivotVector(set, Pivot::eGeometricRotation, vector);
}

VQmtVector4 VQmtNode::GetGeometricRotation(EPivotSet set) const
{
    return GetPivotVector(set, Pivot::eGeometricRotation);
}

void VQmtNode::SetGeometricScaling(EPivotSet set, VQmtVector4 vector)
{
    SetPivotVector(set, Pivot::eGeometricScaling, vector);
}

VQmtVector4 VQmtNode::GetGeometricScaling(EPivotSet set) const
{
    return GetPivotVector(set, Pivot::eGeometricScaling);
}

void VQmtNode::SetRotationOrder(EPivotSet set, ERotationOrder order)
{
    VQmtNode_internal& in = *mInternal;
    const int s = SetIndex(set);
    // The same rule as in SetPivotVector, with eEULER_XYZ as the value that needs no pivot of its
    // own.
    if (!(in.mPivots.mUseDefaultPivot[s] && order == eEULER_XYZ)) {
        in.mPivots.GetForWrite(s).mRotationOrder = order;
    }
    if (s == eSourcePivotSet) {
        // The code is twice the enum value, so order 3 becomes code 6. LoadPivotSet uses the same
        // mapping, and the two have to stay alike or a reload of the pivots would change the
        // order.
        in.mTransform.mRotationOrder.SetOrderCode(2 * static_cast<int>(order));
    }
    VQmtNode_internal::TransformChanged();
}

void VQmtNode::GetRotationOrder(EPivotSet set, ERotationOrder& order) const
{
    order = mInternal->mPivots.Read(SetIndex(set)).mRotationOrder;
}

void VQmtNode::SetUseRotationSpaceForLimitOnly(EPivotSet set, bool use)
{
    VQmtNode_internal& in = *mInternal;
    const int s = SetIndex(set);
    // False is the default here, so it is not stored while the set uses the default pivot.
    if (!(in.mPivots.mUseDefaultPivot[s] && !use)) {
        in.mPivots.GetForWrite(s).mRotationSpaceForLimitOnly = use;
    }
    if (s == eSourcePivotSet) {
        in.mTransform.mRotationSpaceForLimitOnly = use;
    }
    VQmtNode_internal::TransformChanged();
}

bool VQmtNode::GetUseRotationSpaceForLimitOnly(EPivotSet set) const
{
    return mInternal->mPivots.Read(SetIndex(set)).mRotationSpaceForLimitOnly;
}

void VQmtNode::SetUseQuaternionForInterpolation(EPivotSet set, bool use)
{
    VQmtNode_internal& in = *mInternal;
    const int s = SetIndex(set);
    // Stored in the pivot alone, with nothing to mirror in mTransform. Interpolation is switched
    // on the curve nodes, which UpdatePivotsAndLimitsFromProperties does.
    if (!(in.mPivots.mUseDefaultPivot[s] && !use)) {
        in.mPivots.GetForWrite(s).mUseQuaternionForInterpolation = use;
    }
}

bool VQmtNode::GetUseQuaternionForInterpolation(EPivotSet set) const
{
    return mInternal->mPivots.Read(SetIndex(set)).mUseQuaternionForInterpolation;
}

void VQmtNode::SetPivotState(EPivotSet set, EPivotState state)
{
    VQmtNode_internal& in = *mInternal;
    const int s = SetIndex(set);
    // Kept outside the pivot as well, because a set may have no pivot of its own. GetPivotState
    // reads this copy; the one in the pivot is kept equal to it when there is a pivot.
    in.mPivots.mPivotState[s] = state;
    if (in.mPivots.mPivot[s] != nullptr) {
        in.mPivots.mPivot[s]->mPivotState = state;
    }
}

void VQmtNode::GetPivotState(EPivotSet set, EPivotState& state) const
{
    state = mInternal->mPivots.mPivotState[SetIndex(set)];
}

void VQmtNode::ResetPivotSet(EPivotSet set)
{
    const int s = SetIndex(set);
    VQmtNode_internal& in = *mInternal;
    if (s == eSourcePivotSet) {
        in.mTransform.mRotationOrder.SetOrderCode(0);
    }
    // The vectors go through the public setters, so each follows the rule for default pivots and,
    // for the source set, reaches mTransform.
    const VQmtVector4 zero(0.0, 0.0, 0.0, 0.0);
    SetPreRotation(set, zero);
    SetPostRotation(set, zero);
    SetRotationPivot(set, zero);
    SetScalingPivot(set, zero);
    SetRotationOffset(set, zero);
    SetScalingOffset(set, zero);
    SetGeometricTranslation(set, zero);
    SetGeometricRotation(set, zero);
    // The neutral scaling is 1, not 0.
    SetGeometricScaling(set, VQmtVector4(1.0, 1.0, 1.0, 1.0));
    if (s == eSourcePivotSet) {
        in.mTransform.mRotationSpaceForLimitOnly = false;
    }
    // The reset goes down the whole hierarchy below the node, unlike ResetPivotsToDefault, which
    // stays with this node and the shared pivot.
    ForEachChild(this, [&](VQmtNode* child) { child->ResetPivotSet(set); });
}

// Copies one pivot set into the transform used for evaluation. It does not report a change, which
// lets EvaluateGlobal and ComputeGlobalState swap the destination pivots in and back out without
// making the cached results stale.
void VQmtNode::LoadPivotSet(int set)
{
    VQmtNode_internal& in = *mInternal;
    const Pivot& pivot = *in.mPivots.Get(SetIndex(set));
    VPLTransform& t = in.mTransform;
    t.mRotationOrder.SetOrderCode(2 * static_cast<int>(pivot.mRotationOrder));
    t.mRotationSpaceForLimitOnly = pivot.mRotationSpaceForLimitOnly;
    for (Pivot::EItem item : {Pivot::eRotationOffset, Pivot::eRotationPivot, Pivot::ePreRotation, Pivot::ePostRotation,
                              Pivot::eScalingOffset, Pivot::eScalingPivot}) {
        MirrorPivotItem(t, item, pivot.Get(item));
    }
}

// The form of LoadPivotSet for use outside an evaluation: the chosen set stays loaded after the
// return, so the change is reported.
void VQmtNode::PivotSetToPLTransform(EPivotSet set)
{
    LoadPivotSet(set);
    VQmtNode_internal::TransformChanged();
}

VPLTransform& VQmtNode::GetPLTransform()
{
    return mInternal->mTransform;
}

VQmtNodeLimits* VQmtNode::GetLimits()
{
    return mInternal != nullptr ? mInternal->mLimits : nullptr;
}

void VQmtNode::ResetPivotsToDefault(EPivotSet set)
{
    VQmtNode_internal::VQmtPivots& pivots = mInternal->mPivots;
    const int s = SetIndex(set);
    pivots.mUseDefaultPivot[s] = true;
    pivots.mPivotState[s] = ePivotStateNotInUse;
    // An existing pivot is cleared and kept, not released.
    if (pivots.mPivot[s] != nullptr) {
        pivots.mPivot[s]->Clear();
        pivots.mPivot[s]->mPivotState = ePivotStateNotInUse;
    }
    // Every reset also resets the pivot shared by all nodes.
    Pivot& shared = VQmtNode_internal::SharedDefaultPivot();
    shared.Clear();
    shared.mPivotState = ePivotStateNotInUse;
    // mTransform still holds the old source values at this point and has to be loaded again from
    // the set just reset.
    if (s == eSourcePivotSet) {
        LoadPivotSet(eSourcePivotSet);
    }
    VQmtNode_internal::TransformChanged();
}

void VQmtNode::InvalidateTransformCaches()
{
    // The change is reported even when the node has no internal data to clear.
    if (mInternal != nullptr) {
        mInternal->ClearTransformCaches();
    }
    VQmtNode_internal::TransformChanged();
}

void VQmtNode::UpdatePropertiesFromPivotsAndLimits()
{
    UpdatePropertiesFromPivotsAndLimits(BeforeSet());
}

void VQmtNode::UpdatePropertiesFromPivotsAndLimits(const BeforeSet& beforeSet)
{
    // An empty function becomes a null pointer here, so UpdateValue has one plain test for "no
    // hook". The overload without arguments relies on this.
    const BeforeSet* before = beforeSet ? &beforeSet : nullptr;
    // Values flow from the source pivot and the limits out to the properties; the destination set
    // is not written. The order of the sets is fixed, since the hook and the property's owner see
    // them one by one.
    const Pivot& pivot = *mInternal->mPivots.Get(eSourcePivotSet);
    for (const PivotVector& vector : kPivotVectors) {
        UpdateVector(PropertyOf(this, vector.mProperty), pivot.Get(vector.mItem), before);
    }
    UpdateEnum(PropertyOf(this, kRotationOrder), static_cast<int>(pivot.mRotationOrder), before);
    UpdateBool(PropertyOf(this, kRotationSpaceForLimitOnly), pivot.mRotationSpaceForLimitOnly, before);
    UpdateBool(PropertyOf(this, kQuaternionInterpolate), pivot.mUseQuaternionForInterpolation, before);

    for (const LimitGroup& group : LimitGroupsOf(*mInternal->mLimits)) {
        const LimitProperties& properties = *group.mProperties;
        bool axes[3];
        UpdateBool(PropertyOf(this, properties.mActive), group.mLimit->GetActive(), before);
        // The array is filled afresh for the minimum and again for the maximum, so each loop has
        // to come right after its own query.
        group.mLimit->GetLimitMinActive(axes[0], axes[1], axes[2]);
        for (int i = 0; i < 3; ++i) {
            UpdateBool(PropertyOf(this, properties.mMinAxes[i]), axes[i], before);
        }
        UpdateVector(PropertyOf(this, properties.mMin), group.mLimit->GetLimitMin(), before);
        group.mLimit->GetLimitMaxActive(axes[0], axes[1], axes[2]);
        for (int i = 0; i < 3; ++i) {
            UpdateBool(PropertyOf(this, properties.mMaxAxes[i]), axes[i], before);
        }
        UpdateVector(PropertyOf(this, properties.mMax), group.mLimit->GetLimitMax(), before);
    }
}

void VQmtNode::UpdatePivotsAndLimitsFromProperties()
{
    // Indexed by pivot item, not by the row of kPivotVectors.
    VQmtVector4 vectors[Pivot::eItemCount];
    bool neutral = true;
    for (const PivotVector& vector : kPivotVectors) {
        const double d = vector.mItem == Pivot::eGeometricScaling ? 1.0 : 0.0;
        VQmtVector4& value = vectors[vector.mItem];
        // The default goes in first because ReadVector leaves the value alone when the property is
        // absent or cannot be read. Such a property then counts as neutral.
        value = VQmtVector4(d, d, d, 1.0);
        ReadVector(PropertyOf(this, vector.mProperty), value);
        if (!SameXYZ(value, VQmtVector4(d, d, d, 1.0))) {
            neutral = false;
        }
    }
    int order = 0;
    ReadInt(PropertyOf(this, kRotationOrder), order);
    bool quaternion = false;
    ReadBool(PropertyOf(this, kQuaternionInterpolate), quaternion);
    // The rotation order and the quaternion flag count as well as the vectors.
    // RotationSpaceForLimitOnly does not: it is read only once something else is found to differ.
    if (order != 0 || quaternion) {
        neutral = false;
    }

    // One value off its default is enough to write them all. With only RotationPivot at (0, 5, 0),
    // the other eight vectors, the order and both flags are set too, so that the pivot matches the
    // properties as a whole. If all are neutral, the pivots are left as they stand.
    if (!neutral) {
        bool limitOnly = false;
        ReadBool(PropertyOf(this, kRotationSpaceForLimitOnly), limitOnly);
        SetRotationOrder(eSourcePivotSet, static_cast<ERotationOrder>(order));
        SetRotationOffset(eSourcePivotSet, vectors[Pivot::eRotationOffset]);
        SetRotationPivot(eSourcePivotSet, vectors[Pivot::eRotationPivot]);
        SetPreRotation(eSourcePivotSet, vectors[Pivot::ePreRotation]);
        SetPostRotation(eSourcePivotSet, vectors[Pivot::ePostRotation]);
        SetScalingOffset(eSourcePivotSet, vectors[Pivot::eScalingOffset]);
        SetScalingPivot(eSourcePivotSet, vectors[Pivot::eScalingPivot]);
        SetGeometricTranslation(eSourcePivotSet, vectors[Pivot::eGeometricTranslation]);
        SetGeometricRotation(eSourcePivotSet, vectors[Pivot::eGeometricRotation]);
        SetGeometricScaling(eSourcePivotSet, vectors[Pivot::eGeometricScaling]);
        SetUseRotationSpaceForLimitOnly(eSourcePivotSet, limitOnly);
        SetUseQuaternionForInterpolation(eSourcePivotSet, quaternion);
        // Looked at directly, so that no destination pivot is created just to be cleared.
        if (Pivot* destination = mInternal->mPivots.mPivot[eDestinationPivotSet]) {
            destination->Clear();
        }
    }

    for (const LimitGroup& group : LimitGroupsOf(*mInternal->mLimits)) {
        const LimitProperties& properties = *group.mProperties;
        // Starts from what the limit holds now, so a property that cannot be read leaves the limit
        // as it is. The axis flags and the two bounds below follow the same pattern.
        bool active = group.mLimit->GetActive();
        ReadBool(PropertyOf(this, properties.mActive), active);
        group.mLimit->SetActive(active);
        bool axes[3];
        group.mLimit->GetLimitMinActive(axes[0], axes[1], axes[2]);
        for (int i = 0; i < 3; ++i) {
            ReadBool(PropertyOf(this, properties.mMinAxes[i]), axes[i]);
        }
        group.mLimit->SetLimitMinActive(axes[0], axes[1], axes[2]);
        group.mLimit->GetLimitMaxActive(axes[0], axes[1], axes[2]);
        for (int i = 0; i < 3; ++i) {
            ReadBool(PropertyOf(this, properties.mMaxAxes[i]), axes[i]);
        }
        group.mLimit->SetLimitMaxActive(axes[0], axes[1], axes[2]);
        VQmtVector4 value = group.mLimit->GetLimitMin();
        if (ReadVector(PropertyOf(this, properties.mMin), value)) {
            group.mLimit->SetLimitMin(value);
        }
        value = group.mLimit->GetLimitMax();
        if (ReadVector(PropertyOf(this, properties.mMax), value)) {
            group.mLimit->SetLimitMax(value);
        }
    }

    // Every take is visited, not just the current one, since each has its own curve node for the
    // rotation. The flag is only ever turned on here.
    if (quaternion) {
        VQmtProperty rotation = FindProperty("Lcl Rotation");
        const int takes = GetTakeNodeCount();
        for (int i = 0; rotation.IsValid() && i < takes; ++i) {
            VQmtTakeNode* take = GetTakeNode(i);
            VFCurveNode* node = take != nullptr ? ChannelCurveNode(rotation, take->GetName(), "R") : nullptr;
            if (node != nullptr) {
                node->SetUseQuaternion(true);
            }
        }
    }
}

// ---- Evaluation from takes --------------------------------------------------------------------------

void VQmtNode::SyncInheritType()
{
    int type = 0;
    // A value outside the known range keeps the type the transform already has. No change is
    // reported either; EvaluateGlobal compares the inherit type itself and so notices a new one.
    if (ReadInt(OwnProperty(this, InheritType, "InheritType"), type) && type >= eINHERIT_RrSs && type <= eINHERIT_Rrs) {
        mInternal->mTransform.mInheritType = static_cast<ETransformInheritType>(type);
    }
}

// Gets one local channel in four steps: the property's own value, the curves of the current take
// over it, the limits, and the store into the cache. The reference returned is to that cache, so
// the next evaluation of the same channel, with another time for example, overwrites what it
// shows; callers that need the value for longer copy it.
VQmtVector4& VQmtNode::EvaluateLocalChannel(int channel, bool currentTake, VTime time, bool applyLimits, int pivotSet)
{
    VQmtNode_internal& in = *mInternal;
    // Default take and current take have separate caches, so switching between the two does not
    // push either out.
    VQmtNode_internal::VQmtLocalCache& cache = in.TakeCache(currentTake).mLocal[channel];
    const uint64_t epoch = VQmtNode_internal::GetTransformEpoch();
    const int updateId = VQmtObject::GetUpdateId(eUpdateId);
    VQmtProperty property = LocalProperty(this, channel);

    VFCurveNode* curveNode = nullptr;
    int curveUpdateId = 0;
    int curveValuesUpdateId = 0;
    // The default take is the bare property value, so no curves are looked up for it.
    if (currentTake && property.IsValid()) {
        VQmtTakeNode* take = CurrentTakeOf(this);
        if (take != nullptr && take->GetName() != nullptr) {
            curveNode = ChannelCurveNode(property, take->GetName(), kChannelNames[channel]);
        }
        if (curveNode != nullptr) {
            // Read before the cache is tested, so that an edit of the curves shows up as a changed
            // id even when the curve node is still the same object.
            curveUpdateId = curveNode->GetUpdateId();
            curveValuesUpdateId = curveNode->GetValuesUpdateId();
        }
    }

    // Time and curves matter only for the current take. A default take value stays good for every
    // time, until a pivot set, limit flag, epoch or update id differs.
    if (cache.mValid && cache.mApplyLimits == applyLimits && cache.mPivotSet == pivotSet && cache.mEpoch == epoch &&
        cache.mUpdateId == updateId &&
        (!currentTake ||
         (cache.mTime == time && cache.mCurveNode == curveNode && cache.mCurveUpdateId == curveUpdateId &&
          cache.mCurveValuesUpdateId == curveValuesUpdateId))) {
        return cache.mValue;
    }

    // The neutral value for a property that cannot be read: 1 for scaling, 0 for translation and
    // rotation.
    const double d = channel == eChannelS ? 1.0 : 0.0;
    VQmtVector4 value(d, d, d, 1.0);
    ReadVector(property, value);
    if (curveNode != nullptr) {
        const int count = curveNode->GetEvaluateValueCount();
        // Room for at least 16 values: a count of 3 still gives 16 slots, a count of 20 gives 20.
        // The first three start from the property's value, so whatever the curves leave unwritten
        // keeps it.
        std::vector<double> values(static_cast<size_t>(count > 16 ? count : 16), 0.0);
        values[0] = value[0];
        values[1] = value[1];
        values[2] = value[2];
        // The key index is kept in the cache between calls, so that evaluation at a nearby time
        // can start from where the last one ended. A negative index is brought to 0 first.
        if (cache.mLastKey < 0) {
            cache.mLastKey = 0;
        }
        curveNode->CandidateEvaluate(values.data(), time, &cache.mLastKey);
        value[0] = values[0];
        value[1] = values[1];
        value[2] = values[2];
    }

    if (applyLimits) {
        VQmtNodeLimits& limits = *in.mLimits;
        if (channel == eChannelT) {
            limits.mTranslationLimits.Apply(value);
        } else if (channel == eChannelS) {
            limits.mScalingLimits.Apply(value);
        } else if (limits.mRotationLimits.HasAxisLimit()) {
            // The limits here apply to the angles as LRM2DoF gives them when passed true. The
            // value is taken there through a matrix, limited, and brought back the same way to the
            // form used with false, which is what EvaluateGlobal hands to DoF2LRM.
            if (in.mPivots.Read(eSourcePivotSet).mRotationSpaceForLimitOnly) {
                const VPLTransform& t = in.mTransform;
                VgeRMatrix m;
                VgeRVector angles(value[0], value[1], value[2]);
                t.DoF2LRM(m, angles, false);
                t.LRM2DoF(angles, m, true);
                VQmtVector4 limited(angles[0], angles[1], angles[2], value[3]);
                limits.mRotationLimits.Apply(limited);
                angles = VgeRVector(limited[0], limited[1], limited[2]);
                t.DoF2LRM(m, angles, true);
                t.LRM2DoF(angles, m, false);
                value[0] = angles[0];
                value[1] = angles[1];
                value[2] = angles[2];
            } else {
                limits.mRotationLimits.Apply(value);
            }
        }
    }

    cache.mValue = value;
    cache.mValid = true;
    cache.mApplyLimits = applyLimits;
    cache.mPivotSet = pivotSet;
    cache.mTime = time;
    cache.mEpoch = epoch;
    cache.mUpdateId = updateId;
    cache.mCurveNode = curveNode;
    cache.mCurveUpdateId = curveUpdateId;
    cache.mCurveValuesUpdateId = curveValuesUpdateId;
    // A new number for each fresh result. EvaluateGlobal compares these numbers instead of the
    // values to see whether a channel was evaluated again.
    cache.mGeneration = VQmtNode_internal::NextGeneration();
    return cache.mValue;
}

// The time passed on is a placeholder, as the cache test and the evaluation ignore it for the
// default take.
VQmtVector4& VQmtNode::GetLocalTFromDefaultTake(bool applyLimits)
{
    return EvaluateLocalChannel(eChannelT, false, VTime(), applyLimits, eSourcePivotSet);
}

VQmtVector4& VQmtNode::GetLocalRFromDefaultTake(bool applyLimits)
{
    return EvaluateLocalChannel(eChannelR, false, VTime(), applyLimits, eSourcePivotSet);
}

VQmtVector4& VQmtNode::GetLocalSFromDefaultTake(bool applyLimits)
{
    return EvaluateLocalChannel(eChannelS, false, VTime(), applyLimits, eSourcePivotSet);
}

void VQmtNode::ComputeTRSLocalFromDefaultTake(bool applyLimits)
{
    // Called for their effect on the caches; the values returned are not used.
    GetLocalTFromDefaultTake(applyLimits);
    GetLocalRFromDefaultTake(applyLimits);
    GetLocalSFromDefaultTake(applyLimits);
}

VQmtVector4& VQmtNode::GetLocalTFromCurrentTake(VTime time, bool applyLimits)
{
    return EvaluateLocalChannel(eChannelT, true, time, applyLimits, eSourcePivotSet);
}

VQmtVector4& VQmtNode::GetLocalRFromCurrentTake(VTime time, bool applyLimits)
{
    return EvaluateLocalChannel(eChannelR, true, time, applyLimits, eSourcePivotSet);
}

VQmtVector4& VQmtNode::GetLocalSFromCurrentTake(VTime time, bool applyLimits)
{
    return EvaluateLocalChannel(eChannelS, true, time, applyLimits, eSourcePivotSet);
}

void VQmtNode::ComputeTRSLocalFromCurrentTake(VTime time, bool applyLimits)
{
    GetLocalTFromCurrentTake(time, applyLimits);
    GetLocalRFromCurrentTake(time, applyLimits);
    GetLocalSFromCurrentTake(time, applyLimits);
}

VQmtXMatrix& VQmtNode::GetGlobalFromDefaultTake(EPivotSet set, bool applyTarget)
{
    return EvaluateGlobal(false, VTime(), set, applyTarget);
}

VQmtXMatrix& VQmtNode::GetGlobalFromCurrentTake(VTime time, EPivotSet set, bool applyTarget)
{
    return EvaluateGlobal(true, time, set, applyTarget);
}

// Builds the global matrix from the parent's global result, the local channels and an optional
// look-at target. There are two cache tests: a quick one by change stamp, and a full one that
// compares every input after the inputs have been brought up to date. The reference returned is to
// the node's cache, which a later call with other arguments overwrites.
VQmtXMatrix& VQmtNode::EvaluateGlobal(bool currentTake, VTime time, EPivotSet set, bool applyTarget)
{
    VQmtNode_internal& in = *mInternal;
    VQmtNode_internal::VQmtGlobalCache& cache = in.TakeCache(currentTake).mGlobal;
    const int s = SetIndex(set);
    // One flag for evaluation with the target and one without. If the target is a child of this
    // node, evaluating it comes back here for the parent without target, which must still run; a
    // single flag would stop it as a cycle.
    bool& evaluating = in.mEvaluatingGlobal[applyTarget ? 1 : 0];
    if (evaluating) {
        // Reached again through a connection cycle: what is cached stands.
        return cache.mMatrix;
    }
    // Nothing anywhere changed since the same request was last answered.
    const uint64_t stamp = VQmtNode_internal::GetChangeStamp();
    if (cache.mValid && cache.mStamp == stamp && (!currentTake || cache.mTime == time) && cache.mPivotSet == s &&
        cache.mApplyTarget == applyTarget) {
        return cache.mMatrix;
    }
    // Done before the recursion below, so that the call for the parent finds a fresh cache and
    // returns at once. A deep hierarchy then does not need a call depth to match.
    VQmtNode_internal::RefreshStaleAncestors(*this, currentTake, time, set);
    // However the evaluation ends (an allocation that throws half-way too),
    // the node is no longer being evaluated and has its source pivots
    // loaded again: it is not taken for one on a cycle ever after.
    struct Leave
    {
        VQmtNode& mNode;
        bool& mEvaluating;
        bool mDestination;
        ~Leave()
        {
            if (mDestination)
                mNode.LoadPivotSet(eSourcePivotSet);
            mEvaluating = false;
        }
    } leave{*this, evaluating, s == eDestinationPivotSet};
    evaluating = true;

    // What the result depends on, evaluated first (their caches answer when
    // nothing changed). Values are copied: evaluating a target may reach this
    // node again.
    ParentFrame parent;
    uint64_t parentGeneration = 0;
    VQmtNode* parentNode = ParentOf(this);
    // A parent already being evaluated without target is part of a cycle. It is dropped, and this
    // node is then treated as one without a parent.
    if (parentNode != nullptr && !parentNode->mInternal->mEvaluatingGlobal[0]) {
        // The parent is evaluated without its target, so a look-at rotation of the parent does not
        // carry over to this node.
        parentNode->EvaluateGlobal(currentTake, time, set, false);
        const VQmtNode_internal& pin = *parentNode->mInternal;
        const VQmtNode_internal::VQmtGlobalCache& pg = pin.TakeCache(currentTake).mGlobal;
        const VQmtVector4& ps = pin.TakeCache(currentTake).mLocal[eChannelS].mValue;
        parent.mPresent = true;
        CopyMatrix(parent.mGX, pg.mMatrix);
        CopyMatrix(parent.mGRM, pg.mRotation);
        CopyMatrix(parent.mGSM, pg.mScaling);
        parent.mLocalS = VgeSVector(ps[0], ps[1], ps[2]);
        parentGeneration = pg.mGeneration;
    } else {
        parentNode = nullptr;
    }

    VQmtNode* target = applyTarget ? SourceNodeOf(this, "LookAtProperty") : nullptr;
    // The up node means something only together with a target, so it is not looked up without one.
    VQmtNode* up = target != nullptr ? SourceNodeOf(this, "UpVectorProperty") : nullptr;
    VQmtVector4 targetPosition;
    VQmtVector4 upPosition;
    uint64_t targetGeneration = 0;
    uint64_t upGeneration = 0;
    auto positionOf = [&](VQmtNode* node, VQmtVector4& position, uint64_t& generation) {
        // A node that is its own target or up node is not evaluated again; its cached position is
        // used as it stands.
        if (node != this) {
            node->EvaluateGlobal(currentTake, time, set, false);
        }
        const VQmtNode_internal::VQmtGlobalCache& g = node->mInternal->TakeCache(currentTake).mGlobal;
        position = g.mTranslation;
        generation = g.mGeneration;
    };
    if (target != nullptr) {
        positionOf(target, targetPosition, targetGeneration);
    }
    if (up != nullptr) {
        positionOf(up, upPosition, upGeneration);
    }

    SyncInheritType();
    if (s == eDestinationPivotSet) {
        // Loaded only after the parent, target and up node are done. If one of them reaches this
        // node again, that inner evaluation ends by loading the source pivots, which would undo an
        // earlier load.
        LoadPivotSet(eDestinationPivotSet);
    }
    // The limits are applied here in every case. The results are copied, since the caches they
    // refer to can be rewritten.
    const VQmtVector4 T = EvaluateLocalChannel(eChannelT, currentTake, time, true, s);
    const VQmtVector4 R = EvaluateLocalChannel(eChannelR, currentTake, time, true, s);
    const VQmtVector4 S = EvaluateLocalChannel(eChannelS, currentTake, time, true, s);
    const VQmtNode_internal::VQmtTakeCache& takeCache = in.TakeCache(currentTake);
    const uint64_t localGeneration[3] = {takeCache.mLocal[0].mGeneration, takeCache.mLocal[1].mGeneration,
                                         takeCache.mLocal[2].mGeneration};
    VPLTransform& t = in.mTransform;
    const uint64_t epoch = VQmtNode_internal::GetTransformEpoch();
    const VQmtVector4 postTargetRotation = GetPostTargetRotation();

    // The stamp says only that something changed somewhere. If none of the inputs listed here did,
    // the matrix is kept, its generation stays the same and only the stamp is renewed, so nodes
    // below need not compute again either.
    const bool valid =
        cache.mValid && (!currentTake || cache.mTime == time) && cache.mPivotSet == s &&
        cache.mApplyTarget == applyTarget && cache.mInheritType == static_cast<int>(t.mInheritType) &&
        cache.mEpoch == epoch && cache.mParent == parentNode && cache.mParentGeneration == parentGeneration &&
        cache.mTarget == target && cache.mTargetGeneration == targetGeneration && cache.mUp == up &&
        cache.mUpGeneration == upGeneration && SameXYZ(cache.mPostTargetRotation, postTargetRotation) &&
        cache.mLocalGeneration[0] == localGeneration[0] && cache.mLocalGeneration[1] == localGeneration[1] &&
        cache.mLocalGeneration[2] == localGeneration[2];
    if (!valid) {
        VgeRMatrix L;
        // Turns the local angles into the evaluated rotation, which both the pivot term and the
        // composition with the parent need.
        t.DoF2LRM(L, VgeRVector(R[0], R[1], R[2]), false);
        const VgeSMatrix LSM = Diagonal(S[0], S[1], S[2]);
        VgeTVector GT;
        VgeRMatrix GRM;
        VgeSMatrix GSM;
        ComposeGlobal(t, T, L, LSM, parent, GT, GRM, GSM);
        const VQmtVector4 position(GT[0], GT[1], GT[2], 1.0);
        // Comes after the composition because the direction to the target starts from the node's
        // global position. Translation and scaling stay as composed.
        if (target != nullptr) {
            LookAtFrame(GRM, position, targetPosition, up != nullptr, upPosition, postTargetRotation);
        }
        cache.mMatrix.SetIdentity();
        VgeAMatrix& gx = cache.mMatrix;
        t.GTRSM2GX(gx, GT, GRM, GSM);
        cache.mTranslation = position;
        CopyMatrix(cache.mRotation, GRM);
        CopyMatrix(cache.mScaling, GSM);

        cache.mValid = true;
        cache.mTime = time;
        cache.mPivotSet = s;
        cache.mApplyTarget = applyTarget;
        cache.mInheritType = static_cast<int>(t.mInheritType);
        cache.mEpoch = epoch;
        cache.mParent = parentNode;
        cache.mParentGeneration = parentGeneration;
        cache.mTarget = target;
        cache.mTargetGeneration = targetGeneration;
        cache.mUp = up;
        cache.mUpGeneration = upGeneration;
        cache.mPostTargetRotation = postTargetRotation;
        for (int i = 0; i < 3; ++i) {
            cache.mLocalGeneration[i] = localGeneration[i];
        }
        // Taken only when the matrix was computed again, which is how children and nodes that look
        // at this one learn that their own result is out of date.
        cache.mGeneration = VQmtNode_internal::NextGeneration();
    }
    // What evaluation itself changed is not known to be in the result.
    cache.mStamp = stamp;
    return cache.mMatrix;
}

// Walks up from the node until it finds an ancestor that is up to date or the top, then evaluates
// the ones passed on the way from the top down. Each evaluation finds its parent already fresh, so
// a long chain is handled by a loop instead of nested calls.
void VQmtNode_internal::RefreshStaleAncestors(VQmtNode& node, bool currentTake, VTime time, VQmtNode::EPivotSet set)
{
    const uint64_t stamp = GetChangeStamp();
    const int s = SetIndex(set);
    auto upToDate = [&](const VQmtNode* ancestor) {
        const VQmtNode_internal& in = *ancestor->mInternal;
        const VQmtGlobalCache& cache = in.TakeCache(currentTake).mGlobal;
        return in.mEvaluatingGlobal[0] ||
               (cache.mValid && cache.mStamp == stamp && (!currentTake || cache.mTime == time) &&
                cache.mPivotSet == s && !cache.mApplyTarget);
    };
    std::vector<VQmtNode*> stale;
    // The slow walker moves one parent up for two of the fast one: they meet
    // on a cycle.
    const VQmtNode* slow = &node;
    for (VQmtNode* ancestor = ParentOf(&node); ancestor != nullptr && !upToDate(ancestor);
         ancestor = ParentOf(ancestor)) {
        // The fourth ancestor, for example, is compared with the second.
        if (stale.size() % 2 == 1) {
            slow = ParentOf(slow);
        }
        // On a cycle nothing is evaluated in advance. EvaluateGlobal then goes through the parents
        // by recursion, where its flags end the loop.
        if (ancestor == slow || ancestor == &node) {
            return;
        }
        stale.push_back(ancestor);
    }
    for (auto it = stale.rbegin(); it != stale.rend(); ++it) {
        (*it)->EvaluateGlobal(currentTake, time, set, false);
    }
}

// ---- Evaluation state -------------------------------------------------------------------------------

void VQmtNode::GetLocalState(VQmtVector4& T, VQmtVector4& R, VQmtVector4& S) const
{
    const VQmtNode_internal& in = *mInternal;
    const VQmtNode_internal::VQmtEvaluationState& es = in.Caches().mEvaluationState;
    T[0] = es.mLT[0];
    T[1] = es.mLT[1];
    T[2] = es.mLT[2];
    VgeRMatrix lrm;
    CopyMatrix(lrm, es.mLRM);
    VgeRVector angles;
    // The stored matrix holds the rotation of the local angles alone. Taking angles from it gives
    // the same rotation, but not always the very triple that SetLocalState was given.
    in.mTransform.mRotationOrder.M2V(angles, lrm);
    R[0] = angles[0];
    R[1] = angles[1];
    R[2] = angles[2];
    S[0] = es.mLSM.Get(0, 0);
    S[1] = es.mLSM.Get(1, 1);
    S[2] = es.mLSM.Get(2, 2);
}

void VQmtNode::SetLocalState(const VQmtVector4& T, const VQmtVector4& R, const VQmtVector4& S)
{
    VQmtNode_internal& in = *mInternal;
    VQmtNode_internal::VQmtEvaluationState& es = in.Caches().mEvaluationState;
    es.mLT[0] = T[0];
    es.mLT[1] = T[1];
    es.mLT[2] = T[2];
    VgeRMatrix lrm;
    // Uses the node's rotation order, as GetLocalState does on the way back. Pre- and
    // post-rotation are not included; ComputeGlobalState brings them in.
    in.mTransform.mRotationOrder.V2M(lrm, VgeRVector(R[0], R[1], R[2]));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            es.mLRM.Raw()[4 * i + j] = lrm[i][j];
        }
    }
    // Elements 0, 5 and 10 are the diagonal of the 4x4 matrix.
    double* lsm = es.mLSM.Raw();
    lsm[0] = S[0];
    lsm[5] = S[1];
    lsm[10] = S[2];
}

VQmtXMatrix& VQmtNode::GetGlobalState()
{
    return mInternal->Caches().mEvaluationState.mGX;
}

void VQmtNode::SetGlobalState(const VQmtXMatrix& matrix)
{
    VQmtNode_internal::VQmtEvaluationState& es = mInternal->Caches().mEvaluationState;
    // The matrix is kept as given and is also split into translation, rotation and scaling,
    // because ComputeLocalState works from the parts. The scaling part holds three factors on the
    // diagonal and nothing else.
    es.mGX = matrix;
    VgeAMatrix a;
    CopyMatrix(a, matrix);
    VgeTVector t;
    VgeRMatrix r;
    VgeSVector s;
    VgeSetTRMS(t, r, s, a);
    es.mGT[0] = t[0];
    es.mGT[1] = t[1];
    es.mGT[2] = t[2];
    CopyMatrix(es.mGRM, r);
    CopyMatrix(es.mGSM, Diagonal(s[0], s[1], s[2]));
}

unsigned int VQmtNode::GetLocalStateId() const
{
    return mInternal->Caches().mEvaluationState.mLocalId;
}

unsigned int VQmtNode::GetGlobalStateId() const
{
    return mInternal->Caches().mEvaluationState.mGlobalId;
}

void VQmtNode::SetLocalStateId(unsigned int id, bool recursive)
{
    // The id marks the state as done for a pass: ComputeLocalState returns at once when it is
    // called with the same id. Setting it is thus a way to keep a state from being computed over.
    mInternal->Caches().mEvaluationState.mLocalId = id;
    if (recursive) {
        ForEachChild(this, [&](VQmtNode* child) { child->SetLocalStateId(id, true); });
    }
}

void VQmtNode::SetGlobalStateId(unsigned int id, bool recursive)
{
    mInternal->Caches().mEvaluationState.mGlobalId = id;
    if (recursive) {
        ForEachChild(this, [&](VQmtNode* child) { child->SetGlobalStateId(id, true); });
    }
}

void VQmtNode::ComputeGlobalState(unsigned int id, bool recursive, EPivotSet set, bool applyTarget)
{
    VQmtNode_internal& in = *mInternal;
    VQmtNode_internal::VQmtEvaluationState& es = in.Caches().mEvaluationState;
    // A node already marked with this id is skipped together with its children, even if its local
    // state was changed since. A new pass needs a new id.
    if (es.mGlobalId == id) {
        return;
    }
    // Marked before the parent is visited, so that on a cycle of connections the second visit
    // returns and the recursion ends.
    es.mGlobalId = id;
    const int s = SetIndex(set);
    SyncInheritType();
    if (s == eDestinationPivotSet) {
        LoadPivotSet(eDestinationPivotSet);
    }

    ParentFrame parent;
    if (VQmtNode* parentNode = ParentOf(this)) {
        // The parent is computed first, without its children and without its target. When it
        // already carries the id, as it does during a recursive pass from above, its state is used
        // as it is.
        parentNode->ComputeGlobalState(id, false, set, false);
        const VQmtNode_internal::VQmtEvaluationState& pes = parentNode->mInternal->Caches().mEvaluationState;
        parent.mPresent = true;
        CopyMatrix(parent.mGX, pes.mGX);
        CopyMatrix(parent.mGRM, pes.mGRM);
        CopyMatrix(parent.mGSM, pes.mGSM);
        parent.mLocalS = VgeSVector(pes.mLSM.Get(0, 0), pes.mLSM.Get(1, 1), pes.mLSM.Get(2, 2));
    }

    VPLTransform& t = in.mTransform;
    VgeRMatrix lrm;
    CopyMatrix(lrm, es.mLRM);
    VgeRVector angles;
    // The stored rotation is that of the local angles alone, so it goes back to angles first and
    // DoF2LRM then makes the evaluated rotation from them.
    t.mRotationOrder.M2V(angles, lrm);
    VgeRMatrix L;
    t.DoF2LRM(L, angles, false);
    VgeSMatrix LSM;
    CopyMatrix(LSM, es.mLSM);
    VgeTVector GT;
    VgeRMatrix GRM;
    VgeSMatrix GSM;
    ComposeGlobal(t, es.mLT, L, LSM, parent, GT, GRM, GSM);
    const VQmtVector4 position(GT[0], GT[1], GT[2], 1.0);
    if (applyTarget) {
        if (VQmtNode* target = SourceNodeOf(this, "LookAtProperty")) {
            VQmtNode* up = SourceNodeOf(this, "UpVectorProperty");
            // The global states of the target and the up node are read as they stand. They are not
            // computed here, so they have to be current before this call when a target is applied.
            const VQmtVector4 targetPosition = target->mInternal->Caches().mEvaluationState.mGT;
            const VQmtVector4 upPosition = up != nullptr ? up->mInternal->Caches().mEvaluationState.mGT : VQmtVector4();
            LookAtFrame(GRM, position, targetPosition, up != nullptr, upPosition, GetPostTargetRotation());
        }
    }
    es.mGX.SetIdentity();
    VgeAMatrix& gx = es.mGX;
    t.GTRSM2GX(gx, GT, GRM, GSM);
    es.mGT[0] = GT[0];
    es.mGT[1] = GT[1];
    es.mGT[2] = GT[2];
    CopyMatrix(es.mGRM, GRM);
    CopyMatrix(es.mGSM, GSM);

    // Back to the source pivots before the children are visited, as mTransform holds that set
    // between evaluations.
    if (s == eDestinationPivotSet) {
        LoadPivotSet(eSourcePivotSet);
    }
    if (recursive) {
        ForEachChild(this, [&](VQmtNode* child) { child->ComputeGlobalState(id, true, set, applyTarget); });
    }
}

// The way back from ComputeGlobalState: takes the node's global translation, rotation and scaling
// and works out the local ones against the parent. It uses the source pivots that mTransform
// holds.
void VQmtNode::ComputeLocalState(unsigned int id, bool recursive)
{
    VQmtNode_internal& in = *mInternal;
    VQmtNode_internal::VQmtEvaluationState& es = in.Caches().mEvaluationState;
    if (es.mLocalId == id) {
        return;
    }
    es.mLocalId = id;
    SyncInheritType();
    const VPLTransform& t = in.mTransform;

    VgeRMatrix GRM;
    CopyMatrix(GRM, es.mGRM);
    VgeSMatrix GSM;
    CopyMatrix(GSM, es.mGSM);
    double GT[3] = {es.mGT[0], es.mGT[1], es.mGT[2]};

    // Without a parent the global values are the local ones already, apart from the pivot term
    // taken off at the end.
    VgeRMatrix relative = GRM;
    VgeSMatrix LSM = Diagonal(GSM[0][0], GSM[1][1], GSM[2][2]);
    double local[3] = {GT[0], GT[1], GT[2]};
    if (VQmtNode* parentNode = ParentOf(this)) {
        // A parent not yet marked with this id is computed from its local state. If its global
        // state was set directly, it has to carry the id beforehand, or that state is overwritten
        // here.
        parentNode->ComputeGlobalState(id, false, eSourcePivotSet, false);
        const VQmtNode_internal& pin = *parentNode->mInternal;
        const VQmtNode_internal::VQmtEvaluationState& pes = pin.Caches().mEvaluationState;
        VgeRMatrix parentGRM;
        CopyMatrix(parentGRM, pes.mGRM);
        VgeSMatrix parentGSM;
        CopyMatrix(parentGSM, pes.mGSM);
        VgeRMatrix parentT;
        Transpose3(parentT, parentGRM);
        // The global rotation is the local one times the parent's, so multiplying by the
        // transposed parent rotation leaves the local one.
        Mul3(relative, GRM, parentT);

        VgeRMatrix relativeT;
        Transpose3(relativeT, relative);
        switch (t.mInheritType) {
        case eINHERIT_RSrs:
        case eINHERIT_Rrs:
        {
            // In these two types the parent's scaling acts along the parent's axes. It is turned
            // into the node's axes by the relative rotation, inverted, and taken off the global
            // scaling as a matrix.
            VgeSMatrix middle = parentGSM;
            if (t.mInheritType == eINHERIT_Rrs) {
                // For this type the parent's own local scaling is divided out, row by row, so only
                // what the parent had from further up counts. A global 6 with a local 2 leaves 3,
                // and a local 0 gives 0 instead of a division by zero.
                const double parentLocal[3] = {pes.mLSM.Get(0, 0), pes.mLSM.Get(1, 1), pes.mLSM.Get(2, 2)};
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 3; ++j) {
                        middle[i][j] = parentLocal[i] != 0.0 ? parentGSM[i][j] / parentLocal[i] : 0.0;
                    }
                }
            }
            VgeSMatrix X;
            Mul3(X, relative, middle);
            Mul3(X, X, relativeT);
            VgeSMatrix inverse;
            // If the matrix is singular, LSM stays at the diagonal of the global scaling set
            // above.
            if (Inverse3(inverse, X)) {
                Mul3(LSM, GSM, inverse);
            }
            break;
        }
        default:
            for (int i = 0; i < 3; ++i) {
                // Here the scalings combine axis by axis, so a global 6 under a parent with 2
                // gives 3. A parent factor of 0 gives 0.
                LSM[i][i] = parentGSM[i][i] != 0.0 ? GSM[i][i] / parentGSM[i][i] : 0.0;
            }
            break;
        }

        // GT back into the parent's space.
        VgeAMatrix parentGX;
        CopyMatrix(parentGX, pes.mGX);
        VgeRMatrix inverse;
        // The parent's own inherit type decides, since it is the parent's matrix that is inverted.
        // Here its rows are taken to be at right angles, so the inverse is the transpose of the
        // rows divided by their squared lengths: the row (0, 3, 0) becomes (0, 1/3, 0). A zero row
        // stays zero.
        if (pin.mTransform.mInheritType == eINHERIT_RrSs) {
            VgeRMatrix scaled = VgeRMatrix();
            for (int i = 0; i < 3; ++i) {
                const double square =
                    parentGX[i][0] * parentGX[i][0] + parentGX[i][1] * parentGX[i][1] + parentGX[i][2] * parentGX[i][2];
                for (int j = 0; j < 3; ++j) {
                    scaled[i][j] = square != 0.0 ? parentGX[i][j] / square : 0.0;
                }
            }
            Transpose3(inverse, scaled);
        } else {
            // Other types can leave the matrix skewed and need the general inverse. A singular
            // matrix gives the zero block, and the local translation then comes out as 0 before
            // the pivot term.
            Inverse3(inverse, parentGX);
        }
        // The parent's position comes off before the inverse is applied, the reverse of the steps
        // in ComposeGlobal. A global x of 12 under a parent at 10 with scale 2 gives 2 and then 1.
        const double offset[3] = {GT[0] - parentGX[3][0], GT[1] - parentGX[3][1], GT[2] - parentGX[3][2]};
        RowTimes(local, offset, inverse);
    }

    VgeRVector angles;
    t.LRM2DoF(angles, relative, false);
    VgeRMatrix lrm;
    // Stored in the same form as SetLocalState uses, as the rotation of the angles alone and in
    // the node's order.
    t.mRotationOrder.V2M(lrm, angles);
    // The pivot term of the evaluated rotation, so that computing the global
    // state again gives back the same translation.
    VgeRMatrix L;
    t.DoF2LRM(L, angles, false);
    VgeTVector pivots;
    t.SumPivots(pivots, L, LSM);

    // ComposeGlobal adds the pivot term to the local translation, so it is taken off here.
    es.mLT[0] = local[0] - pivots[0];
    es.mLT[1] = local[1] - pivots[1];
    es.mLT[2] = local[2] - pivots[2];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            es.mLRM.Raw()[4 * i + j] = lrm[i][j];
            es.mLSM.Raw()[4 * i + j] = LSM[i][j];
        }
    }

    if (recursive) {
        // The children come after this node's local state is written, because it enters into the
        // global state they may ask for.
        ForEachChild(this, [&](VQmtNode* child) { child->ComputeLocalState(id, true); });
    }
}

void VQmtNode::SetLocalStateFromDefaultTake(bool recursive, bool applyLimits)
{
    const VQmtVector4 T = GetLocalTFromDefaultTake(applyLimits);
    const VQmtVector4 R = GetLocalRFromDefaultTake(applyLimits);
    const VQmtVector4 S = GetLocalSFromDefaultTake(applyLimits);
    SetLocalState(T, R, S);
    if (recursive) {
        // applyLimits holds for the node the call was made on; the children are read without
        // limits.
        ForEachChild(this, [&](VQmtNode* child) { child->SetLocalStateFromDefaultTake(true, false); });
    }
}

void VQmtNode::SetLocalStateFromCurrentTake(VTime time, bool recursive, bool applyLimits)
{
    // Index 0 is treated as the default take. The recursion flag is passed as false because the
    // loop below visits the children, and each child then checks its own current take.
    if (GetCurrentTakeNodeIndex() == 0) {
        SetLocalStateFromDefaultTake(false, applyLimits);
    } else {
        const VQmtVector4 T = GetLocalTFromCurrentTake(time, applyLimits);
        const VQmtVector4 R = GetLocalRFromCurrentTake(time, applyLimits);
        const VQmtVector4 S = GetLocalSFromCurrentTake(time, applyLimits);
        SetLocalState(T, R, S);
    }
    if (recursive) {
        ForEachChild(this, [&](VQmtNode* child) { child->SetLocalStateFromCurrentTake(time, true, false); });
    }
}

void VQmtNode::SetDefaultTakeFromLocalState(bool recursive)
{
    VQmtVector4 T;
    VQmtVector4 R;
    VQmtVector4 S;
    GetLocalState(T, R, S);
    // The values go to the properties themselves and no keys are set. The rotation is the set of
    // angles taken back from the stored matrix.
    WriteVector(this, kLocalProperties[eChannelT], T);
    WriteVector(this, kLocalProperties[eChannelR], R);
    WriteVector(this, kLocalProperties[eChannelS], S);
    if (recursive) {
        ForEachChild(this, [&](VQmtNode* child) { child->SetDefaultTakeFromLocalState(true); });
    }
}

void VQmtNode::SetCurrentTakeFromLocalState(VTime time, bool recursive)
{
    VQmtVector4 values[3];
    GetLocalState(values[eChannelT], values[eChannelR], values[eChannelS]);
    for (int channel = 0; channel < 3; ++channel) {
        // The properties get the values too, so the static value agrees with the key. Without a
        // current take this is all that is written for the node.
        WriteVector(this, kLocalProperties[channel], values[channel]);
    }

    VQmtTakeNode* take = CurrentTakeOf(this);
    if (take != nullptr && take->GetName() != nullptr) {
        const VString takeName(take->GetName());
        for (int channel = 0; channel < 3; ++channel) {
            VQmtProperty property = FindProperty(kLocalProperties[channel]);
            if (!property.IsValid()) {
                continue;
            }
            // Every channel gets its curves, so that the three are keyed alike.
            property.GetVFCurveNode(true, takeName);
            for (int axis = 0; axis < 3; ++axis) {
                VFCurve* curve = property.GetVFCurve(kAxisNames[axis], takeName);
                if (curve == nullptr) {
                    continue;
                }
                const int key = curve->KeyInsert(time, nullptr);
                // A negative index means that no key was inserted, and the axis is then skipped
                // while the others go on.
                if (key >= 0) {
                    // Keys are set from single precision values, so the curve may differ slightly
                    // from the double written to the property.
                    curve->KeySetValue(key, static_cast<float>(values[channel][axis]));
                }
            }
        }
    }

    if (recursive) {
        ForEachChild(this, [&](VQmtNode* child) { child->SetCurrentTakeFromLocalState(time, true); });
    }
}

// Builds the local matrix from the local state and the source pivots, with each part left out on
// request. In these products the factor written last acts first, so a point is scaled, then
// rotated, then moved. With no part asked for, the result is a default constructed matrix.
VQmtXMatrix VQmtNode::GetLXFromLocalState(bool withT, bool withR, bool withS, bool withScalingOffset)
{
    const VQmtNode_internal& in = *mInternal;
    const VQmtNode_internal::VQmtEvaluationState& es = in.Caches().mEvaluationState;
    const Pivot& pivot = in.mPivots.Read(eSourcePivotSet);
    auto translation = [](const VQmtVector4& v) {
        VQmtXMatrix m;
        m.SetT(VQmtVector4(v[0], v[1], v[2], 1.0));
        return m;
    };
    auto rotation = [](const VQmtVector4& v) {
        VQmtXMatrix m;
        m.SetR(VQmtVector4(v[0], v[1], v[2], 1.0));
        return m;
    };

    VQmtXMatrix m;
    if (withT) {
        m.SetT(VQmtVector4(es.mLT[0], es.mLT[1], es.mLT[2], 1.0));
    }
    if (withR) {
        VgeRMatrix lrm;
        CopyMatrix(lrm, es.mLRM);
        VgeRVector angles;
        in.mTransform.mRotationOrder.M2V(angles, lrm);
        // The rotation happens about this point: it is moved to the origin by the last factor and
        // back by the one before the pre-rotation.
        const VQmtVector4& pivotPoint = pivot.Get(Pivot::eRotationPivot);
        // The post-rotation is undone, as transform evaluation does.
        m = m * translation(pivot.Get(Pivot::eRotationOffset)) * translation(pivotPoint) *
            rotation(pivot.Get(Pivot::ePreRotation)) * rotation(VQmtVector4(angles[0], angles[1], angles[2])) *
            rotation(pivot.Get(Pivot::ePostRotation)).Inverse() * translation(-pivotPoint);
    }
    if (withS) {
        const VQmtVector4& pivotPoint = pivot.Get(Pivot::eScalingPivot);
        // Left as constructed when the offset is not wanted; the scaling pivot is still used in
        // that case.
        VQmtXMatrix offset;
        if (withScalingOffset) {
            offset = translation(pivot.Get(Pivot::eScalingOffset));
        }
        VQmtXMatrix scaling;
        // Scaling is about its pivot. With the pivot at x = 1 and a factor of 2, a point at x = 3
        // goes to 2, then 4, then 5.
        scaling.SetS(VQmtVector4(es.mLSM.Get(0, 0), es.mLSM.Get(1, 1), es.mLSM.Get(2, 2), 1.0));
        m = m * offset * translation(pivotPoint) * scaling * translation(-pivotPoint);
    }
    return m;
}
