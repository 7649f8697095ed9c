// Host joints as skeleton nodes, and the effectors of the host's character
// solver as FK or IK effector markers.

#include "export/QmtHoxaExport.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "api/HFnIkJoint.h"
#include "api/HFnSmkEffector.h"
#include "api/HPlugArray.h"
#include "api/HSpace.h"
#include "api/HVector.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/QmtHoxaExportOptions.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/graph/VQmtScene.h"

#include <cmath>
#include <cstdint>

namespace {

// The two ends of the leg chain that FindLegLength measures. It starts at the joint with id 3 and
// stops at the one with id 1, so both values must match the ids that CharacterIdOf returns.
constexpr int kLeftUpLegId = 1;
constexpr int kLeftFootId = 3;

// The character node id of a joint by its solver name; false when the node
// is no joint or its name has no id.
bool CharacterIdOf(const HObject& node, int& id)
{
    // The output id is written only on success, so a caller that presets it to -1 still holds -1
    // after a failure.
    HStatus status;
    HFnIkJoint joint(node, &status);
    if (!status)
        return false;
    HString name;
    if (!joint.getSmkJointName(name))
        return false;
    VQmtCharacter::ECharacterNodeId nodeId = 0;
    if (!VQmtCharacter::GetCharacterNodeIdFromNodeName(name.asChar(), nodeId))
        return false;
    id = nodeId;
    return true;
}

double TranslationLength(const HObject& node)
{
    // Only the joint's own offset is measured, without the scale of its ancestors: a translation
    // of (3, 4, 0) gives 5.
    const HVector t = HFnTransform(node).getTranslation(HSpace::kTransform);
    return std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
}

// Marker colour and the multiplier for its size. BuildEffectorGeometry uses the factor only when
// the host node gives no radius.
struct EffectorLook
{
    double mColor[3];
    double mFactor;
};

// The ids 0 to 43 are covered without a gap, and 15 belongs with 1 to 4 although it lies between
// two ranges of the next group. Anything else, including the -1 of an unread id, falls through to
// black with factor 1.
EffectorLook LookOfEffector(int id)
{
    if (id == 0)
        return {{0.25, 0.25, 1.0}, 12.0};
    if ((id >= 1 && id <= 4) || id == 15)
        return {{0.25, 0.25, 1.0}, 10.0};
    if ((id >= 5 && id <= 14) || (id >= 16 && id <= 19))
        return {{1.0, 0.25, 0.25}, 6.0};
    if (id >= 20 && id <= 43)
        return {{1.0, 0.25, 0.25}, 3.0};
    return {{0.0, 0.0, 0.0}, 1.0};
}

} // namespace

QmtHoxaNode* QmtHoxaExport::BuildJointGeometry(HDagPath& path, HFnDagNode& node)
{
    // The joint function set serves only as a check here. It comes before the node is created, so
    // a failure leaves no node and no entry in mNodeByPath.
    HStatus status;
    HFnIkJoint joint(path, &status);
    if (!status) {
        status.perror("HFnIkJoint constructor");
        return nullptr;
    }
    QmtHoxaNode* exported = mSdkManager->CreateQmtHoxaNode(node.name().asChar(), &path);
    exported->SetVisibility(GetNodeVisibility(node));
    // The map keeps the node's address as an integer, so whoever reads an entry has to cast it
    // back to a node pointer.
    mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(exported));
    WriteNodeJoint(exported);
    return exported;
}

void QmtHoxaExport::WriteNodeJoint(QmtHoxaNode* node)
{
    if (node == nullptr)
        return;
    const HDagPath* path = node->GetDagPath();
    // A node without a DAG path yields a null object and type 0, and so ends up as a limb node.
    const HObject object = path != nullptr ? path->node() : HObject();
    const int typeId = object.isNull() ? 0 : TMGetTavimorID(object);

    // The default is used as it stands, while a radius read from the host is multiplied by 100: a
    // radius of 0.5 gives a size of 50.
    double size = mDefaultJointSize;
    HStatus status;
    const HPlug radius = HFnDependencyNode(object).findPlug(HString("radius"), &status);
    double value = 0.0;
    if (status && radius.getValue(value))
        size = value * 100.0;

    VQmtSkeleton* skeleton = VQmtSkeleton::Create(mScene, "");
    // Types 2, 3 and 4 are mapped below; every other value, 0 included, keeps this limb node type.
    VQmtSkeleton::ESkeletonType type = VQmtSkeleton::eLimbNode;
    if (typeId == 2)
        type = VQmtSkeleton::eRoot;
    else if (typeId == 3)
        type = VQmtSkeleton::eEffector;
    else if (typeId == 4)
        type = VQmtSkeleton::eLimb;
    skeleton->SetSkeletonType(type);
    // A root gets no size, so the value computed above has no effect on it.
    if (type != VQmtSkeleton::eRoot)
        skeleton->Size.Set(size);
    node->SetNodeAttribute(skeleton);
}

QmtHoxaNode* QmtHoxaExport::BuildEffectorGeometry(HDagPath& path, HFnDagNode& node, bool ik)
{
    QmtHoxaNode* exported = mSdkManager->CreateQmtHoxaNode(node.name().asChar(), &path);
    exported->SetVisibility(GetNodeVisibility(node));
    mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(exported));

    VQmtMarker* marker = VQmtMarker::Create(mScene, "");
    double scale[3] = {1.0, 1.0, 1.0};
    HFnTransform(path).getScale(scale);
    // Cancels the node's own X scale in sizes derived from the leg: with a scale of 2 the leg
    // length counts half. Y and Z scale play no part.
    const double inverseScaleX = 1.0 / scale[0];
    HStatus status;
    if (ik) {
        marker->SetType(VQmtMarker::eIK_Effector);
        int look = 0;
        // Look is set only when the attribute exists and can be read; otherwise the marker keeps
        // the look it was created with.
        const HPlug lookPlug = node.findPlug(HString("markerLook"), &status);
        if (status && lookPlug.getValue(look))
            marker->Look.Set(look);
        // -1 means no usable id, whether the node is no effector or its id can't be read.
        // LookOfEffector then answers with its last case.
        int effectorId = -1;
        HFnSmkEffector effector(path, &status);
        if (status) {
            const HPlug idPlug = effector.findPlug(HString("effectorID"), &status);
            if (!status || !idPlug.getValue(effectorId))
                effectorId = -1;
        }
        // -1.0 marks an absent radius and is tested by exact comparison below, so a host radius of
        // exactly -1 counts as absent too.
        double radius = -1.0;
        const HPlug radiusPlug = node.findPlug(HString("radius"), &status);
        if (!status || !radiusPlug.getValue(radius))
            radius = -1.0;
        const EffectorLook effectorLook = LookOfEffector(effectorId);
        // A leg of 80 at scale 1 gives a base of 20, hence size 240 for id 0 (factor 12), 200 for
        // id 1 and 60 for id 20.
        const double base = FindLegLength(node, true) * 0.25 * inverseScaleX;
        marker->Color.Set(
            qmtVectorTemplate3<double>(effectorLook.mColor[0], effectorLook.mColor[1], effectorLook.mColor[2]));
        // A radius from the host bypasses leg length, scale and factor altogether: radius 2 gives
        // 200 for any id.
        marker->Size.Set(radius != -1.0 ? radius * 100.0 : base * effectorLook.mFactor);
    } else {
        marker->SetType(VQmtMarker::eFK_Effector);
        marker->Color.Set(qmtVectorTemplate3<double>(1.0, 1.0, 0.0));
        // FK markers ignore id and radius. A leg of 80 on a node with X scale 2 gives 80 * 0.5 *
        // 0.75 = 30.
        marker->Size.Set(FindLegLength(node, false) * inverseScaleX * 0.75);
    }
    exported->SetNodeAttribute(marker);
    return exported;
}

// Sums joint offsets from the left foot upwards to scale effector markers to their character. With
// no handle, no joints plug or no left foot the answer is 1.0, so the callers' products still
// work.
double QmtHoxaExport::FindLegLength(HFnDagNode& node, bool viaHandle)
{
    HDagPath handlePath;
    if (!QmtHoxaUtility::FindSmkHandle(node.object(), viaHandle, handlePath))
        return 1.0;
    HStatus status;
    const HPlug joints = HFnDependencyNode(handlePath.node()).findPlug(HString("joints"), &status);
    if (!status)
        return 1.0;
    HObject foot;
    // The walk over the connected elements ends as soon as a foot is found, so the first match
    // counts.
    for (unsigned int i = 0; i < joints.numConnectedElements() && foot.isNull(); ++i) {
        HPlugArray sources;
        joints.connectionByPhysicalIndex(i).connectedTo(sources, true, false);
        if (sources.length() == 0)
            continue;
        const HObject source = sources[0].node();
        int id = -1;
        if (source.hasFn(HFn::kJoint) && CharacterIdOf(source, id) && id == kLeftFootId)
            foot = source;
    }
    if (foot.isNull())
        return 1.0;

    // The foot's own offset spans the lower leg. With a foot offset of 40 and a knee offset of 42
    // the result is 82.
    double length = TranslationLength(foot);
    HObject current = foot;
    for (;;) {
        HFnDagNode dagNode(current);
        if (dagNode.parentCount() == 0)
            break;
        // Only the first parent is followed, so an instanced joint is measured along one path.
        const HObject parent = dagNode.parent(0);
        if (!parent.hasFn(HFn::kDagNode))
            break;
        int id = -1;
        if (parent.hasFn(HFn::kJoint) && CharacterIdOf(parent, id)) {
            // The upper leg ends the sum before its own offset is added, because that offset leads
            // from its parent to the top of the leg and is no part of the leg.
            if (id == kLeftUpLegId)
                break;
            length += TranslationLength(parent);
        }
        // Parents that are no joints, or joints without a character id, are climbed through
        // without adding their length. If the upper leg is never met, the sum runs on to the top
        // of the hierarchy.
        current = parent;
    }
    return length;
}

void QmtHoxaExport::ExportIKMarkerAttributesDefaults(HDagPath& path, QmtHoxaNode& node)
{
    if (VQmtMarker* marker = node.GetMarker()) {
        // An axis whose plug isn't found keeps a pivot offset of 0.
        double offset[3] = {0.0, 0.0, 0.0};
        const eHoxaPlugId ids[3] = {eHoxaPlugPivotOffsetX, eHoxaPlugPivotOffsetY, eHoxaPlugPivotOffsetZ};
        for (int i = 0; i < 3; ++i) {
            HPlug plug;
            if (QmtHoxaUtility::FindPlug(path, plug, ids[i]))
                plug.getValue(offset[i]);
        }
        marker->IKPivot.Set(qmtVectorTemplate3<double>(offset[0], offset[1], offset[2]));
    }
    // The reach attributes are exported even when the node has no marker. Their factor of 100
    // matches the one used for the curves, which keeps static and animated values in the same
    // unit.
    QmtHoxaUtility::ExportAttribute(node, "reachTranslation", "IK Reach Translation", DTIKReachTranslation, 100.0);
    QmtHoxaUtility::ExportAttribute(node, "reachRotation", "IK Reach Rotation", DTIKReachRotation, 100.0);
}

bool QmtHoxaExport::ExportIKMarkerAttributesCurves(QmtHoxaNode& node)
{
    VQmtMarker* marker = node.GetMarker();
    if (marker == nullptr || !QmtHoxaExportOptions::Animation())
        return false;
    // Scratch curves, released by hand at the end. A new return between here and there would have
    // to destroy both.
    VFCurve* translation = VFCurveCreate();
    VFCurve* rotation = VFCurveCreate();
    // Starting values come from the marker, which is why ExportIKMarker writes the defaults first.
    translation->SetValue(static_cast<float>(marker->GetDefaultIKReachTranslation()));
    rotation->SetValue(static_cast<float>(marker->GetDefaultIKReachRotation()));

    bool filled = false;
    HPlug plug;
    // The fill call stands left of the || so that it runs whatever filled already holds; swapped
    // round, a filled translation would suppress the rotation.
    if (QmtHoxaUtility::FindPlug(node, plug, eHoxaPlugReachTranslation))
        filled = FillInScaledFCurve(plug, *translation, 100.0) != 0 || filled;
    if (QmtHoxaUtility::FindPlug(node, plug, eHoxaPlugReachRotation))
        filled = FillInScaledFCurve(plug, *rotation, 100.0) != 0 || filled;
    // One filled curve is enough for both to be copied; the other then carries just its starting
    // value.
    if (filled) {
        // The marker's own property, or the node's when the marker has none.
        auto channelOf = [&node, marker](const char* name) {
            VQmtProperty property = marker->FindProperty(name);
            if (!property.IsValid())
                property = node.FindProperty(name);
            return property.IsValid() ? property.GetVFCurveNode(true) : nullptr;
        };
        CopyCurveInto(channelOf("IK Reach Translation"), *translation);
        CopyCurveInto(channelOf("IK Reach Rotation"), *rotation);
    }
    translation->Destroy();
    rotation->Destroy();
    return filled;
}

bool QmtHoxaExport::ExportIKMarker(HDagPath& path, QmtHoxaNode& node)
{
    ExportIKMarkerAttributesDefaults(path, node);
    // The result speaks of the animation only: false can still mean that static values were
    // written.
    return ExportIKMarkerAttributesCurves(node);
}
