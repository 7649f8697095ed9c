// The scene's settings: the "GlobalSettings" object (axes and unit) and the
// light, time and camera settings in the "Version5" block.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"
#include "vqmtio/qmt6/Version5SettingsRecords.h"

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

// "GlobalSettings"
bool VQmtWriterQmt6::WriteVQmtGlobalSettings(VQmtScene& scene)
{
    VQmtGlobalSettings* settings = scene.GetGlobalSettings();
    // A scene without this object gets no "GlobalSettings" record, and that counts as success.
    if (settings == nullptr)
        return true;
    VQmt* file = File();
    Version5SettingsRecords::WriteBlock(file, "GlobalSettings", [&] {
        // The version goes in ahead of the properties and flags, the same order that
        // WriteVersionAndProperties keeps for other records.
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
    // Light, time and camera settings share this one block, in this order. The three methods fetch
    // the file through File() themselves, so they write to the stream on which the block was
    // opened and must be called from inside this body.
    Version5SettingsRecords::WriteBlock(file, "Version5", [&] {
        WriteGlobalLightSettings(scene);
        WriteGlobalTimeSettings(scene);
        WriteGlobalCameraSettings(scene);
    });
}

void VQmtWriterQmt6::WriteGlobalLightSettings(VQmtScene& scene)
{
    // Like the other setting methods below, this one keeps no state: it passes the writer's
    // current file and the scene on, and the record layout belongs to Version5SettingsRecords.
    Version5SettingsRecords::WriteGlobalLightSettings(File(), scene);
}

// "AmbientRenderSettings"
void VQmtWriterQmt6::WriteAmbientColor(VQmtScene& scene)
{
    Version5SettingsRecords::WriteAmbientColor(File(), scene);
}

// "FogOptions"; the fog colour's alpha is always stored as 1.
void VQmtWriterQmt6::WriteFogOption(VQmtScene& scene)
{
    Version5SettingsRecords::WriteFogOption(File(), scene);
}

// "ShadowPlanes", only when there is a plane.
void VQmtWriterQmt6::WriteShadowPlane(VQmtScene& scene)
{
    Version5SettingsRecords::WriteShadowPlane(File(), scene);
}

void VQmtWriterQmt6::WriteShadowPlaneSection(VQmtScene& scene)
{
    // The section is a separate entry point from WriteShadowPlane and goes to its own function, so
    // a change to one does not reach the other through this class.
    Version5SettingsRecords::WriteShadowPlaneSection(File(), scene);
}

// "Settings"
void VQmtWriterQmt6::WriteGlobalTimeSettings(VQmtScene& scene)
{
    Version5SettingsRecords::WriteGlobalTimeSettings(File(), scene);
}

// "RendererSetting"
void VQmtWriterQmt6::WriteGlobalCameraSettings(VQmtScene& scene)
{
    Version5SettingsRecords::WriteGlobalCameraSettings(File(), scene);
}
