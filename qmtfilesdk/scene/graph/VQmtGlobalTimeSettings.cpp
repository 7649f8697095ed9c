/*
 * Keeps a scene's frame rate, time protocol, snapping and time markers, and falls back on the
 * process-wide values of VTime where the scene stores a default mode or protocol. Mode and rate
 * work as a pair: SetFrameRate turns a rate into a fixed mode, or into the custom mode with
 * mCustomFrameRate beside it, and the rate getters resolve the pair through GetTimeMode. Markers
 * are owned heap copies, and a bad marker index is reported through mError and the return value.
 */
#include "scene/graph/VQmtGlobalTimeSettings.h"

#include <charconv>
#include <cmath>

#include "base/time/VTimeModes.h"

namespace {

const char* const kGlobalTimeSettingsErrors[] = {"Index out of range."};

} // namespace

VQmtGlobalTimeSettings::VQmtGlobalTimeSettings()
    : mTimeMode(VTime::eMode30), mTimeProtocol(VTime::eProtocolFrames), mSnapOnFrameMode(eNoSnap),
      mCurrentTimeMarker(-1), mTimelineDefaultTimeSpan(VTime(0), VTime(VTime::kTicksPerSecond)),
      mError(kGlobalTimeSettingsErrors, 1)
{
    // Sets the same defaults again; the timeline span gets its value in the initializer list, as
    // RestoreDefaultSettings leaves it alone.
    RestoreDefaultSettings();
}

VQmtGlobalTimeSettings::~VQmtGlobalTimeSettings()
{
    RemoveAllTimeMarkers();
}

void VQmtGlobalTimeSettings::SetTimeMode(VTime::ETimeMode mode)
{
    mTimeMode = mode;
    // A rate left over from an earlier custom setting would otherwise come back in GetFrameRate
    // once the mode is custom again.
    mCustomFrameRate = 0.0;
}

void VQmtGlobalTimeSettings::SetFrameRate(double rate)
{
    if (!VTime::IsFrameRate(rate))
        return;
    const double tolerance = 0.001;
    const VTime::ETimeMode mode = VTime::ConvertFrameRateToTimeMode(rate, tolerance);
    // A rate of 30.0005 lies within the tolerance of 30 and takes that fixed mode, while 65.05
    // goes on to the custom branch.
    if (mode != VTime::eModeDefault && mode != VTime::eModeCustom) {
        SetTimeMode(mode);
        return;
    }
    if (std::fabs(rate - 1000.0) <= tolerance) {
        SetTimeMode(VTime::eMode1000);
        return;
    }
    VTime_StoreCustomFramerate(rate);
    // Assigned directly, since SetTimeMode would reset mCustomFrameRate to 0.
    mTimeMode = VTime::eModeCustom;
    mCustomFrameRate = rate;
}

double VQmtGlobalTimeSettings::GetFrameRate() const
{
    const VTime::ETimeMode mode = GetTimeMode();
    // In the custom mode with no rate of its own (0), the scene goes on to the rate VTime gives
    // for that mode.
    if (mode == VTime::eModeCustom && mCustomFrameRate > 0.0)
        return mCustomFrameRate;
    if (mode == VTime::eMode1000)
        return 1000.0;
    return VTime::GetFrameRate(mode);
}

VTime::ETimeMode VQmtGlobalTimeSettings::GetTimeMode() const
{
    if (mTimeMode != VTime::eModeDefault)
        return mTimeMode;
    const VTime::ETimeMode global = VTime::GetGlobalTimeMode();
    return global != VTime::eModeDefault ? global : VTime::eMode30;
}

std::string VQmtGlobalTimeSettings::GetFrameRateName() const
{
    const VTime::ETimeMode mode = GetTimeMode();
    if (mode == VTime::eModeCustom || mode == VTime::eMode1000) {
        // The shortest text that reads back as the very rate: a custom rate
        // of a capture (107.526878) keeps every digit.
        char own[32];
        // to_chars writes no terminator, so one byte of the buffer is held back for it; the
        // shortest form of a double fits in the rest.
        const std::to_chars_result end = std::to_chars(own, own + sizeof(own) - 1, GetFrameRate());
        *end.ptr = '\0';
        return own;
    }
    const char* name = VTime_GetGlobalFrameRateString(mode);
    return name != nullptr ? name : "";
}

void VQmtGlobalTimeSettings::SetTimeProtocol(VTime::ETimeProtocol protocol)
{
    mTimeProtocol = protocol;
}

VTime::ETimeProtocol VQmtGlobalTimeSettings::GetTimeProtocol() const
{
    if (mTimeProtocol != VTime::eProtocolDefault)
        return mTimeProtocol;
    const VTime::ETimeProtocol global = VTime::GetGlobalTimeProtocol();
    return global != VTime::eProtocolDefault ? global : VTime::eProtocolFrames;
}

void VQmtGlobalTimeSettings::SetSnapOnFrameMode(ESnapOnFrameMode mode)
{
    mSnapOnFrameMode = mode;
}

VQmtGlobalTimeSettings::ESnapOnFrameMode VQmtGlobalTimeSettings::GetSnapOnFrameMode() const
{
    return mSnapOnFrameMode;
}

void VQmtGlobalTimeSettings::SetSnapOnFrame(bool snap)
{
    mSnapOnFrameMode = snap ? eSnapOnFrame : eNoSnap;
}

bool VQmtGlobalTimeSettings::GetSnapOnFrame() const
{
    return mSnapOnFrameMode != eNoSnap;
}

void VQmtGlobalTimeSettings::SetTimelineDefautTimeSpan(const VTimeSpan& span)
{
    mTimelineDefaultTimeSpan = span;
}

void VQmtGlobalTimeSettings::GetTimelineDefautTimeSpan(VTimeSpan& span) const
{
    span = mTimelineDefaultTimeSpan;
}

int VQmtGlobalTimeSettings::GetTimeMarkerCount() const
{
    return static_cast<int>(mTimeMarkers.size());
}

VQmtGlobalTimeSettings::VQmtTimeMarker* VQmtGlobalTimeSettings::GetTimeMarker(int index) const
{
    if (index < 0 || index >= GetTimeMarkerCount()) {
        // mError is mutable so that this const lookup can record the failure.
        mError.SetLastErrorID(eIndexOutOfRange);
        return nullptr;
    }
    return mTimeMarkers[static_cast<size_t>(index)].get();
}

void VQmtGlobalTimeSettings::AddTimeMarker(VQmtTimeMarker marker)
{
    // Each marker has its own heap block, so pointers handed out by GetTimeMarker survive growth
    // of the vector.
    mTimeMarkers.push_back(std::unique_ptr<VQmtTimeMarker>(new VQmtTimeMarker(marker)));
}

void VQmtGlobalTimeSettings::RemoveAllTimeMarkers()
{
    while (!mTimeMarkers.empty())
        mTimeMarkers.pop_back();
    mTimeMarkers.shrink_to_fit();
    mCurrentTimeMarker = -1;
}

bool VQmtGlobalTimeSettings::SetCurrentTimeMarker(int index)
{
    if (index < 0 || index >= GetTimeMarkerCount()) {
        mError.SetLastErrorID(eIndexOutOfRange);
        return false;
    }
    mCurrentTimeMarker = index;
    return true;
}

int VQmtGlobalTimeSettings::GetCurrentTimeMarker() const
{
    return mCurrentTimeMarker;
}

void VQmtGlobalTimeSettings::RestoreDefaultSettings()
{
    mTimeMode = VTime::eMode30;
    mCustomFrameRate = 0.0;
    mTimeProtocol = VTime::eProtocolFrames;
    mSnapOnFrameMode = eNoSnap;
    RemoveAllTimeMarkers();
}

VQmtGlobalTimeSettings& VQmtGlobalTimeSettings::operator=(const VQmtGlobalTimeSettings& other)
{
    if (&other == this)
        return *this;
    mTimeMode = other.mTimeMode;
    mCustomFrameRate = other.mCustomFrameRate;
    mTimeProtocol = other.mTimeProtocol;
    mSnapOnFrameMode = other.mSnapOnFrameMode;
    RemoveAllTimeMarkers();
    for (const std::unique_ptr<VQmtTimeMarker>& marker : other.mTimeMarkers)
        AddTimeMarker(*marker);
    // Set after the markers are rebuilt, because RemoveAllTimeMarkers puts it to -1; the copies
    // keep their order, so the index names the equal marker.
    mCurrentTimeMarker = other.mCurrentTimeMarker;
    return *this;
}

VError& VQmtGlobalTimeSettings::GetError()
{
    return mError;
}

int VQmtGlobalTimeSettings::GetLastErrorID() const
{
    return mError.GetLastErrorID();
}

const char* VQmtGlobalTimeSettings::GetLastErrorString() const
{
    return mError.GetLastErrorString();
}
