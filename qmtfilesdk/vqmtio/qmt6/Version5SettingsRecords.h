#pragma once

#include <string>

#include "base/core/VString.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <functional>

class VQmtScene;

// The records of a scene's ambient light, fog, shadow planes, time settings
// and camera settings, which files of version 6 and 7 keep in the block of
// their "Version5" record. The stream stands inside that block.
class Version5SettingsRecords
{
public:
    // A record with a block holding what body writes.
    static void WriteBlock(VQmt* file, const char* recordName, const std::function<void()>& body);
    // Runs body inside the named record's block, when both are there; false
    // when the record is not.
    template <class Body>
    static bool InBlock(VQmt* stream, const char* name, Body body)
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

    // "AmbientRenderSettings", "FogOptions" and "ShadowPlanes".
    static void WriteGlobalLightSettings(VQmt* file, VQmtScene& scene);
    static void WriteAmbientColor(VQmt* file, VQmtScene& scene);
    // The fog colour's alpha is always stored as 1.
    static void WriteFogOption(VQmt* file, VQmtScene& scene);
    // Only when the scene has a plane.
    static void WriteShadowPlane(VQmt* file, VQmtScene& scene);
    static void WriteShadowPlaneSection(VQmt* file, VQmtScene& scene);
    // "Settings".
    static void WriteGlobalTimeSettings(VQmt* file, VQmtScene& scene);
    // "RendererSetting".
    static void WriteGlobalCameraSettings(VQmt* file, VQmtScene& scene);

    // Restores the light settings' defaults, then reads ambient colour, fog
    // and shadow planes.
    static void ReadGlobalLightSettings(VQmt* stream, VQmtScene& scene);
    static void ReadAmbientColor(VQmt* stream, VQmtScene& scene);
    static void ReadFogOption(VQmt* stream, VQmtScene& scene);
    // Removes every shadow plane first.
    static void ReadShadowPlane(VQmt* stream, VQmtScene& scene);
    // Restores the time settings' defaults first; whether the file holds
    // them (and with them the time line's span). A rate that is no rate a
    // take can run at (0, negative, not a number, beyond VTime's bound)
    // leaves the scene at its default rate, and warning says so; the keys
    // keep their times, which the file holds as ticks.
    static bool ReadTimeSettings(VQmt* stream, VQmtScene& scene, std::string& warning);
    static void ReadCameraSettings(VQmt* stream, VQmtScene& scene);
    // The name without "Model::" when the rest names a producer camera or
    // the camera switcher; any other name as it is.
    static VString ConvertCameraName(const VString& name);
};
