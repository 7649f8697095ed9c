// The scene's settings: the "GlobalSettings" object (axes and unit), its
// early read when a file is opened, and the light, time and camera
// settings of the "Version5" block.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "base/math/VQmtColor.h"
#include "base/time/VTimeModes.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <algorithm>
#include <cstring>

namespace {
const char* SettingsText(const char* value)
{
    return value != nullptr ? value : "";
}

// Runs body inside the named record's block, when both are there.
template <class Body>
bool InBlock(VQmt* stream, const char* name, Body body)
{
    if (!stream->FieldReadBegin(name))
        return false;
    if (stream->FieldReadBlockBegin()) {
        body();
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}

// Red, green and blue of the named record into color, when it is there;
// the fourth value goes to alpha when alpha is given.
bool ReadColor(VQmt* stream, const char* name, VQmtColor& color, double* alpha)
{
    if (!stream->FieldReadBegin(name))
        return false;
    color.mRed = stream->FieldReadD();
    color.mGreen = stream->FieldReadD();
    color.mBlue = stream->FieldReadD();
    const double fourth = stream->FieldReadD();
    if (alpha != nullptr)
        *alpha = fourth;
    stream->FieldReadEnd();
    return true;
}
} // namespace

// ---- "GlobalSettings" ----------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtGlobalSettings(VQmtGlobalSettings& settings)
{
    Stream()->FieldReadI("Version", 1000);
    return ReadPropertiesAndFlags(&settings, Stream(), true);
}

bool VQmtReaderQmt6::ReadGlobalSettingsInMainSection()
{
    if (mFile == nullptr || !mFile->ProjectOpenMainSection())
        return false;
    VQmt* previous = mFileInUse;
    mFileInUse = mFile;
    InBlock(mFile, "Objects", [&] {
        VQmtGlobalSettings* settings = VQmtGlobalSettings::Create(&mManager, "TempGlobalSettings");
        if (settings == nullptr)
            return;
        InBlock(mFile, "GlobalSettings", [&] {
            ReadVQmtGlobalSettings(*settings);
            mAxisSystem = settings->GetAxisSystem();
            mSystemUnit = settings->GetSystemUnit();
        });
        settings->Destroy();
    });
    mFileInUse = previous;
    mFile->FieldReadResetPosition();
    mFile->ProjectCloseSection();
    return true;
}

// ---- "Version5" ----------------------------------------------------------------------------------

void VQmtReaderQmt6::ReadGlobalLightSettings(VQmtScene& scene)
{
    if (VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings())
        light->RestoreDefaultSettings();
    ReadAmbientColor(scene);
    ReadFogOption(scene);
    ReadShadowPlane(scene);
}

void VQmtReaderQmt6::ReadAmbientColor(VQmtScene& scene)
{
    VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return;
    VQmt* stream = Stream();
    InBlock(stream, "AmbientRenderSettings", [&] {
        VQmtColor color = light->GetAmbientColor();
        double alpha = color.mAlpha;
        if (ReadColor(stream, "AmbientLightColor", color, &alpha)) {
            color.mAlpha = alpha;
            light->SetAmbientColor(color);
        }
    });
}

void VQmtReaderQmt6::ReadFogOption(VQmtScene& scene)
{
    VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return;
    VQmt* stream = Stream();
    InBlock(stream, "FogOptions", [&] {
        light->SetFogEnable(stream->FieldReadI("FlogEnable", 0) != 0);
        light->SetFogMode(static_cast<VQmtGlobalLightSettings::EFogMode>(stream->FieldReadI("FogMode", 0)));
        light->SetFogDensity(stream->FieldReadD("FogDensity", 0.0));
        light->SetFogStart(stream->FieldReadD("FogStart", 0.0));
        light->SetFogEnd(stream->FieldReadD("FogEnd", 0.0));
        VQmtColor color = light->GetFogColor();
        if (ReadColor(stream, "FogColor", color, nullptr)) {
            color.mAlpha = 1.0;
            light->SetFogColor(color);
        }
    });
}

void VQmtReaderQmt6::ReadShadowPlane(VQmtScene& scene)
{
    VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return;
    light->RemoveAllShadowPlanes();
    VQmt* stream = Stream();
    InBlock(stream, "ShadowPlanes", [&] {
        const int count = stream->FieldReadI("Count", 0);
        if (count <= 0)
            return;
        // Only the "Plane" records really there are read, whatever the
        // count says.
        const int planes = std::min(count, stream->FieldGetInstanceCount("Plane"));
        for (int i = 0; i < planes; ++i) {
            if (!stream->FieldReadBegin("Plane", i))
                break;
            VQmtGlobalLightSettings::VQmtShadowPlane plane;
            double values[6];
            for (double& value : values)
                value = stream->FieldReadD();
            plane.mOrigin = VQmtVector4(values[0], values[1], values[2]);
            plane.mNormal = VQmtVector4(values[3], values[4], values[5]);
            plane.mEnable = stream->FieldReadI() != 0;
            stream->FieldReadEnd();
            light->AddShadowPlane(plane);
        }
        light->SetShadowEnable(stream->FieldReadI("UseShadow", 0) != 0);
        light->SetShadowIntensity(stream->FieldReadD("ShadowIntensity", 0.0));
    });
}

void VQmtReaderQmt6::ReadTimeSettings(VQmtScene& scene)
{
    VQmtGlobalTimeSettings* time = scene.GetGlobalTimeSettings();
    if (time == nullptr)
        return;
    time->RestoreDefaultSettings();
    VQmt* stream = Stream();
    InBlock(stream, "Settings", [&] {
        const char* rate = SettingsText(stream->FieldReadC("FrameRate", "0.0"));
        if (strcmp(rate, "0.0") == 0) {
            const int old = stream->FieldReadI("TimeMode", VTime_GetOldTimeModeCorrespondance(time->GetTimeMode()));
            time->SetTimeMode(VTime_GetTimeModeFromOldValue(old));
        } else {
            time->SetTimeMode(VTime_GetTimeModeFromFrameRate(rate));
        }
        time->SetTimeProtocol(static_cast<VTime::ETimeProtocol>(
            stream->FieldReadI("TimeFormat", static_cast<int>(time->GetTimeProtocol()))));
        time->SetSnapOnFrameMode(static_cast<VQmtGlobalTimeSettings::ESnapOnFrameMode>(
            stream->FieldReadI("SnapOnFrames", static_cast<int>(time->GetSnapOnFrameMode()))));
        const long long start = stream->FieldReadLL("TimeLineStartTime", 0);
        const long long stop = stream->FieldReadLL("TimeLineStopTime", 46186158000LL);
        time->SetTimelineDefautTimeSpan(VTimeSpan(VTime(start), VTime(stop)));

        const int markers = stream->FieldGetInstanceCount("TimeMarker");
        for (int i = 0; i < markers; ++i) {
            if (!stream->FieldReadBegin("TimeMarker", i))
                break;
            VQmtGlobalTimeSettings::VQmtTimeMarker marker;
            marker.mName = VQmtObject::StripPrefix(SettingsText(stream->FieldReadC()));
            if (stream->FieldReadBlockBegin()) {
                marker.mTime = stream->FieldReadT("Time");
                marker.mLoop = stream->FieldReadI("Loop", marker.mLoop ? 1 : 0) != 0;
                stream->FieldReadBlockEnd();
                time->AddTimeMarker(marker);
            }
            stream->FieldReadEnd();
        }
        // The current marker once all markers are there (it may name any).
        if (time->GetTimeMarkerCount() > 0)
            time->SetCurrentTimeMarker(stream->FieldReadI("ReferenceTimeIndex", time->GetCurrentTimeMarker()));
    });
}

void VQmtReaderQmt6::ReadCameraSettings(VQmtScene& scene)
{
    VQmtGlobalCameraSettings* camera = scene.GetGlobalCameraSettings();
    if (camera == nullptr)
        return;
    VQmt* stream = Stream();
    InBlock(stream, "RendererSetting", [&] {
        const VString name = VQmtObject::StripPrefix(
            SettingsText(stream->FieldReadC("DefaultCamera", SettingsText(camera->GetDefaultCamera()))));
        camera->SetDefaultCamera(ConvertCameraName(name).Buffer());
        camera->SetDefaultViewingMode(static_cast<VQmtGlobalCameraSettings::EViewingMode>(
            stream->FieldReadI("DefaultViewingMode", static_cast<int>(camera->GetDefaultViewingMode()))));
    });
}

VString VQmtReaderQmt6::ConvertCameraName(const VString& name)
{
    static const char* const kNames[] = {"Producer Perspective", "Producer Top",   "Producer Bottom",
                                         "Producer Front",       "Producer Back",  "Producer Right",
                                         "Producer Left",        "Camera Switcher"};
    const char* text = name.Buffer();
    const size_t prefix = strlen("Model::");
    if (strncmp(text, "Model::", prefix) == 0) {
        for (const char* known : kNames) {
            if (strcmp(text + prefix, known) == 0)
                return VString(known);
        }
    }
    return name;
}
