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
#include "vqmtio/qmt6/Version5SettingsRecords.h"

#include <algorithm>
#include <cstring>

// ---- "GlobalSettings" ----------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtGlobalSettings(VQmtGlobalSettings& settings)
{
    // The value is not used here; reading goes the same way for each version.
    Stream()->FieldReadI("Version", 1000);
    return ReadPropertiesAndFlags(&settings, Stream(), true);
}

// An early look at the axis system and unit only, taken from the main section before the objects
// are read in full. False means there is no file or its main section did not open; true does not
// promise that settings were found.
bool VQmtReaderQmt6::ReadGlobalSettingsInMainSection()
{
    if (mFile == nullptr || !mFile->ProjectOpenMainSection())
        return false;
    // The look runs on mFile, whatever file was in use before, and that one is put back once the
    // blocks are done.
    VQmt* previous = mFileInUse;
    mFileInUse = mFile;
    Version5SettingsRecords::InBlock(mFile, "Objects", [&] {
        // Made for the look only: it goes however the look ends.
        VQmtMadeObject<VQmtGlobalSettings> settings(VQmtGlobalSettings::Create(&mManager, "TempGlobalSettings"));
        // Leaves only this callback: the position is still reset and the section still closed
        // below.
        if (!settings)
            return;
        Version5SettingsRecords::InBlock(mFile, "GlobalSettings", [&] {
            ReadVQmtGlobalSettings(*settings);
            // Both values are taken over before the temporary object goes. The result of the read
            // is not asked for, so a "GlobalSettings" block without properties hands over what a
            // newly created object holds.
            mAxisSystem = settings->GetAxisSystem();
            mSystemUnit = settings->GetSystemUnit();
        });
    });
    mFileInUse = previous;
    // The look has moved through the section's fields, so the position is reset while the section
    // is still open, and then the section is closed.
    mFile->FieldReadResetPosition();
    mFile->ProjectCloseSection();
    return true;
}

// ---- "Version5" ----------------------------------------------------------------------------------

void VQmtReaderQmt6::ReadGlobalLightSettings(VQmtScene& scene)
{
    // This reader and the ones below only supply the current stream; the field layout is known to
    // Version5SettingsRecords.
    Version5SettingsRecords::ReadGlobalLightSettings(Stream(), scene);
}

void VQmtReaderQmt6::ReadAmbientColor(VQmtScene& scene)
{
    Version5SettingsRecords::ReadAmbientColor(Stream(), scene);
}

void VQmtReaderQmt6::ReadFogOption(VQmtScene& scene)
{
    Version5SettingsRecords::ReadFogOption(Stream(), scene);
}

void VQmtReaderQmt6::ReadShadowPlane(VQmtScene& scene)
{
    Version5SettingsRecords::ReadShadowPlane(Stream(), scene);
}

bool VQmtReaderQmt6::ReadTimeSettings(VQmtScene& scene, std::string* warning)
{
    // Takes the warning when the caller passed no string. With a caller's string this one stays
    // empty, so the text is either handed back or raised through Warn, not both.
    std::string own;
    const bool read = Version5SettingsRecords::ReadTimeSettings(Stream(), scene, warning != nullptr ? *warning : own);
    if (!own.empty())
        Warn(own);
    return read;
}

void VQmtReaderQmt6::ReadCameraSettings(VQmtScene& scene)
{
    Version5SettingsRecords::ReadCameraSettings(Stream(), scene);
}

VString VQmtReaderQmt6::ConvertCameraName(const VString& name)
{
    return Version5SettingsRecords::ConvertCameraName(name);
}
