// Pivot sets of the read scene prepared for the host, source pivots written
// onto host transforms, and the importer's answers about conversion roots
// and world transforms.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"

#include "animation/filters/VFCurveFilterMatrixConverter.h"
#include "animation/fcurve/VFCurve.h"
#include "api/HGlobal.h"
#include "api/HPoint.h"
#include "api/HStringArray.h"
#include "api/HTransformationMatrix.h"
#include "api/HVector.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cmath>

namespace {

constexpr double kPivotDegreesToRadians = 0.017453292519943295;
constexpr double kPivotRadiansToDegrees = 57.29577951308232;
constexpr int kUnsupportedRotationLimitCategory = 9;
constexpr int kJointOrientAndLimitsCategory = 24;
constexpr int kUnsupportedRotationModeCategory = 25;

// This also serves as the zero for rotations. Its fourth component is 1, which is why
// DiffersFromZero looks at the first three only.
const VQmtVector4 kZeroPivot(0.0, 0.0, 0.0, 1.0);

bool DiffersFromZero(const VQmtVector4& v)
{
    // The tolerance keeps rounding noise from counting as a rotation: 1e-7 on each axis is still
    // zero, while 1e-5 on one axis is not.
    return std::fabs(v[0]) > 1e-6 || std::fabs(v[1]) > 1e-6 || std::fabs(v[2]) > 1e-6;
}

void ReportPivotDetail(QmtHoxaSdkManager* manager, int category, const VString& text)
{
    // Reporting is optional; without a manager or a notification object the detail is dropped and
    // the conversion goes on.
    if (manager && manager->GetUserNotification())
        manager->GetUserNotification()->AddDetail(category, text);
}

// The answer decides in SetHoxaPivots whether pivots are cleared or carried over. Skeletons and FK
// or IK effector markers count as joints, and a node without an attribute does not.
bool IsJointLikeNode(VQmtNode* node)
{
    VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    if (!attribute)
        return false;
    if (attribute->GetAttributeType() == VQmtNodeAttribute::eSkeleton)
        return true;
    VQmtMarker* marker = node->GetMarker();
    return marker && (marker->GetType() == VQmtMarker::eFK_Effector || marker->GetType() == VQmtMarker::eIK_Effector);
}

void SetBothPivotStates(VQmtNode* node, VQmtNode::EPivotState state)
{
    // Both sets are switched together on the node and everything below it, so source and
    // destination cannot end up in different states.
    VQmtNodeWalk::PreOrder(node, [state](VQmtNode* each) {
        each->SetPivotState(VQmtNode::eSourcePivotSet, state);
        each->SetPivotState(VQmtNode::eDestinationPivotSet, state);
    });
}

void ClearRotationPivot(VQmtNode* node, bool keepMerged)
{
    VQmtNodeWalk::PreOrder(node, [keepMerged](VQmtNode* each) {
        // The cast relies on the nodes of the tree being QmtHoxaNode objects. It is reached only
        // when merged nodes are to be kept, and then those keep their source pivot and offset
        // while their children are still visited.
        if (!(keepMerged && static_cast<QmtHoxaNode*>(each)->mIsMerged)) {
            each->SetRotationPivot(VQmtNode::eSourcePivotSet, kZeroPivot);
            each->SetRotationOffset(VQmtNode::eSourcePivotSet, kZeroPivot);
        }
    });
}

int ImportQuaternionOption()
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    // Without settings the answer is 2, the same as the property's own default; SetHoxaPivots
    // takes 2 to mean no quaternion interpolation.
    return settings ? settings->GetEnumProp("Import|IncludeGrp|Animation|Quaternion", 2) : 2;
}

// Rows 0 to 2 scaled Euler XYZ axes, row 3 the translation; column 3 kept.
void SetScaledRotationRows(VgeAMatrix& out, const double r[3], const double s[3], const double t[3])
{
    // The angles are in degrees. Each scale factor multiplies a whole row, so a scale of 2 0 0
    // style mix cannot occur: scale 2 1 1 without rotation gives a first row of 2 0 0. The caller
    // must supply a matrix whose last column is already set.
    VQmtXMatrix rotation;
    VQmtXMatrix::V2M(rotation, VQmtVector4(r[0], r[1], r[2], 0.0), eEULER_XYZ);
    double* m = out.Data();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[4 * i + j] = s[i] * rotation.Get(i, j);
    for (int j = 0; j < 3; ++j)
        m[12 + j] = t[j];
}

} // namespace

void QmtHoxaImport::EnablePivotUse(VQmtNode* node)
{
    SetBothPivotStates(node, VQmtNode::ePivotStateInUse);
}

void QmtHoxaImport::DisablePivotUse(VQmtNode* node)
{
    SetBothPivotStates(node, VQmtNode::ePivotStateNotInUse);
}

void QmtHoxaImport::RemoveRotationPivot(VQmtNode* node)
{
    ClearRotationPivot(node, false);
}

void QmtHoxaImport::RemoveRotationPivotOnNotPresentNode(QmtHoxaNode* node)
{
    ClearRotationPivot(node, true);
}

void QmtHoxaImport::SetHoxaPivotsRecursive(VQmtNode* node)
{
    // Each node is converted from its own limits, attribute and pivots, so one node's result does
    // not depend on another's.
    VQmtNodeWalk::PreOrder(node, [this](VQmtNode* each) { SetHoxaPivots(each); });
}

void QmtHoxaImport::SetHoxaPivots(VQmtNode* node)
{
    const VQmtNode::EPivotSet source = VQmtNode::eSourcePivotSet;
    const VQmtNode::EPivotSet destination = VQmtNode::eDestinationPivotSet;
    VQmtNodeLimits* limits = node->GetLimits();
    const VString name = node->GetNameWithoutNameSpacePrefix();

    // This is read before the camera and light step below may switch the limit flag on, so it
    // tells whether the source itself had working limits. Later reports depend on it and not on
    // the forced flag.
    bool limitsWanted = limits && limits->GetRotationLimitActive() && limits->mRotationLimits.GetLimitSomethingActive();
    node->SetPivotState(source, VQmtNode::ePivotStateInUse);
    node->SetPivotState(destination, VQmtNode::ePivotStateInUse);
    ERotationOrder order = eEULER_XYZ;
    node->GetRotationOrder(source, order);

    const bool isCamera = node->GetCamera() != nullptr;
    const bool isLight = node->GetLight() != nullptr;
    if (isCamera || isLight) {
        // A camera or light with a target gets no post rotation at all, and the extra turn below
        // is left out.
        if (node->GetTarget())
            node->SetPostRotation(source, VQmtVector4(0.0, 0.0, 0.0, 0.0));
        else {
            // Lights get an extra 90 degrees about X and cameras 90 degrees about Y. The turn is
            // combined with the existing post rotation as matrices, because adding Euler angles
            // would be wrong as soon as both are non-zero.
            const VQmtVector4 q = isLight ? VQmtVector4(90.0, 0.0, 0.0) : VQmtVector4(0.0, 90.0, 0.0);
            const VQmtVector4 p = node->GetPostRotation(source);
            VQmtXMatrix mp;
            VQmtXMatrix mq;
            VQmtXMatrix::V2M(mp, p, order);
            VQmtXMatrix::V2M(mq, q, eEULER_XYZ);
            VQmtVector4 result = p;
            // The result is read back in the node's own rotation order, the one its post rotation
            // was read with.
            VQmtXMatrix::M2V(result, mp * mq, order);
            node->SetPostRotation(source, result);
            // The flag is forced on because the steps below erase the post rotation of a node
            // whose limit flag is off, which would lose the turn just added.
            if (limits)
                limits->SetRotationLimitActive(true);
        }
    }

    // This is asked afresh each time, since the flag can change several times within this
    // function.
    auto rotationActive = [&] { return limits && limits->GetRotationLimitActive(); };
    // In this mode the pre and post rotations and the order serve only the limits. They are
    // cleared in both sets, and limits that relied on them are reported and switched off first,
    // while the old values can still be read.
    if (node->GetUseRotationSpaceForLimitOnly(source)) {
        if (DiffersFromZero(node->GetPreRotation(source)) || DiffersFromZero(node->GetPostRotation(source)) ||
            order != eEULER_XYZ) {
            if (limits && limits->GetRotationLimitActive() && limits->mRotationLimits.GetLimitSomethingActive()) {
                ReportPivotDetail(mManager, kUnsupportedRotationLimitCategory, name);
                limits->SetRotationLimitActive(false);
            }
        }
        node->SetPreRotation(source, kZeroPivot);
        node->SetPreRotation(destination, kZeroPivot);
        node->SetPostRotation(source, kZeroPivot);
        node->SetPostRotation(destination, kZeroPivot);
        node->SetRotationOrder(source, eEULER_XYZ);
        node->SetRotationOrder(destination, eEULER_XYZ);
    } else {
        // The post rotation survives only while the limit flag is on. Otherwise it is cleared in
        // the source too, so that ImportPivots, which reads the source set, writes a zero rotate
        // axis.
        if (rotationActive())
            node->SetPostRotation(destination, node->GetPostRotation(source));
        else {
            node->SetPostRotation(source, kZeroPivot);
            node->SetPostRotation(destination, kZeroPivot);
        }

        if (IsJointLikeNode(node)) {
            // A joint keeps its pre rotation under the same condition, and ImportPivots later
            // writes it as the joint orient.
            if (rotationActive())
                node->SetPreRotation(destination, node->GetPreRotation(source));
            else {
                node->SetPreRotation(source, kZeroPivot);
                node->SetPreRotation(destination, kZeroPivot);
            }
            // A joint's destination pivots and offsets are zero, which leaves the translation to
            // carry their effect.
            node->SetRotationPivot(destination, kZeroPivot);
            node->SetScalingPivot(destination, kZeroPivot);
            node->SetRotationOffset(destination, kZeroPivot);
            node->SetScalingOffset(destination, kZeroPivot);
        } else {
            // Other nodes work the other way round: the pre rotation goes from the destination,
            // while pivots and offsets are carried over unchanged.
            node->SetPreRotation(destination, kZeroPivot);
            node->SetRotationPivot(destination, node->GetRotationPivot(source));
            node->SetScalingPivot(destination, node->GetScalingPivot(source));
            node->SetRotationOffset(destination, node->GetRotationOffset(source));
            node->SetScalingOffset(destination, node->GetScalingOffset(source));
            // Working limits and a pre rotation are not kept together on such a node. The limits
            // are given up and reported, and clearing limitsWanted prevents a second report below.
            if (limitsWanted && DiffersFromZero(node->GetPreRotation(source))) {
                if (limits)
                    limits->SetRotationLimitActive(false);
                ReportPivotDetail(mManager, kJointOrientAndLimitsCategory, name);
                limitsWanted = false;
            }
        }

        // The source order is kept only while the flag is still on, so limits dropped just above
        // lead to Euler XYZ. The spheric order is replaced by Euler XYZ as well, and working
        // limits are then dropped with a report.
        if (rotationActive()) {
            if (order == eSPHERIC_XYZ) {
                node->SetRotationOrder(destination, eEULER_XYZ);
                if (limitsWanted) {
                    limits->SetRotationLimitActive(false);
                    ReportPivotDetail(mManager, kUnsupportedRotationModeCategory, name);
                }
            } else
                node->SetRotationOrder(destination, order);
        } else
            node->SetRotationOrder(destination, eEULER_XYZ);
    }

    // Option 2 turns quaternion interpolation off in the destination; any other value copies the
    // source's setting.
    if (ImportQuaternionOption() == 2)
        node->SetUseQuaternionForInterpolation(destination, false);
    else
        node->SetUseQuaternionForInterpolation(destination, node->GetUseQuaternionForInterpolation(source));
}

void QmtHoxaImport::ImportPivots(HFnTransform& transform, QmtHoxaNode& node)
{
    VQmtNode::EPivotState state = VQmtNode::ePivotStateInUse;
    node.GetPivotState(VQmtNode::eSourcePivotSet, state);
    // Nodes whose source pivots are not in use keep the host transform as it is. SetHoxaPivots and
    // EnablePivotUse are what switch that state on.
    if (state != VQmtNode::ePivotStateInUse)
        return;
    const VQmtNode::EPivotSet source = VQmtNode::eSourcePivotSet;

    const VQmtVector4& pre = node.GetPreRotation(source);
    QmtHoxaUtility::SetJointOrient(transform, HPoint(pre[0], pre[1], pre[2]));

    const VQmtVector4& post = node.GetPostRotation(source);
    // The rotate axis is the inverse of the post rotation, again as Euler XYZ angles. It is worked
    // out from the transposed rotation matrix, since negating the three angles would be right only
    // for a turn about a single axis. A post rotation of 90 0 0 gives an axis of -90 0 0.
    const double a = post[0] * kPivotDegreesToRadians;
    const double b = post[1] * kPivotDegreesToRadians;
    const double c = post[2] * kPivotDegreesToRadians;
    const double sx = std::sin(a), cx = std::cos(a);
    const double sy = std::sin(b), cy = std::cos(b);
    const double sz = std::sin(c), cz = std::cos(c);
    // This matrix entry is the negated sine of the middle angle of the inverse.
    const double h = sx * sz + cx * sy * cz;
    double axis[3];
    // Near plus or minus 90 degrees in the middle angle, the outer two turn about the same axis
    // and cannot be told apart. The third is set to zero and the first takes the whole turn. A
    // post rotation of 0 90 0 has h equal to 1 and gives a middle angle of -90.
    if (h >= 0.999999) {
        axis[0] = std::atan2(-sx * cy, sy);
        axis[1] = -90.0 * kPivotDegreesToRadians;
        axis[2] = 0.0;
    } else if (h <= -0.999999) {
        axis[0] = std::atan2(cy * sz, cx * cz + sx * sy * sz);
        axis[1] = 90.0 * kPivotDegreesToRadians;
        axis[2] = 0.0;
    } else {
        axis[0] = std::atan2(cx * sy * sz - sx * cz, cx * cy);
        // Plus zero: an axis with no tilt is +0, not the -0 that -asin(0)
        // gives, which the host would store as a value of its own.
        axis[1] = -std::asin(h) + 0.0;
        axis[2] = std::atan2(cz * sx * sy - cx * sz, cy * cz);
    }
    QmtHoxaUtility::SetRotateAxis(transform, HPoint(axis[0] * kPivotRadiansToDegrees, axis[1] * kPivotRadiansToDegrees,
                                                    axis[2] * kPivotRadiansToDegrees));

    // The pivots and offsets the translation and its animation were
    // converted for: a joint's are folded into its translation (none are
    // left), so that an offset is not counted twice.
    const VQmtNode::EPivotSet converted = VQmtNode::eDestinationPivotSet;
    const VQmtVector4& rotationPivot = node.GetRotationPivot(converted);
    const VQmtVector4& rotationOffset = node.GetRotationOffset(converted);
    const VQmtVector4& scalingPivot = node.GetScalingPivot(converted);
    const VQmtVector4& scalingOffset = node.GetScalingOffset(converted);
    transform.setRotatePivot(HPoint(rotationPivot[0], rotationPivot[1], rotationPivot[2]), HSpace::kTransform, false);
    transform.setRotatePivotTranslation(HVector(rotationOffset[0], rotationOffset[1], rotationOffset[2]),
                                        HSpace::kTransform);
    transform.setScalePivot(HPoint(scalingPivot[0], scalingPivot[1], scalingPivot[2]), HSpace::kTransform, false);
    transform.setScalePivotTranslation(HVector(scalingOffset[0], scalingOffset[1], scalingOffset[2]),
                                       HSpace::kTransform);
}

// Despite its name this also changes the node: the first matching reference in its name is
// replaced by the root prefix, in both the initial and the current name. The return value tells
// whether that happened, so a second call on the same node may answer differently.
bool QmtHoxaImport::IsAlternativeQmtRootNode(VQmtNode* node)
{
    if (!node)
        return false;
    static const char* const references[] = {"BVH:reference", "HTR:reference", "ASF:reference", "AMC:reference"};
    VString name(node->GetName());
    for (const char* reference : references) {
        if (name.Find(reference, 0) < 0)
            continue;
        name.FindAndReplace(reference, GetRootNodePrefix(), 0);
        node->SetInitialName(name.Buffer());
        node->SetName(name.Buffer());
        return true;
    }
    return false;
}

bool QmtHoxaImport::NeedQmtRoot(VQmtNode* node)
{
    // A merged node never needs a root, even where the base class asks for one. The cast assumes
    // that the node is a QmtHoxaNode.
    return VQmtPluginImportBase::NeedQmtRoot(node) && !(node && static_cast<QmtHoxaNode*>(node)->mIsMerged);
}

void QmtHoxaImport::ComputeWorldTransform(VgeAMatrix& matrix)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const double scale = settings ? settings->GetDoubleProp("Import|AdvOptGrp|UnitsGrp|MasterScale", 1.0) : 1.0;
    double* m = matrix.Data();
    // The matrix starts as a uniform scale with no translation. The last column is not written, so
    // the caller must have set it.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[4 * i + j] = i == j ? scale : 0.0;
    for (int j = 0; j < 3; ++j)
        m[12 + j] = 0.0;

    HStringArray answers;
    HGlobal::executeCommand(HString("upAxis -q -axis"), answers, false, false);
    // Without an answer from the host the matrix stays a plain scale. For z up each row is turned
    // 90 degrees about X: with scale 2 the Y row 0 2 0 becomes 0 0 2 and the Z row 0 0 2 becomes 0
    // -2 0, up to rounding.
    if (answers.length() > 0 && answers[0] == "z") {
        const double c = std::cos(M_PI / 2.0);
        const double s = std::sin(M_PI / 2.0);
        const double rotation[3][3] = {{1.0, 0.0, 0.0}, {0.0, c, s}, {0.0, -s, c}};
        for (int i = 0; i < 4; ++i) {
            // The row is copied first because its three values are all needed while it is being
            // overwritten.
            const double row[3] = {m[4 * i], m[4 * i + 1], m[4 * i + 2]};
            for (int j = 0; j < 3; ++j)
                m[4 * i + j] = row[0] * rotation[0][j] + row[1] * rotation[1][j] + row[2] * rotation[2][j];
        }
    }
}

void QmtHoxaImport::CustomApplyWorldTransform(VQmtNode* node, VgeAMatrix& matrix, bool isIdentity)
{
    VQmtPluginImportBase::CustomApplyWorldTransform(node, matrix, isIdentity);
    // The importer keeps its own copy for PropagateWorldTransformToChildrenOf and frees the
    // earlier one. An identity leaves the field as it was.
    if (!isIdentity) {
        delete mWorldTransform;
        mWorldTransform = new VQmtXMatrix();
        *mWorldTransform = matrix;
    }
}

void QmtHoxaImport::PropagateWorldTransformToChildrenOf(VQmtNode* node)
{
    if (!mWorldTransform || !node)
        return;
    const VQmtVector4 t = mWorldTransform->GetT();
    const VQmtVector4 r = mWorldTransform->GetR();
    const VQmtVector4 s = mWorldTransform->GetS();
    QmtHoxaNode* created = nullptr;
    VArrayTemplate<VQmtNode*> moved;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        VQmtNode* child = node->GetChild(i);
        if (NeedQmtRoot(child)) {
            // One new root is shared by all children that need it and is made only when the first
            // is found. Without a manager none is made, and the children stay where they are.
            if (!created && mManager) {
                created = mManager->CreateQmtHoxaNode(GetRootNodePrefix(), nullptr);
                created->SetDefaultT(t);
                created->SetDefaultR(r);
                created->SetDefaultS(s);
            }
            // The children are only gathered here, because moving them now would change the child
            // list this loop counts through.
            moved.Add(child);
        } else if (VQmtRootNodeUtility::IsQmtRootNode(child)) {
            VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
            const double rate =
                settings
                    ? settings->GetDoubleProp("Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", 30.0)
                    : 30.0;
            VFCurveFilterMatrixConverter converter;
            VTime period;
            // A rate of zero, a negative one, or one that is not finite falls back to 30 samples a
            // second; a rate of 24 gives a period of 1/24 second.
            period.SetSecondDouble(rate > 0.0 && std::isfinite(rate) ? 1.0 / rate : 1.0 / 30.0);
            converter.SetResamplingPeriod(period);
            converter.SetGenerateLastKeyExactlyAtEndTime(true);
            converter.SetApplyUnroll(false);
            converter.SetResampleTranslation(false);
            converter.SetApplyConstantKeyReducer(true);
            converter.SetSourceMatrix(VFCurveFilterMatrixConverter::eMatrixInner, *mWorldTransform);
            // The converter is handed translation in places 0 to 2, rotation in 3 to 5 and scaling
            // in 6 to 8.
            VFCurve* curves[9];
            const char* channels[3] = {"X", "Y", "Z"};
            for (int c = 0; c < 3; ++c) {
                curves[c] = child->LclTranslation.GetVFCurve(channels[c]);
                curves[3 + c] = child->LclRotation.GetVFCurve(channels[c]);
                curves[6 + c] = child->LclScaling.GetVFCurve(channels[c]);
            }
            bool complete = true;
            for (VFCurve* curve : curves)
                complete = complete && curve;
            // The nine channels are converted together as one matrix, so a single missing curve
            // leaves them all unchanged.
            if (complete)
                converter.Apply(curves, 9);
        }
    }
    if (created) {
        for (int i = 0; i < moved.GetCount(); ++i)
            created->AddChild(moved[i]);
        node->AddChild(created);
    }
}

void SetMatrix(HTransformationMatrix& hostMatrix, VgeAMatrix& out)
{
    // The caller's matrix is itself reordered to XYZ here, since it comes in by reference.
    if (hostMatrix.rotationOrder() != HTransformationMatrix::kXYZ)
        hostMatrix.reorderRotation(HTransformationMatrix::kXYZ);
    VgeTVector t;
    VgeRVector r;
    VgeSVector s;
    SetVector(hostMatrix, t, r, s);
    const double rv[3] = {r[0], r[1], r[2]};
    const double sv[3] = {s[0], s[1], s[2]};
    const double tv[3] = {t[0], t[1], t[2]};
    SetScaledRotationRows(out, rv, sv, tv);
}

void SetVector(HTransformationMatrix& hostMatrix, VgeTVector& t, VgeRVector& r, VgeSVector& s)
{
    // The angles returned below are meant as XYZ, so any other order is converted first.
    if (hostMatrix.rotationOrder() != HTransformationMatrix::kXYZ)
        hostMatrix.reorderRotation(HTransformationMatrix::kXYZ);
    double angles[3] = {0.0, 0.0, 0.0};
    HTransformationMatrix::RotationOrder order = HTransformationMatrix::kXYZ;
    hostMatrix.getRotation(angles, order);
    const HVector translation = hostMatrix.getTranslation(HSpace::kWorld);
    double scale[3] = {1.0, 1.0, 1.0};
    hostMatrix.getScale(scale, HSpace::kWorld);
    for (int i = 0; i < 3; ++i) {
        // The host gives radians, while the node values and SetScaledRotationRows use degrees.
        r[i] = angles[i] * kPivotRadiansToDegrees;
        s[i] = scale[i];
    }
    t[0] = translation.x;
    t[1] = translation.y;
    t[2] = translation.z;
}

void SetMatrixFromGlobal(QmtHoxaNode* node, VgeAMatrix& out)
{
    // A null node leaves the output matrix untouched.
    if (!node)
        return;
    const VgeTVector& t = node->GetGlobalTranslation();
    const VgeRVector& r = node->GetGlobalRotation();
    const VgeSVector& s = node->GetGlobalScaling();
    const double tv[3] = {t[0], t[1], t[2]};
    const double rv[3] = {r[0], r[1], r[2]};
    const double sv[3] = {s[0], s[1], s[2]};
    SetScaledRotationRows(out, rv, sv, tv);
}
