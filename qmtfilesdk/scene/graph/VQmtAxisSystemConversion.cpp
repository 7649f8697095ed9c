// Conversion of scene content from one axis system into another.

#include "scene/graph/VQmtAxisSystem.h"

#include "animation/fcurve/VFCurve.h"
#include "base/math/VQmtXMatrix.h"
#include "object/properties/VQmtProperty.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/ConversionWalks.h"
#include "scene/graph/VQmtCurveTriples.h"
#include "scene/graph/VQmtEulerRotation.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "scene/graph/VQmtScene.h"

#include <memory>
#include <vector>

namespace {
using VQmtEulerRotation::Matrix3;

// For each component j of the target: the source component that lands on it
// and its sign.
struct AxisSystemConversionComponentMap
{
    int source[3];
    double sign[3];
};

AxisSystemConversionComponentMap MapOf(const VQmtMatrix& C)
{
    AxisSystemConversionComponentMap map = {{0, 1, 2}, {1.0, 1.0, 1.0}};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (C.Get(i, j) != 0.0) {
                map.source[j] = i;
                map.sign[j] = C.Get(i, j) < 0.0 ? -1.0 : 1.0;
            }
    return map;
}

Matrix3 Linear(const VQmtMatrix& C)
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = C.Get(i, j);
    return r;
}

VQmtVector4 AxisSystemConversionTransformPoint(const VQmtVector4& p, const VQmtMatrix& C)
{
    double r[3];
    for (int j = 0; j < 3; ++j)
        r[j] = p[0] * C.Get(0, j) + p[1] * C.Get(1, j) + p[2] * C.Get(2, j) + C.Get(3, j);
    return VQmtVector4(r[0], r[1], r[2]);
}

void AxisSystemConversionWriteVector(VQmtProperty property, const VQmtVector4& value)
{
    const double v[3] = {value[0], value[1], value[2]};
    if (property.IsValid())
        property.Set(v, eQmtDouble3);
}

void ConvertFCurve(const std::vector<VFCurve*>& curves, const AxisSystemConversionComponentMap& map)
{
    for (size_t i = 0; i + 2 < curves.size(); i += 3) {
        std::unique_ptr<VFCurve, void (*)(VFCurve*)> copies[3] = {{curves[i]->Copy(),
                                                                   [](VFCurve* c) {
                                                                       if (c != nullptr)
                                                                           c->Destroy();
                                                                   }},
                                                                  {curves[i + 1]->Copy(),
                                                                   [](VFCurve* c) {
                                                                       if (c != nullptr)
                                                                           c->Destroy();
                                                                   }},
                                                                  {curves[i + 2]->Copy(), [](VFCurve* c) {
                                                                       if (c != nullptr)
                                                                           c->Destroy();
                                                                   }}};
        if (!copies[0] || !copies[1] || !copies[2])
            continue;
        for (int j = 0; j < 3; ++j) {
            VFCurve* copy = copies[map.source[j]].get();
            if (map.sign[j] < 0.0) {
                // A source curve lands on one target component only.
                ScaleCurve(copy, -1.0);
            }
        }
        for (int j = 0; j < 3; ++j)
            curves[i + j]->CopyFrom(*copies[map.source[j]], true);
    }
}

void ConvertTProperty(const std::vector<VQmtNode*>& nodes, const AxisSystemConversionComponentMap& map)
{
    for (VQmtNode* node : nodes) {
        VQmtProperty t = node->FindProperty("Lcl Translation");
        const VQmtVector4 old = ReadVector(t);
        VQmtVector4 value;
        for (int j = 0; j < 3; ++j)
            value[j] = old[map.source[j]] * map.sign[j];
        AxisSystemConversionWriteVector(t, value);
    }
}

// A change of handedness C is split into a mirror F of one source axis and
// the rotation F C. The mirror is carried into the node's rotations (the
// rotation about the mirrored axis keeps its angle, the other two angles
// change sign), the rotation into its pre-rotation.
struct Split
{
    bool mirrored;
    int axis;
    Matrix3 rotation;
};

Split SplitOf(const VQmtMatrix& C)
{
    Split split;
    split.rotation = Linear(C);
    split.mirrored = VQmtEulerRotation::Determinant(split.rotation) < 0.0;
    split.axis = 0;
    if (!split.mirrored)
        return split;
    for (int i = 2; i >= 0; --i)
        for (int j = 0; j < 3; ++j)
            if (C.Get(i, j) < 0.0)
                split.axis = i;
    for (int j = 0; j < 3; ++j)
        split.rotation.m[split.axis][j] = -split.rotation.m[split.axis][j];
    return split;
}

VQmtVector4 MirrorAngles(const VQmtVector4& angles, int axis)
{
    VQmtVector4 r = angles;
    for (int i = 0; i < 3; ++i)
        if (i != axis)
            r[i] = -r[i];
    return r;
}

VQmtVector4 MirrorPoint(const VQmtVector4& p, int axis)
{
    VQmtVector4 r = p;
    r[axis] = -r[axis];
    return r;
}

void MirrorRotations(VQmtNode* node, int axis)
{
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    VQmtProperty rotation = node->FindProperty("Lcl Rotation");
    AxisSystemConversionWriteVector(rotation, MirrorAngles(ReadVector(rotation), axis));
    std::vector<VFCurve*> curves = VQmtCurveTriples::Collect(node, "Lcl Rotation");
    for (size_t i = 0; i < curves.size(); ++i)
        if (static_cast<int>(i % 3) != axis)
            ScaleCurve(curves[i], -1.0);
    node->SetPreRotation(set, MirrorAngles(node->GetPreRotation(set), axis));
    node->SetPostRotation(set, MirrorAngles(node->GetPostRotation(set), axis));
    node->SetRotationPivot(set, MirrorPoint(node->GetRotationPivot(set), axis));
    node->SetRotationOffset(set, MirrorPoint(node->GetRotationOffset(set), axis));
    node->SetScalingPivot(set, MirrorPoint(node->GetScalingPivot(set), axis));
    node->SetScalingOffset(set, MirrorPoint(node->GetScalingOffset(set), axis));
}

void AdjustPreRotation(VQmtNode* node, const Matrix3& rotation)
{
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    const Matrix3 pre = VQmtEulerRotation::FromEulerXYZ(node->GetPreRotation(set));
    node->SetPreRotation(set, VQmtEulerRotation::ToEulerXYZ(VQmtEulerRotation::Multiply(pre, rotation)));
}

void AdjustPivots(VQmtNode* node, const VQmtMatrix& C)
{
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    const VQmtVector4 rp = node->GetRotationPivot(set);
    const VQmtVector4 ro = node->GetRotationOffset(set);
    const VQmtVector4 a = AxisSystemConversionTransformPoint(rp, C);
    const VQmtVector4 b = AxisSystemConversionTransformPoint(ro, C);
    node->SetRotationOffset(set, VQmtVector4(a[0] + b[0] - rp[0], a[1] + b[1] - rp[1], a[2] + b[2] - rp[2]));
}

void AdjustLimits(VQmtNode* node, const AxisSystemConversionComponentMap& map)
{
    VQmtNodeLimits* limits = node->GetLimits();
    if (limits == nullptr)
        return;
    VQmtLimits& t = limits->mTranslationLimits;
    const VQmtVector4 min = t.GetLimitMin();
    const VQmtVector4 max = t.GetLimitMax();
    bool minActive[3], maxActive[3];
    t.GetLimitMinActive(minActive[0], minActive[1], minActive[2]);
    t.GetLimitMaxActive(maxActive[0], maxActive[1], maxActive[2]);
    VQmtVector4 newMin, newMax;
    bool newMinActive[3], newMaxActive[3];
    for (int j = 0; j < 3; ++j) {
        const int q = map.source[j];
        if (map.sign[j] > 0.0) {
            newMin[j] = min[q];
            newMax[j] = max[q];
        } else {
            newMin[j] = -max[q];
            newMax[j] = -min[q];
        }
        newMinActive[j] = minActive[q];
        newMaxActive[j] = maxActive[q];
    }
    t.SetLimitMin(newMin);
    t.SetLimitMax(newMax);
    t.SetLimitMinActive(newMinActive[0], newMinActive[1], newMinActive[2]);
    t.SetLimitMaxActive(newMaxActive[0], newMaxActive[1], newMaxActive[2]);
    node->UpdatePropertiesFromPivotsAndLimits();
}

void AdjustCamera(VQmtNode* node, const VQmtMatrix& C)
{
    VQmtCamera* camera = node->GetCamera();
    if (camera == nullptr)
        return;
    VQmtProperty up = camera->FindProperty("UpVector");
    if (up.IsValid())
        AxisSystemConversionWriteVector(up, AxisSystemConversionTransformPoint(ReadVector(up), C));
}

void TransformCluster(VQmtXMatrix& X, const VQmtMatrix& C)
{
    double r[4][3];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int n = 0; n < 3; ++n)
                sum += X.Get(i, n) * C.Get(n, j);
            if (i == 3)
                sum += C.Get(3, j);
            r[i][j] = sum;
        }
    double* raw = X.Raw();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            raw[4 * i + j] = r[i][j];
}

void AdjustCluster(VQmtNode* node, const VQmtMatrix& C)
{
    AdjustSkinClusterMatrices(node, [&C](VQmtXMatrix& m) { TransformCluster(m, C); });
}

void CollectDescendants(VQmtNode* node, std::vector<VQmtNode*>& nodes)
{
    for (int i = 0; i < node->GetChildCount(); ++i) {
        VQmtNode* child = node->GetChild(i);
        if (child == nullptr)
            continue;
        nodes.push_back(child);
        CollectDescendants(child, nodes);
    }
}

// Every global entry of every pose gets G C (G applied first).
void AdjustPoses(VQmtScene* scene, const VQmtMatrix& C)
{
    PremultiplyPoseEntries(scene, C, [](const VQmtPose& pose, int i) { return !pose.IsLocalMatrix(i); });
}
} // namespace

void VQmtAxisSystem::ConvertChildren(VQmtNode* node, const VQmtAxisSystem& source) const
{
    ConvertChildren(node, source, false);
}

void VQmtAxisSystem::ConvertChildren(VQmtNode* node, const VQmtAxisSystem& source, bool rootMode) const
{
    if (node == nullptr || source == *this)
        return;
    VQmtMatrix C;
    C.SetIdentity();
    GetConversionMatrix(source, C);
    const AxisSystemConversionComponentMap map = MapOf(C);

    if (!rootMode) {
        std::vector<VQmtNode*> children;
        for (int i = 0; i < node->GetChildCount(); ++i)
            if (VQmtNode* child = node->GetChild(i))
                children.push_back(child);
        for (VQmtNode* child : children)
            ConvertFCurve(VQmtCurveTriples::Collect(child, "Lcl Translation"), map);
        ConvertTProperty(children, map);
        const Split split = SplitOf(C);
        for (VQmtNode* child : children) {
            child->SetRotationActive(true);
            if (split.mirrored)
                MirrorRotations(child, split.axis);
            AdjustPreRotation(child, split.rotation);
            if (split.mirrored) {
                VQmtMatrix rotation;
                rotation.SetIdentity();
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        rotation.Set(i, j, split.rotation.m[i][j]);
                AdjustPivots(child, rotation);
            } else {
                AdjustPivots(child, C);
            }
            AdjustLimits(child, map);
            child->UpdatePropertiesFromPivotsAndLimits();
        }
    }

    std::vector<VQmtNode*> descendants;
    CollectDescendants(node, descendants);
    for (VQmtNode* n : descendants) {
        AdjustCamera(n, C);
        AdjustCluster(n, C);
    }
}

void VQmtAxisSystem::ConvertScene(VQmtScene* scene) const
{
    if (scene == nullptr)
        return;
    VQmtGlobalSettings* settings = scene->GetGlobalSettings();
    if (settings == nullptr)
        return;
    const VQmtAxisSystem current = settings->GetAxisSystem();
    if (current == *this)
        return;
    ConvertChildren(scene->GetRootNode(), current, false);
    VQmtMatrix C;
    C.SetIdentity();
    GetConversionMatrix(current, C);
    AdjustPoses(scene, C);
    settings->SetAxisSystem(*this);
}

void VQmtAxisSystem::ConvertScene(VQmtScene* scene, VQmtNode* rootNode) const
{
    if (scene == nullptr || rootNode == nullptr || !VQmtRootNodeUtility::IsQmtRootNode(rootNode))
        return;
    VQmtGlobalSettings* settings = scene->GetGlobalSettings();
    if (settings == nullptr)
        return;
    const VQmtAxisSystem current = settings->GetAxisSystem();
    if (current == *this)
        return;
    VQmtMatrix C;
    C.SetIdentity();
    GetConversionMatrix(current, C);
    // A rotation cannot carry a change of handedness: the root gets the
    // rotating part of it.
    Matrix3 linear = Linear(C);
    if (VQmtEulerRotation::Determinant(linear) < 0.0)
        linear = SplitOf(C).rotation;
    rootNode->SetDefaultR(VQmtEulerRotation::ToEulerXYZ(linear));
    ConvertChildren(rootNode, current, true);
    AdjustPoses(scene, C);
    settings->SetAxisSystem(*this);
}
