// Cameras: the host camera rig made for a format camera node (free, aimed,
// aimed with an up node), the swap of the rig's own locators for the host
// nodes of the format target and up node, and the lens values and their
// animation.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/filters/VFCurveFilterKeyReducer.h"
#include "animation/filters/VFCurveUtils.h"
#include "api/HAngle.h"
#include "api/HDGModifier.h"
#include "api/HDagModifier.h"
#include "api/HFnCamera.h"
#include "api/HFnDagNode.h"
#include "api/HGlobal.h"
#include "api/HSelectionList.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cmath>

namespace {

// Both limits are themselves accepted values: ClampFocalLength changes only what lies below the
// first or above the second.
constexpr double kMinFocalLength = 2.5;
constexpr double kMaxFocalLength = 3500.0;
constexpr int kFocalLengthCategory = 31;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;

// The rig before the camera is renamed: the host's default camera values.
const char* const kCameraCommand = "camera -centerOfInterest 5 -focalLength 35 -lensSqueezeRatio 1 "
                                   "-cameraScale 1 -horizontalFilmAperture 1.41732 -horizontalFilmOffset 0 "
                                   "-verticalFilmAperture 0.94488 -verticalFilmOffset 0 -filmFit Horizontal "
                                   "-overscan 1 -motionBlur 0 -shutterAngle 144 -nearClipPlane 0.01 -farClipPlane 1000 "
                                   "-orthographic 0 -orthographicWidth 30; "
                                   "objectMoveCommand; ";

HStatus Failure()
{
    return HStatus(HStatus::kFailure);
}

bool CameraBool(const char* path, bool fallback)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetBoolProp(path, fallback) : fallback;
}

double CameraDouble(const char* path, double fallback)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetDoubleProp(path, fallback) : fallback;
}

// An unchecked downcast that relies on the scene's nodes having been created as QmtHoxaNode. Null
// stays null, so callers can test the result.
QmtHoxaNode* HoxaNodeOf(VQmtNode* node)
{
    return static_cast<QmtHoxaNode*>(node);
}

// Quoted because the result is pasted into command strings.
HString PartialNameOf(const HDagPath& path)
{
    return QmtHoxaHxl::Quote(path.partialPathName());
}

// Gives the null object for a node without parents, which callers can compare with another node
// without a separate test.
HObject ParentObjectOf(const HObject& node)
{
    HFnDagNode dag(node);
    return dag.parentCount() > 0 ? dag.parent(0) : HObject::kNullObj;
}

void RunShown(const HString& command)
{
    HGlobal::executeCommand(command, true, false);
}

// A path to the host object stored on the node, after it moved in the
// hierarchy.
void RefreshPath(QmtHoxaNode* node, const HObject& object)
{
    // The old path stays in place when the object is null or no path to it can be found.
    HDagPath path;
    if (node && !object.isNull() && HDagPath::getAPathTo(object, path))
        node->SetDagPath(&path);
}

// The host transform of a target or up node: kept as its shape object.
void RefreshPath(QmtHoxaNode* node)
{
    // Depends on EnsureHostNode having stored the transform as the node's shape object. The object
    // survives a move in the hierarchy, whereas the stored path describes the old place.
    if (node && node->GetShapeObject())
        RefreshPath(node, *node->GetShapeObject());
}

// Puts the node under the host node of its format parent, or to world level
// when that parent is the importer's root.
void ParentLikeFormat(QmtHoxaImport& importer, QmtHoxaNode* node)
{
    // The node may have been moved under the rig's group by UpdateCameraAim or UpdateCameraUp, so
    // its path is renewed before its name is used in a command.
    RefreshPath(node);
    const HDagPath* path = node ? node->GetDagPath() : nullptr;
    if (!path || !path->isValid())
        return;
    QmtHoxaNode* parent = HoxaNodeOf(node->GetParent());
    if (!parent)
        return;
    // The importer's root stands for world level, so there is no host parent to name and the
    // command uses -w instead.
    if (parent == importer.mRootNode) {
        RunShown(HString("parent -w ") + PartialNameOf(*path));
        RefreshPath(node);
        return;
    }
    // The format parent may not have been imported yet. It is made on demand, and the node stays
    // where it is if that still gives no valid path.
    if (!parent->GetDagPath())
        importer.ImportGeometry(parent, false);
    const HDagPath* parentPath = parent->GetDagPath();
    if (!parentPath || !parentPath->isValid())
        return;
    // Skips the command when the node is already in place. A target inside a camera group is such
    // a case: its format parent has the path of the rig's group, under which the target was just
    // moved.
    if (ParentObjectOf(path->node()) != parentPath->node()) {
        RunShown(HString("parent ") + PartialNameOf(*path) + " " + PartialNameOf(*parentPath));
        RefreshPath(node);
    }
}

// Makes sure the format node has a host node; true when it has a path.
bool EnsureHostNode(QmtHoxaImport& importer, QmtHoxaNode* node, bool nullWhenBare)
{
    if (!node->GetDagPath()) {
        // A node without any attribute is given a null before it is imported, but only if the
        // caller asks. CreateCameraGeometry asks for it for the target and not for the up node.
        if (nullWhenBare && !node->GetNodeAttribute() && importer.mScene)
            node->SetNodeAttribute(VQmtNull::Create(importer.mScene, ""));
        importer.ImportGeometry(node, false);
    }
    if (const HDagPath* path = node->GetDagPath()) {
        // Stores the transform, not a shape, as the shape object. RefreshPath later finds the node
        // again through it.
        const HObject object = path->node();
        node->SetShapeObject(&object);
        return true;
    }
    return false;
}

void ReportFocalLength(QmtHoxaSdkManager* manager, const HFnCamera& camera)
{
    if (manager && manager->GetUserNotification())
        manager->GetUserNotification()->AddDetail(kFocalLengthCategory, VString(camera.fullPathName().asChar()));
}

// The focal length clamped to what the host takes; true when it moved.
bool ClampFocalLength(double focalLength, double& out)
{
    // Not-a-number is tested explicitly because comparisons with it are false, which would let it
    // pass both limits. So 1.0 and NaN become 2.5, 4000 becomes 3500, and for 50 the result is
    // false with out left untouched.
    if (std::isnan(focalLength) || focalLength < kMinFocalLength) {
        out = kMinFocalLength;
        return true;
    }
    if (focalLength > kMaxFocalLength) {
        out = kMaxFocalLength;
        return true;
    }
    return false;
}

// The aperture mode matters only when the gate has no fit: mode 1 then gives 1, mode 2 gives 2 and
// any other mode 0. A vertical fit gives 2 whatever the mode.
short FilmFitOf(int gateFit, int apertureMode)
{
    switch (gateFit) {
    case VQmtCamera::eNoFit:
        return apertureMode == 1 ? 1 : apertureMode == 2 ? 2 : 0;
    case VQmtCamera::eVerticalFit:
        return 2;
    case VQmtCamera::eHorizontalFit:
        return 1;
    case VQmtCamera::eOverscanFit:
        return 3;
    default:
        return 0;
    }
}

// Replaces the field-of-view keys by focal-length samples at the import's
// sampling rate, then thins them as the curve filter options say.
void ConvertFieldOfViewCurve(VQmtCamera& camera, VFCurve& curve)
{
    // The curve must have at least one key, since the first and last key times bound the
    // resampling. ImportAnimationCamera checks this before calling.
    const int count = curve.KeyGetCount();
    double rate = CameraDouble("Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", 30.0);
    // A rate that is not finite or lies outside 0.001 to 100000 falls back to 30, which also keeps
    // the division below from meeting zero. A rate of 24 gives a period of 1/24 second.
    if (!std::isfinite(rate) || rate < 0.001 || rate > 100000.0)
        rate = 30.0;
    VTime period;
    period.SetSecondDouble(1.0 / rate);
    // Resampling comes before conversion because focal length does not change linearly with the
    // angle. Converting only the original keys would bend the motion between them.
    VFCurveUtils::Resample(curve, period, curve.KeyGetTime(0), curve.KeyGetTime(count - 1), false);
    // The curve's own value is converted along with its keys, as the caller reads it afterwards as
    // the static focal length. From here on the curve holds focal lengths and no longer angles.
    curve.SetValue(static_cast<float>(camera.ComputeFocalLength(curve.GetValue())));
    for (int i = 0; i < curve.KeyGetCount(); ++i)
        curve.KeySetValue(i, static_cast<float>(camera.ComputeFocalLength(curve.KeyGetValue(i))));
    const bool filter = CameraBool("Import|IncludeGrp|Animation|CurveFilter", true);
    // Each reducer needs both the general filter option and its own. They run on the converted
    // keys, so their tolerances apply to focal lengths, not angles.
    if (filter && CameraBool("Import|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", true)) {
        VFCurveFilterConstantKeyReducer reducer;
        // The reducer's built-in tolerance serves as the fallback when no settings exist.
        reducer.SetValueTolerance(
            CameraDouble("Import|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedRPrec",
                         reducer.GetValueTolerance()));
        reducer.Apply(curve);
    }
    if (filter && CameraBool("Import|IncludeGrp|Animation|CurveFilter|CurveFilterApplyKeyReduce", true)) {
        VFCurveFilterKeyReducer reducer;
        reducer.SetPrecision(CameraDouble(
            "Import|IncludeGrp|Animation|CurveFilter|CurveFilterApplyKeyReduce|CurveFilterKeyReducePrec", 1.0));
        reducer.SetKeySync(CameraBool(
            "Import|IncludeGrp|Animation|CurveFilter|CurveFilterApplyKeyReduce|CurveFilterApplyKeySync", false));
        reducer.Apply(curve);
    }
}

} // namespace

// Rewires the rig's aim input from its locator to the target, moves the
// target under the rig's group and deletes the locator.
HStatus UpdateCameraAim(HObject aimLocator, HObject target)
{
    // The locator's first parent is taken as the rig's group, so a locator without a parent fails
    // at once, before anything is changed.
    HFnDagNode aim(aimLocator);
    if (aim.parentCount() == 0)
        return Failure();
    const HObject group = aim.parent(0);
    HStatus status;
    HFnDependencyNode aimNode(aimLocator);
    HFnDependencyNode targetNode(target);
    HFnDependencyNode groupNode(group);
    // These five plugs and the parent matrix added below make up the six inputs. Their order must
    // match destinations, because plug i is always paired with destination i.
    const char* const names[] = {"tx", "ty", "tz", "rp", "rpt"};
    HPlug aimPlugs[6];
    HPlug targetPlugs[6];
    for (int i = 0; i < 5; ++i) {
        aimPlugs[i] = aimNode.findPlug(names[i], &status);
        if (!status)
            return status;
        targetPlugs[i] = targetNode.findPlug(names[i], &status);
        if (!status)
            return status;
    }
    const HPlug aimMatrix = aimNode.findPlug("pm", &status);
    if (!status)
        return status;
    aimPlugs[5] = aimMatrix.elementByLogicalIndex(0, &status);
    if (!status)
        return status;
    targetPlugs[5] = targetNode.findPlug("pm", &status).elementByLogicalIndex(0, &status);
    if (!status)
        return status;
    const HPlug targetArray = groupNode.findPlug("target", &status);
    if (!status)
        return status;
    // Takes the first connected element of the target array, the one the rig's locator feeds.
    const HPlug element = targetArray.connectionByPhysicalIndex(0, &status);
    if (!status)
        return status;
    const HPlug translate = element.child(0u, &status);
    if (!status)
        return status;
    // The first child of the element is itself split into x, y and z for the three translate
    // plugs; the next three children take rp, rpt and the parent matrix.
    HPlug destinations[6] = {translate.child(0u), translate.child(1u), translate.child(2u),
                             element.child(1u),   element.child(2u),   element.child(3u)};
    // The disconnections are carried out by a modifier of their own, so the destinations are free
    // before the new sources are connected.
    HDGModifier disconnect;
    for (int i = 0; i < 6; ++i)
        disconnect.disconnect(aimPlugs[i], destinations[i]);
    status = disconnect.doIt();
    if (!status)
        return status;
    HDGModifier connect;
    for (int i = 0; i < 6; ++i)
        connect.connect(targetPlugs[i], destinations[i]);
    status = connect.doIt();
    if (!status)
        return status;
    HDagModifier reparent;
    reparent.reparentNode(target, group);
    status = reparent.doIt();
    if (!status)
        return status;
    // Deleted last, once its connections have been handed over and the target sits under the
    // group. A failure in an earlier step returns before this and leaves the locator alive.
    return HGlobal::deleteNode(aimLocator);
}

// Rewires the rig's up matrix from its locator to the up node, moves the up
// node under the group, deletes the locator and sets the group's up type.
HStatus UpdateCameraUp(HObject upLocator, HObject upNode)
{
    HFnDagNode up(upLocator);
    if (up.parentCount() == 0)
        return Failure();
    const HObject group = up.parent(0);
    HStatus status;
    // Unlike the aim there is a single link to move: the first element of the world matrix array,
    // which feeds worldUpMatrix.
    const HPlug upMatrix = HFnDependencyNode(upLocator).findPlug("wm", &status).elementByLogicalIndex(0, &status);
    if (!status)
        return status;
    const HPlug nodeMatrix = HFnDependencyNode(upNode).findPlug("wm", &status).elementByLogicalIndex(0, &status);
    if (!status)
        return status;
    HFnDependencyNode groupNode(group);
    const HPlug worldUp = groupNode.findPlug("worldUpMatrix", &status);
    if (!status)
        return status;
    HDGModifier disconnect;
    disconnect.disconnect(upMatrix, worldUp);
    status = disconnect.doIt();
    if (!status)
        return status;
    HDGModifier connect;
    connect.connect(nodeMatrix, worldUp);
    status = connect.doIt();
    if (!status)
        return status;
    HDagModifier reparent;
    reparent.reparentNode(upNode, group);
    status = reparent.doIt();
    if (!status)
        return status;
    status = HGlobal::deleteNode(upLocator);
    if (!status)
        return status;
    // Set through a command once the up matrix comes from the new node. The command's status is
    // the result of the whole function.
    return HGlobal::executeCommand(HString("setAttr ") + QmtHoxaHxl::Quote(groupNode.name() + ".worldUpType") + " 1",
                                   false, false);
}

// Decides whether a format node can be represented by the rig's own group. A null node holding one
// aimed camera and its target passes; adding a mesh, or a second aimed camera, makes it fail.
bool IsCameraGroup(QmtHoxaNode* node)
{
    // The axis and unit node a reader puts above what it read is no rig,
    // even when it holds a camera.
    if (!node || !node->GetScene() || node == node->GetScene()->GetRootNode() ||
        VQmtRootNodeUtility::IsQmtRootNode(node))
        return false;
    // A node without an attribute or with a null is acceptable; any other attribute needs a host
    // node of its own.
    if (node->GetNodeAttribute() && !node->GetNull())
        return false;
    VQmtNode* camera = nullptr;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        VQmtNode* child = node->GetChild(i);
        // Only cameras with a target count, and a camera aimed at the group node itself does not,
        // as the group cannot be both parent and target in the rig.
        if (child && child->GetCamera() && child->GetTarget() && child->GetTarget() != node) {
            if (camera)
                return false;
            camera = child;
        }
    }
    if (!camera)
        return false;
    // The group holds the camera's own nodes only (its aim and up nodes):
    // the rig made for it would carry any other child along.
    for (int i = 0; i < node->GetChildCount(); ++i) {
        VQmtNode* child = node->GetChild(i);
        if (child && child != camera && child != camera->GetTarget() && child != camera->GetTargetUp())
            return false;
    }
    return true;
}

// Gives other code the same limits as the camera import. When the result is false, out has not
// been written, so the caller keeps its own value.
bool QmtHoxaImport::AdjustFocalLengthValue(double focalLength, double& out)
{
    return ClampFocalLength(focalLength, out);
}

// Builds the rig with a host command, picks its parts out of the resulting selection, swaps the
// locators for the format's nodes and finally puts everything under the right parents.
// ImportAnimationCamera later relies on the path stored here.
void QmtHoxaImport::CreateCameraGeometry(QmtHoxaNode& node)
{
    QmtHoxaNode* target = HoxaNodeOf(node.GetTarget());
    QmtHoxaNode* up = HoxaNodeOf(node.GetTargetUp());
    const bool aimed = target != nullptr;
    // An up node counts only together with a target. A camera with an up node but no target is
    // made as a free camera.
    const char* rig = aimed && up ? "cameraMakeNode 3 \"\"" : aimed ? "cameraMakeNode 2 \"\"" : "cameraMakeNode 1 \"\"";
    RunShown(HString(kCameraCommand) + rig);

    HSelectionList selection;
    // The command hands back its nodes only through the selection. The camera comes first; with
    // two entries the second is the aim locator, with three the second is the up locator and the
    // third the aim.
    HGlobal::getActiveSelectionList(selection);
    const unsigned int count = selection.length();
    if (count == 0 || count > 3)
        return;
    HObject cameraTransform;
    selection.getDependNode(0, cameraTransform);
    HFnDagNode cameraDag(cameraTransform);
    HFnDependencyNode(cameraTransform).setName(HString(node.GetName()));

    QmtHoxaNode* formatParent = HoxaNodeOf(node.GetParent());
    // When the format parent is a camera group, the rig's group takes its name and its path. No
    // second host node is then needed for that parent.
    const bool inGroup = aimed && formatParent && IsCameraGroup(formatParent);
    if (inGroup && cameraDag.parentCount() > 0) {
        HFnDagNode group(cameraDag.parent(0));
        group.setName(HString(formatParent->GetName()));
        HDagPath groupPath;
        group.getPath(groupPath);
        formatParent->SetDagPath(&groupPath);
    }

    HStatus status;
    const HObject shape = cameraDag.childCount() > 0 ? cameraDag.child(0) : HObject::kNullObj;
    HFnCamera hostCamera(shape, &status);
    VQmtCamera* camera = node.GetCamera();
    // Shape and path are stored on the node only if the first child really is a camera. The user
    // properties at the end are skipped when no path was set.
    if (status && camera) {
        hostCamera.setLensSqueezeRatio(camera->GetSqueezeRatio());
        hostCamera.setClippingPlanes(true);
        hostCamera.setNearClippingPlane(camera->GetNearPlane());
        hostCamera.setFarClippingPlane(camera->GetFarPlane());
        hostCamera.setFocalLength(camera->FocalLength.Get());
        // Needs no else branch, since the command creates the camera with -orthographic 0.
        if (camera->ProjectionType.Get() == 1)
            hostCamera.setIsOrtho(true);
        node.SetShapeObject(&shape);
        HDagPath path;
        cameraDag.getPath(path);
        node.SetDagPath(&path);
    }

    if (count > 1 && target) {
        HObject aimLocator;
        selection.getDependNode(count == 2 ? 1 : 2, aimLocator);
        if (cameraDag.parentCount() > 0) {
            HFnDependencyNode group(cameraDag.parent(0));
            group.findPlug("worldUpType").setValue(1);
        }
        // The target needs its host node before the rewiring, because UpdateCameraAim connects
        // that node's plugs to the rig.
        EnsureHostNode(*this, target, true);
        const HObject targetObject = target->GetDagPath() ? target->GetDagPath()->node() : HObject::kNullObj;
        if (!UpdateCameraAim(aimLocator, targetObject))
            return;
        if (!target->GetDagPath()) {
            HDagPath aimPath;
            HFnDagNode(aimLocator).getPath(aimPath);
            target->SetDagPath(&aimPath);
        }
        // UpdateCameraAim has moved the target under the rig's group, so its stored path must be
        // renewed before the transform is opened for the user properties.
        RefreshPath(target);
        HFnTransform aimTransform(*target->GetDagPath());
        AddUserProperties(aimTransform, target);
    }
    if (count > 2 && up) {
        HObject upLocator;
        selection.getDependNode(1, upLocator);
        EnsureHostNode(*this, up, false);
        const HObject upObject = up->GetDagPath() ? up->GetDagPath()->node() : HObject::kNullObj;
        if (!UpdateCameraUp(upLocator, upObject))
            return;
        if (!up->GetDagPath()) {
            HDagPath upPath;
            HFnDagNode(upLocator).getPath(upPath);
            up->SetDagPath(&upPath);
        }
        // Renewed for the same reason as the target's path: the up node now lies under the group.
        RefreshPath(up);
        HFnTransform upTransform(*up->GetDagPath());
        AddUserProperties(upTransform, up);
    }

    // The rig under the host node of the format parent.
    QmtHoxaNode* rigParent = inGroup ? HoxaNodeOf(formatParent->GetParent()) : formatParent;
    // An aimed camera is moved by its group, so that the aim and up nodes come along; a free
    // camera is moved by its transform.
    const HObject rigNode = aimed && cameraDag.parentCount() > 0 ? cameraDag.parent(0) : cameraTransform;
    // A rig whose parent is the importer's root is left where the command created it.
    if (rigParent && rigParent != mRootNode) {
        if (!rigParent->GetDagPath())
            ImportGeometry(rigParent, false);
        const HDagPath* parentPath = rigParent->GetDagPath();
        if (parentPath && parentPath->isValid() && ParentObjectOf(rigNode) != parentPath->node()) {
            HDagPath rigPath;
            HFnDagNode(rigNode).getPath(rigPath);
            RunShown(HString("parent ") + PartialNameOf(rigPath) + " " + PartialNameOf(*parentPath));
            // The move changes the paths of the camera and of its group, so both are renewed
            // before later code uses them.
            RefreshPath(&node, cameraTransform);
            if (inGroup)
                RefreshPath(formatParent, rigNode);
        }
    }
    // Done after the rig has its final place. The rewiring put the target and up node under the
    // rig's group, and this moves them to the parents they have in the format, wherever those
    // differ.
    if (count > 1 && target)
        ParentLikeFormat(*this, target);
    if (count > 2 && up)
        ParentLikeFormat(*this, up);

    if (node.GetDagPath()) {
        HFnTransform transform(*node.GetDagPath());
        AddUserProperties(transform, &node);
    }
}

// Writes the lens values and their curves to a camera that already has a host node, so
// CreateCameraGeometry or a similar step must have set its path. Nothing is written if the path,
// the host camera or the format camera is missing.
HStatus QmtHoxaImport::ImportAnimationCamera(QmtHoxaNode& node)
{
    const HDagPath* path = node.GetDagPath();
    VQmtCamera* camera = node.GetCamera();
    if (!path || !path->isValid() || !path->hasFn(HFn::kCamera) || !camera)
        return Failure();
    // The node keeps the camera's transform; the lens is on its shape.
    HDagPath shapePath = *path;
    // Works on a copy, so the node's own path keeps pointing at the transform. The roll code below
    // needs that transform to find the group.
    shapePath.extendToShape();
    HFnCamera hostCamera(shapePath);

    hostCamera.setLensSqueezeRatio(camera->GetSqueezeRatio());
    hostCamera.setNearClippingPlane(camera->GetNearPlane());
    hostCamera.setFarClippingPlane(camera->GetFarPlane());
    hostCamera.findPlug("bestFitClippingPlanes").setValue(camera->AutoComputeClipPanes.Get());

    const int apertureMode = camera->ApertureMode.Get();
    // The aperture mode is passed along because FilmFitOf falls back on it when the gate has no
    // fit.
    hostCamera.setFilmFit(static_cast<HFnCamera::FilmFit>(FilmFitOf(camera->GateFit.Get(), apertureMode)));
    hostCamera.setIsOrtho(camera->ProjectionType.Get() == 1);
    hostCamera.setVerticalFilmAperture(camera->GetApertureHeight());
    hostCamera.setHorizontalFilmAperture(camera->GetApertureWidth());
    hostCamera.setFocusDistance(camera->FocusDistance.Get());
    const VQmtCamera::Double2 offset = camera->FilmOffset.Get();
    hostCamera.setHorizontalFilmOffset(offset[0]);
    hostCamera.setVerticalFilmOffset(offset[1]);

    // Focal length, from the field of view unless the camera keeps a focal length.
    HPlug focalPlug;
    QmtHoxaUtility::FindHoxaPlug(hostCamera, focalPlug, eHoxaPlugFocalLength);
    // In this mode the stored focal length and its curve are used as they are, without any
    // conversion from an angle.
    if (apertureMode == VQmtCamera::eFocalLength) {
        if (VFCurve* curve = camera->FocalLength.GetVFCurve())
            SetHoxaCurve(focalPlug, *curve, HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, nullptr);
        hostCamera.setFocalLength(camera->FocalLength.Get());
    } else {
        // Mode 0 reads the horizontal angle, the remaining modes the general one. The reference
        // lets the curve be fetched from the camera's own property.
        VQmtTypedProperty<double>& source = apertureMode == 0 ? camera->FieldOfViewX : camera->FieldOfView;
        VFCurve* curve = source.GetVFCurve();
        if (curve && curve->KeyGetCount() > 0) {
            ConvertFieldOfViewCurve(*camera, *curve);
            SetHoxaCurve(focalPlug, *curve, HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, nullptr);
            // The curve's value is already a focal length here, because ConvertFieldOfViewCurve
            // converted it together with the keys.
            hostCamera.setFocalLength(curve->GetValue());
        } else {
            const double angle = source.Get();
            // An angle of exactly 1.0 in mode 0, or 0.0 in the others, is taken to mean that the
            // stored focal length holds. In mode 0 an angle of 40 is converted, while 1.0 gives
            // the FocalLength value.
            const bool keepsFocalLength = apertureMode == 0 ? angle == 1.0 : angle == 0.0;
            double focalLength = keepsFocalLength ? camera->FocalLength.Get() : camera->ComputeFocalLength(angle);
            // The same variable may serve as input and output because the input is passed by
            // value. The user is notified only when the value was actually changed.
            if (ClampFocalLength(focalLength, focalLength))
                ReportFocalLength(mManager, hostCamera);
            // A curve without keys still gets the new value before it is handed over, so that it
            // does not carry the angle into the focal length plug.
            if (curve) {
                curve->SetValue(static_cast<float>(focalLength));
                SetHoxaCurve(focalPlug, *curve, HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, nullptr);
            }
            hostCamera.setFocalLength(focalLength);
        }
    }

    // Roll of an aimed camera: the twist of its rig group.
    if (node.GetTarget()) {
        // The path must lead to the transform here, whose first parent is the rig's group. A group
        // without a twist plug is left alone.
        HFnDagNode cameraDag(path->node());
        if (cameraDag.parentCount() > 0) {
            HFnDependencyNode group(cameraDag.parent(0));
            HPlug twist;
            if (QmtHoxaUtility::FindHoxaPlug(group, twist, eHoxaPlugTwist)) {
                VFCurve* roll = camera->Roll.GetVFCurve();
                const bool radians = HAngle::internalUnit() == HAngle::kRadians;
                if (roll)
                    SetHoxaCurve(twist, *roll, HFnAnimCurve::kAnimCurveTA, radians ? -kRadiansToDegrees : 1.0,
                                 radians ? kDegreesToRadians : 1.0, nullptr);
                twist.setValue(radians ? -kDegreesToRadians * camera->Roll.Get() : camera->Roll.Get());
                // Roll keys take priority over an up node. In either case the 0 replaces the 1
                // that was set on the group while the rig was built.
                if (!node.GetTargetUp() || (roll && roll->KeyGetCount() > 0)) {
                    HPlug upType;
                    if (QmtHoxaUtility::FindHoxaPlug(group, upType, eHoxaPlugWorldUpType))
                        upType.setValue(0);
                }
            }
        }
    }

    // Background colour.
    const VQmtCamera::Double3 background = camera->BackgroundColor.Get();
    // The two arrays run in parallel: curve channel X drives the red attribute, Y the green and Z
    // the blue.
    const char* const channels[] = {"X", "Y", "Z"};
    const char* const attributes[] = {"backgroundColorR", "backgroundColorG", "backgroundColorB"};
    for (int i = 0; i < 3; ++i) {
        HPlug plug = hostCamera.findPlug(attributes[i], false);
        plug.setValue(background[i]);
        VFCurve* curve = camera->BackgroundColor.GetVFCurve(channels[i]);
        if (curve && curve->KeyGetCount() > 0) {
            // The static value is set for every channel, but only a channel with keys is made
            // keyable and given a curve.
            plug.setKeyable(true);
            SetHoxaCurve(plug, *curve, HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, nullptr);
        }
    }
    // Reached even when the roll was skipped for want of a group or twist plug; only the checks at
    // the top return a failure.
    return HStatus(HStatus::kSuccess);
}
