// The scene's settings: the "GlobalSettings" object (axes and unit) and the
// light, time and camera settings in the "Version5" block.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include "base/math/VQmtColor.h"
#include "base/time/VTimeModes.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <functional>
#include <string>

namespace {
void WriteColor(VQmt* file, const char* recordName, const VQmtColor& color, double alpha)
{
    const double values[4] = {color.mRed, color.mGreen, color.mBlue, alpha};
    file->FieldWriteDn(recordName, values, 4);
}

using qmt6::WriteDouble;

// A record with a block holding what body writes.
void WriteBlock(VQmt* file, const char* recordName, const std::function<void()>& body)
{
    file->FieldWriteBegin(recordName);
    file->FieldWriteBlockBegin();
    body();
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

void WriteTicks(VQmt* file, const char* recordName, const VTime& time)
{
    file->FieldWriteBegin(recordName);
    file->FieldWriteLL(time.Get());
    file->FieldWriteEnd();
}
} // namespace

// "GlobalSettings"
bool VQmtWriterQmt6::WriteVQmtGlobalSettings(VQmtScene& scene)
{
    VQmtGlobalSettings* settings = scene.GetGlobalSettings();
    if (settings == nullptr)
        return true;
    VQmt* file = File();
    WriteBlock(file, "GlobalSettings", [&] {
        file->FieldWriteI("Version", 1000);
        WriteVQmtObjectPropertiesAndFlags(settings);
    });
    return true;
}

// "Version5"
void VQmtWriterQmt6::WriteVersion5Settings(VQmtScene& scene)
{
    VQmt* file = File();
    Comments("Version 5 settings", 66, false);
    WriteBlock(file, "Version5", [&] {
        WriteGlobalLightSettings(scene);
        WriteGlobalTimeSettings(scene);
        WriteGlobalCameraSettings(scene);
    });
}

void VQmtWriterQmt6::WriteGlobalLightSettings(VQmtScene& scene)
{
    WriteAmbientColor(scene);
    WriteFogOption(scene);
    WriteShadowPlane(scene);
}

// "AmbientRenderSettings"
void VQmtWriterQmt6::WriteAmbientColor(VQmtScene& scene)
{
    const VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return;
    VQmt* file = File();
    WriteBlock(file, "AmbientRenderSettings", [&] {
        file->FieldWriteI("Version", 101);
        const VQmtColor ambient = light->GetAmbientColor();
        WriteColor(file, "AmbientLightColor", ambient, ambient.mAlpha);
    });
}

// "FogOptions"; the fog colour's alpha is always stored as 1.
void VQmtWriterQmt6::WriteFogOption(VQmtScene& scene)
{
    const VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return;
    VQmt* file = File();
    WriteBlock(file, "FogOptions", [&] {
        file->FieldWriteI("FlogEnable", light->GetFogEnable() ? 1 : 0);
        file->FieldWriteI("FogMode", static_cast<int>(light->GetFogMode()));
        WriteDouble(file, "FogDensity", light->GetFogDensity());
        WriteDouble(file, "FogStart", light->GetFogStart());
        WriteDouble(file, "FogEnd", light->GetFogEnd());
        WriteColor(file, "FogColor", light->GetFogColor(), 1.0);
    });
}

// "ShadowPlanes", only when there is a plane.
void VQmtWriterQmt6::WriteShadowPlane(VQmtScene& scene)
{
    const VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr || light->GetShadowPlaneCount() < 1)
        return;
    VQmt* file = File();
    WriteBlock(file, "ShadowPlanes", [&] { WriteShadowPlaneSection(scene); });
}

void VQmtWriterQmt6::WriteShadowPlaneSection(VQmtScene& scene)
{
    VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    VQmt* file = File();
    if (!file->IsBinary()) {
        file->WriteComments("Shadow Planes Section ");
        file->WriteComments(std::string(52, '-').c_str());
    }
    file->FieldWriteI("Version", 108);
    const int count = light->GetShadowPlaneCount();
    file->FieldWriteI("Count", count);
    for (int i = 0; i < count; ++i) {
        const VQmtGlobalLightSettings::VQmtShadowPlane* plane = light->GetShadowPlane(i);
        file->FieldWriteBegin("Plane");
        for (int axis = 0; axis < 3; ++axis)
            file->FieldWriteD(plane->mOrigin[axis]);
        for (int axis = 0; axis < 3; ++axis)
            file->FieldWriteD(plane->mNormal[axis]);
        file->FieldWriteI(plane->mEnable ? 1 : 0);
        file->FieldWriteEnd();
    }
    file->FieldWriteI("UseShadow", light->GetShadowEnable() ? 1 : 0);
    WriteDouble(file, "ShadowIntensity", light->GetShadowIntensity());
}

// "Settings"
void VQmtWriterQmt6::WriteGlobalTimeSettings(VQmtScene& scene)
{
    const VQmtGlobalTimeSettings* time = scene.GetGlobalTimeSettings();
    if (time == nullptr)
        return;
    VQmt* file = File();
    WriteBlock(file, "Settings", [&] {
        const char* rate = VTime_GetGlobalFrameRateString(time->GetTimeMode());
        file->FieldWriteC("FrameRate", rate != nullptr ? rate : "");
        file->FieldWriteI("TimeFormat", static_cast<int>(time->GetTimeProtocol()));
        file->FieldWriteI("SnapOnFrames", static_cast<int>(time->GetSnapOnFrameMode()));
        file->FieldWriteI("ReferenceTimeIndex", time->GetCurrentTimeMarker());
        for (int i = 0; i < time->GetTimeMarkerCount(); ++i) {
            const VQmtGlobalTimeSettings::VQmtTimeMarker* marker = time->GetTimeMarker(i);
            file->FieldWriteBegin("TimeMarker");
            file->FieldWriteC(marker->mName);
            file->FieldWriteBlockBegin();
            file->FieldWriteBegin("Time");
            file->FieldWriteT(marker->mTime);
            file->FieldWriteEnd();
            file->FieldWriteI("Loop", marker->mLoop ? 1 : 0);
            file->FieldWriteBlockEnd();
            file->FieldWriteEnd();
        }
        VTimeSpan span;
        time->GetTimelineDefautTimeSpan(span);
        WriteTicks(file, "TimeLineStartTime", span.GetStart());
        WriteTicks(file, "TimeLineStopTime", span.GetStop());
    });
}

// "RendererSetting"
void VQmtWriterQmt6::WriteGlobalCameraSettings(VQmtScene& scene)
{
    const VQmtGlobalCameraSettings* camera = scene.GetGlobalCameraSettings();
    if (camera == nullptr)
        return;
    VQmt* file = File();
    WriteBlock(file, "RendererSetting", [&] {
        const char* name = camera->GetDefaultCamera();
        file->FieldWriteC("DefaultCamera", name != nullptr ? name : "");
        file->FieldWriteI("DefaultViewingMode", static_cast<int>(camera->GetDefaultViewingMode()));
    });
}
