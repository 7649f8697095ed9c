// Lights: the host light made for a format light node with its static
// shading values, and its colour, intensity and cone angle with their
// animation, the distance attenuation optionally turned into an intensity
// curve driven by the distance to the lit point.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HColor.h"
#include "api/HDGModifier.h"
#include "api/HDagModifier.h"
#include "api/HFnDagNode.h"
#include "api/HFnDirectionalLight.h"
#include "api/HFnLight.h"
#include "api/HFnNonAmbientLight.h"
#include "api/HFnPointLight.h"
#include "api/HFnSpotLight.h"
#include "api/HGlobal.h"
#include "api/HSelectionList.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/VQmtIOSettings.h"

namespace {

constexpr int kOmniLightCategory = 30;
constexpr double kDegreesToRadians = 0.017453292519943295;
// Read by both import methods below with the same fallback of false, so they agree: when off, the
// distance settings are copied as properties at creation; when on, they become a curve in
// ImportAnimationLight.
const char* const kAttenuationOption = "Import|IncludeGrp|Animation|AttenuationAsIntensityCurve";

bool LightBool(const char* path, bool fallback)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetBoolProp(path, fallback) : fallback;
}

// The node of the name that an HXL command returned first; null when none.
HObject NodeNamedBy(const HString& command)
{
    // The commands passed in also create the node, so each call adds a new one to the scene. The
    // answer is a name, which goes through a selection list to become an object.
    HStringArray result;
    if (!HGlobal::executeCommand(command, result, false, false) || result.length() == 0)
        return HObject::kNullObj;
    HSelectionList list;
    HObject node;
    if (!list.add(result[0]) || !list.getDependNode(0, node))
        return HObject::kNullObj;
    return node;
}

} // namespace

bool IsPhotometricLight(VQmtLight* light)
{
    if (!light)
        return false;
    VQmtObject* object = light;
    // A chain of references ends at the object finally referred to; the
    // bound keeps a looped chain from hanging.
    for (int i = 0; i < 1000 && object->IsAReferenceTo() && object->GetReferenceTo(); ++i)
        object = object->GetReferenceTo();
    // Only the name of the last object in the chain counts; a light that refers to nothing is
    // judged by its own name.
    return object->GetNameWithoutNameSpacePrefix() == "GenericPhotometricLight";
}

// Must run before ImportAnimationLight, which finds the host light through the shape object set
// here. The parent's host node has to exist already, or the light stays under the world.
void QmtHoxaImport::CreateLightGeometry(QmtHoxaNode& node)
{
    VQmtLight* light = node.GetLight();
    if (!light)
        return;
    // Changes the type on the format light itself, so the switch below takes the point case. The
    // same flag later skips the decay rate, the attenuation properties and the shadows.
    if (sg_isVindralPhotometricLight)
        light->LightType.Set(VQmtLight::ePoint);

    // The light gets a transform of its own, which then goes under the host
    // node of the format parent: made directly under that node, the shape
    // would take the parent's transform for its own.
    QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(node.GetParent());
    const HObject parentObject = parent && parent->GetDagPath() ? parent->GetDagPath()->node() : HObject::kNullObj;
    const VString transformName = node.GetNameWithoutNameSpacePrefix();
    const VString shapeName = transformName + "Shape";

    HStatus status;
    HObject shape;
    switch (light->LightType.Get()) {
    case VQmtLight::ePoint:
    {
        HFnPointLight point;
        point.create(HObject::kNullObj, true, &status);
        shape = point.object();
        // A point light shines the same in all directions, so a target has no effect on it; the
        // user is told which light had one.
        if (node.GetTarget() && mManager && mManager->GetUserNotification())
            mManager->GetUserNotification()->AddDetail(kOmniLightCategory, transformName);
        break;
    }
    case VQmtLight::eInfinite:
    {
        HFnDirectionalLight directional;
        directional.create(HObject::kNullObj, true, &status);
        shape = directional.object();
        break;
    }
    case VQmtLight::eSpot:
    {
        HFnSpotLight spot;
        spot.create(HObject::kNullObj, true, &status);
        shape = spot.object();
        break;
    }
    default:
        // A light of another type sets no shape object and no path here, which
        // ImportAnimationLight takes as nothing to do.
        return;
    }
    if (!status) {
        status.perror("Cannot create Light");
        return;
    }
    HFnDependencyNode shapeNode(shape);
    shapeNode.setName(HString(shapeName.Buffer()));
    // A first value only: it is replaced by the transform once that is known.
    node.SetShapeObject(&shape);

    if (!sg_isVindralPhotometricLight) {
        HStatus attached;
        // The decay type goes over by its number, so the two enumerations have to agree.
        HFnNonAmbientLight nonAmbient(shape, &attached);
        if (attached)
            nonAmbient.setDecayRate(static_cast<short>(light->DecayType.Get()));
        if (!LightBool(kAttenuationOption, false)) {
            VArrayTemplate<VQmtProperty> properties;
            for (const char* name :
                 {"EnableNearAttenuation", "NearAttenuationStart", "NearAttenuationEnd", "EnableFarAttenuation",
                  "FarAttenuationStart", "FarAttenuationEnd", "DecayStart"}) {
                VQmtProperty property = light->FindProperty(name);
                if (property.IsValid())
                    properties.Add(property);
            }
            QmtHoxaUtility::QmtToHoxaProperty(light, shape, properties);
        }
        if (light->CastShadows.Get()) {
            shapeNode.findPlug("useDepthMapShadows").setValue(true);
            HStatus found;
            // A colour plug is a compound, set one child at a time: 0 is red, 1 green and 2 blue.
            HPlug shadow = shapeNode.findPlug("shadowColor", false, &found);
            if (found) {
                const qmtVectorTemplate3<double> color = light->ShadowColor.Get();
                for (unsigned int i = 0; i < 3; ++i)
                    shadow.child(i).setValue(color[i]);
            }
            if (VQmtTexture* texture = light->GetShadowTexture()) {
                // Looked up again as a networked plug for the connection; the plain value set
                // above serves when there is no texture.
                HPlug networked = shapeNode.findPlug("shadowColor", true, &found);
                if (found)
                    ConnectTexture(networked, texture, -1, nullptr, "outColor", nullptr);
            }
        }
    }

    HFnDagNode shapeDag(shape);
    if (shapeDag.parentCount() == 0)
        return;
    const HObject transform = shapeDag.parent(0, &status);
    if (!parentObject.isNull()) {
        // reparentNode only queues the move; the host carries it out in doIt.
        HDagModifier reparent;
        reparent.reparentNode(transform, parentObject);
        reparent.doIt();
    }
    node.SetShapeObject(&transform);
    HDagPath path;
    // Read after the move, so that the path runs through the final parent.
    HFnDagNode(transform).getPath(path);
    node.SetDagPath(&path);
    if (status) {
        HFnTransform hostTransform(path);
        AddUserProperties(hostTransform, &node);
        HFnDependencyNode(transform).setName(HString(transformName.Buffer()));
    }
}

// Success is also the answer for a node without a light or host object, so the result does not
// tell whether anything was set.
HStatus QmtHoxaImport::ImportAnimationLight(QmtHoxaNode& node)
{
    VQmtLight* light = node.GetLight();
    const HObject* shapeObject = node.GetShapeObject();
    if (!light || !shapeObject)
        return HStatus(HStatus::kSuccess);
    HDagPath path;
    HDagPath::getAPathTo(*shapeObject, path);
    // The node keeps the light's transform; the light is its shape.
    path.extendToShape();
    HFnDependencyNode lightNode(path.node());

    if (path.hasFn(HFn::kSpotLight)) {
        HPlug cone;
        if (QmtHoxaUtility::FindHoxaPlug(lightNode, cone, eHoxaPlugConeAngle))
            if (VFCurve* curve = light->ConeAngle.GetVFCurve()) {
                // The keys are scaled in the format light's own curve, so a second run on the same
                // light would convert them twice.
                curve->KeyScaleValueAndTangeant(false, static_cast<float>(kDegreesToRadians));
                SetHoxaCurve(cone, *curve, HFnAnimCurve::kAnimCurveTA, 1.0, kDegreesToRadians, nullptr);
            }
        // The host takes radians: 45 degrees become about 0.785.
        HFnSpotLight(path).setConeAngle(light->ConeAngle.Get() * kDegreesToRadians);
    }

    const char* const channels[] = {"X", "Y", "Z"};
    const eHoxaPlugId colorIds[] = {eHoxaPlugColorR, eHoxaPlugColorG, eHoxaPlugColorB};
    for (int i = 0; i < 3; ++i) {
        // Each channel is animated on its own; one without a curve keeps the static colour set
        // after the loop.
        VFCurve* curve = light->Color.GetVFCurve(channels[i]);
        HPlug plug;
        if (curve && QmtHoxaUtility::FindHoxaPlug(lightNode, plug, colorIds[i]))
            SetHoxaCurve(plug, *curve, HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, nullptr);
    }
    const qmtVectorTemplate3<double> color = light->Color.Get();
    HFnLight hostLight(path);
    hostLight.setColor(
        HColor(static_cast<float>(color[0]), static_cast<float>(color[1]), static_cast<float>(color[2])));

    HPlug intensity;
    QmtHoxaUtility::FindHoxaPlug(lightNode, intensity, eHoxaPlugIntensity);
    VFCurve* intensityCurve = light->Intensity.GetVFCurve();
    if (!LightBool(kAttenuationOption, false)) {
        if (intensityCurve) {
            // Intensity is a percentage in the format and a factor in the host: a key of 150
            // becomes 1.5.
            intensityCurve->KeyScaleValueAndTangeant(false, 0.01f);
            SetHoxaCurve(intensity, *intensityCurve, HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, nullptr);
        }
    } else {
        // A curve without keys counts as not animated, so the static intensity is then built into
        // the attenuation curve.
        const bool animated = intensityCurve && intensityCurve->KeyGetCount() > 0;
        HStatus attached;
        HFnNonAmbientLight nonAmbient(path, &attached);
        if (attached && nonAmbient.setDecayRate(0)) {
            HPlug target = intensity;
            // A plug takes one incoming connection, but with animation two curves act on the
            // intensity. They meet in a multiplier: falloff in input1X, animated intensity in
            // input2X. A falloff of 0.5 with a key of 80 gives 0.5 * 0.8 = 0.4.
            if (animated) {
                const HObject multiply = NodeNamedBy("shadingNode -asUtility multiplyDivide;");
                if (!multiply.isNull()) {
                    HFnDependencyNode multiplyNode(multiply);
                    target = multiplyNode.findPlug("input1X");
                    intensityCurve->KeyScaleValueAndTangeant(false, 0.01f);
                    HPlug input2 = multiplyNode.findPlug("input2X");
                    SetHoxaCurve(input2, *intensityCurve, HFnAnimCurve::kAnimCurveTU, 1.0, 1.0, nullptr);
                    HDGModifier modifier;
                    modifier.connect(multiplyNode.findPlug("outputX"), intensity);
                    modifier.doIt();
                }
            }
            VFCurve attenuation;
            // An animated intensity has its place in input2X, so the falloff is built for 1.0;
            // otherwise the static value goes into the curve, 150 as 1.5.
            QmtHoxaUtility::CreateIntensityCurve(light, &attenuation, animated ? 1.0 : light->Intensity.Get() / 100.0);
            HObject created;
            // A UU curve takes a plain number as its input instead of time, so a distance can
            // drive it.
            SetHoxaCurve(target, attenuation, HFnAnimCurve::kAnimCurveUU, 1.0, 1.0, &created);
            // lightInfo works out the distance between the light, placed by its world matrix, and
            // the point being shaded; that distance feeds the curve's input.
            const HObject info = NodeNamedBy("createNode lightInfo;");
            if (!info.isNull()) {
                HFnDependencyNode infoNode(info);
                HPlug worldMatrix;
                QmtHoxaUtility::FindHoxaPlug(lightNode, worldMatrix, eHoxaPlugWorldMatrix);
                HDGModifier modifier;
                modifier.connect(worldMatrix.elementByLogicalIndex(0), infoNode.findPlug("worldMatrix"));
                if (!created.isNull())
                    modifier.connect(infoNode.findPlug("sampleDistance"), HFnDependencyNode(created).findPlug("input"));
                modifier.doIt();
            }
        }
    }
    hostLight.setIntensity(static_cast<float>(light->Intensity.Get() / 100.0));
    return HStatus(HStatus::kSuccess);
}
