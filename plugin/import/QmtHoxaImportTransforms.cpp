// The transform of a rebuilt node: its default local transform and global
// record, rotation order, joint settings, limits, and its translation,
// rotation and scaling animation.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HAngle.h"
#include "api/HDistance.h"
#include "api/HFnTransform.h"
#include "api/HGlobal.h"
#include "api/HPoint.h"
#include "api/HStringArray.h"
#include "api/HVector.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtXMatrix.h"
#include "object/VQmtEvaluationInfo.h"
#include "object/datatypes/VQmtDataType.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kTransformDegreesToRadians = 0.017453292519943295;
constexpr double kTransformRadiansToDegrees = 57.29577951308232;
// The report's category of values that limits changed.
constexpr int kLimitedValuesCategory = 85;

// The host's rotation-order code of a format order; 0 for the spheric one,
// which the host has no code for.
int HostRotationOrderCode(int order)
{
    switch (order) {
    case eEULER_XYZ:
        return 1;
    case eEULER_XZY:
        return 4;
    case eEULER_YZX:
        return 2;
    case eEULER_YXZ:
        return 5;
    case eEULER_ZXY:
        return 3;
    case eEULER_ZYX:
        return 6;
    default:
        return 0;
    }
}

void ReadVector(VQmtProperty& property, double out[3], bool takeValues)
{
    // A keyed channel gives its value at time zero; the others keep the
    // property's own value (read first: evaluating the curves writes their
    // single-precision values into the property), but, with takeValues, for
    // a channel without keys that holds the take's own value (a motion
    // reader's still channel, such as a root's constant height or a finger
    // held turned), which is not the property's even in single precision.
    qmtVectorTemplate3<double> fixed;
    qmtVectorTemplate3<double> value;
    const bool held = property.Get(&fixed, eQmtDouble3);
    const VQmtEvaluationInfo atZero;
    const bool evaluated = property.Get(&value, eQmtDouble3, &atZero);
    const char* const channels[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        VFCurve* curve = property.IsValid() ? property.GetVFCurve(channels[i]) : nullptr;
        const bool keyed = curve != nullptr && curve->KeyGetCount() > 0;
        const bool ownValue = takeValues && curve != nullptr && evaluated &&
                              static_cast<float>(value[i]) != static_cast<float>(fixed[i]);
        if (held && !keyed && !ownValue)
            out[i] = fixed[i];
        else if (evaluated)
            out[i] = value[i];
    }
}

// Rows 0 to 2 the scaled Euler XYZ axes, row 3 the translation.
void ComposeLocal(const double t[3], const double rDegrees[3], const double s[3], double m[4][3])
{
    const double rx = rDegrees[0] * kTransformDegreesToRadians;
    const double ry = rDegrees[1] * kTransformDegreesToRadians;
    const double rz = rDegrees[2] * kTransformDegreesToRadians;
    const double cx = std::cos(rx), sx = std::sin(rx);
    const double cy = std::cos(ry), sy = std::sin(ry);
    const double cz = std::cos(rz), sz = std::sin(rz);
    const double rows[3][3] = {{cy * cz, cy * sz, -sy},
                               {sx * sy * cz - cx * sz, cx * cz + sx * sy * sz, sx * cy},
                               {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = s[i] * rows[i][j];
    for (int j = 0; j < 3; ++j)
        m[3][j] = t[j];
}

// The rotation matrices of two Euler XYZ triples differ by more than 1e-6.
bool EulerXyzDiffer(const double a[3], const double b[3])
{
    const double one[3] = {1.0, 1.0, 1.0};
    const double zero[3] = {0.0, 0.0, 0.0};
    double ma[4][3];
    double mb[4][3];
    ComposeLocal(zero, a, one, ma);
    ComposeLocal(zero, b, one, mb);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(ma[i][j] - mb[i][j]) > 1e-6)
                return true;
    return false;
}

VFCurve* TransformChannelCurve(VQmtProperty& property, const char* channel)
{
    return property.IsValid() ? property.GetVFCurve(channel) : nullptr;
}

} // namespace

bool IsAnimatedTransformPath(const HDagPath& path)
{
    // Character nodes other than effectors carry no animation of their own.
    return path.isValid() && path.hasFn(HFn::kTransform) &&
           (path.hasFn(HFn::kSmkEffector) || !path.hasFn(HFn::kSmkNode));
}

void QmtHoxaImport::SetDefaultGeometry(QmtHoxaNode& node, HFnTransform& transform)
{
    double t[3] = {0.0, 0.0, 0.0};
    double r[3] = {0.0, 0.0, 0.0};
    double s[3] = {1.0, 1.0, 1.0};
    // A camera's or light's take may hold, without keys, its rotation turned
    // to the view axis of another convention (as files of version 5 do):
    // those nodes keep the properties' rotation and scaling.
    const bool viewTurned = node.GetCamera() != nullptr || node.GetLight() != nullptr;
    ReadVector(node.LclTranslation, t, true);
    ReadVector(node.LclRotation, r, !viewTurned);
    ReadVector(node.LclScaling, s, !viewTurned);

    transform.setTranslation(HVector(t[0], t[1], t[2]), HSpace::kTransform);
    const int code = HostRotationOrderCode(node.RotationOrder.Get());
    if (code != 0) {
        const double radians[3] = {r[0] * kTransformDegreesToRadians, r[1] * kTransformDegreesToRadians,
                                   r[2] * kTransformDegreesToRadians};
        transform.setRotation(radians, static_cast<HTransformationMatrix::RotationOrder>(code));
    }
    transform.setScale(s);

    double g[4][3];
    ComposeLocal(t, r, s, g);
    if (QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(node.GetParent())) {
        const VgeTVector& pt = parent->GetGlobalTranslation();
        const VgeRVector& pr = parent->GetGlobalRotation();
        const VgeSVector& ps = parent->GetGlobalScaling();
        const double ptv[3] = {pt[0], pt[1], pt[2]};
        const double prv[3] = {pr[0], pr[1], pr[2]};
        const double psv[3] = {ps[0], ps[1], ps[2]};
        double p[4][3];
        ComposeLocal(ptv, prv, psv, p);
        double composed[4][3];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                composed[i][j] = g[i][0] * p[0][j] + g[i][1] * p[1][j] + g[i][2] * p[2][j] + (i == 3 ? p[3][j] : 0.0);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                g[i][j] = composed[i][j];
    }

    double scale[3];
    for (int i = 0; i < 3; ++i)
        scale[i] = std::sqrt(g[i][0] * g[i][0] + g[i][1] * g[i][1] + g[i][2] * g[i][2]);
    const double determinant = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                               g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                               g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    if (determinant < 0.0)
        for (int i = 0; i < 3; ++i)
            scale[i] = -scale[i];
    double n[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            n[i][j] = scale[i] != 0.0 ? g[i][j] / scale[i] : 0.0;
    double rotation[3];
    if (n[0][2] >= 0.999999) {
        rotation[1] = -90.0;
        rotation[2] = 0.0;
        rotation[0] = std::atan2(-n[2][1], -n[2][0]) * kTransformRadiansToDegrees;
    } else if (n[0][2] <= -0.999999) {
        rotation[1] = 90.0;
        rotation[2] = 0.0;
        rotation[0] = std::atan2(n[1][0], n[1][1]) * kTransformRadiansToDegrees;
    } else {
        rotation[0] = std::atan2(n[1][2], n[2][2]) * kTransformRadiansToDegrees;
        rotation[1] = -std::asin(n[0][2]) * kTransformRadiansToDegrees;
        rotation[2] = std::atan2(n[0][1], n[0][0]) * kTransformRadiansToDegrees;
    }
    node.SetGlobalTranslation(VgeTVector(g[3][0], g[3][1], g[3][2]));
    node.SetGlobalRotation(VgeRVector(rotation[0], rotation[1], rotation[2]));
    node.SetGlobalScaling(VgeSVector(scale[0], scale[1], scale[2]));
}

void QmtHoxaImport::ImportRotationOrder(HFnTransform& transform, QmtHoxaNode& node)
{
    ERotationOrder order = eEULER_XYZ;
    node.GetRotationOrder(VQmtNode::eDestinationPivotSet, order);
    // The static rotation and the curves written before are already angles
    // of this order: the order is set without turning them into another
    // triple, which would leave a keyed channel at the file's value beside
    // unkeyed ones of another triple (a rotation that is none of the two).
    const int code = HostRotationOrderCode(order);
    if (code != 0)
        transform.setRotationOrder(static_cast<HTransformationMatrix::RotationOrder>(code), false);
}

void QmtHoxaImport::ImportIKSettings(QmtHoxaNode& node)
{
    struct Setting
    {
        const char* property;
        const char* attribute;
        double factor;
    };
    static const Setting settings[] = {
        {"RotationStiffnessX", "stiffnessX", 1.0},
        {"RotationStiffnessY", "stiffnessY", 1.0},
        {"RotationStiffnessZ", "stiffnessZ", 1.0},
        {"MinDampRangeX", "minRotateDampRangeX", kTransformDegreesToRadians},
        {"MinDampRangeY", "minRotateDampRangeY", kTransformDegreesToRadians},
        {"MinDampRangeZ", "minRotateDampRangeZ", kTransformDegreesToRadians},
        {"MaxDampRangeX", "maxRotateDampRangeX", kTransformDegreesToRadians},
        {"MaxDampRangeY", "maxRotateDampRangeY", kTransformDegreesToRadians},
        {"MaxDampRangeZ", "maxRotateDampRangeZ", kTransformDegreesToRadians},
        {"MinDampStrengthX", "minRotateDampStrengthX", 1.0},
        {"MinDampStrengthY", "minRotateDampStrengthY", 1.0},
        {"MinDampStrengthZ", "minRotateDampStrengthZ", 1.0},
        {"MaxDampStrengthX", "maxRotateDampStrengthX", 1.0},
        {"MaxDampStrengthY", "maxRotateDampStrengthY", 1.0},
        {"MaxDampStrengthZ", "maxRotateDampStrengthZ", 1.0},
        {"PreferedAngleX", "preferredAngleX", kTransformDegreesToRadians},
        {"PreferedAngleY", "preferredAngleY", kTransformDegreesToRadians},
        {"PreferedAngleZ", "preferredAngleZ", kTransformDegreesToRadians},
    };
    for (const Setting& setting : settings)
        QmtHoxaUtility::ImportAttribute(node, setting.property, setting.attribute, DTDouble, setting.factor);
}

namespace {

// One axis of a kind of limits as the host gets it: the limit kinds of its
// minimum and maximum, their values as the file gives them (lengths in the
// scene's units, which the import takes as the host's centimetres as it
// does for translations; angles in degrees; scaling factors) and whether
// each is on.
struct LimitAxis
{
    HFnTransform::LimitType minKind;
    HFnTransform::LimitType maxKind;
    double minimum;
    double maximum;
    bool minActive;
    bool maxActive;
    char letter;
    char axis;
};

// A file's limit value in the host's internal units (centimetres,
// radians), whatever units the interface shows. A zero of either sign is
// the host's zero.
double InternalLimitValue(char letter, double value)
{
    if (value == 0.0)
        return 0.0;
    if (letter == 'r')
        return value * M_PI / 180.0;
    return value;
}

// The same value in the interface's units, as the limits command reads
// its numbers.
double ScriptLimitValue(char letter, double value)
{
    if (letter == 't')
        return HDistance::internalToUI(value);
    if (letter == 'r')
        return HAngle(value, HAngle::kDegrees).as(HAngle::uiUnit());
    return value;
}

// Writes the limits plug by plug, as the host's limits command does; false
// at the first value that is not a number or plug that refuses it.
bool WriteLimits(HFnTransform& transform, const std::vector<LimitAxis>& axes)
{
    for (const LimitAxis& axis : axes)
        if (!std::isfinite(axis.minimum) || !std::isfinite(axis.maximum))
            return false;
    for (const LimitAxis& axis : axes) {
        if (!transform.setLimit(axis.minKind, InternalLimitValue(axis.letter, axis.minimum)) ||
            !transform.setLimit(axis.maxKind, InternalLimitValue(axis.letter, axis.maximum)) ||
            !transform.enableLimit(axis.minKind, axis.minActive) ||
            !transform.enableLimit(axis.maxKind, axis.maxActive))
            return false;
    }
    return true;
}

// How far the file's values of the node's channel that a limit axis bounds
// lie beyond its active limits at most (0 when none does): the keys of the
// current take, else the value it holds. A value that is not a number lies
// beyond nothing.
double BeyondLimits(QmtHoxaNode& node, const LimitAxis& axis)
{
    VQmtProperty& property = axis.letter == 't'   ? static_cast<VQmtProperty&>(node.LclTranslation)
                             : axis.letter == 'r' ? static_cast<VQmtProperty&>(node.LclRotation)
                                                  : static_cast<VQmtProperty&>(node.LclScaling);
    const int index = axis.axis - 'x';
    const char channel[2] = {static_cast<char>('X' + index), '\0'};
    auto beyond = [&axis](double value) {
        double distance = 0.0;
        if (axis.minActive && value < axis.minimum)
            distance = axis.minimum - value;
        if (axis.maxActive && value > axis.maximum)
            distance = std::fmax(distance, value - axis.maximum);
        return distance;
    };
    VFCurve* curve = property.GetVFCurve(channel);
    if (curve == nullptr) {
        double values[3] = {0.0, 0.0, 0.0};
        return property.Get(values, eQmtDouble3) ? beyond(values[index]) : 0.0;
    }
    const int keys = curve->KeyGetCount();
    if (keys == 0)
        return beyond(curve->GetValue());
    double largest = 0.0;
    for (int k = 0; k < keys; ++k)
        largest = std::fmax(largest, beyond(curve->KeyGetValue(k)));
    return largest;
}

} // namespace

void QmtHoxaImport::ReportLimitedValues()
{
    const LimitedValues limited = std::move(mLimited);
    mLimited = LimitedValues();
    VQmtUserNotification* notification = mManager != nullptr ? mManager->GetUserNotification() : nullptr;
    if (limited.mNodes.empty() || notification == nullptr)
        return;
    // A long list names the first joints and counts the others.
    const size_t kNamed = 10;
    std::string text;
    for (size_t i = 0; i < limited.mNodes.size() && i < kNamed; ++i)
        text += (i == 0 ? "" : ", ") + limited.mNodes[i];
    if (limited.mNodes.size() > kNamed)
        text += " and " + std::to_string(limited.mNodes.size() - kNamed) + " more";
    const char* const units[3] = {" (translation)", " degrees", " (scaling)"};
    for (int kind = 0; kind < 3; ++kind) {
        if (limited.mLargest[kind] <= 0.0)
            continue;
        char number[32];
        std::snprintf(number, sizeof(number), "%g", limited.mLargest[kind]);
        text += std::string("; the largest change ") + number + units[kind] + ", " + limited.mWhere[kind];
    }
    notification->AddDetail(kLimitedValuesCategory, VString(text.c_str()));
}

void QmtHoxaImport::ImportLimits(HFnTransform& transform, QmtHoxaNode& node)
{
    VQmtNodeLimits* limits = node.GetLimits();
    const HDagPath* path = node.GetDagPath();
    if (!limits || !path)
        return;
    struct Kind
    {
        const VQmtLimits* limits;
        bool active;
        char letter;
        HFnTransform::LimitType firstKind;
    };
    const Kind kinds[3] = {
        {&limits->mTranslationLimits, limits->GetTranslationLimitActive(), 't', HFnTransform::kTranslateMinX},
        {&limits->mRotationLimits, limits->GetRotationLimitActive(), 'r', HFnTransform::kRotateMinX},
        {&limits->mScalingLimits, limits->GetScalingLimitActive(), 's', HFnTransform::kScaleMinX}};
    std::vector<LimitAxis> axes;
    const char* letters = "xyz";
    for (const Kind& kind : kinds) {
        if (!kind.active)
            continue;
        VQmtVector4 minimum = kind.limits->GetLimitMin();
        VQmtVector4 maximum = kind.limits->GetLimitMax();
        bool minActive[3];
        bool maxActive[3];
        kind.limits->GetLimitMinActive(minActive[0], minActive[1], minActive[2]);
        kind.limits->GetLimitMaxActive(maxActive[0], maxActive[1], maxActive[2]);
        for (int a = 0; a < 3; ++a) {
            if (minimum[a] > maximum[a]) {
                if (!maxActive[a])
                    maximum[a] = minimum[a];
                else if (!minActive[a])
                    minimum[a] = maximum[a];
            }
            const int minKind = static_cast<int>(kind.firstKind) + 2 * a;
            axes.push_back({static_cast<HFnTransform::LimitType>(minKind),
                            static_cast<HFnTransform::LimitType>(minKind + 1), minimum[a], maximum[a], minActive[a],
                            maxActive[a], kind.letter, letters[a]});
        }
    }
    // The host holds the values beyond the limits at the limits: noted to
    // be said once, with the largest change of each kind.
    bool limited = false;
    for (const LimitAxis& axis : axes) {
        const double beyond = BeyondLimits(node, axis);
        if (!(beyond > 0.0))
            continue;
        limited = true;
        const int kind = axis.letter == 't' ? 0 : axis.letter == 'r' ? 1 : 2;
        if (beyond > mLimited.mLargest[kind]) {
            const char* const names[3] = {"translate", "rotate", "scale"};
            mLimited.mLargest[kind] = beyond;
            mLimited.mWhere[kind] = std::string(names[kind]) + " " + static_cast<char>(axis.axis - 'x' + 'X') +
                                    " of " + node.GetName();
        }
    }
    if (limited)
        mLimited.mNodes.push_back(node.GetName());
    // Through the host's plugs: the limits command would parse one script
    // per value, which costs an import of many nodes more than the rest of
    // their transform. A value the plugs cannot take goes through the
    // command after all, which reports why the limits cannot be set.
    if (axes.empty() || WriteLimits(transform, axes))
        return;
    HString command("transformLimits");
    for (const LimitAxis& axis : axes) {
        const char flag[3] = {axis.letter, axis.axis, '\0'};
        command += " -";
        command += flag;
        command += " ";
        command += ScriptLimitValue(axis.letter, axis.minimum);
        command += " ";
        command += ScriptLimitValue(axis.letter, axis.maximum);
        command += " -e";
        command += flag;
        command += " ";
        command += axis.minActive ? 1 : 0;
        command += " ";
        command += axis.maxActive ? 1 : 0;
    }
    command += " ";
    command += QmtHoxaHxl::Quote(path->fullPathName());
    HStringArray result;
    HGlobal::executeCommand(command, result, false, false);
}

void QmtHoxaImport::SetTransformVector(double* values, VFCurve** curves) const
{
    for (int i = 0; i < 3; ++i)
        values[i] = curves[i] ? curves[i]->CandidateEvaluate(mStartTime) : 0.0;
}

void QmtHoxaImport::ImportTransformAnimation(QmtHoxaNode& node)
{
    const HDagPath* path = node.GetDagPath();
    if (!path || !IsAnimatedTransformPath(*path))
        return;
    HStatus status;
    HFnTransform transform(*path, &status);
    if (!status)
        return;
    ImportTransformAnimation(transform, node);
    if (!mIsOldFile) {
        ImportPivots(transform, node);
        ImportLimits(transform, node);
        ImportRotationOrder(transform, node);
        ImportIKSettings(node);
    }
}

void QmtHoxaImport::ImportTransformAnimation(HFnTransform& transform, QmtHoxaNode& node)
{
    if (mIsOldFile) {
        HPoint orient;
        QmtHoxaUtility::GetJointOrient(transform, orient);
        const VQmtVector4& pre = node.GetPreRotation(VQmtNode::eSourcePivotSet);
        const double j[3] = {orient.x, orient.y, orient.z};
        const double p[3] = {pre[0], pre[1], pre[2]};
        if (EulerXyzDiffer(j, p))
            QmtHoxaUtility::SetJointOrient(transform, HPoint(p[0], p[1], p[2]));

        HPoint axis;
        QmtHoxaUtility::GetRotateAxis(transform, axis);
        const VQmtVector4& post = node.GetPostRotation(VQmtNode::eSourcePivotSet);
        const double a[3] = {axis.x, axis.y, axis.z};
        const double q[3] = {post[0], post[1], post[2]};
        if (EulerXyzDiffer(a, q))
            QmtHoxaUtility::SetRotateAxis(transform, HPoint(q[0], q[1], q[2]));

        transform.setRotatePivotTranslation(HVector(0.0, 0.0, 0.0), HSpace::kTransform);
        transform.setRotatePivot(HPoint(0.0, 0.0, 0.0), HSpace::kTransform, false);
        transform.setScalePivotTranslation(HVector(0.0, 0.0, 0.0), HSpace::kTransform);
        transform.setScalePivot(HPoint(0.0, 0.0, 0.0), HSpace::kTransform, false);
    }

    const char* channels[3] = {"X", "Y", "Z"};
    VFCurve* translation[3];
    VFCurve* rotation[3];
    VFCurve* scaling[3];
    for (int i = 0; i < 3; ++i) {
        translation[i] = TransformChannelCurve(node.LclTranslation, channels[i]);
        rotation[i] = TransformChannelCurve(node.LclRotation, channels[i]);
        scaling[i] = TransformChannelCurve(node.LclScaling, channels[i]);
    }
    const double ratio = QmtHoxaUtility::DistanceUnitRatio();
    const eHoxaPlugId translateIds[3] = {eHoxaPlugTranslateX, eHoxaPlugTranslateY, eHoxaPlugTranslateZ};
    const eHoxaPlugId rotateIds[3] = {eHoxaPlugRotateX, eHoxaPlugRotateY, eHoxaPlugRotateZ};
    const eHoxaPlugId scaleIds[3] = {eHoxaPlugScaleX, eHoxaPlugScaleY, eHoxaPlugScaleZ};
    for (int i = 0; i < 3; ++i)
        if (translation[i])
            SetHoxaCurve(transform, translateIds[i], *translation[i], HFnAnimCurve::kAnimCurveTL, 1.0, ratio, nullptr);
    for (int i = 0; i < 3; ++i)
        if (scaling[i])
            SetHoxaCurve(transform, scaleIds[i], *scaling[i], HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, nullptr);

    SetDefaultGeometry(node, transform);

    const double rotationSlopeDivisor = HAngle::uiUnit() == HAngle::kDegrees ? kTransformDegreesToRadians : 1.0;
    for (int i = 0; i < 3; ++i)
        if (rotation[i])
            SetHoxaCurve(transform, rotateIds[i], *rotation[i], HFnAnimCurve::kAnimCurveTA, kTransformRadiansToDegrees,
                         rotationSlopeDivisor, nullptr);

    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const int quaternion = settings ? settings->GetEnumProp("Import|IncludeGrp|Animation|Quaternion", 2) : 2;
    if (node.GetUseQuaternionForInterpolation(VQmtNode::eSourcePivotSet) && quaternion == 0 && node.GetDagPath()) {
        const HString path = node.GetDagPath()->partialPathName();
        HString command("rotationInterpolation -c quaternion ");
        const char* attributes[3] = {".rotateX", ".rotateY", ".rotateZ"};
        for (const char* attribute : attributes) {
            command += QmtHoxaHxl::Quote(path + attribute);
            command += " ";
        }
        HGlobal::executeCommand(command, false, false);
    }
}
