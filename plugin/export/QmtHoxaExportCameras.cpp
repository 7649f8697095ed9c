// Host cameras and their aim rigs as library cameras with look-at targets.

#include "export/QmtHoxaExport.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "api/HAngle.h"
#include "api/HFnAttribute.h"
#include "api/HFnCamera.h"
#include "api/HPlugArray.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/QmtHoxaCurveHolder.h"
#include "export/QmtHoxaExportCameraInfo.h"
#include "export/QmtHoxaExportOptions.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/graph/VQmtScene.h"

#include <cstdint>
#include <memory>
#include <new>

namespace {

// Exports host cameras in two stages that share mCameraInfoByPath and mNodeByPath, both keyed by
// full DAG path name. BuildCameraGeometry creates the node with its camera attribute and records
// the host camera and its aim node; ExportCamera later finds that record by the same path. Aim
// nodes are recognised through mNodeByPath, so an aim rig has to be registered before its camera
// is built. Within ExportCamera the static values come first, because the curves start from the
// focal length and roll already set on the attribute.
constexpr double kRollFactor = -57.29577951308232;

// The exported node fed by the first source of the plug, when that node was
// exported; its full DAG path name is the key.
QmtHoxaNode* ExportedSourceOf(const HPlug& plug, VCharPtrSet& nodes)
{
    HPlugArray sources;
    plug.connectedTo(sources, true, false);
    if (sources.length() == 0)
        return nullptr;
    HDagPath path;
    // Fails for a source that is not a DAG node, which then counts as not exported.
    if (!HDagPath::getAPathTo(sources[0].node(), path))
        return nullptr;
    // An absent key gives 0 and so a null pointer; callers test the result before using it.
    return reinterpret_cast<QmtHoxaNode*>(nodes.Get(path.fullPathName().asChar()));
}

int GateFitOf(HFnCamera::FilmFit fit)
{
    switch (fit) {
    case HFnCamera::kFillFilmFit:
        return VQmtCamera::eFillFit;
    case HFnCamera::kHorizontalFilmFit:
        return VQmtCamera::eHorizontalFit;
    case HFnCamera::kOverscanFilmFit:
        return VQmtCamera::eOverscanFit;
    // Vertical fit also serves as the fallback for fit values not listed above.
    default:
        return VQmtCamera::eVerticalFit;
    }
}

// Applies the constant key reducer to the curve when key reduction is on.
void ReduceKeys(VFCurve& curve, bool reduce, bool keepNotPureAutoKeys)
{
    if (!reduce)
        return;
    VFCurveFilterConstantKeyReducer reducer;
    reducer.SetKeepNotPureAutoKeys(keepNotPureAutoKeys);
    reducer.Apply(curve);
}

} // namespace

QmtHoxaNode* QmtHoxaExport::BuildLookAtGeometry(HDagPath& path, HFnDagNode& node)
{
    QmtHoxaNode* exported = mSdkManager->CreateQmtHoxaNode(node.name().asChar(), &path);
    // This entry is what lets BuildCameraGeometry accept the node as an aim and ExportedSourceOf
    // return it as a target.
    mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(exported));
    return exported;
}

QmtHoxaNode* QmtHoxaExport::BuildCameraGeometry(HDagPath& path, HFnDagNode& node)
{
    HFnCamera camera(ShapePathOf(path));
    const HString key = path.fullPathName();
    // A camera path met again reuses its record, so the table keeps one record for each path.
    auto* info = reinterpret_cast<QmtHoxaExportCameraInfo*>(mCameraInfoByPath.Get(key.asChar()));
    if (info == nullptr) {
        // A record the table cannot hold is given back and the failure
        // passed on: the exporter frees only the records in the table.
        std::unique_ptr<QmtHoxaExportCameraInfo> made(new QmtHoxaExportCameraInfo);
        if (!mCameraInfoByPath.Add(key.asChar(), reinterpret_cast<uintptr_t>(made.get())))
            throw std::bad_alloc();
        // From here the table's entry owns the record; releasing it before Add succeeded would
        // leak it on the throw.
        info = made.release();
    }
    info->mCamera = camera.object();

    VQmtCamera* attribute = VQmtCamera::Create(mScene, "");
    QmtHoxaNode* exported = mSdkManager->CreateQmtHoxaNode(node.name().asChar(), &path);
    attribute->ShowAzimut.Set(true);
    attribute->ShowName.Set(true);
    mNodeByPath.Add(key.asChar(), reinterpret_cast<uintptr_t>(exported));
    info->mNode = exported;
    exported->SetNodeAttribute(attribute);
    HFnDagNode shape(camera.object());
    // Visibility is read from the camera shape, not from the transform the node is named after.
    exported->SetVisibility(GetNodeVisibility(shape));

    HStatus status;
    const HPlug parentInverse = node.findPlug(HString("parentInverseMatrix"), &status);
    if (status && parentInverse.numElements() > 0) {
        HPlugArray destinations;
        // The false and true flags ask for the plugs this matrix feeds, the opposite direction
        // from ExportedSourceOf.
        parentInverse.elementByPhysicalIndex(0).connectedTo(destinations, false, true);
        if (destinations.length() > 0) {
            const HObject aim = destinations[0].node();
            HDagPath aimPath;
            // The aim is remembered only if its node is already in mNodeByPath; otherwise mLookAt
            // stays null and later steps treat the camera as one without an aim.
            if (HDagPath::getAPathTo(aim, aimPath) && mNodeByPath.Get(aimPath.fullPathName().asChar()) != 0)
                info->mLookAt = aim;
        }
    }
    return exported;
}

// Returns whether animation curves were written, not whether the camera was exported: a still
// camera gets its attributes and still yields false.
bool QmtHoxaExport::ExportCamera(QmtHoxaNode& node)
{
    const HDagPath* path = node.GetDagPath();
    if (path == nullptr)
        return false;
    auto* info = reinterpret_cast<QmtHoxaExportCameraInfo*>(mCameraInfoByPath.Get(path->fullPathName().asChar()));
    if (info == nullptr || info->mCamera.isNull())
        return false;
    ExportCameraAttributesDefaults(node, *info);
    ExportCameraCurvesDefaults(node, *info);
    return ExportCameraCurves(node, *info);
}

void QmtHoxaExport::ExportCameraAttributesDefaults(QmtHoxaNode& node, QmtHoxaExportCameraInfo& info)
{
    VQmtCamera* attribute = node.GetCamera();
    const HDagPath* path = node.GetDagPath();
    if (attribute == nullptr || path == nullptr)
        return;
    HFnCamera camera(ShapePathOf(*path));

    double nearPlane = camera.nearClippingPlane();
    // Only negative distances are replaced; a near plane of exactly 0 passes through.
    if (nearPlane < 0.0)
        nearPlane = 0.01;
    double farPlane = camera.farClippingPlane();
    // Written as a negated comparison so that NaN also becomes 0. The upper limit is tested before
    // the cast, since converting a double outside the range of uint32_t is undefined. Values
    // between are cut to whole units: 1000.75 becomes 1000, and 0.5 becomes 0.
    if (!(farPlane > 0.0))
        farPlane = 0.0;
    else if (farPlane >= 4294967295.0)
        farPlane = 4294967295.0;
    else
        farPlane = static_cast<double>(static_cast<uint32_t>(farPlane));
    attribute->SetFarPlane(farPlane);
    attribute->SetNearPlane(nearPlane);
    attribute->AutoComputeClipPanes.Set(camera.isClippingPlanes());
    attribute->SetApertureMode(VQmtCamera::eFocalLength);
    attribute->FocalLength.Set(camera.focalLength());
    attribute->SetSqueezeRatio(camera.lensSqueezeRatio());
    attribute->GateFit.Set(GateFitOf(camera.filmFit()));
    attribute->ProjectionType.Set(VQmtCamera::ePerspective);
    if (camera.isOrtho())
        attribute->ProjectionType.Set(VQmtCamera::eOrthogonal);
    const HVector up = camera.upDirection(HSpace::kWorld);
    attribute->UpVector.Set(VQmtCamera::Double3(up.x, up.y, up.z));
    // A fixed point one unit along negative Z; a camera with an aim rig also gets its target node
    // set below.
    attribute->InterestPosition.Set(VQmtCamera::Double3(0.0, 0.0, -1.0));
    attribute->SetApertureHeight(camera.verticalFilmAperture());
    attribute->SetApertureWidth(camera.horizontalFilmAperture());
    attribute->FocusDistance.Set(camera.focusDistance());
    attribute->FilmOffset.Set(VQmtCamera::Double2(camera.horizontalFilmOffset(), camera.verticalFilmOffset()));

    if (info.mLookAt.isNull())
        return;
    HFnDependencyNode lookAt(info.mLookAt);
    HStatus status;
    const HPlug target = lookAt.findPlug(HString("target"), &status);
    if (status && target.numElements() > 0) {
        const HPlug element = target.elementByPhysicalIndex(0);
        const unsigned int count = element.numChildren();
        if (count > 0) {
            // The last child stands in when no child is named targetParentMatrix; the loop
            // replaces it on the first match.
            HPlug parentMatrix = element.child(count - 1);
            for (unsigned int i = 0; i < count; ++i) {
                if (HFnAttribute(element.child(i).attribute()).name() == HString("targetParentMatrix")) {
                    parentMatrix = element.child(i);
                    break;
                }
            }
            if (QmtHoxaNode* aimed = ExportedSourceOf(parentMatrix, mNodeByPath)) {
                // The target follows the camera's visibility, whatever its own was.
                aimed->SetVisibility(node.GetVisibility());
                node.SetTarget(aimed);
            }
        }
    }
    const HPlug worldUp = lookAt.findPlug(HString("worldUpMatrix"), &status);
    if (status) {
        // A world up matrix that is unconnected, or fed by a node that was not exported, leaves
        // the up target unset.
        if (QmtHoxaNode* up = ExportedSourceOf(worldUp, mNodeByPath)) {
            up->SetVisibility(node.GetVisibility());
            node.SetTargetUp(up);
        }
    }
}

void QmtHoxaExport::ExportCameraCurvesDefaults(QmtHoxaNode& node, QmtHoxaExportCameraInfo& info)
{
    VQmtCamera* attribute = node.GetCamera();
    if (attribute == nullptr || info.mLookAt.isNull())
        return;
    HStatus status;
    HFnDependencyNode lookAt(info.mLookAt, &status);
    if (!status)
        return;
    HPlug twist;
    float value = 0.0f;
    // Roll runs opposite to twist and is in degrees: a twist of 0.5 radians gives a roll of about
    // -28.65. If the plug is missing or unreadable, Roll keeps its value.
    if (QmtHoxaUtility::FindHoxaPlug(lookAt, twist, eHoxaPlugTwist) && twist.getValue(value))
        attribute->Roll.Set(value * kRollFactor);
}

bool QmtHoxaExport::ExportCameraCurves(QmtHoxaNode& node, QmtHoxaExportCameraInfo& info)
{
    VQmtCamera* attribute = node.GetCamera();
    if (attribute == nullptr || !QmtHoxaExportOptions::Animation())
        return false;
    HFnDependencyNode camera(info.mCamera);

    // The holders must stay in scope for the whole method, since the raw pointers below are
    // borrowed from them.
    const QmtHoxaCurveHolder held[5] = {QmtHoxaNewCurve(), QmtHoxaNewCurve(), QmtHoxaNewCurve(), QmtHoxaNewCurve(),
                                        QmtHoxaNewCurve()};
    VFCurve* const focal = held[0].get();
    VFCurve* const roll = held[1].get();
    VFCurve* const colors[3] = {held[2].get(), held[3].get(), held[4].get()};
    // The curves start with the static values, so a curve that receives no keys still carries the
    // value already exported.
    focal->SetValue(static_cast<float>(attribute->FocalLength.Get()));
    roll->SetValue(static_cast<float>(attribute->Roll.Get()));
    const VQmtCamera::Double3 background = attribute->BackgroundColor.Get();
    for (int i = 0; i < 3; ++i)
        colors[i]->SetValue(static_cast<float>(background[i]));

    const bool reduce = QmtHoxaExportOptions::ReduceKeys();
    bool keepNotPureAutoKeys = true;
    bool animated = false;
    HStatus status;
    HPlug focalPlug = camera.findPlug(HString("focalLength"), &status);
    if (status && FillInFCurve(focalPlug, *focal) != 0) {
        if (reduce) {
            keepNotPureAutoKeys =
                QmtHoxaExportOptions::ReduceKeepsNonAutoKeys();
            ReduceKeys(*focal, true, keepNotPureAutoKeys);
        }
        // Counted after the reduction, so a curve left without keys does not make the camera
        // animated.
        animated = focal->KeyGetCount() > 0;
    }
    if (!info.mLookAt.isNull()) {
        HPlug twist;
        if (QmtHoxaUtility::FindHoxaPlug(HFnDependencyNode(info.mLookAt), twist, eHoxaPlugTwist)) {
            // In radians the factor converts to degrees and flips the sign; in other units it only
            // flips the sign, so a twist of 30 degrees becomes -30.
            const double factor = HAngle::internalUnit() == HAngle::kRadians ? kRollFactor : -1.0;
            FillInScaledFCurve(twist, *roll, factor);
        }
        // The earlier result is kept: an animated focal length is enough even if the twist has no
        // keys.
        animated = animated || roll->KeyGetCount() > 0;
    }

    static const char* const kColorPlugs[3] = {"backgroundColorR", "backgroundColorG", "backgroundColorB"};
    bool filled[3] = {false, false, false};
    double current[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        HPlug plug = camera.findPlug(HString(kColorPlugs[i]), &status);
        if (!status)
            continue;
        filled[i] = FillInFCurve(plug, *colors[i]) != 0;
    }
    // The background colour is set from the current plug values whether or not it is animated; a
    // channel that cannot be read becomes 0.
    for (int i = 0; i < 3; ++i) {
        const HPlug plug = camera.findPlug(HString(kColorPlugs[i]), &status);
        if (!status || !plug.getValue(current[i]))
            current[i] = 0.0;
    }
    attribute->BackgroundColor.Set(VQmtCamera::Double3(current[0], current[1], current[2]));
    for (int i = 0; i < 3; ++i) {
        if (!filled[i])
            continue;
        // Reduced before its keys are counted, as with the focal length.
        ReduceKeys(*colors[i], reduce, keepNotPureAutoKeys);
        animated = animated || colors[i]->KeyGetCount() > 0;
    }

    if (animated) {
        // Asking for the curve node with true is left to properties that have keys, so a still
        // focal length or roll is not touched.
        if (attribute->FocalLength.IsValid() && focal->KeyGetCount() > 0)
            CopyCurveInto(attribute->FocalLength.GetVFCurveNode(true), *focal);
        if (attribute->Roll.IsValid() && roll->KeyGetCount() > 0)
            CopyCurveInto(attribute->Roll.GetVFCurveNode(true), *roll);
        CopyColorCurves(attribute->BackgroundColor, colors);
    }
    return animated;
}
