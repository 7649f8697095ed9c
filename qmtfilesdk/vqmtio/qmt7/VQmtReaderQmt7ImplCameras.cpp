// The records of cameras, camera switchers and lights inside their
// attribute records, the scene's camera switcher, and the scene-wide
// settings of the "Version5" record, on reading.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/NodeAttributeRecords.h"
#include "vqmtio/qmt6/Version5SettingsRecords.h"

// Reads cameras, switchers and lights by passing the reader's current stream to the shared record
// helpers. The scene's own switcher goes through the same method as a switcher attribute, so its
// camera names are replaced in the same way. The scene-wide settings are read only when an option
// asks for them. Both section readers put the stream back to its start position after their block,
// so later lookups do not depend on where they stopped.
bool VQmtReaderQmt7Impl::ReadVQmtCamera(VQmtCamera& camera)
{
    NodeAttributeRecords::ReadCamera(Stream(), camera);
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtCameraSwitcher(VQmtCameraSwitcher& switcher)
{
    // The names of the file replace those the switcher had.
    switcher.ClearCameraNames();
    NodeAttributeRecords::ReadCameraSwitcher(Stream(), switcher);
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtLight(VQmtLight& light)
{
    NodeAttributeRecords::ReadLight(Stream(), light);
    return true;
}

bool VQmtReaderQmt7Impl::ReadCameraSwitcher(VQmtScene& scene)
{
    VQmt* stream = Stream();
    VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    VQmtCameraSwitcher* switcher = settings != nullptr ? settings->GetCameraSwitcher() : nullptr;
    // A scene without global settings, or without a switcher in them, is no error: the "Switcher"
    // block is simply left unread.
    if (stream == nullptr || switcher == nullptr)
        return true;
    Version5SettingsRecords::InBlock(stream, "Switcher", [&] { ReadVQmtCameraSwitcher(*switcher); });
    stream->FieldReadResetPosition();
    return true;
}

void VQmtReaderQmt7Impl::ReorderCameraSwitcherIndices(VQmtScene& scene)
{
    VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    NodeAttributeRecords::ReorderCameraSwitcherIndices(scene,
                                                       settings != nullptr ? settings->GetCameraSwitcher() : nullptr);
}

bool VQmtReaderQmt7Impl::ReadGlobalSettings(VQmtScene& scene)
{
    // Cleared before the early return, so a warning text from an earlier read does not survive
    // even when the settings are not read.
    mRateWarning.clear();
    VQmt* stream = Stream();
    // The option is off by default: unless it is set, the method returns true and the scene keeps
    // the settings it has.
    if (stream == nullptr || !GetOptionBool("GLOBAL SETTINGS", false))
        return true;
    stream->FieldReadResetPosition();
    Version5SettingsRecords::InBlock(stream, "Version5", [&] {
        Version5SettingsRecords::ReadGlobalLightSettings(stream, scene);
        Version5SettingsRecords::ReadTimeSettings(stream, scene, mRateWarning);
        Version5SettingsRecords::ReadCameraSettings(stream, scene);
    });
    stream->FieldReadResetPosition();
    return true;
}
