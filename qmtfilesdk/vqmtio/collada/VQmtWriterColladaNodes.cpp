// The visual scene: one node element per scene node with its transform,
// the node that holds a geometric transform, and the instance of its attribute.

#include "vqmtio/collada/VQmtWriterCollada.h"
#include "base/core/VWorkProgress.h"

#include <libxml/xmlsave.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "animation/fcurve/VFCurve.h"
#include "base/core/QmtSdkMemory.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtQuaternion.h"
#include "base/math/VQmtXMatrix.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "vqmtio/collada/VColladaAim.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"
#include "vqmtio/collada/VColladaWriterHelpers.h"


using namespace colladawriter;

bool VQmtWriterCollada::ExportScene(xmlNode* root)
{
    VQmtNode* top = mScene->GetRootNode();
    if (top == nullptr) {
        AddNotificationError("Could not export scene node.");
        return false;
    }
    const std::string id = MakeId(top->GetName());
    XmlNodeHeld held(xmlNewDocNode(mDocument, nullptr, X("visual_scene"), nullptr), xmlFreeNode);
    xmlNode* visualScene = held.get();
    Attribute(visualScene, "id", id);
    Attribute(visualScene, "name", id);
    mNodesDone = 0.0;
    mNodesInAll = top->GetChildCount(true);
    for (int i = 0; i < top->GetChildCount(false); ++i)
        ExportNodeRecursive(visualScene, top->GetChild(i));
    // A visual scene needs a node.
    if (visualScene != nullptr && visualScene->children == nullptr) {
        xmlNode* empty = Child(visualScene, "node");
        Attribute(empty, "id", MakeId(id + "-empty"));
    }
    Adopt(Library(mVisualScenes, "library_visual_scenes"), held);
    xmlNode* sceneElement = Child(root, "scene");
    Attribute(Child(sceneElement, "instance_visual_scene"), "url", "#" + id);
    return !mFailed;
}

void VQmtWriterCollada::ExportNodeRecursive(xmlNode* parent, VQmtNode* node)
{
    // Without recursion (a hierarchy may be as deep as the file it came
    // from): the elements of the nodes the walk is in, the innermost last.
    std::vector<xmlNode*> elements(1, parent);
    VQmtNodeWalk::DepthFirst(
        node,
        [&](VQmtNode* each) {
            elements.push_back(ExportNode(elements.back(), each));
            return true;
        },
        [&](VQmtNode*) { elements.pop_back(); });
}

xmlNode* VQmtWriterCollada::ExportNode(xmlNode* parent, VQmtNode* node)
{
    VWorkProgress::Report(++mNodesDone, mNodesInAll);
    const std::string id = NodeId(node);
    xmlNode* element = Child(parent, "node");
    Attribute(element, "id", id);
    SetName(element, node->GetName());
    ExportTransform(element, node);

    const VQmtVector4 translation = node->GetGeometricTranslation(VQmtNode::eSourcePivotSet);
    const VQmtVector4 rotation = node->GetGeometricRotation(VQmtNode::eSourcePivotSet);
    const VQmtVector4 scaling = node->GetGeometricScaling(VQmtNode::eSourcePivotSet);
    const bool pivot = NotZero(translation) || NotZero(rotation) || NotValue(scaling, 1.0);
    if (!pivot) {
        ExportNodeAttribute(element, node);
    } else {
        // The geometric transform applies to the attribute only: it goes
        // into a node of its own that holds the attribute's instance.
        xmlNode* inner = Child(element, "node");
        const std::string innerId = MakeId(id + "-Pivot");
        Attribute(inner, "id", innerId);
        Attribute(inner, "name", innerId);
        Child(inner, "translate", VectorText(translation));
        VQmtQuaternion turn;
        turn.ComposeSphericalXYZ(rotation);
        const double w = std::fmax(-1.0, std::fmin(1.0, turn[3]));
        const double angle = 2.0 * std::acos(w) * 180.0 / M_PI;
        const double length = std::sqrt(turn[0] * turn[0] + turn[1] * turn[1] + turn[2] * turn[2]);
        VQmtVector4 axis(0.0, 0.0, 1.0, 0.0);
        if (length > static_cast<double>(1e-6f))
            axis = VQmtVector4(turn[0] / length, turn[1] / length, turn[2] / length, 0.0);
        Child(inner, "rotate", VectorText(axis) + " " + DAE_NumberText(angle));
        if (NotValue(scaling, 1.0))
            Child(inner, "scale", VectorText(scaling));
        ExportNodeAttribute(inner, node);
    }
    return element;
}

bool VQmtWriterCollada::WritesMatrix(VQmtNode* node) const
{
    // A skinned mesh is placed by its joints and has no transform.
    return mSingleMatrix && !(node->GetMesh() != nullptr && ClusterCount(node->GetMesh()) > 0);
}

VQmtXMatrix VQmtWriterCollada::LocalMatrix(VQmtNode* node, VTime time)
{
    VQmtXMatrix local = node->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet, false);
    if (VQmtNode* parent = node->GetParent())
        local = parent->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet, false).Inverse() * local;
    return local;
}

void VQmtWriterCollada::ExportTransform(xmlNode* element, VQmtNode* node)
{
    // A skinned mesh is placed by its joints.
    if (node->GetMesh() != nullptr && ClusterCount(node->GetMesh()) > 0)
        return;
    if (WritesMatrix(node)) {
        Attribute(Child(element, "matrix", DAE_MatrixText(LocalMatrix(node, VTime(0)))), "sid", "matrix");
        return;
    }
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    auto translate = [&](const char* sid, const VQmtVector4& value) {
        Attribute(Child(element, "translate", VectorText(value)), "sid", sid);
    };
    auto rotate = [&](const char* sid, int axis, double angle) {
        Attribute(Child(element, "rotate", kAxisText[axis] + DAE_NumberText(angle)), "sid", sid);
    };
    VQmtVector4 t, r, s;
    node->GetDefaultT(t);
    node->GetDefaultR(r);
    node->GetDefaultS(s);
    const VQmtVector4 rotationOffset = node->GetRotationOffset(set);
    const VQmtVector4 rotationPivot = node->GetRotationPivot(set);
    const VQmtVector4 scalingOffset = node->GetScalingOffset(set);
    const VQmtVector4 scalingPivot = node->GetScalingPivot(set);
    // Without an active rotation the transform turns by the plain Euler XYZ
    // rotation: no rotation order, pre- or post-rotation.
    const bool rotationSpace = node->GetRotationActive();
    VQmtVector4 pre(0.0, 0.0, 0.0, 0.0), post(0.0, 0.0, 0.0, 0.0);
    if (rotationSpace && !node->GetUseRotationSpaceForLimitOnly(set)) {
        pre = node->GetPreRotation(set);
        post = node->GetPostRotation(set);
    }
    ERotationOrder order = eEULER_XYZ;
    if (rotationSpace)
        node->GetRotationOrder(set, order);
    const int orderIndex = order >= eEULER_XYZ && order <= eSPHERIC_XYZ ? static_cast<int>(order) : 0;

    if (NotZero(t) || AnyAnimated(node->LclTranslation))
        translate("translate", t);
    if (NotZero(rotationOffset))
        translate("rotatePivotTranslation", rotationOffset);
    if (NotZero(rotationPivot))
        translate("rotatePivot", rotationPivot);
    const char* const preSid[3] = {"jointOrientX", "jointOrientY", "jointOrientZ"};
    for (int axis = 2; axis >= 0; --axis)
        if (AngleWritten(pre[axis]))
            rotate(preSid[axis], axis, pre[axis]);
    for (int i = 0; i < 3; ++i) {
        const int axis = kRotationAxes[orderIndex][i];
        if (AngleWritten(r[axis]) || Animated(node->LclRotation, kChannel[axis]))
            rotate(kRotateSid[axis], axis, r[axis]);
    }
    const char* const postSid[3] = {"post-rotationX", "post-rotationY", "post-rotationZ"};
    for (int axis = 0; axis < 3; ++axis)
        if (AngleWritten(post[axis]))
            rotate(postSid[axis], axis, -post[axis]);
    if (NotZero(rotationPivot))
        translate("rotatePivotInverse", VQmtVector4(-rotationPivot[0], -rotationPivot[1], -rotationPivot[2], 0.0));
    if (NotZero(scalingOffset))
        translate("scalePivotTranslation", scalingOffset);
    if (NotZero(scalingPivot))
        translate("scalePivot", scalingPivot);
    if (NotValue(s, 1.0) || AnyAnimated(node->LclScaling))
        Attribute(Child(element, "scale", VectorText(s)), "sid", "scale");
    if (NotZero(scalingPivot))
        translate("scalePivotInverse", VQmtVector4(-scalingPivot[0], -scalingPivot[1], -scalingPivot[2], 0.0));
}

void VQmtWriterCollada::ExportNodeAttribute(xmlNode* element, VQmtNode* node)
{
    VQmtNodeAttribute* attribute = node->GetNodeAttribute();
    if (attribute == nullptr)
        return;
    const std::string lost = "Node " + std::string(node->GetName()) +
                             " will lose its geometric information. The node transforms will be saved.";
    switch (attribute->GetAttributeType()) {
    case VQmtNodeAttribute::eSkeleton:
        Attribute(element, "type", "JOINT");
        return;
    case VQmtNodeAttribute::eMesh:
        break;
    case VQmtNodeAttribute::eCamera: {
        const std::string id = ExportCamera(node);
        mAttributeIds[node] = id;
        if (!id.empty())
            Attribute(Child(ViewNode(element, node), "instance_camera"), "url", "#" + id);
        return;
    }
    case VQmtNodeAttribute::eLight: {
        const std::string id = ExportLight(node);
        mAttributeIds[node] = id;
        if (!id.empty())
            Attribute(Child(ViewNode(element, node), "instance_light"), "url", "#" + id);
        return;
    }
    case VQmtNodeAttribute::eNurb:
    case VQmtNodeAttribute::ePatch:
        AddNotificationWarning("Nurbs and Patches not supported by COLLADA. Node " + std::string(node->GetName()) +
             " will be triangulated.");
        break;
    case VQmtNodeAttribute::eNull:
        // A null is a plain group node: a node without an instance, nothing lost.
        return;
    case VQmtNodeAttribute::eMarker:
        AddNotificationWarning("Marker not supported by COLLADA. " + lost);
        return;
    case VQmtNodeAttribute::eCameraSwitcher:
        AddNotificationWarning("Camera switcher not supported by COLLADA. " + lost);
        return;
    default:
        AddNotificationWarning("Unknown geometry. " + lost);
        return;
    }
    // Surfaces, and meshes when triangles are asked for, are written as a
    // triangulated copy; the scene keeps its geometry.
    VQmtGeometryConverter converter(&mManager);
    VQmtMesh* mesh = node->GetMesh();
    VQmtMesh* copy = nullptr;
    if (VQmtPatch* patch = dynamic_cast<VQmtPatch*>(attribute))
        copy = converter.TriangulatePatch(patch);
    else if (VQmtNurb* nurb = dynamic_cast<VQmtNurb*>(attribute))
        copy = converter.TriangulateNurb(nurb);
    else if (mesh != nullptr && mTriangulate && !AllTriangles(*mesh))
        copy = converter.TriangulateMesh(mesh);
    if (copy == nullptr && attribute->GetAttributeType() != VQmtNodeAttribute::eMesh) {
        AddNotificationError("Could not triangulate node " + std::string(node->GetName()));
        return;
    }
    if (copy != nullptr)
        mesh = copy;
    if (mesh == nullptr) {
        AddNotificationError("Could not get mesh for node " + std::string(node->GetName()));
        return;
    }
    ExportMeshInstance(element, node, mesh);
    if (copy != nullptr)
        DestroyCopy(copy, dynamic_cast<VQmtGeometry*>(attribute));
}

xmlNode* VQmtWriterCollada::ViewNode(xmlNode* element, VQmtNode* node)
{
    // A camera looks down its node's X axis and a directional or spot light
    // shines down its -Y axis, where Collada's look down -Z. The turn
    // between the two stands on a node of its own that holds the instance,
    // so that the node's children keep their place in every reader.
    int axis = -1;
    VQmtCamera* camera = node->GetCamera();
    if (camera != nullptr) {
        axis = 1;
    } else if (const VQmtLight* light = node->GetLight()) {
        if (light->GetLightType() == VQmtLight::eInfinite || light->GetLightType() == VQmtLight::eSpot)
            axis = 0;
    }
    if (axis < 0)
        return element;
    const std::string viewId = MakeId(mNodeIds[node] + kViewSuffix);
    mViewIds[node] = viewId;
    xmlNode* view = Child(element, "node");
    Attribute(view, "id", viewId);
    Attribute(view, "name", viewId);
    // A target turns the camera or light towards it; the document has no
    // targets, so the turn stands first on the view node (sid "aim").
    if (VColladaAim::TargetOf(node) != nullptr) {
        VQmtXMatrix turn;
        if (VColladaAim::Turn(node, false, VTime(), turn)) {
            Attribute(Child(view, "matrix", DAE_MatrixText(turn)), "sid", "aim");
            mAimed.insert(node);
        } else {
            AddNotificationWarning(std::string(node->GetName()) +
                                   " stands on its target, which gives it no direction: it is written looking along "
                                   "its own rotation.");
        }
    } else if (mAimConstrained.count(node) != 0) {
        AddNotificationWarning(std::string(node->GetName()) +
                               " is turned by an aim constraint, which COLLADA cannot hold: it is written looking "
                               "along its own rotation.");
    }
    Attribute(Child(view, "rotate", kAxisText[axis] + DAE_NumberText(kViewTurn)), "sid", "view");
    // The camera's roll turns it about its line of sight (our X, the view
    // node's -Z): about +Z by the negated angle, the axis readers bind a
    // rotation's animation to. Its element stands whenever its curve is
    // written.
    if (camera != nullptr) {
        VFCurve* roll = camera->Roll.GetVFCurve();
        if (AngleWritten(camera->Roll.Get()) || (roll != nullptr && roll->KeyGetCount() > 0))
            Attribute(Child(view, "rotate", "0 0 1 " + DAE_NumberText(-camera->Roll.Get())), "sid", "roll");
    }
    return view;
}
