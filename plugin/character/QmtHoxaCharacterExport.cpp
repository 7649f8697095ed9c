/*
 * Walks the host's solver handles once the scene nodes exist and writes each as a character with a
 * control set. QMTCharacterPostSave finds the handles and ExportCharacter handles one: the
 * skeleton pass fills character links and FK links, the effector pass fills effectors, auxiliaries
 * and the reference, then the control set goes to its own plug and the solver settings are
 * converted. Host objects reach the format scene through the manager's DAG path lookup, so one
 * without a scene node leaves no link. A failing item is skipped without a report.
 */
#include "character/QmtHoxaCharacterExport.h"

#include "api/HFn.h"
#include "api/HFnDagNode.h"
#include "api/HFnIkJoint.h"
#include "api/HFnMatrixData.h"
#include "api/HFnSmkEffector.h"
#include "api/HGlobal.h"
#include "api/HItDag.h"
#include "api/HObjectArray.h"
#include "api/HPlugArray.h"
#include "api/HTransformationMatrix.h"
#include "api/HVector.h"
#include "character/QmtHoxaCharacterProperties.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/characters/VQmtControlSetLink.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/characters/VQmtEffector.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOSettings.h"

#include <string>

namespace {

// The degrees-per-radian factor of the character transfer.
const double kCharacterDegreesPerRadian = 57.29577950560105;

// The scene node made for the node's DAG path, or null.
QmtHoxaNode* SceneNodeOf(const HObject& node, VQmtScene* scene, QmtHoxaSdkManager* manager)
{
    HDagPath path;
    // A null manager and a node without a DAG path give the same null as a path with no scene
    // node, so callers need one test.
    if (manager == nullptr || !HDagPath::getAPathTo(node, path))
        return nullptr;
    return manager->FindQmtHoxaNodeFromDagPath(scene, path);
}

// The node of the first source of plug, or the null object.
HObject FirstSourceNode(const HPlug& plug)
{
    HPlugArray sources;
    if (!plug.connectedTo(sources, true, false) || sources.length() == 0)
        return HObject::kNullObj;
    return sources[0].node();
}

// Effectors that carry a pivot offset are not exported, neither as
// effectors nor as auxiliary effectors.
bool HasPivotOffset(const HObject& node)
{
    HStatus status;
    HFnSmkEffector effector(node, &status);
    HVector offset;
    // The tolerance lets rounding noise of up to 1e-10 pass as no offset. A node that is not an
    // effector also answers false.
    return status && effector.getPivotOffset(offset) && !offset.isEquivalent(HVector(0.0, 0.0, 0.0), 1e-10);
}

// Minus one stands for a node that is not a dependency node, a missing effectorID or an unreadable
// value. Callers must test for it before using the id, because 0 is a real id.
int EffectorId(const HObject& effector)
{
    HStatus status;
    HFnDependencyNode node(effector, &status);
    if (!status)
        return -1;
    HPlug plug = node.findPlug(HString("effectorID"), &status);
    if (!status)
        return -1;
    int id = -1;
    return plug.getValue(id) ? id : -1;
}

// A joint is kept only if its solver name maps to a character node id and it has a scene node. The
// FK joint is looked up last, so a joint without one still gets its skeleton link.
void ExportSkeleton(const HFnDagNode& handle, VQmtCharacter& character, VQmtScene* scene, QmtHoxaSdkManager* manager)
{
    HStatus status;
    const HPlug joints = handle.findPlug(HString("joints"), &status);
    if (!status)
        return;
    const HPlug poses = handle.findPlug(HString("stancePoseMatrix"));
    const HPlug fkJoints = handle.findPlug(HString("fkjoints"));
    const unsigned int count = joints.numConnectedElements();
    for (unsigned int i = 0; i < count; ++i) {
        const HPlug element = joints.connectionByPhysicalIndex(i, &status);
        if (!status)
            continue;
        const HObject joint = FirstSourceNode(element);
        if (joint.isNull())
            continue;
        HFnIkJoint ikJoint(joint, &status);
        HString jointName;
        VQmtCharacter::ECharacterNodeId id = 0;
        if (!status || !ikJoint.getSmkJointName(jointName) ||
            !VQmtCharacter::GetCharacterNodeIdFromNodeName(jointName.asChar(), id))
            continue;
        QmtHoxaNode* node = SceneNodeOf(joint, scene, manager);
        if (node == nullptr)
            continue;

        // The three arrays are matched by logical index, which may have gaps, and not by the loop
        // counter. With joints connected at 0, 1 and 5, the third pass has i = 2 but reads
        // stancePoseMatrix[5] and fkjoints[5]; using i would pair the joint with the wrong pose.
        const unsigned int logical = element.logicalIndex();
        HObject data;
        // Without readable pose data the matrix keeps its default value, and the joint is still
        // linked.
        HMatrix matrix;
        if (poses.elementByLogicalIndex(logical).getValue(data))
            matrix = HFnMatrixData(data).matrix();
        const HTransformationMatrix transform(matrix);
        const HVector t = transform.getTranslation(HSpace::kTransform);
        const HEulerRotation r = transform.eulerRotation();
        double s[3] = {1.0, 1.0, 1.0};
        transform.getScale(s, HSpace::kTransform);
        VQmtCharacterLink link;
        link.mNode = node;
        link.mTOffset = VQmtVector4(t.x, t.y, t.z, 1.0);
        // The link holds degrees while the host's angles are radians: about 1.5708 becomes about
        // 90.
        link.mROffset = VQmtVector4(r.x * kCharacterDegreesPerRadian, r.y * kCharacterDegreesPerRadian,
                                    r.z * kCharacterDegreesPerRadian, 0.0);
        link.mSOffset = VQmtVector4(s[0], s[1], s[2], 1.0);
        character.SetCharacterLink(id, link, true);

        const HObject fkNode = FirstSourceNode(fkJoints.elementByLogicalIndex(logical));
        QmtHoxaNode* fk = fkNode.isNull() ? nullptr : SceneNodeOf(fkNode, scene, manager);
        if (fk != nullptr) {
            VQmtControlSetLink controlLink;
            controlLink.mNode = fk;
            character.GetControlSet().SetControlSetLink(id, controlLink);
        }
    }
}

void ExportEffectors(const HFnDagNode& handle, VQmtCharacter& character, VQmtScene* scene, QmtHoxaSdkManager* manager)
{
    HStatus status;
    const HPlug effectors = handle.findPlug(HString("effectors"), &status);
    if (!status)
        return;
    VQmtControlSet& controlSet = character.GetControlSet();
    const unsigned int count = effectors.numConnectedElements();
    for (unsigned int i = 0; i < count; ++i) {
        const HObject effectorNode = FirstSourceNode(effectors.connectionByPhysicalIndex(i));
        if (effectorNode.isNull())
            continue;
        HFnSmkEffector effector(effectorNode, &status);
        if (!status || HasPivotOffset(effectorNode))
            continue;
        QmtHoxaNode* node = SceneNodeOf(effectorNode, scene, manager);
        const int id = EffectorId(effectorNode);
        // The parent of effector 0 supplies the reference link. This comes before the test of node
        // below, so the reference is written even when the effector itself has no scene node.
        if (id == 0 && effector.parentCount() > 0) {
            QmtHoxaNode* reference = SceneNodeOf(effector.parent(0), scene, manager);
            if (reference != nullptr) {
                VQmtControlSetLink link;
                link.mNode = reference;
                controlSet.SetControlSetLink(VQmtCharacter::eReferenceNodeId, link);
            }
        }
        if (node == nullptr || id < 0)
            continue;
        VQmtEffector stored;
        stored.mNode = node;
        controlSet.SetEffector(id, stored);
        HObjectArray auxiliaries;
        if (!effector.getAuxiliaryEffectors(auxiliaries))
            continue;
        // Sets are numbered from 1, as hookUpMultiplePivots reads them on import.
        int set = 1;
        for (unsigned int a = 0; a < auxiliaries.length(); ++a) {
            // An auxiliary must carry the id of the effector it was listed for.
            if (EffectorId(auxiliaries[a]) != id || HasPivotOffset(auxiliaries[a]))
                continue;
            QmtHoxaNode* auxiliary = SceneNodeOf(auxiliaries[a], scene, manager);
            // The number moves on only after a successful store, which keeps the sets without
            // gaps: if the second of three auxiliaries has no scene node, the other two take sets
            // 1 and 2.
            if (auxiliary != nullptr && controlSet.SetEffectorAux(id, auxiliary, set))
                ++set;
        }
    }
}

} // namespace

bool QMTCharacterPreSave(VQmtScene*)
{
    return true;
}

bool QMTCharacterPostSave(VQmtScene* scene, QmtHoxaSdkManager* manager)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    // The option counts as off when the property is absent.
    if (scene == nullptr || settings == nullptr ||
        !settings->GetBoolProp("Export|IncludeGrp|Animation|Character", false))
        return true;
    for (HItDag walk(HItDag::kDepthFirst, HFn::kSmkHandle); !walk.isDone(); walk.next()) {
        const HObject node = walk.currentItem();
        // The node's own type is checked as well as the iterator's filter.
        if (node.apiType() == HFn::kSmkHandle)
            ExportCharacter(scene, node, manager);
    }
    return true;
}

// Only the first level goes: with namespace rigA in the host, "rigA:Hero" gives "Hero" and
// "rigA:left:Hero" gives "left:Hero". If rigA is not there, the whole name stays.
VString CreateCharacterName(const HDagPath& path)
{
    const std::string name = path.partialPathName().asChar();
    const size_t colon = name.find(':');
    if (colon == std::string::npos || colon == 0)
        return VString(name.c_str());
    // Starts at 0, so a query that fails leaves the name whole.
    int exists = 0;
    HGlobal::executeCommand(HString("namespace -exists ") + QmtHoxaHxl::Quote(name.substr(0, colon).c_str()), exists,
                            false, false);
    return VString(exists != 0 ? name.substr(colon + 1).c_str() : name.c_str());
}

bool ExportCharacter(VQmtScene* scene, const HObject& handleObject, QmtHoxaSdkManager* manager)
{
    HStatus status;
    HFnDagNode handle(handleObject, &status);
    HDagPath path;
    if (scene == nullptr || !status || !handle.getPath(path))
        return true;
    VQmtCharacter* character = scene->GetCharacter(scene->CreateCharacter(CreateCharacterName(path).Buffer()));
    if (character == nullptr)
        return true;
    ExportSkeleton(handle, *character, scene, manager);
    ExportEffectors(handle, *character, scene, manager);

    // The plug takes the full partial path name, with its namespace, unlike the character:
    // "rigA:Hero" gives the plug "rigA:HeroControl".
    const std::string plugName = std::string(path.partialPathName().asChar()) + "Control";
    VQmtControlSetPlug* plug = scene->GetControlSetPlug(scene->CreateControlSetPlug(plugName.c_str()));
    VQmtControlSet& controlSet = character->GetControlSet();
    HPlug rig = handle.findPlug(HString("usingPL55Rig"), &status);
    // A handle without the attribute counts as not using the axis.
    controlSet.SetUseAxis(status && rig.asBool());
    controlSet.SetType(VQmtControlSet::eFkIk);
    if (plug != nullptr) {
        // The links, the axis flag and the type are all set by now; anything set on the control
        // set after this call would come too late for the transfer.
        controlSet.ToPlug(plug);
        if (character->FindProperty("ControlSet").IsValid())
            character->GetRootProperty().ConnectSrcObject(plug, 0);
    }
    // The last argument picks the direction: true copies from the handle to the character.
    ConvertCharacterProperties(character, handleObject, manager, true);
    return true;
}
