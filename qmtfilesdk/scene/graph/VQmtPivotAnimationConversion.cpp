// Conversion of a node's animation from one pivot set to the other.

#include "scene/graph/VQmtNode.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterMatrixConverter.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "object/properties/VQmtProperty.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtEulerRotation.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtNode_internal.h"

#include <cmath>

namespace {
using VQmtEulerRotation::Matrix3;

// Indexed by axis: entry i names the curve that takes component i of an offset.
const char* kPivotAnimationConversionChannels[3] = {"X", "Y", "Z"};

// Gives the set a conversion reads from when `set` is the one it converts to. Anything but the
// source set yields the source set.
VQmtNode::EPivotSet Other(VQmtNode::EPivotSet set)
{
    return set == VQmtNode::eSourcePivotSet ? VQmtNode::eDestinationPivotSet : VQmtNode::eSourcePivotSet;
}

bool InUse(const VQmtNode* node, VQmtNode::EPivotSet set)
{
    // Starts as in use, so a set also counts as used if GetPivotState leaves the variable alone.
    VQmtNode::EPivotState state = VQmtNode::ePivotStateInUse;
    node->GetPivotState(set, state);
    return state == VQmtNode::ePivotStateInUse;
}

VQmtVector4 Zero()
{
    return VQmtVector4(0.0, 0.0, 0.0, 0.0);
}

// The fourth component of the result is 0 whatever the inputs hold; just X, Y and Z are
// subtracted.
VQmtVector4 Sub(const VQmtVector4& a, const VQmtVector4& b)
{
    return VQmtVector4(a[0] - b[0], a[1] - b[1], a[2] - b[2], 0.0);
}

// Exact test without a tolerance: a difference of 1e-12 counts, and so does a NaN component,
// because NaN != 0.0 is true.
bool NonZero(const VQmtVector4& v)
{
    return v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0;
}

// Strict comparison, so at a threshold of 1e-6 a difference of exactly 1e-6 is still ignored.
// Unlike in NonZero, a NaN component does not count.
bool Above(const VQmtVector4& v, double threshold)
{
    return std::fabs(v[0]) > threshold || std::fabs(v[1]) > threshold || std::fabs(v[2]) > threshold;
}

// Plain 4x4 product: a applies first (row-vector points).
VQmtXMatrix Mul(const VQmtXMatrix& a, const VQmtXMatrix& b)
{
    // The product goes into a matrix of its own, so a and b stay readable throughout. Raw element
    // 4 * i + j is row i, column j, the layout the builders below rely on as well.
    VQmtXMatrix r;
    double* out = r.Raw();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int n = 0; n < 4; ++n)
                sum += a.Get(i, n) * b.Get(n, j);
            out[4 * i + j] = sum;
        }
    return r;
}

// With row-vector points the offsets belong in the last row, raw elements 12 to 14, so Mul(m,
// Tr(v)) moves a point after m has been applied.
VQmtXMatrix Tr(const VQmtVector4& v)
{
    VQmtXMatrix m;
    m.SetIdentity();
    double* raw = m.Raw();
    raw[12] = v[0];
    raw[13] = v[1];
    raw[14] = v[2];
    return m;
}

VQmtXMatrix Scl(const VQmtVector4& s)
{
    VQmtXMatrix m;
    m.SetIdentity();
    double* raw = m.Raw();
    raw[0] = s[0];
    raw[5] = s[1];
    raw[10] = s[2];
    return m;
}

// The identity supplies the last row and column, so the result carries no translation.
VQmtXMatrix FromRotation(const Matrix3& r)
{
    VQmtXMatrix m;
    m.SetIdentity();
    double* raw = m.Raw();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            raw[4 * i + j] = r.m[i][j];
    return m;
}

VQmtXMatrix PivotAnimationConversionE(const VQmtVector4& angles)
{
    return FromRotation(VQmtEulerRotation::FromEulerXYZ(angles));
}

// Inverse of a rotation-and-scale matrix with a translation row.
VQmtXMatrix InverseRS(const VQmtXMatrix& g)
{
    // Relies on the first three rows being perpendicular, as scale followed by rotation leaves
    // them. Row j then has the length of its scale factor, and dividing the transpose by the
    // squared length undoes both parts: a row (2, 0, 0) has length2 4 and gives 2 / 4 = 0.5.
    VQmtXMatrix r;
    r.SetIdentity();
    double* out = r.Raw();
    for (int j = 0; j < 3; ++j) {
        const double length2 = g.Get(j, 0) * g.Get(j, 0) + g.Get(j, 1) * g.Get(j, 1) + g.Get(j, 2) * g.Get(j, 2);
        // A row scaled to zero gives a column of zeros instead of a division by zero.
        for (int i = 0; i < 3; ++i)
            out[4 * i + j] = length2 > 0.0 ? g.Get(j, i) / length2 : 0.0;
    }
    // The translation is taken back through the 3x3 inverse, so this loop has to follow the one
    // above. With scale 2 and translation (6, 0, 0) the new last row starts with -6 * 0.5 = -3.
    for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int n = 0; n < 3; ++n)
            sum += -g.Get(3, n) * out[4 * n + j];
        out[12 + j] = sum;
    }
    return r;
}

// Scale, then rotation, then translation, in the order of Mul; a set that is not in use gives the
// identity. This order keeps the rows perpendicular, which InverseRS needs.
VQmtXMatrix GeometricTransform(const VQmtNode* node, VQmtNode::EPivotSet set)
{
    VQmtXMatrix m;
    m.SetIdentity();
    if (!InUse(node, set))
        return m;
    return Mul(Mul(Scl(node->GetGeometricScaling(set)), PivotAnimationConversionE(node->GetGeometricRotation(set))),
               Tr(node->GetGeometricTranslation(set)));
}

// Gives nullptr when the index property is missing, cannot be read as an integer or lies outside 0
// to the attribute count minus 1, so callers test the result.
VQmtGeometry* DefaultGeometry(VQmtNode* node)
{
    int index = -1;
    VQmtProperty property = node->FindProperty("DefaultAttributeIndex");
    if (!property.IsValid() || !property.Get(&index, eQmtInteger))
        return nullptr;
    if (index < 0 || index >= node->GetNodeAttributeCount())
        return nullptr;
    return VQmtNode_internal::AsGeometry(node->GetNodeAttributeByIndex(index));
}

// A missing property counts as inactive; ConvertOwnPivotAnimation then leaves pre- and
// post-rotations out of its matrices.
bool IsRotationActive(VQmtNode* node)
{
    bool active = false;
    VQmtProperty property = node->FindProperty("RotationActive");
    if (property.IsValid())
        property.Get(&active, eQmtBool);
    return active;
}

// The pre- or post-rotation as far as it affects the animation: zero angles for a set that is not
// in use or whose rotation space serves the limits alone.
VQmtVector4 EffectiveRotation(const VQmtNode* node, VQmtNode::EPivotSet set, bool post)
{
    if (!InUse(node, set) || node->GetUseRotationSpaceForLimitOnly(set))
        return Zero();
    return post ? node->GetPostRotation(set) : node->GetPreRotation(set);
}

void SetSlot(VFCurveFilterMatrixConverter& converter, int slot, VQmtXMatrix matrix)
{
    converter.SetSourceMatrix(static_cast<VFCurveFilterMatrixConverter::EMatrixID>(slot), matrix);
}

// Settings shared by both conversions. A rate of 25 gives a period of 1 / 25 = 0.04 seconds;
// infinity is refused as well, since it would give a period of 0.
void SetOptions(VFCurveFilterMatrixConverter& converter, double frameRate, bool keyReduce)
{
    VTime period;
    // A rate that is not positive leaves the converter's own period.
    if (frameRate > 0.0 && std::isfinite(frameRate)) {
        period.SetSecondDouble(1.0 / frameRate);
        converter.SetResamplingPeriod(period);
    }
    converter.SetGenerateLastKeyExactlyAtEndTime(true);
    converter.SetApplyUnroll(true);
    converter.SetApplyConstantKeyReducer(keyReduce);
    converter.SetResampleTranslation(false);
}

// Fetches the current take's transform curve node (creating the curves).
VFCurveNode* TransformCurveNode(VQmtNode* node)
{
    // The rotation and scaling calls are made for their side effect alone. The common parent is
    // reached from the translation's curve node, so the result is null when there is none.
    VFCurveNode* translation = node->LclTranslation.GetVFCurveNode(true);
    node->LclRotation.GetVFCurveNode(true);
    node->LclScaling.GetVFCurveNode(true);
    return translation != nullptr ? translation->GetParent() : nullptr;
}

// Adds the same amount to the curve's own value and to its keys, so the differences between keys
// stay as they were. An axis without a curve is skipped.
void OffsetTranslationCurves(VQmtNode* node, const VQmtVector4& offset)
{
    for (int i = 0; i < 3; ++i) {
        VFCurve* curve = node->LclTranslation.GetVFCurve(kPivotAnimationConversionChannels[i]);
        if (curve == nullptr)
            continue;
        const float delta = static_cast<float>(offset[i]);
        curve->SetValue(curve->GetValue() + delta);
        for (int k = 0; k < curve->KeyGetCount(); ++k)
            curve->KeyIncValue(k, delta);
    }
}
} // namespace

void VQmtNode::ConvertPivotAnimationRecursive(EPivotSet targetSet, double frameRate, bool keyReduce)
{
    VQmtNodeWalk::PreOrder(this,
                           [&](VQmtNode* node) { node->ConvertOwnPivotAnimation(targetSet, frameRate, keyReduce); });
}

void VQmtNode::ConvertPivotAnimation(EPivotSet targetSet, double frameRate, bool keyReduce)
{
    VQmtNodeWalk::PreOrder(this,
                           [&](VQmtNode* node) { node->ConvertOwnPivotOffsets(targetSet, frameRate, keyReduce); });
}

void VQmtNode::ConvertOwnPivotAnimation(EPivotSet targetSet, double frameRate, bool keyReduce)
{
    // C is the set converted from, T the one converted to. The vector differences below are C
    // minus T.
    const EPivotSet C = Other(targetSet);
    const EPivotSet T = targetSet;
    const bool useC = InUse(this, C);
    const bool useT = InUse(this, T);
    // An unused set contributes zero, so with just C in use a difference is the full value of C,
    // and with just T in use the negated value of T.
    auto eff = [](bool inUse, const VQmtVector4& value) { return inUse ? value : Zero(); };

    UpdatePropertiesFromPivotsAndLimits();
    VQmtVector4 dRoff = Zero();
    VFCurveFilterMatrixConverter converter;
    bool convert = false;

    const VQmtVector4 dRp = Sub(eff(useC, GetRotationPivot(C)), eff(useT, GetRotationPivot(T)));
    // Pivots (5, 0, 0) in C and (2, 0, 0) in T put a translation of (3, 0, 0) in the slot. This
    // test is exact, while the scaling differences have to exceed 1e-6.
    if (NonZero(dRp)) {
        SetSlot(converter, 11, Tr(dRp));
        convert = true;
    }

    // Replaces the geometry's pivot by inverse(T) * C * pivot, taken from the geometric transforms
    // of the two sets. When neither set is in use both are identities and the pivot keeps its
    // value.
    if (VQmtGeometry* geometry = DefaultGeometry(this)) {
        VQmtXMatrix pivot;
        geometry->GetPivot(pivot);
        VQmtXMatrix moved = Mul(Mul(InverseRS(GeometricTransform(this, T)), GeometricTransform(this, C)), pivot);
        geometry->SetPivot(moved);
        geometry->ApplyPivot();
    }

    const VQmtVector4 dSp = Sub(eff(useC, GetScalingPivot(C)), eff(useT, GetScalingPivot(T)));
    if (Above(dSp, 1e-6)) {
        SetSlot(converter, 12, Tr(dSp));
        convert = true;
    }

    // Gets no converter slot: the difference is a plain shift of the translation, kept in dRoff
    // and added to the curves or the static value at the end.
    const VQmtVector4 dRo = Sub(eff(useC, GetRotationOffset(C)), eff(useT, GetRotationOffset(T)));
    dRoff = VQmtVector4(dRo[0], dRo[1], dRo[2], 0.0);

    const VQmtVector4 dSoff = Sub(eff(useC, GetScalingOffset(C)), eff(useT, GetScalingOffset(T)));
    if (Above(dSoff, 1e-6)) {
        SetSlot(converter, 8, Tr(dSoff));
        convert = true;
    }

    const bool rotationActive = IsRotationActive(this);
    const VQmtVector4 preC = EffectiveRotation(this, C, false);
    const VQmtVector4 preT = EffectiveRotation(this, T, false);
    if (rotationActive && (NonZero(preC) || NonZero(preT))) {
        const Matrix3 Rc = VQmtEulerRotation::FromEulerXYZ(preC);
        const Matrix3 Rt = VQmtEulerRotation::FromEulerXYZ(preT);
        // What C turns beyond T, the transpose being the inverse of a rotation: with zero angles
        // in T, Rt is the identity and D equals Rc.
        const Matrix3 D = VQmtEulerRotation::Multiply(Rc, VQmtEulerRotation::Transpose(Rt));
        // Pre-rotations that agree within 1e-6 call for no conversion. Slot 9 still gets Rc, but
        // `convert` keeps its value, so the slot matters only if another difference makes the
        // converter run.
        if (VQmtEulerRotation::IsIdentity(VQmtEulerRotation::FromEulerXYZ(VQmtEulerRotation::ToEulerXYZ(D)), 1e-6)) {
            SetSlot(converter, 9, FromRotation(Rc));
        } else {
            SetSlot(converter, 3, FromRotation(D));
            convert = true;
        }
    }
    const VQmtVector4 postC = EffectiveRotation(this, C, true);
    const VQmtVector4 postT = EffectiveRotation(this, T, true);
    if (rotationActive && (NonZero(postC) || NonZero(postT))) {
        const Matrix3 Qc = VQmtEulerRotation::FromEulerXYZ(postC);
        const Matrix3 Qt = VQmtEulerRotation::FromEulerXYZ(postT);
        const Matrix3 D = VQmtEulerRotation::Multiply(Qt, VQmtEulerRotation::Transpose(Qc));
        if (VQmtEulerRotation::IsIdentity(VQmtEulerRotation::FromEulerXYZ(VQmtEulerRotation::ToEulerXYZ(D)), 1e-6)) {
            SetSlot(converter, 10, FromRotation(VQmtEulerRotation::Transpose(Qc)));
        } else {
            SetSlot(converter, 4, FromRotation(D));
            convert = true;
        }
    }

    SetOptions(converter, frameRate, keyReduce);

    auto order = [&](EPivotSet set) {
        if (GetUseRotationSpaceForLimitOnly(set))
            return 0;
        ERotationOrder value = eEULER_XYZ;
        GetRotationOrder(set, value);
        return static_cast<int>(value);
    };
    const int orderC = order(C);
    const int orderT = order(T);
    converter.SetSrcRotateOrder(2 * orderC);
    converter.SetDestRotateOrder(2 * orderT);
    // A different order changes what the rotation curves mean even when no matrix slot is filled,
    // so this alone makes the converter run.
    if (orderC != orderT) {
        converter.SetForceApply(true);
        convert = true;
    }
    if (GetUseQuaternionForInterpolation(C) != GetUseQuaternionForInterpolation(T)) {
        converter.SetForceApply(true);
        convert = true;
    }

    // Fetched before the offset is added, because the call creates the curves that
    // OffsetTranslationCurves then shifts. Without a conversion none are created here.
    VFCurveNode* transform = convert ? TransformCurveNode(this) : nullptr;
    // Comes before Apply, so the converter works on translations that already contain the shift.
    OffsetTranslationCurves(this, dRoff);
    if (convert) {
        if (transform != nullptr)
            converter.Apply(*transform, true);
    } else if (LclTranslation.IsValid()) {
        // Without the converter the static translation gets the same shift as the curves: (1, 2,
        // 3) with dRoff (0, 5, 0) becomes (1, 7, 3).
        double t[3] = {0.0, 0.0, 0.0};
        LclTranslation.Get(t, eQmtDouble3);
        for (int i = 0; i < 3; ++i)
            t[i] += dRoff[i];
        LclTranslation.Set(t, eQmtDouble3);
    }
}

// Gathers the pivot and offset differences of the node and its parent in d and adds them to the
// translation curves; the converter is needed for pre- and post-rotations alone.
void VQmtNode::ConvertOwnPivotOffsets(EPivotSet targetSet, double frameRate, bool keyReduce)
{
    const EPivotSet C = Other(targetSet);
    const EPivotSet T = targetSet;
    const bool useC = InUse(this, C);
    const bool useT = InUse(this, T);
    VFCurveFilterMatrixConverter converter;
    bool convert = false;

    VQmtVector4 d = Sub(useC ? GetRotationPivot(C) : Zero(), useT ? GetRotationPivot(T) : Zero());

    // Has to run while d holds just the rotation pivot difference. The rotation offset and the
    // parent's pivots join d further down and must not reach the geometry's pivot.
    if (VQmtGeometry* geometry = DefaultGeometry(this)) {
        double scale[3] = {0.0, 0.0, 0.0};
        if (LclScaling.IsValid())
            LclScaling.Get(scale, eQmtDouble3);
        VQmtVector4 o;
        // The opposite shift, divided by the local scale: 6 at scale 2 gives -3. A component of 0,
        // which is also the start value when LclScaling is invalid, counts as 1.
        for (int i = 0; i < 3; ++i)
            o[i] = -d[i] / (scale[i] == 0.0 ? 1.0 : scale[i]);
        o[3] = 0.0;
        const Matrix3 Q = useC ? VQmtEulerRotation::FromEulerXYZ(GetPostRotation(C)) : VQmtEulerRotation::Identity();
        const Matrix3 inverse = VQmtEulerRotation::Transpose(Q);
        VQmtXMatrix pivot;
        geometry->GetPivot(pivot);
        double* raw = pivot.Raw();
        for (int j = 0; j < 3; ++j)
            raw[12 + j] += o[0] * inverse.m[0][j] + o[1] * inverse.m[1][j] + o[2] * inverse.m[2][j];
        geometry->SetPivot(pivot);
    }

    const VQmtVector4 dRo = Sub(useC ? GetRotationOffset(C) : Zero(), useT ? GetRotationOffset(T) : Zero());
    for (int i = 0; i < 3; ++i)
        d[i] += dRo[i];

    // Takes out the parent's pivot of C and puts in that of T, both turned by the inverse
    // post-rotation. Turned pivots (4, 0, 0) and (1, 0, 0) change d by -4 + 1 = -3 in X.
    if (VQmtNode* parent = GetParent()) {
        auto pivotOf = [&](EPivotSet set) {
            const Matrix3 inverse =
                VQmtEulerRotation::Transpose(VQmtEulerRotation::FromEulerXYZ(parent->GetPostRotation(set)));
            const VQmtVector4 rp = parent->GetRotationPivot(set);
            VQmtVector4 r;
            for (int j = 0; j < 3; ++j)
                r[j] = rp[0] * inverse.m[0][j] + rp[1] * inverse.m[1][j] + rp[2] * inverse.m[2][j];
            return r;
        };
        if (InUse(parent, C)) {
            const VQmtVector4 r = pivotOf(C);
            for (int i = 0; i < 3; ++i)
                d[i] -= r[i];
        }
        if (InUse(parent, T)) {
            const VQmtVector4 r = pivotOf(T);
            for (int i = 0; i < 3; ++i)
                d[i] += r[i];
        }
    }

    const bool preC = useC && NonZero(GetPreRotation(C));
    const bool preT = useT && NonZero(GetPreRotation(T));
    // A rotation in either set is enough. Equal rotations fill the slot too, with a product that
    // is the identity, and still make the converter run.
    if (preC || preT) {
        const Matrix3 Rc = useC ? VQmtEulerRotation::FromEulerXYZ(GetPreRotation(C)) : VQmtEulerRotation::Identity();
        const Matrix3 Rt = useT ? VQmtEulerRotation::FromEulerXYZ(GetPreRotation(T)) : VQmtEulerRotation::Identity();
        SetSlot(converter, 3, FromRotation(VQmtEulerRotation::Multiply(Rc, VQmtEulerRotation::Transpose(Rt))));
        convert = true;
    }
    const bool postC = useC && NonZero(GetPostRotation(C));
    const bool postT = useT && NonZero(GetPostRotation(T));
    if (postC || postT) {
        const Matrix3 Qc = useC ? VQmtEulerRotation::FromEulerXYZ(GetPostRotation(C)) : VQmtEulerRotation::Identity();
        const Matrix3 Qt = useT ? VQmtEulerRotation::FromEulerXYZ(GetPostRotation(T)) : VQmtEulerRotation::Identity();
        SetSlot(converter, 4, FromRotation(VQmtEulerRotation::Multiply(VQmtEulerRotation::Transpose(Qt), Qc)));
        convert = true;
    }

    SetOptions(converter, frameRate, keyReduce);
    // Fetched whether or not the converter is needed, so that the translation curves exist before
    // d is added to them.
    VFCurveNode* transform = TransformCurveNode(this);
    OffsetTranslationCurves(this, d);
    if (convert && transform != nullptr)
        converter.Apply(*transform, true);
}

void VQmtNode::ResetPivotSetAndConvertAnimation(double frameRate, bool keyReduce)
{
    // The order matters: the conversion reads the source set, so that set is reset last. Resetting
    // it first would lose the values to convert.
    ResetPivotSet(eDestinationPivotSet);
    ConvertPivotAnimationRecursive(eDestinationPivotSet, frameRate, keyReduce);
    ResetPivotSet(eSourcePivotSet);
}
