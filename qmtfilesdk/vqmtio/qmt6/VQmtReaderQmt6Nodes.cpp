// "Model" objects and the records of the node attributes without geometry
// of their own (null, marker, skeleton, camera, camera switcher, light,
// optical reference), read inside a node's block or a "NodeAttribute"
// object; the old switcher section and the renumbering of switcher indices.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "animation/fcurve/VFCurve.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtOpticalReference.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/CreateOrCloneReference.h"
#include "vqmtio/qmt6/VTypeReadReferences.h"

#include <cmath>
#include <map>
#include <string>
#include <cstring>
#include <strings.h>

namespace {
VString NodesText(const char* value)
{
    return VString(value != nullptr ? value : "");
}

// The three numbers of the named record, when the record is there.
bool ReadDouble3(VQmt* stream, const char* name, double values[3])
{
    if (!stream->FieldReadBegin(name))
        return false;
    for (int i = 0; i < 3; ++i)
        values[i] = stream->FieldReadD();
    stream->FieldReadEnd();
    return true;
}

void SetDouble3(VQmtObject& object, const char* propertyName, const double values[3])
{
    VQmtProperty property = object.FindProperty(propertyName);
    if (property.IsValid())
        property.Set(values, eQmtDouble3);
}

void GetDouble3(const VQmtObject& object, const char* propertyName, double values[3])
{
    values[0] = values[1] = values[2] = 0.0;
    const VQmtProperty property = object.FindProperty(propertyName);
    if (property.IsValid())
        property.Get(values, eQmtDouble3);
}

// The producer cameras whose old camera records win over their property
// values.
const char* const kProducerCameras[] = {"Producer Perspective", "Producer Top",  "Producer Front", "Producer Back",
                                        "Producer Right",       "Producer Left", "Producer Bottom"};

bool IsProducerCamera(const char* name)
{
    for (const char* producer : kProducerCameras) {
        if (strcmp(name, producer) == 0)
            return true;
    }
    return false;
}

// The notification entry of attribute types the reader does not know.
const int kUnknownAttributeEntry = 6006;

// The attribute classes by the type name of their record.
enum class AttributeKind
{
    eNone,
    eNull,
    eMarker,
    eSkeleton,
    eNurb,
    ePatch,
    eMesh,
    eLight,
    eCamera,
    eCameraSwitcher,
    eOptical
};

struct AttributeTypeName
{
    const char* mName;
    AttributeKind mKind;
    int mSubType;
};

const AttributeTypeName kAttributeTypeNames[] = {
    {"Null", AttributeKind::eNull, 0},
    {"Marker", AttributeKind::eMarker, VQmtMarker::eStandard},
    {"OpticalMarker", AttributeKind::eMarker, VQmtMarker::eOptical},
    {"FKEffector", AttributeKind::eMarker, VQmtMarker::eFK_Effector},
    {"IKEffector", AttributeKind::eMarker, VQmtMarker::eIK_Effector},
    {"Root", AttributeKind::eSkeleton, VQmtSkeleton::eRoot},
    {"Limb", AttributeKind::eSkeleton, VQmtSkeleton::eLimb},
    {"LimbNode", AttributeKind::eSkeleton, VQmtSkeleton::eLimbNode},
    {"Effector", AttributeKind::eSkeleton, VQmtSkeleton::eEffector},
    {"Nurb", AttributeKind::eNurb, 0},
    {"Patch", AttributeKind::ePatch, 0},
    {"Mesh", AttributeKind::eMesh, 0},
    {"Light", AttributeKind::eLight, 0},
    {"Camera", AttributeKind::eCamera, 0},
    {"CameraSwitcher", AttributeKind::eCameraSwitcher, 0},
    {"Optical", AttributeKind::eOptical, 0},
};
} // namespace

// ---- "Model" blocks ------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtNode(VQmtNode& node, const VString& subType, VTypeReadReferences& refs)
{
    VQmt* stream = Stream();
    const int version = stream->FieldReadI("Version", 100);
    if (version <= 231)
        node.mInheritTypeFromOldFile = true;
    ReadVQmtNodeShading(node);
    ReadVQmtNodeCullingType(node);
    ReadVQmtNodeTarget(node);

    bool readAttributeProperties = false;
    ReadVQmtNodeAttribute(node, subType, readAttributeProperties, refs);
    ReadVQmtNodeProperties(node, readAttributeProperties);

    node.SetMultiLayer(stream->FieldReadI("MultiLayer", 1) != 0);
    const int multiTake = stream->FieldReadI("MultiTake", 0);
    if (multiTake >= VQmtNode::eOldMultiTake && multiTake <= VQmtNode::eMultiTakeAll)
        node.SetMultiTakeMode(static_cast<VQmtNode::EMultiTakeMode>(multiTake));

    // Properties of the attribute that the block left on the node move to
    // the attribute.
    if (VQmtNodeAttribute* attribute = node.GetNodeAttribute()) {
        VQmtPropertyHandle nodeRoot = node.GetRootProperty().GetPropertyHandle();
        const VQmtPropertyHandle attributeRoot = attribute->GetRootProperty().GetPropertyHandle();
        nodeRoot.BeginCreateOrFindProperty();
        for (VQmtPropertyHandle handle = attributeRoot.GetFirstDescendent(); handle.Valid();
             handle = attributeRoot.GetNextDescendent(handle)) {
            VQmtProperty property(handle);
            VQmtProperty found(nodeRoot.Find(property.GetName(), true));
            if (!found.IsValid() || found.GetPropertyDataType() != property.GetPropertyDataType())
                continue;
            property.CopyValue(found);
            found.Destroy();
        }
        nodeRoot.EndCreateOrFindProperty();

        // The old camera records of the producer cameras win over their
        // property values.
        VQmtCamera* camera = dynamic_cast<VQmtCamera*>(attribute);
        if (camera != nullptr && IsProducerCamera(node.GetNameWithoutNameSpacePrefix().Buffer())) {
            double position[3];
            GetDouble3(*camera, "Position", position);
            if (std::fabs(position[0] - mLastCameraPosition[0]) > 1e-6 ||
                std::fabs(position[1] - mLastCameraPosition[1]) > 1e-6 ||
                std::fabs(position[2] - mLastCameraPosition[2]) > 1e-6) {
                SetDouble3(*camera, "Position", mLastCameraPosition);
                SetDouble3(*camera, "UpVector", mLastCameraUp);
                SetDouble3(*camera, "InterestPosition", mLastCameraLookAt);
            }
        }
    }
    return true;
}

void VQmtReaderQmt6::ReadVQmtNodeShading(VQmtNode& node)
{
    VQmt* stream = Stream();
    node.SetVisibility(true);
    if (stream->FieldReadBegin("Hidden")) {
        if (strcasecmp(NodesText(stream->FieldReadC()).Buffer(), "True") == 0)
            node.SetVisibility(false);
        stream->FieldReadEnd();
    }
    VQmtNode::EShadingMode mode = VQmtNode::eHardShading;
    if (stream->FieldReadBegin("Shading")) {
        switch (stream->FieldReadCH()) {
        case 'W':
            mode = VQmtNode::eWireFrame;
            break;
        case 'F':
            mode = VQmtNode::eFlatShading;
            break;
        case 'Y':
            mode = VQmtNode::eLightShading;
            break;
        case 'T':
            mode = VQmtNode::eTextureShading;
            break;
        case 'U':
            mode = VQmtNode::eLightTextureShading;
            break;
        default:
            break;
        }
        stream->FieldReadEnd();
    }
    node.SetShadingMode(mode);
}

void VQmtReaderQmt6::ReadVQmtNodeCullingType(VQmtNode& node)
{
    const VString culling = NodesText(Stream()->FieldReadC("Culling", ""));
    node.mCullingType = culling == "CullingOnCCW"  ? VQmtNode::eCullingOnCCW
                        : culling == "CullingOnCW" ? VQmtNode::eCullingOnCW
                                                   : VQmtNode::eCullingOff;
}

void VQmtReaderQmt6::ReadVQmtNodeTarget(VQmtNode& node)
{
    double values[3] = {0.0, 0.0, 0.0};
    if (!ReadDouble3(Stream(), "PostTargetRotation", values))
        values[0] = values[1] = values[2] = 0.0;
    node.SetPostTargetRotation(VQmtVector4(values[0], values[1], values[2], 0.0));
    if (!ReadDouble3(Stream(), "UpTargetRotation", values))
        values[0] = values[1] = values[2] = 0.0;
    node.SetTargetUpVector(VQmtVector4(values[0], values[1], values[2], 0.0));
}

bool VQmtReaderQmt6::ReadVQmtNodeProperties(VQmtNode& node, bool readAttributeProperties)
{
    const bool ok = ReadPropertiesAndFlags(&node, Stream(), readAttributeProperties);
    node.UpdatePivotsAndLimitsFromProperties();
    return ok;
}

bool VQmtReaderQmt6::ReadVQmtNodeAttribute(VQmtNode& node, const VString& subType, bool& readAttributeProperties,
                                           VTypeReadReferences& refs)
{
    VQmt* stream = Stream();
    readAttributeProperties = true;
    const VString referenceName = NodesText(stream->FieldReadC("NodeAttributeRefTo", ""));
    const VString attributeName = NodesText(stream->FieldReadC("NodeAttributeName", ""));
    // A name without anything behind its prefix names no object: nameless
    // attributes of several nodes stay apart.
    const VString plainName = VQmtObject::StripPrefix(attributeName.Buffer());
    VQmtObject* referenced = nullptr;
    if (!plainName.IsEmpty() && !referenceName.IsEmpty()) {
        VString objectName;
        bool external = false;
        VQmtObject* resolved = nullptr;
        if (refs.GetReferenceResolution(referenceName, objectName, external, resolved))
            referenced = external ? resolved : FindObject(objectName);
    } else if (!plainName.IsEmpty()) {
        if (VQmtObject* found = FindObject(attributeName)) {
            readAttributeProperties = false;
            VQmtNodeAttribute* attribute = dynamic_cast<VQmtNodeAttribute*>(found);
            if (attribute == nullptr)
                return false;
            node.SetNodeAttribute(attribute);
            return true;
        }
    }
    VQmtNodeAttribute* attribute = ReadVQmtNodeAttribute(subType, plainName, attributeName, referenced);
    if (attribute == nullptr) {
        readAttributeProperties = false;
        return true;
    }
    node.SetNodeAttribute(attribute);
    return true;
}

// ---- Attributes by type name ---------------------------------------------------------------------

VQmtNodeAttribute* VQmtReaderQmt6::ReadVQmtNodeAttribute(const VString& typeName, const VString& name,
                                                         const VString& fullName, VQmtObject* reference)
{
    const AttributeTypeName* entry = nullptr;
    for (const AttributeTypeName& candidate : kAttributeTypeNames) {
        if (typeName == candidate.mName) {
            entry = &candidate;
            break;
        }
    }
    // Geometry kinds without an attribute entry of their own: the node gets
    // its attribute when its geometry block is read, so nothing is skipped.
    static const char* const kGeometryReadLater[] = {"NurbsSurface", "NurbsCurve", "TrimNurbsSurface", "Boundary"};
    for (const char* geometry : kGeometryReadLater) {
        if (entry == nullptr && typeName == geometry)
            return nullptr;
    }
    if (entry == nullptr) {
        // Skipped with a warning to the user.
        if (VQmtUserNotification* notification = mManager.GetUserNotification()) {
            const int id =
                notification->AddEntry(kUnknownAttributeEntry, "Unknown node attribute type",
                                       "Node attributes of these types were skipped.", AccumulatorEntry::eWarning);
            notification->AddDetail(id, typeName);
        }
        return nullptr;
    }

    // The object of the class, made or cloned, read by the type's member.
    auto made = [&](auto* object, auto read) -> VQmtNodeAttribute* {
        (this->*read)(*object);
        return object;
    };
    VQmtNodeAttribute* attribute = nullptr;
    switch (entry->mKind) {
    case AttributeKind::eNull:
        attribute = made(CreateOrClone<VQmtNull>(name, reference), &VQmtReaderQmt6::ReadVQmtNull);
        break;
    case AttributeKind::eMarker:
    {
        VQmtMarker* marker = CreateOrClone<VQmtMarker>(name, reference);
        marker->SetType(static_cast<VQmtMarker::EType>(entry->mSubType));
        attribute = made(marker, &VQmtReaderQmt6::ReadVQmtMarker);
        break;
    }
    case AttributeKind::eSkeleton:
    {
        VQmtSkeleton* skeleton = CreateOrClone<VQmtSkeleton>(name, reference);
        skeleton->SetSkeletonType(static_cast<VQmtSkeleton::ESkeletonType>(entry->mSubType));
        attribute = made(skeleton, &VQmtReaderQmt6::ReadVQmtSkeleton);
        break;
    }
    case AttributeKind::eNurb:
        attribute = made(CreateOrClone<VQmtNurb>(name, reference), &VQmtReaderQmt6::ReadVQmtNurb);
        break;
    case AttributeKind::ePatch:
        attribute = made(CreateOrClone<VQmtPatch>(name, reference), &VQmtReaderQmt6::ReadVQmtPatch);
        break;
    case AttributeKind::eMesh:
        attribute = made(CreateOrClone<VQmtMesh>(name, reference), &VQmtReaderQmt6::ReadVQmtMesh);
        break;
    case AttributeKind::eLight:
        attribute = made(CreateOrClone<VQmtLight>(name, reference), &VQmtReaderQmt6::ReadVQmtLight);
        break;
    case AttributeKind::eCamera:
        attribute = made(CreateOrClone<VQmtCamera>(name, reference), &VQmtReaderQmt6::ReadVQmtCamera);
        break;
    case AttributeKind::eCameraSwitcher:
        attribute = made(CreateOrClone<VQmtCameraSwitcher>(name, reference), &VQmtReaderQmt6::ReadVQmtCameraSwitcher);
        break;
    case AttributeKind::eOptical:
        attribute = CreateOrClone<VQmtOpticalReference>(name, reference);
        break;
    case AttributeKind::eNone:
        break;
    }
    if (attribute != nullptr && !fullName.IsEmpty() && !name.IsEmpty())
        mObjectMap.emplace(fullName.Buffer(), attribute);
    return attribute;
}

// ---- Records of each attribute type ------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtNull(VQmtNull& null)
{
    VQmt* stream = Stream();
    if (stream->FieldReadBegin("Properties")) {
        if (stream->FieldReadBlockBegin()) {
            if (stream->FieldReadBegin("Size")) {
                const double size = stream->FieldReadD();
                null.Size.Set(size);
                stream->FieldReadEnd();
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    return true;
}

bool VQmtReaderQmt6::ReadVQmtSkeleton(VQmtSkeleton& skeleton)
{
    VQmt* stream = Stream();
    const VQmtSkeleton::ESkeletonType type = skeleton.GetSkeletonType();
    if (type == VQmtSkeleton::eEffector)
        return true;
    if (type == VQmtSkeleton::eLimb && stream->FieldReadBegin("LimbLength")) {
        skeleton.SetLimbLength(stream->FieldReadD());
        stream->FieldReadEnd();
    }
    if (stream->FieldReadBegin("Properties")) {
        if (stream->FieldReadBlockBegin()) {
            if (stream->FieldReadBegin("Size")) {
                skeleton.SetLimbNodeSize(stream->FieldReadD());
                stream->FieldReadEnd();
            }
            double color[3];
            if (type != VQmtSkeleton::eRoot && ReadDouble3(stream, "Color", color))
                skeleton.SetLimbNodeColor(VQmtColor(color[0], color[1], color[2]));
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    } else if (type == VQmtSkeleton::eLimbNode && stream->FieldReadBegin("Size")) {
        skeleton.SetLimbNodeSize(100.0 * stream->FieldReadD());
        stream->FieldReadEnd();
    }
    return true;
}

bool VQmtReaderQmt6::ReadVQmtLight(VQmtLight& light)
{
    VQmt* stream = Stream();
    if (stream->FieldReadI("LightTypeVersion", 0) > 201) {
        double color[3];
        if (ReadDouble3(stream, "Color", color))
            SetDouble3(light, "Color", color);
        light.Intensity.Set(stream->FieldReadD("Intensity", 0.0));
        light.ConeAngle.Set(stream->FieldReadD("ConeAngle", 0.0));
        light.Fog.Set(stream->FieldReadD("Fog", 0.0));
    }
    const int type = stream->FieldReadI("LightType", 0);
    if (type >= VQmtLight::ePoint && type <= VQmtLight::eSpot)
        light.SetLightType(static_cast<VQmtLight::ELightType>(type));
    light.CastLightOnObject.Set(stream->FieldReadI("CastLight", 1) != 0);
    return true;
}

bool VQmtReaderQmt6::ReadVQmtCamera(VQmtCamera& camera)
{
    VQmt* stream = Stream();
    stream->FieldReadI("Version", 0);
    double values[3];
    if (ReadDouble3(stream, "Position", values))
        SetDouble3(camera, "Position", values);
    if (ReadDouble3(stream, "Up", values))
        SetDouble3(camera, "UpVector", values);
    if (ReadDouble3(stream, "LookAt", values))
        SetDouble3(camera, "InterestPosition", values);
    GetDouble3(camera, "Position", mLastCameraPosition);
    GetDouble3(camera, "UpVector", mLastCameraUp);
    GetDouble3(camera, "InterestPosition", mLastCameraLookAt);
    camera.SetShowInfoOnMoving(stream->FieldReadI("ShowInfoOnMoving", 1) != 0);
    camera.SetShowAudio(stream->FieldReadI("ShowAudio", 0) != 0);
    const double green[3] = {0.0, 1.0, 0.0};
    if (ReadDouble3(stream, "AudioColor", values))
        SetDouble3(camera, "AudioColor", values);
    else
        SetDouble3(camera, "AudioColor", green);
    camera.SetOrthoZoom(stream->FieldReadD("CameraOrthoZoom", 1.0));
    return true;
}

bool VQmtReaderQmt6::ReadVQmtCameraSwitcher(VQmtCameraSwitcher& switcher)
{
    VQmt* stream = Stream();
    switcher.SetDefaultCameraIndex(stream->FieldReadI("CameraId", 0));
    if (stream->FieldReadBegin("CameraIndexName")) {
        const int count = stream->FieldReadGetCount();
        for (int i = 0; i < count; ++i)
            switcher.AddCameraName(VQmtObject::StripPrefix(NodesText(stream->FieldReadC()).Buffer()));
        stream->FieldReadEnd();
    }
    return true;
}

bool VQmtReaderQmt6::ReadVQmtMarker(VQmtMarker& marker)
{
    VQmt* stream = Stream();
    VQmtColor color;
    marker.GetDefaultColor(color);
    double rgb[3] = {color.mRed, color.mGreen, color.mBlue};
    if (stream->FieldReadBegin("Properties")) {
        if (stream->FieldReadBlockBegin()) {
            const int look = stream->FieldReadI("Look", static_cast<int>(marker.GetLook()));
            if (look >= VQmtMarker::eCube && look <= VQmtMarker::eSphere)
                marker.SetLook(static_cast<VQmtMarker::ELook>(look));
            marker.SetSize(stream->FieldReadD("Size", marker.GetSize()));
            ReadDouble3(stream, "Color", rgb);
            double pivot[3];
            if (ReadDouble3(stream, "IKPivot", pivot))
                marker.SetIKPivot(VQmtVector4(pivot[0], pivot[1], pivot[2], 0.0));
            marker.SetShowLabel(stream->FieldReadI("ShowLabel", marker.GetShowLabel() ? 1 : 0) != 0);
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    } else {
        // Older form: the colour as the "X", "Y" and "Z" channels of a
        // "Color" channel.
        const int count = stream->FieldGetInstanceCount("Channel");
        for (int i = 0; i < count; ++i) {
            if (!stream->FieldReadBegin("Channel", i))
                break;
            const bool isColor = VQmtObject::StripPrefix(NodesText(stream->FieldReadC()).Buffer()) == "Color";
            if (isColor && stream->FieldReadBlockBegin()) {
                const int channels = stream->FieldGetInstanceCount("Channel");
                for (int c = 0; c < channels; ++c) {
                    if (!stream->FieldReadBegin("Channel", c))
                        break;
                    const VString axis = VQmtObject::StripPrefix(NodesText(stream->FieldReadC()).Buffer());
                    const int component = axis == "X" ? 0 : axis == "Y" ? 1 : axis == "Z" ? 2 : -1;
                    if (component >= 0 && stream->FieldReadBlockBegin()) {
                        rgb[component] = stream->FieldReadD("Default", rgb[component]);
                        stream->FieldReadBlockEnd();
                    }
                    stream->FieldReadEnd();
                }
                stream->FieldReadBlockEnd();
            }
            stream->FieldReadEnd();
            if (isColor)
                break;
        }
        stream->FieldReadResetPosition();
    }
    SetDouble3(marker, "Color", rgb);
    if (marker.GetType() == VQmtMarker::eIK_Effector) {
        marker.SetDefaultIKReachTranslation(stream->FieldReadD("IKReachTranslation", 0.0));
        marker.SetDefaultIKReachRotation(stream->FieldReadD("IKReachRotation", 0.0));
    }
    return true;
}

// ---- Camera switchers ----------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadCameraSwitcher(VQmtScene& scene)
{
    VQmt* stream = Stream();
    VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    VQmtCameraSwitcher* switcher = settings != nullptr ? settings->GetCameraSwitcher() : nullptr;
    if (switcher == nullptr || !stream->FieldReadBegin("Switcher"))
        return true;
    if (stream->FieldReadBlockBegin()) {
        ReadVQmtCameraSwitcher(*switcher);
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}

void VQmtReaderQmt6::ReorderCameraSwitcherIndices(VQmtScene& scene)
{
    VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    VQmtCameraSwitcher* global = mReadSwitcher != nullptr ? mReadSwitcher
                                 : settings != nullptr    ? settings->GetCameraSwitcher()
                                                          : nullptr;
    VQmtNode* node = global != nullptr ? global->GetNode() : nullptr;
    VQmtCameraSwitcher* switcher = node != nullptr ? node->GetCameraSwitcher() : nullptr;
    if (switcher == nullptr)
        return;
    const int count = static_cast<int>(switcher->GetCameraNameCount());
    if (count == 0)
        return;
    // The position of the first camera node of each name.
    VArrayTemplate<VQmtNode*> cameras;
    scene.FillNodeArray(cameras, VQmtNodeAttribute::eCamera, true);
    std::map<std::string, int> positions;
    for (int c = 0; c < cameras.GetCount(); ++c) {
        if (cameras[c] != nullptr)
            positions.emplace(cameras[c]->GetNameWithoutNameSpacePrefix().Buffer(), c + 1);
    }
    std::vector<int> map(static_cast<size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        const char* name = switcher->GetCameraName(static_cast<unsigned int>(i));
        const auto found = name != nullptr ? positions.find(name) : positions.end();
        if (found != positions.end())
            map[static_cast<size_t>(i)] = found->second;
    }
    auto renumber = [&](double value, double& result) {
        if (!(std::fabs(value) < 2147483647.0))
            return false;
        const int index = static_cast<int>(value);
        if (index < 1 || index > count || map[static_cast<size_t>(index - 1)] == -1)
            return false;
        result = map[static_cast<size_t>(index - 1)];
        return true;
    };
    VQmtTakeNodeContainer* container = node->GetTakeNodeContainer();
    const int takes = container != nullptr ? container->GetTakeNodeCount() : 0;
    for (int t = 0; t < takes; ++t) {
        const char* take = container->GetTakeNodeName(t);
        VFCurve* curve = switcher->CameraIndex.GetVFCurve(nullptr, take);
        if (curve == nullptr)
            continue;
        double value = 0.0;
        if (renumber(curve->GetValue(), value))
            curve->SetValue(value);
        for (int k = 0; k < curve->KeyGetCount(); ++k) {
            if (renumber(curve->KeyGetValue(k), value))
                curve->KeySetValue(k, static_cast<float>(value));
        }
    }
}
