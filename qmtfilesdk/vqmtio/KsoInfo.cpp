/*
 * Holds a time mode and a skeleton pointer, and mirrors the frame rate and the ownership flag into
 * the option tree under a path chosen by the direction. Reset sets the direction first because its
 * later reads and writes pick their path from it. The settings object may be absent: writes are
 * then dropped and reads fall back to a default.
 */
#include "vqmtio/KsoInfo.h"

#include "object/VQmtObject.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cmath>

namespace {

const char kImportRate[] = "Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_FRAME_RATE";
const char kExportRate[] = "Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_FRAME_RATE";
const char kImportOwned[] = "Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_ASF_SCENE_OWNED";
const char kExportOwned[] = "Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_ASF_SCENE_OWNED";

} // namespace

const char* KsoInfo::FrameRatePath() const
{
    return mDirection == eIMPORT ? kImportRate : kExportRate;
}

void KsoInfo::WriteFrameRate(double rate)
{
    if (VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef())
        settings->SetDoubleProp(FrameRatePath(), rate);
}

void KsoInfo::Reset(EIMPEXP direction)
{
    mDirection = direction == eIMPORT ? eIMPORT : eEXPORT;
    mTimeMode = VTime::GetGlobalTimeMode();
    WriteFrameRate(VTime::GetFrameRate(mTimeMode));
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const bool owned =
        settings == nullptr || settings->GetBoolProp(mDirection == eIMPORT ? kImportOwned : kExportOwned, true);
    if (owned && mASFScene != nullptr)
        mASFScene->Destroy(false, false);
    mASFScene = nullptr;
}

void KsoInfo::SetTimeMode(VTime::ETimeMode mode, double rate)
{
    if (mode != VTime::eModeDefault) {
        mTimeMode = mode;
        WriteFrameRate(VTime::GetFrameRate(mode));
    } else if (rate != 0.0) {
        mTimeMode = VTime::ConvertFrameRateToTimeMode(rate, 0.001);
        // The given rate is stored, not the mode's own. Should the conversion yield eModeDefault,
        // GetFramePeriod works from this rate instead.
        WriteFrameRate(rate);
    } else {
        mTimeMode = VTime::GetGlobalTimeMode();
        WriteFrameRate(VTime::GetFrameRate(mTimeMode));
    }
}

VTime KsoInfo::GetFramePeriod()
{
    VTime period;
    if (mTimeMode != VTime::eModeDefault) {
        period.SetTime(0, 0, 0, 1, 0, mTimeMode, 0.0);
        return period;
    }
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const double rate = settings != nullptr ? settings->GetDoubleProp(FrameRatePath(), 0.0) : 0.0;
    // The negated comparison also rejects NaN, and the second test rejects infinity. A rate of 25
    // passes and gives a period of 0.04 seconds.
    if (!(rate > 0.0) || !std::isfinite(rate))
        return VTime(0);
    period.SetSecondDouble(1.0 / rate);
    return period;
}

void KsoInfo::SetASFScene(VQmtObject* scene, bool owned)
{
    mASFScene = scene;
    // Ownership is kept in the tree, not in a member; Reset reads it back from there.
    if (VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef())
        settings->SetBoolProp(mDirection == eIMPORT ? kImportOwned : kExportOwned, owned);
}
