// Cameras, camera switchers, lights, gobos and the global settings of the
// scene (ambient light, fog, shadow planes, the default camera, the
// producer cameras and the time settings).
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include "base/math/VQmtColor.h"
#include "base/time/VTimeModes.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <string>
#include <vector>

namespace {
// Values of the object's property of that name; zeros when it has none.
void PropertyDoubles(const VQmtObject& object, const char* name, double* values, int count)
{
    // Zeroed first, so that the early return for a missing property leaves defined values and the
    // caller can write its record without a check.
    for (int i = 0; i < count; ++i)
        values[i] = 0.0;
    const VQmtProperty property = object.FindProperty(name);
    if (!property.IsValid())
        return;
    const EQmtType type = property.GetPropertyDataType().GetType();
    if (count == 1) {
        property.Get(values, eQmtDouble);
    } else {
        // A vector is read into four elements and then cut to count, because a property of type
        // eQmtDouble4 fills four even when the caller wants three. Asking for four values of a
        // property with three gives 0 as the fourth. count must not exceed 4.
        double all[4] = {0.0, 0.0, 0.0, 0.0};
        property.Get(all, type == eQmtDouble4 ? eQmtDouble4 : eQmtDouble3);
        for (int i = 0; i < count; ++i)
            values[i] = all[i];
    }
}

int PropertyInt(const VQmtObject& object, const char* name)
{
    const VQmtProperty property = object.FindProperty(name);
    if (!property.IsValid())
        return 0;
    // The value is read as the type the property has and then turned into an integer: true gives
    // 1, and a double of 2.9 gives 2, since the cast cuts towards zero. Other types, enumerations
    // included, are asked for as an integer. A missing property has already returned 0, so it
    // cannot be told from one that holds 0.
    switch (property.GetPropertyDataType().GetType()) {
    case eQmtBool:
    {
        bool value = false;
        property.Get(&value, eQmtBool);
        return value ? 1 : 0;
    }
    case eQmtDouble:
    case eQmtFloat:
    {
        double value = 0.0;
        property.Get(&value, eQmtDouble);
        return static_cast<int>(value);
    }
    default:
    {
        int value = 0;
        property.Get(&value, eQmtInteger);
        return value;
    }
    }
}

void WriteI(VQmt* file, const char* record, const VQmtObject& object, const char* property)
{
    file->FieldWriteI(record, PropertyInt(object, property));
}

// The record is written even when the object has no such property; it then holds count zeros.
// There is room for four values, so count must stay between 1 and 4.
void WriteD(VQmt* file, const char* record, const VQmtObject& object, const char* property, int count = 1)
{
    double values[4];
    PropertyDoubles(object, property, values, count);
    file->FieldWriteBegin(record);
    for (int i = 0; i < count; ++i)
        file->FieldWriteD(values[i]);
    file->FieldWriteEnd();
}

void WriteColor(VQmt* file, const char* record, const VQmtColor& color)
{
    file->FieldWriteBegin(record);
    file->FieldWriteD(color.mRed);
    file->FieldWriteD(color.mGreen);
    file->FieldWriteD(color.mBlue);
    file->FieldWriteD(color.mAlpha);
    file->FieldWriteEnd();
}

const char* FormatName(int format)
{
    // Indexed by the format number of the camera: 3 gives "PAL" and 10 gives "Full Screen", while
    // -1 and 11 fail the test and give "Custom". The names and the bound 10 have to change
    // together. Entries 0 and 9 share a text, so those formats look the same in the file.
    static const char* const kNames[] = {"Custom",  "D1 NTSC", "NTSC",    "PAL",    "D1 PAL",     "HD",
                                         "640x480", "320x200", "320x240", "Custom", "Full Screen"};
    return format >= 0 && format <= 10 ? kNames[format] : "Custom";
}

const char* ApertureFormatName(int format)
{
    // Works like FormatName, with twelve names and 11 as the last index: 4 gives "35mm TV
    // Projection" and 12 gives "Custom".
    static const char* const kNames[] = {"Custom",
                                         "16mm Theatrical",
                                         "Super 16mm",
                                         "35mm Academy",
                                         "35mm TV Projection",
                                         "35mm Full Aperture",
                                         "35mm 1.85 Projection",
                                         "35mm Anamorphic",
                                         "70mm Projection",
                                         "VistaVision",
                                         "Dynavision",
                                         "Imax"};
    return format >= 0 && format <= 11 ? kNames[format] : "Custom";
}

// The projection settings that one or more lights use. WriteGoboSection takes two of these as the
// same gobo when everything but the name matches, so a field added here belongs in that comparison
// too.
struct Gobo
{
    VString mName;
    VString mFileName;
    bool mGround;
    bool mVolumetric;
    bool mFrontFacing;
};
} // namespace

// ---- Cameras ---------------------------------------------------------------------------------

bool VQmtWriterQmt::WriteVQmtCamera(VQmtCamera& camera, bool producer)
{
    // WriteVQmtNodeAttribute calls this for cameras of the scene and
    // WriteGlobalCameraAndTimeSettings for the producer cameras. WriteD and WriteI write zeros for
    // a property the camera lacks, so the set of records hardly varies: just the first "Type" and
    // "Media" are conditional.
    VQmt* file = mStream;
    // A camera of the scene gets two records named "Type": this text and, further down, the number
    // of its projection. A producer camera gets the number alone.
    if (!producer)
        file->FieldWriteC("Type", "Camera");
    file->FieldWriteC("TypeFlags", "Camera");
    file->FieldWriteI("Version", 220);
    const VQmtNode* node = camera.GetNode();
    file->FieldWriteC("Name", node != nullptr ? node->GetNameWithNameSpacePrefix() : VString());
    WriteD(file, "Position", camera, "Position", 3);
    WriteD(file, "Up", camera, "UpVector", 3);
    WriteD(file, "LookAt", camera, "InterestPosition", 3);
    WriteD(file, "Roll", camera, "Roll");
    WriteD(file, "TurnTable", camera, "TurnTable");
    WriteI(file, "Type", camera, "CameraProjectionType");
    file->FieldWriteC("FormatName", FormatName(static_cast<int>(camera.GetFormat())));
    WriteI(file, "AspectType", camera, "AspectRatioMode");
    WriteD(file, "AspectW", camera, "AspectWidth");
    WriteD(file, "AspectH", camera, "AspectHeight");
    // FieldWriteDn takes the address of its values, so the ratio needs a variable of its own, as
    // does the squeeze ratio below.
    const double pixelRatio = camera.GetPixelRatio();
    file->FieldWriteDn("PixelRatio", &pixelRatio, 1);
    WriteD(file, "NearPlane", camera, "NearPlane");
    WriteD(file, "FarPlane", camera, "FarPlane");
    WriteI(file, "CameraLock", camera, "LockMode");
    file->FieldWriteC("ApertureFormat", ApertureFormatName(static_cast<int>(camera.GetApertureFormat())));
    file->FieldWriteI("ApertureMode", static_cast<int>(camera.GetApertureMode()));
    file->FieldWriteBegin("CameraAperture");
    file->FieldWriteD(camera.GetApertureWidth());
    file->FieldWriteD(camera.GetApertureHeight());
    file->FieldWriteEnd();
    const double squeeze = camera.GetSqueezeRatio();
    file->FieldWriteDn("SqueezeRatio", &squeeze, 1);
    WriteD(file, "FocalLength", camera, "FocalLength");
    // Record and property names part ways here: "Aperture" holds the field of view, just as
    // WriteVQmtNodeAnimatedProperties pairs mApertureProperty with "FieldOfView". The size of the
    // aperture went into "CameraAperture" above.
    WriteD(file, "Aperture", camera, "FieldOfView");
    WriteD(file, "FieldOfViewXProperty", camera, "FieldOfViewX");
    WriteD(file, "FieldOfViewYProperty", camera, "FieldOfViewY");
    WriteD(file, "OpticalCenterXProperty", camera, "OpticalCenterX");
    WriteD(file, "OpticalCenterYProperty", camera, "OpticalCenterY");
    if (const char* media = camera.GetBackgroundMediaName())
        file->FieldWriteC("Media", media);
    WriteI(file, "ViewFrustumPlane", camera, "ViewFrustumBackPlaneMode");
    WriteI(file, "BackgroundMode", camera, "BackgroundMode");
    WriteI(file, "ForegroundTransparent", camera, "ShowFrontPlate");
    WriteD(file, "BackgroundTreshold", camera, "BackgroundAlphaTreshold");
    file->FieldWriteI("DisplayMode", static_cast<int>(camera.GetBackgroundPlacementOptions()));
    WriteD(file, "ViewFrustumPlaneDistance", camera, "BackPlaneDistance");
    WriteI(file, "ViewFrustumPlaneDistanceMode", camera, "BackPlaneDistanceMode");
    // The record name is on the left and the property name on the right, and some differ, such as
    // "ViewLookAt" and "ViewCameraToLookAt". PropertyInt gives 0 for a name it cannot find, so a
    // misspelt property would show up as a switch that is off and not as an error.
    static const std::pair<const char*, const char*> kSwitches[] = {
        {"ViewLookAt", "ViewCameraToLookAt"},
        {"ViewFrustum", "ViewFrustumNearFarPlane"},
        {"ShowGrid", "ShowGrid"},
        {"ShowAzimut", "ShowAzimut"},
        {"ShowName", "ShowName"},
        {"ShowInfoOnMoving", "ShowInfoOnMoving"},
        {"ShowTimeCode", "ShowTimeCode"},
        {"DisplaySafeArea", "DisplaySafeArea"},
        {"SafeAreaStyle", "SafeAreaDisplayStyle"},
        {"DisplaySafeAreaOnRender", "DisplaySafeAreaOnRender"},
        {"ShowAudio", "ShowAudio"}};
    for (const auto& [record, property] : kSwitches)
        WriteI(file, record, camera, property);
    WriteD(file, "BackGroundColor", camera, "BackgroundColor", 3);
    WriteD(file, "AudioColor", camera, "AudioColor", 3);
    WriteI(file, "UseFrameColor", camera, "UseFrameColor");
    WriteD(file, "FrameColor", camera, "FrameColor", 3);

    // Shared by the records below. PropertyDoubles sets it to 0 before reading, so a missing
    // property does not leave the value of the previous one in it.
    double number = 0.0;
    file->FieldWriteBegin("CameraAndLens");
    file->FieldWriteBlockBegin();
    // The values in this record and the next two carry no names, so their order gives them their
    // meaning: here use, focus source, angle and distance. A property the camera lacks still has
    // to be written as 0 to keep the others in place.
    file->FieldWriteBegin("DepthOfField");
    file->FieldWriteI(PropertyInt(camera, "UseDepthOfField"));
    file->FieldWriteI(PropertyInt(camera, "FocusSource"));
    PropertyDoubles(camera, "FocusAngle", &number, 1);
    file->FieldWriteD(number);
    PropertyDoubles(camera, "FocusDistance", &number, 1);
    file->FieldWriteD(number);
    file->FieldWriteEnd();
    file->FieldWriteBegin("Antialiasing");
    file->FieldWriteI(PropertyInt(camera, "UseAntialiasing"));
    file->FieldWriteI(PropertyInt(camera, "AntialiasingMethod"));
    PropertyDoubles(camera, "AntialiasingIntensity", &number, 1);
    file->FieldWriteD(number);
    file->FieldWriteEnd();
    file->FieldWriteBegin("OverSampling");
    file->FieldWriteI(PropertyInt(camera, "FrameSamplingCount"));
    file->FieldWriteI(PropertyInt(camera, "FrameSamplingType"));
    file->FieldWriteI(PropertyInt(camera, "UseAccumulationBuffer"));
    file->FieldWriteEnd();
    WriteI(file, "UseOverSamplingTime", camera, "UseRealTimeDOFAndAA");
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    if (static_cast<int>(camera.GetGateFit()) != 0)
        Warn("the gate fit of cameras cannot be held by version 5 and is left out");
    return true;
}

// Just the default camera index comes from the switcher; the other values are fixed.
// WriteCameraSwitcher gets here through WriteVQmtNodeParameters and WriteVQmtNodeAttribute, when
// the node of the switcher has it as its attribute.
bool VQmtWriterQmt::WriteVQmtCameraSwitcher(VQmtCameraSwitcher& switcher)
{
    mStream->FieldWriteC("AnimationMode", "Global");
    mStream->FieldWriteI("Version", 100);
    mStream->FieldWriteC("Name", "Camera Switcher");
    mStream->FieldWriteI("CameraId", switcher.GetDefaultCameraIndex());
    mStream->FieldWriteI("CameraName", 100);
    return true;
}

bool VQmtWriterQmt::WriteCameraSwitcher(VQmtScene& scene)
{
    // The section depends on the scene having cameras and not on it having a switcher: without
    // cameras nothing is written, and with cameras but no switcher node the block holds the camera
    // names alone.
    VArrayTemplate<VQmtNode*> cameras;
    scene.FillNodeArray(cameras, VQmtNodeAttribute::eCamera, true);
    if (cameras.GetCount() == 0)
        return true;
    mStream->FieldWriteBegin("Switcher");
    mStream->FieldWriteBlockBegin();
    const VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    VQmtCameraSwitcher* switcher = settings != nullptr ? settings->GetCameraSwitcher() : nullptr;
    // The tests are chained so that missing settings, a missing switcher and a switcher without a
    // node all end as a null node here. The parameters go straight into the "Switcher" block,
    // without a "Model" record around them.
    if (VQmtNode* node = switcher != nullptr ? switcher->GetNode() : nullptr)
        WriteVQmtNodeParameters(*node);
    mStream->FieldWriteBegin("CameraIndexName");
    for (int i = 0; i < cameras.GetCount(); ++i)
        mStream->FieldWriteC(cameras[i]->GetNameWithNameSpacePrefix());
    mStream->FieldWriteEnd();
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// ---- Lights and gobos ------------------------------------------------------------------------

bool VQmtWriterQmt::WriteVQmtLight(VQmtLight& light)
{
    mStream->FieldWriteC("Type", "Light");
    mStream->FieldWriteC("TypeFlags", "Light");
    mStream->FieldWriteI("GeometryVersion", 123);
    mStream->FieldWriteI("LightTypeVersion", 202);
    WriteI(mStream, "LightType", light, "LightType");
    WriteI(mStream, "CastLight", light, "CastLightOnObject");
    WriteD(mStream, "Color", light, "Color", 3);
    WriteD(mStream, "Intensity", light, "Intensity");
    // The property is looked up by name, so the space and the small letter matter.
    // WriteVQmtNodeAnimatedProperties tests the channel under the same spelling.
    WriteD(mStream, "ConeAngle", light, "Cone angle");
    WriteD(mStream, "Fog", light, "Fog");
    // What the layout has no record for.
    if (PropertyInt(light, "CastShadows") != 0 || PropertyInt(light, "DecayType") != 0)
        Warn("the shadows, decay, hot spot and attenuation of lights cannot be held by version 5 and are left out");
    return true;
}

bool VQmtWriterQmt::WriteGoboSection(VQmtScene& scene)
{
    // Works in two stages. The lights are first gathered into gobos, with one entry per distinct
    // gobo, and pairs, with one entry per light that has a file. Then the "Gobo" records are
    // written, ahead of the "LightGobo" records that refer to them by name.
    VArrayTemplate<VQmtNode*> lights;
    scene.FillNodeArray(lights, VQmtNodeAttribute::eLight, false);
    std::vector<Gobo> gobos;
    std::vector<std::pair<VQmtNode*, VString>> pairs;
    int counter = 0;
    // Lights are taken from last to first. Say lights 0, 1 and 2 use files a, a and b with equal
    // flags: light 2 makes gobo number 0 for b, light 1 makes number 1 for a, and light 0 shares
    // number 1. The gobos are then written in reverse, 1 before 0, and the pairs as they were
    // added, for lights 2, 1 and 0.
    for (int i = lights.GetCount() - 1; i >= 0; --i) {
        VQmtNode* node = lights[i];
        const VQmtNodeAttribute* light = node != nullptr ? node->GetNodeAttribute() : nullptr;
        if (light == nullptr)
            continue;
        VString fileName;
        const VQmtProperty file = light->FindProperty("FileName");
        if (file.IsValid())
            file.Get(&fileName, eQmtString);
        // A light without the property is passed over here along with one whose file name is
        // empty, so neither uses up a number.
        if (fileName.IsEmpty())
            continue;
        // The initializers follow the order of the fields in Gobo. The last three are all bools,
        // so two of them swapped would still compile.
        Gobo gobo{VString("gobo-") + counter, fileName, PropertyInt(*light, "DrawGroundProjection") != 0,
                  PropertyInt(*light, "DrawVolumetricLight") != 0,
                  PropertyInt(*light, "DrawFrontFacingVolumetricLight") != 0};
        // The pair starts out with the new name. If the search below finds an equal gobo, that
        // name is replaced through back() by the known one, so the light does not refer to a gobo
        // that is never written.
        pairs.emplace_back(node, gobo.mName);
        bool shared = false;
        for (const Gobo& known : gobos) {
            if (known.mFileName == gobo.mFileName && known.mGround == gobo.mGround &&
                known.mVolumetric == gobo.mVolumetric && known.mFrontFacing == gobo.mFrontFacing) {
                pairs.back().second = known.mName;
                shared = true;
                break;
            }
        }
        if (!shared)
            gobos.push_back(gobo);
        // Raised for a shared gobo as well, so the numbers may have gaps, but no two entries of
        // gobos get the same one.
        ++counter;
    }
    for (auto it = gobos.rbegin(); it != gobos.rend(); ++it) {
        mStream->FieldWriteBegin("Gobo");
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteI("Version", 250);
        mStream->FieldWriteC("GoboName", it->mName);
        mStream->FieldWriteC("GoboPath", it->mFileName);
        mStream->FieldWriteBegin("DrawComponent");
        mStream->FieldWriteI(it->mGround ? 1 : 0);
        mStream->FieldWriteI(it->mVolumetric ? 1 : 0);
        mStream->FieldWriteI(it->mFrontFacing ? 1 : 0);
        mStream->FieldWriteEnd();
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    for (const auto& [node, name] : pairs) {
        mStream->FieldWriteBegin("LightGobo");
        mStream->FieldWriteC(node->GetNameWithNameSpacePrefix());
        mStream->FieldWriteC(name);
        mStream->FieldWriteEnd();
    }
    return true;
}

// ---- Global settings -------------------------------------------------------------------------

bool VQmtWriterQmt::WriteAmbientColor(VQmtScene& scene)
{
    // The scene may have no light settings; the section is then left out, and this still counts as
    // success. The fog and shadow plane sections do the same.
    const VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return true;
    mStream->FieldWriteBegin("AmbientRenderSettings");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("Version", 101);
    WriteColor(mStream, "AmbientLightColor", light->GetAmbientColor());
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt::WriteFogOption(VQmtScene& scene)
{
    const VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return true;
    mStream->FieldWriteBegin("FogOptions");
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteI("FlogEnable", light->GetFogEnable() ? 1 : 0);
    mStream->FieldWriteI("FogMode", static_cast<int>(light->GetFogMode()));
    // value names the copy held by the braced list, which lives until the loop ends, so its
    // address can be given to FieldWriteDn. The three pairs must have the same type for the list
    // to compile.
    for (const auto& [record, value] :
         {std::pair{"FogDensity", light->GetFogDensity()}, std::pair{"FogStart", light->GetFogStart()},
          std::pair{"FogEnd", light->GetFogEnd()}})
        mStream->FieldWriteDn(record, &value, 1);
    WriteColor(mStream, "FogColor", light->GetFogColor());
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt::WriteShadowPlane(VQmtScene& scene)
{
    VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr || light->GetShadowPlaneCount() <= 0)
        return true;
    mStream->FieldWriteBegin("ShadowPlanes");
    mStream->FieldWriteBlockBegin();
    mStream->WriteComments("Shadow Planes Section ");
    mStream->WriteComments("----------------------------------------------------");
    mStream->FieldWriteI("Version", 108);
    const int count = light->GetShadowPlaneCount();
    mStream->FieldWriteI("Count", count);
    for (int i = 0; i < count; ++i) {
        // A plane that cannot be fetched is still written, with zeros for its origin and normal
        // and as disabled, so that the number of "Plane" records matches "Count". A record has
        // seven values: three for the origin, three for the normal and the flag.
        const VQmtGlobalLightSettings::VQmtShadowPlane* plane = light->GetShadowPlane(i);
        mStream->FieldWriteBegin("Plane");
        for (int axis = 0; axis < 3; ++axis)
            mStream->FieldWriteD(plane != nullptr ? plane->mOrigin[axis] : 0.0);
        for (int axis = 0; axis < 3; ++axis)
            mStream->FieldWriteD(plane != nullptr ? plane->mNormal[axis] : 0.0);
        mStream->FieldWriteI(plane != nullptr && plane->mEnable ? 1 : 0);
        mStream->FieldWriteEnd();
    }
    mStream->FieldWriteI("UseShadow", light->GetShadowEnable() ? 1 : 0);
    const double intensity = light->GetShadowIntensity();
    mStream->FieldWriteDn("ShadowIntensity", &intensity, 1);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt::WriteGlobalCameraAndTimeSettings(VQmtScene& scene)
{
    // Either settings object may be null. Both blocks below are written regardless:
    // "RendererSetting" falls back to viewing mode 0, and "Settings" leaves out its camera part or
    // its time part separately.
    const VQmtGlobalCameraSettings* cameras = scene.GetGlobalCameraSettings();
    const VQmtGlobalTimeSettings* time = scene.GetGlobalTimeSettings();
    mStream->FieldWriteBegin("RendererSetting");
    mStream->FieldWriteBlockBegin();
    const char* defaultCamera = cameras != nullptr ? cameras->GetDefaultCamera() : nullptr;
    mStream->FieldWriteC("DefaultCamera", defaultCamera != nullptr ? defaultCamera : "");
    mStream->FieldWriteI("DefaultViewingMode",
                         cameras != nullptr ? static_cast<int>(cameras->GetDefaultViewingMode()) : 0);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();

    mStream->FieldWriteBegin("Settings");
    mStream->FieldWriteBlockBegin();
    if (cameras != nullptr) {
        // The text becomes the name of the "Camera" record, while the name of the node goes into
        // the "Name" record inside it. A camera that is missing or has no node is skipped.
        const std::pair<VQmtCamera*, const char*> producers[] = {
            {cameras->GetCameraProducerPerspective(), "Producer Perspective"},
            {cameras->GetCameraProducerTop(), "Producer Top"},
            {cameras->GetCameraProducerFront(), "Producer Front"},
            {cameras->GetCameraProducerRight(), "Producer Right"},
            {cameras->GetCameraProducerLeft(), "Producer Left"},
            {cameras->GetCameraProducerBack(), "Producer Back"},
            {cameras->GetCameraProducerBottom(), "Producer Bottom"}};
        for (const auto& [camera, name] : producers) {
            VQmtNode* node = camera != nullptr ? camera->GetNode() : nullptr;
            if (node == nullptr)
                continue;
            // These must be set before WriteVQmtNodeShading is called, which takes the "Hidden"
            // and "Shading" records from the node. The node itself is changed and keeps both
            // settings after the write.
            node->SetVisibility(false);
            node->SetShadingMode(VQmtNode::eWireFrame);
            mStream->FieldWriteBegin("Camera");
            mStream->FieldWriteC(name);
            mStream->FieldWriteBlockBegin();
            // The same number as kModelVersion, which is local to the source file of the "Model"
            // records, so a change there does not reach this line.
            mStream->FieldWriteI("Version", 194);
            mStream->FieldWriteI("MultiLayer", node->GetMultiLayer() ? 1 : 0);
            mStream->FieldWriteI("MultiTake", static_cast<int>(node->GetMultiTakeMode()));
            WriteVQmtNodeShading(*node);
            const int culling = node->mCullingType;
            // The same three texts as CullingText gives, chosen by number: 1 for "CullingOnCCW", 2
            // for "CullingOnCW" and "CullingOff" for the rest. That function is local to its
            // source file and cannot be called from here.
            mStream->FieldWriteC("Culling", culling == 1   ? "CullingOnCCW"
                                            : culling == 2 ? "CullingOnCW"
                                                           : "CullingOff");
            WriteVQmtNodeLimits(*node);
            WriteVQmtNodeAnimatedProperties(*node);
            WriteVQmtCamera(*camera, true);
            mStream->FieldWriteBlockEnd();
            mStream->FieldWriteEnd();
        }
    }
    if (time != nullptr) {
        // The mode is not written under its own number but goes through
        // VTime_GetOldTimeModeCorrespondance first. "FrameRate" carries the rate as text beside
        // it.
        mStream->FieldWriteI("TimeMode", VTime_GetOldTimeModeCorrespondance(time->GetTimeMode()));
        mStream->FieldWriteC("FrameRate", time->GetFrameRateName().c_str());
        mStream->FieldWriteI("TimeFormat", static_cast<int>(time->GetTimeProtocol()));
        mStream->FieldWriteI("SnapOnFrames", static_cast<int>(time->GetSnapOnFrameMode()));
        mStream->FieldWriteI("ReferenceTimeIndex", time->GetCurrentTimeMarker());
        for (int i = 0; i < time->GetTimeMarkerCount(); ++i) {
            const VQmtGlobalTimeSettings::VQmtTimeMarker* marker = time->GetTimeMarker(i);
            if (marker == nullptr)
                continue;
            mStream->FieldWriteBegin("TimeMarker");
            mStream->FieldWriteC(marker->mName);
            mStream->FieldWriteBlockBegin();
            mStream->FieldWriteBegin("Time");
            mStream->FieldWriteT(marker->mTime);
            mStream->FieldWriteEnd();
            mStream->FieldWriteI("Loop", marker->mLoop ? 1 : 0);
            mStream->FieldWriteBlockEnd();
            mStream->FieldWriteEnd();
        }
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}
