#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/core/VError.h"
#include "base/core/VString.h"
#include "base/time/VTime.h"
#include "base/time/VTimeSpan.h"

// The scene's time setup: frame rate, time protocol, snapping, the timeline's
// default span and a list of named time markers with a current marker.
class VQmtGlobalTimeSettings
{
public:
    enum ESnapOnFrameMode : int
    {
        eNoSnap = 0,
        eSnapOnFrame = 1
    };

    enum EError : int
    {
        eIndexOutOfRange = 0
    };

    class VQmtTimeMarker
    {
    public:
        VQmtTimeMarker() : mTime(0), mLoop(false) {}
        VQmtTimeMarker(const VQmtTimeMarker& other) = default;
        VQmtTimeMarker& operator=(const VQmtTimeMarker& other) = default;

        VString mName;
        VTime mTime;
        bool mLoop;
    };

    VQmtGlobalTimeSettings();
    ~VQmtGlobalTimeSettings();
    VQmtGlobalTimeSettings(const VQmtGlobalTimeSettings&) = delete;

    // Stores the mode; a custom mode set so takes the process-wide custom
    // rate.
    void SetTimeMode(VTime::ETimeMode mode);
    // The stored mode; for the default mode the process-wide one, and 30
    // frames per second when that is the default mode too.
    VTime::ETimeMode GetTimeMode() const;
    // The scene runs at the rate: the fixed mode of that rate (within
    // 0.001), the millisecond mode for 1000, else the custom mode at this
    // very rate, which a file of any capture rate gives (65.05 frames a
    // second as well as 250). A rate that is also a valid process-wide
    // custom rate is stored there too, so that the files that name the
    // custom rate name this one. A rate that is not positive and finite,
    // or too high to have a frame of one tick, changes nothing.
    void SetFrameRate(double rate);
    // Frames per second of the scene: of its custom rate in the custom mode
    // (the process-wide one when none was set), 1000 in the millisecond
    // mode, else of its mode.
    double GetFrameRate() const;
    // The name of the scene's rate that scene files write ("FrameRate"):
    // the mode's short name, or the scene's own rate ("%g") for a custom
    // or millisecond scene, which the process-wide custom row may not hold.
    std::string GetFrameRateName() const;

    void SetTimeProtocol(VTime::ETimeProtocol protocol);
    // The stored protocol; for the default protocol the process-wide one,
    // and frames when that is the default protocol too.
    VTime::ETimeProtocol GetTimeProtocol() const;

    void SetSnapOnFrameMode(ESnapOnFrameMode mode);
    ESnapOnFrameMode GetSnapOnFrameMode() const;
    void SetSnapOnFrame(bool snap);
    bool GetSnapOnFrame() const;

    void SetTimelineDefautTimeSpan(const VTimeSpan& span);
    void GetTimelineDefautTimeSpan(VTimeSpan& span) const;

    int GetTimeMarkerCount() const;
    // The marker at the index, valid until the markers are next removed or
    // replaced; null and error eIndexOutOfRange for an index out of range.
    VQmtTimeMarker* GetTimeMarker(int index) const;
    // Appends a copy of the marker; the current marker is unchanged.
    void AddTimeMarker(VQmtTimeMarker marker);
    // Deletes every marker; no current marker remains.
    void RemoveAllTimeMarkers();
    bool SetCurrentTimeMarker(int index);
    int GetCurrentTimeMarker() const;

    // Mode, protocol and snapping back to their defaults, markers removed.
    // The timeline's default span is kept.
    void RestoreDefaultSettings();

    // Copies everything except the timeline's default span.
    VQmtGlobalTimeSettings& operator=(const VQmtGlobalTimeSettings& other);

    VError& GetError();
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

private:
    VTime::ETimeMode mTimeMode;
    // The scene's own custom rate; 0 when the custom mode takes the
    // process-wide one.
    double mCustomFrameRate = 0.0;
    VTime::ETimeProtocol mTimeProtocol;
    ESnapOnFrameMode mSnapOnFrameMode;
    std::vector<std::unique_ptr<VQmtTimeMarker>> mTimeMarkers;
    int mCurrentTimeMarker;
    VTimeSpan mTimelineDefaultTimeSpan;
    mutable VError mError;
};
