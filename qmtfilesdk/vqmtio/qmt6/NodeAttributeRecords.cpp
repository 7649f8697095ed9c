#include "vqmtio/qmt6/NodeAttributeRecords.h"

#include "base/containers/VStringList.h"
#include "base/math/VQmtColor.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The characters of the shading modes 1 to 5 ("Shading").
const char kNodeRecordsShadingLetters[] = {'W', 'F', 'Y', 'T', 'U'};

VString NodeRecordsText(const char* value)
{
    return VString(value != nullptr ? value : "");
}

void NodeRecordsWriteDouble3(VQmt* file, const char* recordName, const VQmtObject& object, const char* propertyName)
{
    double values[3] = {};
    NodeAttributeRecords::GetDouble3(object, propertyName, values);
    file->FieldWriteBegin(recordName);
    for (double value : values)
        file->FieldWriteD(value);
    file->FieldWriteEnd();
}

// The values of the plain properties (vectors, switches, choices) that the
// pivots and limits overwrite for the write, saved just before each is set,
// so that they can be put back afterwards: writing leaves the scene as it
// was.
class NodeRecordsPropertySnapshot
{
public:
    NodeRecordsPropertySnapshot() = default;
    void Save(const VQmtProperty& property)
    {
        Saved saved{property, property.GetPropertyDataType().GetType(), {}, property.GetValueInheritType()};
        if (Read(saved, saved.mValue))
            mSaved.push_back(saved);
    }
    ~NodeRecordsPropertySnapshot()
    {
        for (Saved& saved : mSaved) {
            double now[3] = {};
            Read(saved, now);
            if (now[0] == saved.mValue[0] && now[1] == saved.mValue[1] && now[2] == saved.mValue[2]) {
                // Setting a value equal to the inherited one may have turned
                // an override into inheritance: put the override back.
                if (saved.mProperty.GetValueInheritType() != saved.mInherit)
                    saved.mProperty.SetValueInheritType(saved.mInherit);
                continue;
            }
            if (saved.mType == eQmtDouble3) {
                saved.mProperty.Set(saved.mValue, eQmtDouble3, false);
            } else if (saved.mType == eQmtBool) {
                const bool value = saved.mValue[0] != 0.0;
                saved.mProperty.Set(&value, eQmtBool, false);
            } else {
                const int value = static_cast<int>(saved.mValue[0]);
                saved.mProperty.Set(&value, saved.mType, false);
            }
            saved.mProperty.SetValueInheritType(saved.mInherit);
        }
    }
    NodeRecordsPropertySnapshot(const NodeRecordsPropertySnapshot&) = delete;
    NodeRecordsPropertySnapshot& operator=(const NodeRecordsPropertySnapshot&) = delete;

private:
    struct Saved
    {
        VQmtProperty mProperty;
        EQmtType mType;
        double mValue[3];
        VQmtInheritType mInherit;
    };
    static bool Read(const Saved& saved, double* value)
    {
        switch (saved.mType) {
        case eQmtDouble3:
            return saved.mProperty.Get(value, eQmtDouble3);
        case eQmtBool:
        {
            bool flag = false;
            const bool read = saved.mProperty.Get(&flag, eQmtBool);
            value[0] = flag ? 1.0 : 0.0;
            return read;
        }
        case eQmtEnum:
        case eQmtInteger:
        {
            int number = 0;
            const bool read = saved.mProperty.Get(&number, saved.mType);
            value[0] = number;
            return read;
        }
        default:
            return false;
        }
    }
    std::vector<Saved> mSaved;
};

} // namespace

// ---- Writing ------------------------------------------------------------------------------------

void NodeAttributeRecords::WriteShading(VQmt* file, const VQmtNode& node)
{
    if (!node.GetVisibility())
        file->FieldWriteC("Hidden", "True");
    const int mode = static_cast<int>(node.GetShadingMode());
    if (mode >= 1 && mode <= 5) {
        file->FieldWriteBegin("Shading");
        file->FieldWriteCH(kNodeRecordsShadingLetters[mode - 1]);
        file->FieldWriteEnd();
    }
}

void NodeAttributeRecords::WriteCulling(VQmt* file, const VQmtNode& node)
{
    const char* text = node.mCullingType == VQmtNode::eCullingOnCCW  ? "CullingOnCCW"
                       : node.mCullingType == VQmtNode::eCullingOnCW ? "CullingOnCW"
                                                                     : "CullingOff";
    file->FieldWriteC("Culling", text);
}

void NodeAttributeRecords::WriteTypeFlags(VQmt* file, const VStringList& flags)
{
    file->FieldWriteBegin("TypeFlags");
    for (int i = 0; i < flags.GetCount(); ++i)
        file->FieldWriteC(flags.GetStringAt(i));
    file->FieldWriteEnd();
}

void NodeAttributeRecords::WriteNull(VQmt* file, const VQmtNull* null)
{
    VStringList flags;
    if (null != nullptr)
        flags = null->GetTypeFlags();
    else
        flags.Add("Null");
    WriteTypeFlags(file, flags);
}

bool NodeAttributeRecords::WriteCamera(VQmt* file, VQmtCamera& camera)
{
    if (camera.GetNode() == nullptr)
        return false;
    WriteTypeFlags(file, camera.GetNode()->GetTypeFlags());
    file->FieldWriteI("GeometryVersion", 124);
    NodeRecordsWriteDouble3(file, "Position", camera, "Position");
    NodeRecordsWriteDouble3(file, "Up", camera, "UpVector");
    NodeRecordsWriteDouble3(file, "LookAt", camera, "InterestPosition");
    file->FieldWriteI("ShowInfoOnMoving", camera.GetShowInfoOnMoving() ? 1 : 0);
    file->FieldWriteI("ShowAudio", camera.GetShowAudio() ? 1 : 0);
    NodeRecordsWriteDouble3(file, "AudioColor", camera, "AudioColor");
    const double zoom = camera.GetOrthoZoom();
    file->FieldWriteDn("CameraOrthoZoom", &zoom, 1);
    return true;
}

void NodeAttributeRecords::WriteCameraSwitcher(VQmt* file, const VQmtCameraSwitcher& switcher)
{
    file->FieldWriteI("Version", 101);
    file->FieldWriteC("Name", "Model::Camera Switcher");
    file->FieldWriteI("CameraId", switcher.GetDefaultCameraIndex());
    file->FieldWriteI("CameraName", 100);
    file->FieldWriteBegin("CameraIndexName");
    for (unsigned int i = 0; i < switcher.GetCameraNameCount(); ++i)
        file->FieldWriteC(switcher.GetCameraName(i));
    file->FieldWriteEnd();
}

void NodeAttributeRecords::WriteLight(VQmt* file)
{
    file->FieldWriteC("TypeFlags", "Light");
    file->FieldWriteI("GeometryVersion", 124);
}

void NodeAttributeRecords::WithPropertiesFromPivotsAndLimits(VQmtNode& node, const std::function<void()>& write)
{
    NodeRecordsPropertySnapshot snapshot;
    node.UpdatePropertiesFromPivotsAndLimits([&snapshot](VQmtProperty& property) { snapshot.Save(property); });
    write();
}

// ---- Reading ------------------------------------------------------------------------------------

bool NodeAttributeRecords::ReadDouble3(VQmt* stream, const char* name, double values[3])
{
    if (!stream->FieldReadBegin(name))
        return false;
    for (int i = 0; i < 3; ++i)
        values[i] = stream->FieldReadD();
    stream->FieldReadEnd();
    return true;
}

void NodeAttributeRecords::SetDouble3(VQmtObject& object, const char* propertyName, const double values[3])
{
    VQmtProperty property = object.FindProperty(propertyName);
    if (property.IsValid())
        property.Set(values, eQmtDouble3);
}

void NodeAttributeRecords::GetDouble3(const VQmtObject& object, const char* propertyName, double values[3])
{
    values[0] = values[1] = values[2] = 0.0;
    const VQmtProperty property = object.FindProperty(propertyName);
    if (property.IsValid())
        property.Get(values, eQmtDouble3);
}

void NodeAttributeRecords::ReadShading(VQmt* stream, VQmtNode& node)
{
    node.SetVisibility(true);
    if (stream->FieldReadBegin("Hidden")) {
        if (strcasecmp(NodeRecordsText(stream->FieldReadC()).Buffer(), "True") == 0)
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

void NodeAttributeRecords::ReadCulling(VQmt* stream, VQmtNode& node)
{
    // The stream's text is compared before the next read, without a copy.
    const char* text = stream->FieldReadC("Culling", "");
    const char* culling = text != nullptr ? text : "";
    node.mCullingType = strcmp(culling, "CullingOnCCW") == 0  ? VQmtNode::eCullingOnCCW
                        : strcmp(culling, "CullingOnCW") == 0 ? VQmtNode::eCullingOnCW
                                                              : VQmtNode::eCullingOff;
}

void NodeAttributeRecords::ReadTarget(VQmt* stream, VQmtNode& node)
{
    double values[3] = {0.0, 0.0, 0.0};
    if (!ReadDouble3(stream, "PostTargetRotation", values))
        values[0] = values[1] = values[2] = 0.0;
    node.SetPostTargetRotation(VQmtVector4(values[0], values[1], values[2], 0.0));
    if (!ReadDouble3(stream, "UpTargetRotation", values))
        values[0] = values[1] = values[2] = 0.0;
    node.SetTargetUpVector(VQmtVector4(values[0], values[1], values[2], 0.0));
}

void NodeAttributeRecords::ReadNull(VQmt* stream, VQmtNull& null)
{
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
}

void NodeAttributeRecords::ReadSkeleton(VQmt* stream, VQmtSkeleton& skeleton)
{
    const VQmtSkeleton::ESkeletonType type = skeleton.GetSkeletonType();
    if (type == VQmtSkeleton::eEffector)
        return;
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
}

void NodeAttributeRecords::ReadLight(VQmt* stream, VQmtLight& light)
{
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
}

void NodeAttributeRecords::ReadCamera(VQmt* stream, VQmtCamera& camera)
{
    stream->FieldReadI("Version", 0);
    double values[3];
    if (ReadDouble3(stream, "Position", values))
        SetDouble3(camera, "Position", values);
    if (ReadDouble3(stream, "Up", values))
        SetDouble3(camera, "UpVector", values);
    if (ReadDouble3(stream, "LookAt", values))
        SetDouble3(camera, "InterestPosition", values);
    camera.SetShowInfoOnMoving(stream->FieldReadI("ShowInfoOnMoving", 1) != 0);
    camera.SetShowAudio(stream->FieldReadI("ShowAudio", 0) != 0);
    const double green[3] = {0.0, 1.0, 0.0};
    if (ReadDouble3(stream, "AudioColor", values))
        SetDouble3(camera, "AudioColor", values);
    else
        SetDouble3(camera, "AudioColor", green);
    camera.SetOrthoZoom(stream->FieldReadD("CameraOrthoZoom", 1.0));
}

void NodeAttributeRecords::ReadCameraSwitcher(VQmt* stream, VQmtCameraSwitcher& switcher)
{
    switcher.SetDefaultCameraIndex(stream->FieldReadI("CameraId", 0));
    if (stream->FieldReadBegin("CameraIndexName")) {
        const int count = stream->FieldReadGetCount();
        for (int i = 0; i < count; ++i)
            switcher.AddCameraName(VQmtObject::StripPrefix(NodeRecordsText(stream->FieldReadC()).Buffer()));
        stream->FieldReadEnd();
    }
}

void NodeAttributeRecords::ReadMarker(VQmt* stream, VQmtMarker& marker)
{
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
            const bool isColor = VQmtObject::StripPrefix(NodeRecordsText(stream->FieldReadC()).Buffer()) == "Color";
            if (isColor && stream->FieldReadBlockBegin()) {
                const int channels = stream->FieldGetInstanceCount("Channel");
                for (int c = 0; c < channels; ++c) {
                    if (!stream->FieldReadBegin("Channel", c))
                        break;
                    const VString axis = VQmtObject::StripPrefix(NodeRecordsText(stream->FieldReadC()).Buffer());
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
}

void NodeAttributeRecords::ReorderCameraSwitcherIndices(VQmtScene& scene, VQmtCameraSwitcher* global)
{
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

std::vector<VQmtCamera*> NodeAttributeRecords::ProducerCameras(const VQmtGlobalCameraSettings& settings)
{
    return {settings.GetCameraProducerPerspective(), settings.GetCameraProducerTop(),
            settings.GetCameraProducerBottom(),      settings.GetCameraProducerFront(),
            settings.GetCameraProducerBack(),        settings.GetCameraProducerRight(),
            settings.GetCameraProducerLeft()};
}
