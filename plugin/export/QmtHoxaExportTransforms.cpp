// The transform pass over the exported tree: local transforms and their
// animation, rotation order, joint IK settings, pivots, limits, and the turn
// of cameras and directional and spot lights onto the format's view axis.

#include "export/QmtHoxaExport.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/take/VQmtTakeNode.h"
#include "api/HEulerRotation.h"
#include "api/HFnIkJoint.h"
#include "api/HMatrix.h"
#include "api/HQuaternion.h"
#include "api/HSpace.h"
#include "api/HVector.h"
#include "base/containers/VTreeWalk.h"
#include "base/math/VQmtXMatrix.h"
#include "core/QmtHoxaNode.h"
#include "export/QmtHoxaExportOptions.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "ui/QmtHoxaProgressMeter.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Writes the host transforms of the exported tree into their nodes as local values, pivots, limits
// and curves, then turns cameras and lights onto the format's axes. ExportTransform walks the tree
// and calls ExportOwnTransform per node, which fixes the order of the steps. That method reads the
// host rotation once and hands it to the steps that need it. Static values go in before the
// curves, and the turn comes last because it replaces the post-rotation stored by the pivot step.
// Rotations and rotation limits arrive in radians and are stored in degrees.
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kGimbal = 0.999999;

// The format's rotation order for the host's; false for a host value
// outside the six Euler orders.
bool RotationOrderOf(HTransformationMatrix::RotationOrder order, ERotationOrder& result)
{
    // Mapped case by case, so the two enums need not share their numbering. The result is written
    // only when true is returned, and a caller's preset survives a false.
    switch (order) {
    case HTransformationMatrix::kXYZ:
        result = eEULER_XYZ;
        return true;
    case HTransformationMatrix::kYZX:
        result = eEULER_YZX;
        return true;
    case HTransformationMatrix::kZXY:
        result = eEULER_ZXY;
        return true;
    case HTransformationMatrix::kXZY:
        result = eEULER_XZY;
        return true;
    case HTransformationMatrix::kYXZ:
        result = eEULER_YXZ;
        return true;
    case HTransformationMatrix::kZYX:
        result = eEULER_ZYX;
        return true;
    default:
        return false;
    }
}

// XYZ Euler angles in degrees of a rotation given by its rows, with the
// snap at the poles.
VQmtVector4 EulerXYZ(const double d[3][3])
{
    // With row vectors, d[0][2] is minus the sine of the Y angle, and the signs below follow from
    // that. The rows must be of unit length and free of scale, or the arcsine gets a wrong
    // argument.
    const double f = kRadiansToDegrees;
    // At a pole X and Z turn about the same axis and only their combination is defined. Z is fixed
    // at 0 and X takes the whole turn.
    if (d[0][2] >= kGimbal)
        return VQmtVector4(std::atan2(-d[2][1], -d[2][0]) * f, -90.0, 0.0);
    // A NaN fails both pole comparisons. The explicit test sends it through the general formula,
    // so it stays a NaN instead of coming out as a plausible 90 degrees.
    if (d[0][2] > -kGimbal || std::isnan(d[0][2]))
        return VQmtVector4(std::atan2(d[1][2], d[2][2]) * f, -std::asin(d[0][2]) * f, std::atan2(d[0][1], d[0][0]) * f);
    return VQmtVector4(std::atan2(d[1][0], d[1][1]) * f, 90.0, 0.0);
}

// Empties the curves X, Y and Z of a property and gives them the value.
void ResetCurves(VQmtProperty& property, float value)
{
    // Deleting over the whole time range leaves no key behind, so the value set afterwards holds
    // at all times. A channel without a curve is passed over, and none is requested for it.
    for (const char* channel : {"X", "Y", "Z"}) {
        if (VFCurve* curve = property.GetVFCurve(channel)) {
            curve->Delete(VTime(-INT64_MAX), VTime(INT64_MAX));
            curve->SetValue(value);
        }
    }
}

// The host's limit kinds for one channel, in X, Y, Z order, and the factor from host units to the
// node's. The axis order must match the active flags and vector components filled from it.
struct LimitAxes
{
    HFnTransform::LimitType mMin[3];
    HFnTransform::LimitType mMax[3];
    double mFactor;
};

const LimitAxes kTranslationLimits = {
    {HFnTransform::kTranslateMinX, HFnTransform::kTranslateMinY, HFnTransform::kTranslateMinZ},
    {HFnTransform::kTranslateMaxX, HFnTransform::kTranslateMaxY, HFnTransform::kTranslateMaxZ},
    1.0};
const LimitAxes kRotationLimits = {{HFnTransform::kRotateMinX, HFnTransform::kRotateMinY, HFnTransform::kRotateMinZ},
                                   {HFnTransform::kRotateMaxX, HFnTransform::kRotateMaxY, HFnTransform::kRotateMaxZ},
                                   kRadiansToDegrees};
const LimitAxes kScalingLimits = {{HFnTransform::kScaleMinX, HFnTransform::kScaleMinY, HFnTransform::kScaleMinZ},
                                  {HFnTransform::kScaleMaxX, HFnTransform::kScaleMaxY, HFnTransform::kScaleMaxZ},
                                  1.0};

// One side (minimum or maximum) of a channel's limits from the host: the
// values and which axes are limited. Locked axes (rotation only) take the
// current rotation on both sides.
bool ReadLimitSide(const HFnTransform& transform, const HFnTransform::LimitType kinds[3], double factor,
                   const bool* locked, const double* current, VQmtVector4& value, bool active[3])
{
    // Returns whether at least one axis ends up limited on this side. Axes without a limit keep
    // value 0 and an inactive flag. The current array is read only when locked is given, and must
    // already be in the node's units, since the factor is not applied to it.
    bool any = false;
    value = VQmtVector4(0.0, 0.0, 0.0, 1.0);
    bool limited[3];
    double limits[3];
    transform.readLimits(kinds, 3, limited, limits);
    for (int axis = 0; axis < 3; ++axis) {
        active[axis] = false;
        if (limited[axis]) {
            value[axis] = limits[axis] * factor;
            active[axis] = true;
        }
        // Comes after the host's own limit so that a lock overrides it. The minimum and maximum
        // calls both store the same angle, which leaves the axis no range: a joint locked at 30
        // degrees gets 30 to 30.
        if (locked != nullptr && locked[axis]) {
            value[axis] = current[axis];
            active[axis] = true;
        }
        any = any || active[axis];
    }
    return any;
}

// Runs the minimum and then the maximum side of one channel through ReadLimitSide. The member
// pointer picks the channel's switch on the node limits. That switch is only ever turned on here,
// so a limit on either side is enough, and a switch already on stays on when there are no limits.
void ExportChannelLimits(const HFnTransform& transform, const LimitAxes& axes, VQmtLimits& limits, const bool* locked,
                         const double* current, void (VQmtNodeLimits::*activate)(bool), VQmtNodeLimits& nodeLimits)
{
    VQmtVector4 value;
    bool active[3];
    if (ReadLimitSide(transform, axes.mMin, axes.mFactor, locked, current, value, active))
        (nodeLimits.*activate)(true);
    limits.SetLimitMinActive(active[0], active[1], active[2]);
    limits.SetLimitMin(value);
    if (ReadLimitSide(transform, axes.mMax, axes.mFactor, locked, current, value, active))
        (nodeLimits.*activate)(true);
    limits.SetLimitMaxActive(active[0], active[1], active[2]);
    limits.SetLimitMax(value);
}

} // namespace

HStatus QmtHoxaExport::ExportTransform(QmtHoxaNode& node)
{
    // Without recursion (a hierarchy may be as deep as the file it came
    // from): a node, then the curves on its surface and its children with
    // everything below them, then its progress step.
    auto curveCount = [](QmtHoxaNode* each) {
        // Nodes without a NURBS surface count zero curves, so their child indices need no shift.
        VQmtNurbsSurface* surface = each->GetNurbsSurface();
        return surface != nullptr ? surface->GetCurveOnSurfaceCount() : 0;
    };
    VTreeWalk::DepthFirst(
        &node, [&](QmtHoxaNode* each) { return curveCount(each) + each->GetChildCount(); },
        [&](QmtHoxaNode* each, int i) {
            // One index runs over both groups, curves first. With 2 curves and 3 children, indices
            // 0 and 1 are curves and 2 to 4 are children 0 to 2. The count given to the walk has
            // to use the same split.
            const int curves = curveCount(each);
            return dynamic_cast<QmtHoxaNode*>(i < curves ? each->GetNurbsSurface()->GetCurveOnSurface(i)
                                                         : each->GetChild(i - curves));
        },
        [this](QmtHoxaNode* each) {
            ExportOwnTransform(*each);
            return true;
        },
        [](QmtHoxaNode* each) { QmtHoxaProgressMeter::Activate(each->GetName()); });
    return HStatus::kSuccess;
}

void QmtHoxaExport::ExportOwnTransform(QmtHoxaNode& node)
{
    const bool animation = QmtHoxaExportOptions::Animation();
    // Nodes that have no host path are left as they are.
    if (const HDagPath* stored = node.GetDagPath()) {
        // A copy, because the address handed to SetDagPath below should not be that of the node's
        // own stored path.
        HDagPath path(*stored);
        bool lightAnimated = false;
        bool cameraAnimated = false;
        const bool isCamera = path.hasFn(HFn::kCamera);
        if (path.hasFn(HFn::kLight)) {
            if (OptionBool("Export|IncludeGrp|Light", true)) {
                ExportLightAttributesDefaults(path, node);
                lightAnimated = ExportLightAttributesCurves(node);
            }
        } else if (isCamera) {
            if (OptionBool("Export|IncludeGrp|Camera", true))
                cameraAnimated = ExportCamera(node);
        } else if (path.hasFn(HFn::kSmkEffector)) {
            ExportIKMarkerAttributesDefaults(path, node);
            ExportIKMarkerAttributesCurves(node);
        }

        // The transform's rotation and its order are read once for the
        // pivots, limits, rotation order and default transform.
        HFnTransform transform(path.transform());
        // These defaults stand if the host can't deliver a rotation: the node then gets zero
        // angles, and locked axes are held at zero.
        double angles[3] = {0.0, 0.0, 0.0};
        HTransformationMatrix::RotationOrder order = HTransformationMatrix::kXYZ;
        HEulerRotation rotation;
        if (transform.getRotation(angles, order))
            rotation = HEulerRotation(angles[0], angles[1], angles[2], HTransformationMatrix::toEulerOrder(order));

        // Pivots come before limits: this call switches the rotation limits on, and ExportLimits
        // never switches them off. It also stores the post-rotation that AdjustTransform replaces
        // later.
        ExportPivots(node, transform, VQmtNode::eSourcePivotSet);
        ExportLimits(node, transform, rotation);
        ExportRotationOrder(node, order);
        ExportIKSettings(node);

        node.SetDagPath(&path);
        ExportDefaultTransform(transform, node, rotation);

        bool visibilityAnimated = false;
        bool transformAnimated = false;
        bool propertiesAnimated = false;
        // Given back however the node's export ends (memory may run out on the way).
        const std::unique_ptr<VFCurve> visibility(VFCurveCreate());
        if (animation) {
            visibilityAnimated = ExportAnimatedVisibility(node, *visibility);
            transformAnimated = QmtHoxaUtility::IsAnimated(transform);
            // Once a scan of the user attributes has found none that can be animated, the host is
            // not asked again. Without a scan it has to be asked.
            propertiesAnimated = (!node.mUserAttributesScanned || node.mHasAnimatableUserAttributes) &&
                                 QmtHoxaUtility::IsUserPropertiesAnimated(transform);
        }
        // A camera with a target keeps its plain orientation: the axis turn is skipped and its
        // rotation curves are flattened to 0.
        const bool aimedCamera = isCamera && node.GetTarget() != nullptr;

        // Animated light or camera attributes alone also lead here, even if the transform itself
        // stands still.
        if (transformAnimated || lightAnimated || cameraAnimated) {
            // The default transform was set above and nothing since changed it.
            ConvertHoxaTransformAnimation(transform, node);
            VQmtTakeNode* take = node.GetCurrentTakeNode();
            VFCurveNode* curves = take != nullptr ? take->GetVFCurveNode() : nullptr;
            if (curves != nullptr && curves->GetUseQuaternion()) {
                node.SetUseQuaternionForInterpolation(VQmtNode::eSourcePivotSet, true);
                node.SetUseQuaternionForInterpolation(VQmtNode::eDestinationPivotSet, true);
            }
            if (!aimedCamera)
                AdjustTransform(node, transform);
            if (isCamera) {
                // A camera's scaling is held at 1, whatever scale curves the conversion has just
                // written.
                ResetCurves(node.LclScaling, 1.0f);
                if (aimedCamera)
                    ResetCurves(node.LclRotation, 0.0f);
            }
        }
        // The curve was filled before the transform's animation was converted and is copied onto
        // the node only now.
        if (visibilityAnimated) {
            if (VFCurveNode* curveNode = node.Visibility.GetVFCurveNode(true)) {
                if (VFCurve* target = curveNode->FCurveGet())
                    target->CopyFrom(*visibility, true);
            }
        }
        if (propertiesAnimated)
            ExportUserProperties(node, transform);
        if (isCamera)
            ResetCurves(node.LclScaling, 1.0f);
        // A repeated call does no harm to the result: AdjustTransform computes the post-rotation
        // from the host transform and not from the value already on the node, so the turn does not
        // add up.
        if (!aimedCamera)
            AdjustTransform(node, transform);
    }

}

void QmtHoxaExport::ExportDefaultTransform(HFnTransform& transform, QmtHoxaNode& node,
                                           const HEulerRotation& rotation)
{
    // Writes the static local values. The rotation comes from the caller in radians, so 0.5
    // becomes about 28.65 degrees, and its three angles keep the host's rotation order, which
    // ExportRotationOrder stores separately.
    const HVector translation = transform.getTranslation(HSpace::kTransform);
    node.LclTranslation.Set(qmtVectorTemplate3<double>(translation.x, translation.y, translation.z), true);
    node.LclRotation.Set(qmtVectorTemplate3<double>(rotation.x * kRadiansToDegrees, rotation.y * kRadiansToDegrees,
                                                    rotation.z * kRadiansToDegrees),
                         true);
    // Starts at 1 so that a scale the host fails to deliver leaves the node unscaled and not
    // collapsed to zero.
    double scale[3] = {1.0, 1.0, 1.0};
    transform.getScale(scale);
    node.LclScaling.Set(qmtVectorTemplate3<double>(scale[0], scale[1], scale[2]), true);
}

int QmtHoxaExport::ConvertHoxaTransformAnimation(const HFnTransform& transform, QmtHoxaNode& node)
{
    // One row per animated channel: the host plug, the node's channel and axis, and the factor for
    // key values. Only rotations need a conversion.
    struct Channel
    {
        eHoxaPlugId mId;
        const char* mChannel;
        const char* mAxis;
        double mFactor;
    };
    static const Channel kChannels[] = {
        {eHoxaPlugTranslateX, "T", "X", 1.0},
        {eHoxaPlugTranslateY, "T", "Y", 1.0},
        {eHoxaPlugTranslateZ, "T", "Z", 1.0},
        {eHoxaPlugScaleX, "S", "X", 1.0},
        {eHoxaPlugScaleY, "S", "Y", 1.0},
        {eHoxaPlugScaleZ, "S", "Z", 1.0},
        {eHoxaPlugRotateX, "R", "X", kRadiansToDegrees},
        {eHoxaPlugRotateY, "R", "Y", kRadiansToDegrees},
        {eHoxaPlugRotateZ, "R", "Z", kRadiansToDegrees},
    };
    int result = 0;
    // One object serves all nine channels, so the three rotation axes work from the same
    // interpolation data. It must outlive the loop, which passes its address on.
    QmtHoxaExportBake::RotationInterpolations rotations(transform);
    for (const Channel& channel : kChannels)
        result = ApplyTransformAnimation(transform, channel.mId, node, channel.mChannel, channel.mAxis,
                                         channel.mFactor, &rotations);
    // The value is that of the last row, rotate Z.
    return result;
}

void QmtHoxaExport::ExportRotationOrder(QmtHoxaNode& node, HTransformationMatrix::RotationOrder hostOrder)
{
    // An unknown host order leaves the node's order unchanged, whereas AdjustTransform falls back
    // to XYZ.
    ERotationOrder order = eEULER_XYZ;
    if (RotationOrderOf(hostOrder, order))
        node.SetRotationOrder(VQmtNode::eSourcePivotSet, order);
}

void QmtHoxaExport::ExportIKSettings(QmtHoxaNode& node)
{
    // Pairs a host attribute with the node property that receives it. Damp ranges and preferred
    // angles are converted to degrees, while stiffness and damp strengths pass unscaled.
    struct Setting
    {
        const char* mAttribute;
        const char* mProperty;
        double mFactor;
    };
    static const Setting kSettings[] = {
        {"stiffnessX", "RotationStiffnessX", 1.0},
        {"stiffnessY", "RotationStiffnessY", 1.0},
        {"stiffnessZ", "RotationStiffnessZ", 1.0},
        {"minRotateDampRangeX", "MinDampRangeX", kRadiansToDegrees},
        {"minRotateDampRangeY", "MinDampRangeY", kRadiansToDegrees},
        {"minRotateDampRangeZ", "MinDampRangeZ", kRadiansToDegrees},
        {"maxRotateDampRangeX", "MaxDampRangeX", kRadiansToDegrees},
        {"maxRotateDampRangeY", "MaxDampRangeY", kRadiansToDegrees},
        {"maxRotateDampRangeZ", "MaxDampRangeZ", kRadiansToDegrees},
        {"minRotateDampStrengthX", "MinDampStrengthX", 1.0},
        {"minRotateDampStrengthY", "MinDampStrengthY", 1.0},
        {"minRotateDampStrengthZ", "MinDampStrengthZ", 1.0},
        {"maxRotateDampStrengthX", "MaxDampStrengthX", 1.0},
        {"maxRotateDampStrengthY", "MaxDampStrengthY", 1.0},
        {"maxRotateDampStrengthZ", "MaxDampStrengthZ", 1.0},
        {"preferredAngleX", "PreferedAngleX", kRadiansToDegrees},
        {"preferredAngleY", "PreferedAngleY", kRadiansToDegrees},
        {"preferredAngleZ", "PreferedAngleZ", kRadiansToDegrees},
    };
    // Plain transforms have none of these (joints have them all): one
    // function set answers which exist before each is exported.
    const HDagPath* path = node.GetDagPath();
    if (path == nullptr)
        return;
    HStatus status;
    const HFnDependencyNode hostNode(path->node(), &status);
    if (!status)
        return;
    for (const Setting& setting : kSettings) {
        if (hostNode.hasAttribute(HString(setting.mAttribute)))
            QmtHoxaUtility::ExportAttribute(node, setting.mAttribute, setting.mProperty, DTDouble, setting.mFactor);
    }
}

void QmtHoxaExport::ExportPivots(QmtHoxaNode& node, const HFnTransform& transform, VQmtNode::EPivotSet set)
{
    // Joint orient becomes the pre-rotation as delivered, without a change of unit.
    HPoint orient;
    QmtHoxaUtility::GetJointOrient(transform, orient);
    node.SetPreRotation(set, VQmtVector4(orient.x, orient.y, orient.z, 1.0));

    // The inverse of the rotate-axis rotation.
    HPoint axis;
    // Rotate axis comes in degrees and is turned to radians for the sines and cosines.
    QmtHoxaUtility::GetRotateAxis(transform, axis);
    const double a = axis.x * kDegreesToRadians;
    const double b = axis.y * kDegreesToRadians;
    const double c = axis.z * kDegreesToRadians;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                 sc = std::sin(c);
    // The formulas are those of EulerXYZ applied to the transposed rotate-axis matrix, and t is
    // the transposed element [0][2]. Negating the angles would not do, since inversion also
    // reverses their order: (90, 90, 0) gives t = 0 and the result (-90, 0, 90), not (-90, -90,
    // 0).
    const double t = sa * sc + cc * ca * sb;
    const double f = kRadiansToDegrees;
    VQmtVector4 post;
    if (t >= kGimbal)
        post = VQmtVector4(std::atan2(-sa * cb, sb) * f, -90.0, 0.0);
    else if (t > -kGimbal || std::isnan(t))
        post = VQmtVector4(std::atan2(sc * ca * sb - cc * sa, ca * cb) * f, -std::asin(t) * f,
                           std::atan2(cc * sa * sb - ca * sc, cb * cc) * f);
    else
        post = VQmtVector4(std::atan2(cb * sc, ca * cc + sa * sb * sc) * f, 90.0, 0.0);
    node.SetPostRotation(set, post);

    const HPoint rotatePivot = transform.rotatePivot(HSpace::kTransform);
    const HVector rotateOffset = transform.rotatePivotTranslation(HSpace::kTransform);
    const HPoint scalePivot = transform.scalePivot(HSpace::kTransform);
    const HVector scaleOffset = transform.scalePivotTranslation(HSpace::kTransform);
    node.SetRotationPivot(set, VQmtVector4(rotatePivot.x, rotatePivot.y, rotatePivot.z, 1.0));
    node.SetRotationOffset(set, VQmtVector4(rotateOffset.x, rotateOffset.y, rotateOffset.z, 1.0));
    node.SetScalingPivot(set, VQmtVector4(scalePivot.x, scalePivot.y, scalePivot.z, 1.0));
    node.SetScalingOffset(set, VQmtVector4(scaleOffset.x, scaleOffset.y, scaleOffset.z, 1.0));

    // DisablePivotUse sets the opposite state, so the last of the two to run decides.
    node.SetPivotState(set, VQmtNode::ePivotStateInUse);
    if (VQmtNodeLimits* limits = node.GetLimits())
        limits->SetRotationLimitActive(true);
}

void QmtHoxaExport::ExportLimits(QmtHoxaNode& node, const HFnTransform& transform, const HEulerRotation& rotation)
{
    VQmtNodeLimits* limits = node.GetLimits();
    if (limits == nullptr)
        return;

    // An object that is not a joint fails the constructor below and keeps all axes free, so
    // nothing is locked.
    bool free[3] = {true, true, true};
    HStatus status;
    HFnIkJoint joint(transform.object(), &status);
    if (status)
        joint.getDegreesOfFreedom(free[0], free[1], free[2]);
    const bool locked[3] = {!free[0], !free[1], !free[2]};
    const double current[3] = {rotation.x * kRadiansToDegrees, rotation.y * kRadiansToDegrees,
                               rotation.z * kRadiansToDegrees};

    ExportChannelLimits(transform, kTranslationLimits, limits->mTranslationLimits, nullptr, nullptr,
                        &VQmtNodeLimits::SetTranslationLimitActive, *limits);
    ExportChannelLimits(transform, kRotationLimits, limits->mRotationLimits, locked, current,
                        &VQmtNodeLimits::SetRotationLimitActive, *limits);
    ExportChannelLimits(transform, kScalingLimits, limits->mScalingLimits, nullptr, nullptr,
                        &VQmtNodeLimits::SetScalingLimitActive, *limits);
}

void QmtHoxaExport::AdjustTransform(QmtHoxaNode& node, HFnTransform& transform)
{
    const HDagPath* path = node.GetDagPath();
    if (path == nullptr)
        return;
    // Row-vector rotations: +90 degrees about X for lights and +90 about Y for cameras.
    // ExtractOwnGlobalTransform applies the same quarter turns, and the two have to stay in
    // agreement.
    static const double kLightAxes[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}};
    static const double kCameraAxes[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
    const double(*axes)[4] = nullptr;
    // Stereo cameras are kept out of the camera turn.
    if (path->hasFn(HFn::kCamera) && !path->hasFn(HFn::kStereoCamera))
        axes = kCameraAxes;
    else if (path->hasFn(HFn::kSpotLight) || path->hasFn(HFn::kDirectionalLight) || node.GetLight() != nullptr)
        // Every light of the file is read back turned from this axis, a
        // point light too: its orientation would be lost otherwise.
        axes = kLightAxes;
    if (axes == nullptr)
        return;

    const HMatrix product = transform.rotateOrientation(HSpace::kTransform).asMatrix() * HMatrix(axes);
    double d[3][3];
    // Swapping the indices transposes the product, which for a pure rotation is its inverse, the
    // form in which a post-rotation is stored. Without a host orientation a light gets (-90, 0,
    // 0). A camera gets d[0][2] = 1 and so (0, -90, 0), which makes the pole branch of EulerXYZ
    // its ordinary case.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            d[i][j] = product.matrix[j][i];

    ERotationOrder order = eEULER_XYZ;
    const HTransformationMatrix::RotationOrder hostOrder = transform.rotationOrder();
    // Host XYZ and values outside the Euler orders both end as XYZ and take the direct formulas.
    // The other five orders go through the library's extraction.
    if (hostOrder < HTransformationMatrix::kYZX || hostOrder > HTransformationMatrix::kZYX ||
        !RotationOrderOf(hostOrder, order))
        order = eEULER_XYZ;

    VQmtVector4 angles;
    if (order == eEULER_XYZ) {
        angles = EulerXYZ(d);
    } else {
        VQmtXMatrix matrix;
        matrix.SetIdentity();
        // Only the 3x3 part is copied, row by row with a stride of 4. The rest stays identity.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                matrix.Raw()[4 * i + j] = d[i][j];
        VQmtXMatrix::M2V(angles, matrix, order);
    }
    node.SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(angles[0], angles[1], angles[2], 1.0));
}
