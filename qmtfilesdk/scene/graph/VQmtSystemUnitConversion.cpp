// Conversion of scene content from one length unit into another.

#include "base/math/VQmtSystemUnit.h"

#include "animation/fcurve/VFCurve.h"
#include "base/math/VPLTransform.h"
#include "base/math/VQmtMatrix.h"
#include "base/math/VQmtXMatrix.h"
#include "object/properties/VQmtProperty.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/ConversionWalks.h"
#include "scene/graph/VQmtCurveTriples.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "scene/graph/VQmtScene.h"

#include <unordered_set>
#include <vector>

const VQmtSystemUnit::VQmtUnitConversionOptions VQmtSystemUnit::DefaultConversionOptions = {true, true};

namespace {
// A property that isn't valid is passed over, so callers hand in the result of FindProperty
// unchecked. The three doubles start at zero, and the whole vector is written back in one Set.
void ScaleVector(VQmtProperty property, double f)
{
    if (!property.IsValid())
        return;
    double v[3] = {0.0, 0.0, 0.0};
    property.Get(v, eQmtDouble3);
    for (double& c : v)
        c *= f;
    property.Set(v, eQmtDouble3);
}

void ScaleDouble(VQmtProperty property, double f)
{
    if (!property.IsValid())
        return;
    double v = 0.0;
    property.Get(&v, eQmtDouble);
    v *= f;
    property.Set(&v, eQmtDouble);
}

// Works on the curves alone; the matching property values are scaled separately by ScaleVector.
void SystemUnitConversionConvertFCurve(const std::vector<VFCurve*>& curves, double f)
{
    for (VFCurve* curve : curves)
        ScaleCurve(curve, f);
}

VQmtXMatrix T(const VQmtVector4& v)
{
    VQmtXMatrix m;
    m.SetT(v);
    return m;
}

VQmtXMatrix S(const VQmtVector4& v)
{
    VQmtXMatrix m;
    m.SetS(v);
    return m;
}

VQmtXMatrix R(const VQmtVector4& v)
{
    VQmtXMatrix m;
    m.SetR(v);
    return m;
}

VQmtVector4 Neg(const VQmtVector4& v)
{
    return VQmtVector4(-v[0], -v[1], -v[2]);
}

// Rebuilds the source pivot set so that the node's local transform becomes
// the former one L0 scaled by f, its translation and scaling being already
// multiplied by f.
void SystemUnitConversionAdjustPivots(VQmtNode* node, double f, const VQmtXMatrix& L0)
{
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    const VQmtVector4 sp = node->GetScalingPivot(set);
    const VQmtVector4 pre = node->GetPreRotation(set);
    const VQmtVector4 post = node->GetPostRotation(set);
    const VQmtVector4 ro = node->GetRotationOffset(set);
    const VQmtVector4 rp = node->GetRotationPivot(set);
    const VQmtVector4 t = ReadVector(node->FindProperty("Lcl Translation"));
    const VQmtVector4 r = ReadVector(node->FindProperty("Lcl Rotation"));
    const VQmtVector4 s = ReadVector(node->FindProperty("Lcl Scaling"));
    const VQmtXMatrix F = S(VQmtVector4(f, f, f));

    const VQmtXMatrix Rall = R(pre) * R(r) * R(post);
    // The translation before scaling is needed to place the old pivot, so f is divided out again.
    // f isn't zero, since the conversion factor keeps both scale factors away from zero.
    const VQmtVector4 tOld(t[0] / f, t[1] / f, t[2] / f);
    // p is where the old rotation pivot must land once the old placement is scaled by f; rp2 is
    // the point that the new translation, with the old offset and pivot, carries to p. With no
    // rotation, no offset, rp = (10, 0, 0) and f = 0.1, p is t + (1, 0, 0) and rp2 becomes (1, 0,
    // 0).
    const VQmtVector4 p = (F * T(tOld) * T(ro) * T(rp) * Rall * T(Neg(rp))).MultT(rp);
    const VQmtVector4 rp2 = (T(t) * T(ro) * T(rp) * Rall * T(Neg(rp))).Inverse().MultT(p);
    node->SetRotationPivot(set, VQmtVector4(rp2[0], rp2[1], rp2[2]));
    // Moving the pivot alone would shift the rotated result. Both factors hold the same rotation
    // Rall, so their product is a pure translation, and as the new offset it makes up for the
    // shift.
    const VQmtVector4 ro2 = (T(ro) * T(rp) * Rall * T(Neg(rp)) * (T(rp2) * Rall * T(Neg(rp2))).Inverse()).GetT();
    node->SetRotationOffset(set, VQmtVector4(ro2[0], ro2[1], ro2[2]));
    // Solves F * L0 = (translation and rotation part) * T(so2) * (scaling part) for so2. As s
    // already holds f, rotation and scaling cancel out and a translation is left, which is why
    // GetT is enough.
    const VQmtVector4 so2 =
        ((T(t) * T(ro2) * T(rp2) * Rall * T(Neg(rp2))).Inverse() * F * L0 * (T(sp) * S(s) * T(Neg(sp))).Inverse())
            .GetT();
    node->SetScalingOffset(set, VQmtVector4(so2[0], so2[1], so2[2]));
    node->UpdatePropertiesFromPivotsAndLimits();
}

// Only the numbers change, with no look at whether a limit is in force. With f = 0.1 a range of
// -50 to 50 becomes -5 to 5.
void ScaleLimits(VQmtLimits& limits, double f)
{
    const VQmtVector4 min = limits.GetLimitMin();
    const VQmtVector4 max = limits.GetLimitMax();
    limits.SetLimitMin(VQmtVector4(min[0] * f, min[1] * f, min[2] * f));
    limits.SetLimitMax(VQmtVector4(max[0] * f, max[1] * f, max[2] * f));
}

// A node's limits bound its own values, so they are scaled as the
// conversion scales them: the scaling limits where it scales the node's
// scaling, the translation limits where it scales its translation. Nodes
// below keep their values in their parent's scaled space, and their limits.
void SystemUnitConversionAdjustLimits(VQmtNode* node, double scalingFactor, double translationFactor)
{
    VQmtNodeLimits* limits = node->GetLimits();
    if (limits == nullptr)
        return;
    ScaleLimits(limits->mScalingLimits, scalingFactor);
    ScaleLimits(limits->mTranslationLimits, translationFactor);
    node->UpdatePropertiesFromPivotsAndLimits();
}

// Multiplies the first three numbers in each row of four and leaves those at 3, 7, 11 and 15
// alone. The last row is included, so the translation held there scales with the axes, and the
// result is the matrix followed by a uniform scaling f.
void ScaleCluster(VQmtXMatrix& m, double f)
{
    double* raw = m.Raw();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            raw[4 * i + j] *= f;
}

void SystemUnitConversionAdjustCluster(VQmtNode* node, double f)
{
    AdjustSkinClusterMatrices(node, [f](VQmtXMatrix& m) { ScaleCluster(m, f); });
}

// Light that falls off with distance must grow by the same power of f as the distances do, or the
// scene would change in brightness. With f = 100, decay 1 multiplies the intensity by 100, decay 2
// by 10,000 and decay 3 by 1,000,000. Any other decay leaves g at 1 and the light untouched.
void AdjustLightIntensity(VQmtNode* node, double f)
{
    VQmtLight* light = node->GetLight();
    if (light == nullptr)
        return;
    int decay = 0;
    VQmtProperty decayType = light->FindProperty("DecayType");
    if (decayType.IsValid())
        decayType.Get(&decay, eQmtEnum);
    double g = 1.0;
    if (decay == 1)
        g = f;
    else if (decay == 2)
        g = f * f;
    else if (decay == 3)
        g = f * f * f;
    if (g == 1.0)
        return;
    VQmtProperty intensity = light->FindProperty("Intensity");
    if (intensity.IsValid())
        ScaleCurve(intensity.GetVFCurve(), g);
}

// These properties are lengths, so they take f to the first power whatever the decay. Lights
// without them are unaffected, because the scaling helpers skip invalid properties.
void AdjustPhotometricLightProperties(VQmtNode* node, double f)
{
    VQmtLight* light = node->GetLight();
    if (light == nullptr)
        return;
    const char* scalars[] = {"illuminanceAt", "disc_radius",     "cylinder_radius",
                             "sphere_radius", "rectangle_width", "rectangle_length"};
    for (const char* name : scalars)
        ScaleDouble(light->FindProperty(name), f);
    ScaleVector(light->FindProperty("cylinder_axis"), f);
}

// The clip planes are distances from the camera held as plain numbers, so no node scaling reaches
// them and they are multiplied directly.
void AdjustCameraClipPlanes(VQmtNode* node, double f)
{
    VQmtCamera* camera = node->GetCamera();
    if (camera == nullptr)
        return;
    ScaleDouble(camera->FindProperty("NearPlane"), f);
    ScaleDouble(camera->FindProperty("FarPlane"), f);
}

// Appends parents before their children and never the starting node itself. With uninheritedOnly
// just the nodes of type Rrs are added, but the walk still goes on below the ones left out, so an
// Rrs node is found at any depth.
void SystemUnitConversionCollectDescendants(VQmtNode* node, std::vector<VQmtNode*>& nodes, bool uninheritedOnly)
{
    for (int i = 0; i < node->GetChildCount(); ++i) {
        VQmtNode* child = node->GetChild(i);
        if (child == nullptr)
            continue;
        if (!uninheritedOnly) {
            nodes.push_back(child);
        } else {
            ETransformInheritType type = eINHERIT_RrSs;
            child->GetTransformationInheritType(type);
            if (type == eINHERIT_Rrs)
                nodes.push_back(child);
        }
        SystemUnitConversionCollectDescendants(child, nodes, uninheritedOnly);
    }
}

// Global entries, and local ones of the scene root's children, get their
// matrix followed by the uniform scaling f.
void SystemUnitConversionAdjustPoses(VQmtScene* scene, double f)
{
    VQmtMatrix F;
    F.SetIdentity();
    for (int i = 0; i < 3; ++i)
        F.Set(i, i, f);
    VQmtNode* sceneRoot = scene->GetRootNode();
    // A local matrix deeper down is relative to a parent whose own placement already receives F,
    // so scaling it as well would apply f twice. The parent is looked up only for local entries.
    PremultiplyPoseEntries(scene, F, [sceneRoot](const VQmtPose& pose, int i) {
        return !pose.IsLocalMatrix(i) || pose.GetNode(i)->GetParent() == sceneRoot;
    });
}
} // namespace

void VQmtSystemUnit::ConvertChildren(VQmtNode* node, const VQmtSystemUnit& source,
                                     const VQmtUnitConversionOptions& options) const
{
    ConvertChildren(node, source, false, options);
}

// With rootMode off, f goes into the translation and scaling of the node's direct children, and
// what lies below inherits it. With rootMode on, the caller has already put f on the node itself,
// so the transforms below stay as they are. Limits, clusters, lights and cameras are visited in
// both modes.
void VQmtSystemUnit::ConvertChildren(VQmtNode* node, const VQmtSystemUnit& source, bool rootMode,
                                     const VQmtUnitConversionOptions& options) const
{
    if (node == nullptr || source == *this)
        return;
    // From a source of 100 cm per unit to a unit of 1 cm, f is 100, and a child translation of 2
    // becomes 200.
    const double f = GetConversionFactorFrom(source);

    // Nodes whose scaling (and translation) the conversion scales.
    std::unordered_set<VQmtNode*> scaledNodes;
    std::unordered_set<VQmtNode*> translatedNodes;
    if (!rootMode) {
        std::vector<VQmtNode*> children;
        for (int i = 0; i < node->GetChildCount(); ++i)
            if (VQmtNode* child = node->GetChild(i))
                children.push_back(child);
        std::vector<int> takes;
        std::vector<VQmtXMatrix> locals;
        // The local matrices must be captured before any curve or property is scaled, because the
        // pivots are later rebuilt to give f times these. They are taken in the default take, and
        // each child's current take is remembered for the end.
        for (VQmtNode* child : children) {
            takes.push_back(child->GetCurrentTakeNodeIndex());
            child->SetCurrentTakeNode(0);
            child->SetLocalStateFromDefaultTake(false, false);
            locals.push_back(child->GetLXFromLocalState(true, true, true, true));
        }
        for (VQmtNode* child : children)
            SystemUnitConversionConvertFCurve(VQmtCurveTriples::Collect(child, "Lcl Scaling"), f);
        for (VQmtNode* child : children)
            SystemUnitConversionConvertFCurve(VQmtCurveTriples::Collect(child, "Lcl Translation"), f);
        for (VQmtNode* child : children) {
            ScaleVector(child->FindProperty("Lcl Translation"), f);
            ScaleVector(child->FindProperty("Lcl Scaling"), f);
        }
        // Runs after both properties have been scaled, as the pivot step expects. The child's own
        // take comes back only once its pivots are done.
        for (size_t i = 0; i < children.size(); ++i) {
            children[i]->SetCurrentTakeNode(0);
            SystemUnitConversionAdjustPivots(children[i], f, locals[i]);
            children[i]->SetCurrentTakeNode(takes[i]);
        }
        scaledNodes.insert(children.begin(), children.end());
        translatedNodes.insert(children.begin(), children.end());
        // An Rrs node doesn't take over its parent's scaling, so the f given to the children would
        // be lost on it and is put on the node directly. Its translation is still measured in the
        // parent's scaled space, so it joins scaledNodes but not translatedNodes.
        if (options.mScaleUninheritedNodes) {
            std::vector<VQmtNode*> uninherited;
            for (VQmtNode* child : children)
                SystemUnitConversionCollectDescendants(child, uninherited, true);
            for (VQmtNode* n : uninherited)
                SystemUnitConversionConvertFCurve(VQmtCurveTriples::Collect(n, "Lcl Scaling"), f);
            for (VQmtNode* n : uninherited)
                ScaleVector(n->FindProperty("Lcl Scaling"), f);
            scaledNodes.insert(uninherited.begin(), uninherited.end());
        }
    }

    std::vector<VQmtNode*> descendants;
    SystemUnitConversionCollectDescendants(node, descendants, false);
    for (VQmtNode* n : descendants) {
        // In root mode both sets are empty, so the limits are multiplied by 1.0 and keep their
        // values.
        SystemUnitConversionAdjustLimits(n, scaledNodes.count(n) != 0 ? f : 1.0,
                                         translatedNodes.count(n) != 0 ? f : 1.0);
        SystemUnitConversionAdjustCluster(n, f);
        if (options.mAdjustLightIntensity)
            AdjustLightIntensity(n, f);
        AdjustPhotometricLightProperties(n, f);
        AdjustCameraClipPlanes(n, f);
    }
}

// Spreads the conversion over the scene root's children, leaving the root's own transform alone.
// The scene's unit is replaced last, after everything measured against the old one has been
// converted.
void VQmtSystemUnit::ConvertScene(VQmtScene* scene, const VQmtUnitConversionOptions& options) const
{
    if (scene == nullptr)
        return;
    VQmtGlobalSettings* settings = scene->GetGlobalSettings();
    if (settings == nullptr)
        return;
    const VQmtSystemUnit current = settings->GetSystemUnit();
    // Equality takes in the multiplier, so units of equal scale but different multipliers still
    // pass through, with f = 1.
    if (current == *this)
        return;
    // Comes before ConvertChildren, which reads Lcl Scaling again when it rebuilds the pivots.
    ApplyMultiplier(scene->GetRootNode(), true);
    ConvertChildren(scene->GetRootNode(), current, false, options);
    SystemUnitConversionAdjustPoses(scene, GetConversionFactorFrom(current));
    settings->SetSystemUnit(*this);
}

// Puts the whole factor on one root node instead of on its children. A node that IsQmtRootNode
// turns down leaves the scene untouched.
void VQmtSystemUnit::ConvertScene(VQmtScene* scene, VQmtNode* rootNode, const VQmtUnitConversionOptions& options) const
{
    if (scene == nullptr || rootNode == nullptr || !VQmtRootNodeUtility::IsQmtRootNode(rootNode))
        return;
    VQmtGlobalSettings* settings = scene->GetGlobalSettings();
    if (settings == nullptr)
        return;
    const VQmtSystemUnit current = settings->GetSystemUnit();
    if (current == *this)
        return;
    const double f = GetConversionFactorFrom(current);
    rootNode->SetDefaultS(VQmtVector4(f, f, f));
    // Multiplies the scaling just given to the root, so it has to follow SetDefaultS: f = 100 with
    // a multiplier of 2 is meant to end at 200.
    ApplyMultiplier(rootNode, false);
    ConvertChildren(rootNode, current, true, options);
    SystemUnitConversionAdjustPoses(scene, f);
    settings->SetSystemUnit(*this);
}

// With children set, the multiplier goes to the direct children and not to the node; otherwise to
// the node alone. A multiplier of 1 writes nothing.
void VQmtSystemUnit::ApplyMultiplier(VQmtNode* node, bool children) const
{
    if (node == nullptr || mMultiplier == 1.0)
        return;
    if (!children) {
        ScaleVector(node->FindProperty("Lcl Scaling"), mMultiplier);
        return;
    }
    for (int i = 0; i < node->GetChildCount(); ++i)
        if (VQmtNode* child = node->GetChild(i))
            ScaleVector(child->FindProperty("Lcl Scaling"), mMultiplier);
}
