// The scene-wide light, time and camera settings of the "Version5" record,
// which files of version 6 and 7 write and read alike.
#include "vqmtio/qmt6/Version5SettingsRecords.h"

#include "base/math/VQmtColor.h"
#include "base/time/VTimeModes.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Writes four numbers in one record. The alpha is passed apart from the color, whose own mAlpha is
// not looked at here, so that the caller decides what the fourth value is.
void V5WriteColor(VQmt* file, const char* recordName, const VQmtColor& color, double alpha)
{
    const double values[4] = {color.mRed, color.mGreen, color.mBlue, alpha};
    file->FieldWriteDn(recordName, values, 4);
}

using qmt6::WriteDouble;

// Writes the time as its raw 64-bit count; ReadTimeSettings takes the two timeline records back
// with FieldReadLL.
void V5WriteTicks(VQmt* file, const char* recordName, const VTime& time)
{
    file->FieldWriteBegin(recordName);
    file->FieldWriteLL(time.Get());
    file->FieldWriteEnd();
}

// Turns null into an empty string, so that the result can go to strcmp, strtod and string
// building.
const char* V5Text(const char* value)
{
    return value != nullptr ? value : "";
}

// Red, green and blue of the named record into color, when it is there;
// the fourth value goes to alpha when alpha is given.
bool V5ReadColor(VQmt* stream, const char* name, VQmtColor& color, double* alpha)
{
    // A missing record leaves color and alpha as they were, so callers can fill them with the
    // present values beforehand.
    if (!stream->FieldReadBegin(name))
        return false;
    color.mRed = stream->FieldReadD();
    color.mGreen = stream->FieldReadD();
    color.mBlue = stream->FieldReadD();
    // The fourth value is read even when the caller has no use for it; color.mAlpha is not changed
    // here.
    const double fourth = stream->FieldReadD();
    if (alpha != nullptr)
        *alpha = fourth;
    stream->FieldReadEnd();
    return true;
}
} // namespace

// The body runs once, before this returns, between the opening and closing of the block. That is
// why callers can pass lambdas that capture their locals by reference.
void Version5SettingsRecords::WriteBlock(VQmt* file, const char* recordName, const std::function<void()>& body)
{
    file->FieldWriteBegin(recordName);
    file->FieldWriteBlockBegin();
    body();
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}


// The three parts check for the light settings themselves, so a scene without them gets no light
// records at all.
void Version5SettingsRecords::WriteGlobalLightSettings(VQmt* file, VQmtScene& scene)
{
    WriteAmbientColor(file, scene);
    WriteFogOption(file, scene);
    WriteShadowPlane(file, scene);
}

void Version5SettingsRecords::WriteAmbientColor(VQmt* file, VQmtScene& scene)
{
    const VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return;
    Version5SettingsRecords::WriteBlock(file, "AmbientRenderSettings", [&] {
        file->FieldWriteI("Version", 101);
        // The ambient color keeps its real alpha in the file, unlike the fog color, which is
        // written with a fixed 1.0.
        const VQmtColor ambient = light->GetAmbientColor();
        V5WriteColor(file, "AmbientLightColor", ambient, ambient.mAlpha);
    });
}

void Version5SettingsRecords::WriteFogOption(VQmt* file, VQmtScene& scene)
{
    const VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return;
    Version5SettingsRecords::WriteBlock(file, "FogOptions", [&] {
        // The key is part of the file format as spelled here, and ReadFogOption asks for the same
        // spelling. Changing it on one side only would lose the flag.
        file->FieldWriteI("FlogEnable", light->GetFogEnable() ? 1 : 0);
        file->FieldWriteI("FogMode", static_cast<int>(light->GetFogMode()));
        WriteDouble(file, "FogDensity", light->GetFogDensity());
        WriteDouble(file, "FogStart", light->GetFogStart());
        WriteDouble(file, "FogEnd", light->GetFogEnd());
        V5WriteColor(file, "FogColor", light->GetFogColor(), 1.0);
    });
}

// With no planes the whole record is left out, and with it the shadow switch and intensity that
// WriteShadowPlaneSection writes after the planes.
void Version5SettingsRecords::WriteShadowPlane(VQmt* file, VQmtScene& scene)
{
    const VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr || light->GetShadowPlaneCount() < 1)
        return;
    Version5SettingsRecords::WriteBlock(file, "ShadowPlanes", [&] { WriteShadowPlaneSection(file, scene); });
}

// Expects light settings to exist and does not check for them; WriteShadowPlane has done so before
// it calls this.
void Version5SettingsRecords::WriteShadowPlaneSection(VQmt* file, VQmtScene& scene)
{
    VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    // The heading and its rule of 52 dashes are only for text files; a binary file goes straight
    // to the fields.
    if (!file->IsBinary()) {
        file->WriteComments("Shadow Planes Section ");
        file->WriteComments(std::string(52, '-').c_str());
    }
    file->FieldWriteI("Version", 108);
    const int count = light->GetShadowPlaneCount();
    file->FieldWriteI("Count", count);
    for (int i = 0; i < count; ++i) {
        const VQmtGlobalLightSettings::VQmtShadowPlane* plane = light->GetShadowPlane(i);
        // A plane is seven unnamed values in a fixed order: three of the origin, three of the
        // normal, then the enable flag. ReadShadowPlane reads them by position, so both must
        // change together.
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

void Version5SettingsRecords::WriteGlobalTimeSettings(VQmt* file, VQmtScene& scene)
{
    const VQmtGlobalTimeSettings* time = scene.GetGlobalTimeSettings();
    if (time == nullptr)
        return;
    Version5SettingsRecords::WriteBlock(file, "Settings", [&] {
        file->FieldWriteC("FrameRate", time->GetFrameRateName().c_str());
        file->FieldWriteI("TimeFormat", static_cast<int>(time->GetTimeProtocol()));
        file->FieldWriteI("SnapOnFrames", static_cast<int>(time->GetSnapOnFrameMode()));
        file->FieldWriteI("ReferenceTimeIndex", time->GetCurrentTimeMarker());
        // The marker's name is the value of the record itself, and its time and loop flag lie in a
        // block inside it. The reader therefore has to take the name before it opens the block.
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
        // The span is filled by the call and then written as two separate records, start and stop.
        time->GetTimelineDefautTimeSpan(span);
        V5WriteTicks(file, "TimeLineStartTime", span.GetStart());
        V5WriteTicks(file, "TimeLineStopTime", span.GetStop());
    });
}

void Version5SettingsRecords::WriteGlobalCameraSettings(VQmt* file, VQmtScene& scene)
{
    const VQmtGlobalCameraSettings* camera = scene.GetGlobalCameraSettings();
    if (camera == nullptr)
        return;
    Version5SettingsRecords::WriteBlock(file, "RendererSetting", [&] {
        const char* name = camera->GetDefaultCamera();
        // Without a default camera the record is still written, with an empty name.
        file->FieldWriteC("DefaultCamera", name != nullptr ? name : "");
        file->FieldWriteI("DefaultViewingMode", static_cast<int>(camera->GetDefaultViewingMode()));
    });
}

// The defaults are restored first, so a setting whose record is missing from the file ends at its
// default and not at what the scene held before.
void Version5SettingsRecords::ReadGlobalLightSettings(VQmt* stream, VQmtScene& scene)
{
    if (VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings())
        light->RestoreDefaultSettings();
    ReadAmbientColor(stream, scene);
    ReadFogOption(stream, scene);
    ReadShadowPlane(stream, scene);
}

void Version5SettingsRecords::ReadAmbientColor(VQmt* stream, VQmtScene& scene)
{
    VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return;
    Version5SettingsRecords::InBlock(stream, "AmbientRenderSettings", [&] {
        // Starts from the color the scene has now, and sets it only if the record was read.
        VQmtColor color = light->GetAmbientColor();
        double alpha = color.mAlpha;
        if (V5ReadColor(stream, "AmbientLightColor", color, &alpha)) {
            color.mAlpha = alpha;
            light->SetAmbientColor(color);
        }
    });
}

void Version5SettingsRecords::ReadFogOption(VQmt* stream, VQmtScene& scene)
{
    VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return;
    Version5SettingsRecords::InBlock(stream, "FogOptions", [&] {
        // Inside the block, a missing field is taken as zero or off, whatever the scene held
        // before. Only the fog color keeps its present value when its record is missing.
        light->SetFogEnable(stream->FieldReadI("FlogEnable", 0) != 0);
        light->SetFogMode(static_cast<VQmtGlobalLightSettings::EFogMode>(stream->FieldReadI("FogMode", 0)));
        light->SetFogDensity(stream->FieldReadD("FogDensity", 0.0));
        light->SetFogStart(stream->FieldReadD("FogStart", 0.0));
        light->SetFogEnd(stream->FieldReadD("FogEnd", 0.0));
        VQmtColor color = light->GetFogColor();
        if (V5ReadColor(stream, "FogColor", color, nullptr)) {
            // The file's fourth value is dropped for fog and the alpha is set to 1.0, which
            // matches what WriteFogOption writes.
            color.mAlpha = 1.0;
            light->SetFogColor(color);
        }
    });
}

void Version5SettingsRecords::ReadShadowPlane(VQmt* stream, VQmtScene& scene)
{
    VQmtGlobalLightSettings* light = scene.GetGlobalLightSettings();
    if (light == nullptr)
        return;
    // The old planes go before the block is looked for, so a file without the record leaves the
    // scene with no planes.
    light->RemoveAllShadowPlanes();
    Version5SettingsRecords::InBlock(stream, "ShadowPlanes", [&] {
        const int count = stream->FieldReadI("Count", 0);
        // Leaves only the lambda. The shadow switch and intensity stay as they are, in keeping
        // with the writer, which writes no record without planes.
        if (count <= 0)
            return;
        // Only the "Plane" records really there are read, whatever the
        // count says.
        const int planes = std::min(count, stream->FieldGetInstanceCount("Plane"));
        // A count of 5 with 3 records reads 3 planes, and a count of 2 with 3 records reads 2.
        for (int i = 0; i < planes; ++i) {
            if (!stream->FieldReadBegin("Plane", i))
                break;
            VQmtGlobalLightSettings::VQmtShadowPlane plane;
            // Six numbers are read in file order: 0 to 2 are the origin and 3 to 5 the normal. The
            // flag has to be read after them and before the record is closed.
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

// Returns false when the scene has no time settings, and otherwise what InBlock answers. The
// warning is emptied first, so it holds text afterwards only if the file's frame rate was refused;
// a refused rate does not stop the rest of the settings from being read.
bool Version5SettingsRecords::ReadTimeSettings(VQmt* stream, VQmtScene& scene, std::string& warning)
{
    warning.clear();
    VQmtGlobalTimeSettings* time = scene.GetGlobalTimeSettings();
    if (time == nullptr)
        return false;
    // The fallbacks used below come from the settings themselves, so they must be at their
    // defaults before the first field is read.
    time->RestoreDefaultSettings();
    return Version5SettingsRecords::InBlock(stream, "Settings", [&] {
        const char* rate = V5Text(stream->FieldReadC("FrameRate", "0.0"));
        // "0.0" is also the fallback for a missing "FrameRate", so both cases go to the older
        // "TimeMode" number. If that is missing too, the present mode is converted to its old
        // number and back.
        if (strcmp(rate, "0.0") == 0) {
            const int old = stream->FieldReadI("TimeMode", VTime_GetOldTimeModeCorrespondance(time->GetTimeMode()));
            time->SetTimeMode(VTime_GetTimeModeFromOldValue(old));
        } else if (VTime_GetTimeModeFromFrameRate(rate) != VTime::eModeCustom) {
            time->SetTimeMode(VTime_GetTimeModeFromFrameRate(rate));
        } else {
            // A rate of no row of the table is the scene's own, read in
            // full; text that is no rate leaves the scene at its default.
            char* end = nullptr;
            const double value = std::strtod(rate, &end);
            // The whole text must be a number: "24.5x" stops at the x and is refused, and empty
            // text leaves end equal to rate and is refused too. IsFrameRate then checks the value
            // itself.
            if (end != rate && *end == '\0' && VTime::IsFrameRate(value)) {
                time->SetTimeMode(VTime::eModeCustom);
                time->SetFrameRate(value);
            } else {
                // The message names the rate the scene really runs at, which is still the one from
                // the restored defaults because nothing was set on this path.
                warning = std::string("The scene's frame rate \"") + rate +
                          "\" (FrameRate) is no rate a take can run at (a number above 0 and at most " +
                          std::to_string(static_cast<long>(VTime::kMaxFrameRate)) +
                          " frames a second): the scene runs at " + time->GetFrameRateName() +
                          " frames a second; its keys keep their times.";
            }
        }
        time->SetTimeProtocol(static_cast<VTime::ETimeProtocol>(
            stream->FieldReadI("TimeFormat", static_cast<int>(time->GetTimeProtocol()))));
        time->SetSnapOnFrameMode(static_cast<VQmtGlobalTimeSettings::ESnapOnFrameMode>(
            stream->FieldReadI("SnapOnFrames", static_cast<int>(time->GetSnapOnFrameMode()))));
        // Both ends have fixed fallbacks, so a file that gives neither still sets a span, from 0
        // to the number here.
        const long long start = stream->FieldReadLL("TimeLineStartTime", 0);
        const long long stop = stream->FieldReadLL("TimeLineStopTime", 46186158000LL);
        time->SetTimelineDefautTimeSpan(VTimeSpan(VTime(start), VTime(stop)));

        const int markers = stream->FieldGetInstanceCount("TimeMarker");
        for (int i = 0; i < markers; ++i) {
            if (!stream->FieldReadBegin("TimeMarker", i))
                break;
            VQmtGlobalTimeSettings::VQmtTimeMarker marker;
            // The name is read before the block is opened, in the order WriteGlobalTimeSettings
            // writes them.
            marker.mName = VQmtObject::StripPrefix(V5Text(stream->FieldReadC()));
            if (stream->FieldReadBlockBegin()) {
                marker.mTime = stream->FieldReadT("Time");
                marker.mLoop = stream->FieldReadI("Loop", marker.mLoop ? 1 : 0) != 0;
                stream->FieldReadBlockEnd();
                // A marker without a block has no time and is not added. Markers after it then
                // move up by one index compared with the file.
                time->AddTimeMarker(marker);
            }
            // Closes the record whether or not it had a block, to pair with the FieldReadBegin
            // above.
            stream->FieldReadEnd();
        }
        // The current marker once all markers are there (it may name any).
        if (time->GetTimeMarkerCount() > 0)
            time->SetCurrentTimeMarker(stream->FieldReadI("ReferenceTimeIndex", time->GetCurrentTimeMarker()));
    });
}

// The camera settings are not reset first, unlike the light and time settings: a field missing
// from the file keeps the value the scene has.
void Version5SettingsRecords::ReadCameraSettings(VQmt* stream, VQmtScene& scene)
{
    VQmtGlobalCameraSettings* camera = scene.GetGlobalCameraSettings();
    if (camera == nullptr)
        return;
    Version5SettingsRecords::InBlock(stream, "RendererSetting", [&] {
        const VString name = VQmtObject::StripPrefix(
            V5Text(stream->FieldReadC("DefaultCamera", V5Text(camera->GetDefaultCamera()))));
        // Setting the camera it already names changes nothing, and would
        // look the name up among every node of the scene.
        const VString converted = ConvertCameraName(name);
        const char* current = camera->GetDefaultCamera();
        // The null test must come first, since strcmp can't take a null name.
        if (current == nullptr || strcmp(converted.Buffer(), current) != 0)
            camera->SetDefaultCamera(converted.Buffer());
        camera->SetDefaultViewingMode(static_cast<VQmtGlobalCameraSettings::EViewingMode>(
            stream->FieldReadI("DefaultViewingMode", static_cast<int>(camera->GetDefaultViewingMode()))));
    });
}

// Removes "Model::" only in front of one of the listed names: "Model::Producer Top" becomes
// "Producer Top", while "Model::Hero" comes back unchanged. A listed name without the prefix also
// comes back as it is. The comparison is exact, including case and spaces.
VString Version5SettingsRecords::ConvertCameraName(const VString& name)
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
