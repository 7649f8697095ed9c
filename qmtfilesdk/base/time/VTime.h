#pragma once

#include <cstddef>
#include <cstdint>

struct VTimeModeInfo;

// A point in time counted in ticks: 46186158000 ticks make one second, so
// every usual frame rate (and the 29.97 NTSC rate within the rounding of one
// tick) has a whole number of ticks per frame. The largest tick count stands
// for plus infinity and the two smallest for minus infinity.
//
// Arithmetic wraps like two's-complement 64-bit integers; no operation
// allocates or reports an error.
class VTime
{
public:
    // Time modes: a frame rate with its timecode convention.
    enum ETimeMode : int32_t
    {
        eModeDefault = 0, // the global time mode
        eMode120 = 1,
        eMode100 = 2,
        eMode60 = 3,
        eMode50 = 4,
        eMode48 = 5,
        eMode30 = 6,
        eMode30Drop = 7,   // 30 frames per second, drop-frame timecode
        eModeNtscDrop = 8, // NTSC rate, drop-frame timecode
        eModeNtscFull = 9, // NTSC rate, full-frame timecode
        eModePal = 10,     // 25 frames per second
        eMode24 = 11,
        eMode1000 = 12, // milliseconds; not in the time mode table
        eMode23976 = 13,
        eModeCustom = 14 // the process-wide custom frame rate
    };

    // How times are shown and read as text.
    enum ETimeProtocol : int32_t
    {
        eProtocolTimecode = 0,
        eProtocolFrames = 1,
        eProtocolDefault = 2 // the global protocol
    };

    static constexpr int64_t kTicksPerSecond = 46186158000LL;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 3600 * kTicksPerSecond;
    static constexpr int64_t kTicksPerMillisecond = kTicksPerSecond / 1000;
    static constexpr int64_t kPlusInfinity = INT64_MAX;
    // Every tick count at or below this one reads as minus infinity.
    static constexpr int64_t kMinusInfinity = -INT64_MAX;

    constexpr VTime(int64_t ticks = 0) : mTime(ticks) {}

    const int64_t& Get() const { return mTime; }
    void Set(int64_t ticks) { mTime = ticks; }

    bool IsPlusInfinity() const { return mTime == kPlusInfinity; }
    bool IsMinusInfinity() const { return mTime <= kMinusInfinity; }

    VTime operator+(const VTime& other) const { return VTime(Wrap(U(mTime) + U(other.mTime))); }
    VTime operator-(const VTime& other) const { return VTime(Wrap(U(mTime) - U(other.mTime))); }
    VTime operator*(int factor) const { return VTime(Wrap(U(mTime) * U(int64_t(factor)))); }
    VTime operator*(const VTime& other) const { return VTime(Wrap(U(mTime) * U(other.mTime))); }
    // Quotient truncated toward zero. A zero divisor gives 0 and the one
    // quotient that does not fit (minimum divided by -1) wraps.
    VTime operator/(const VTime& other) const;
    VTime& operator+=(const VTime& other) { return *this = *this + other; }
    VTime& operator-=(const VTime& other) { return *this = *this - other; }

    bool operator==(const VTime& other) const { return mTime == other.mTime; }
    bool operator!=(const VTime& other) const { return mTime != other.mTime; }
    bool operator<(const VTime& other) const { return mTime < other.mTime; }
    bool operator<=(const VTime& other) const { return mTime <= other.mTime; }
    bool operator>(const VTime& other) const { return mTime > other.mTime; }
    bool operator>=(const VTime& other) const { return mTime >= other.mTime; }

    // Seconds as a double. Setting truncates toward zero; a value out of the
    // 64-bit range saturates and not-a-number gives 0.
    double GetSecondDouble() const;
    void SetSecondDouble(double seconds);

    // The processor clock as a time, through the clock ratio set up at
    // library start-up.
    static VTime GetSystemTimer();
    // Microseconds to ticks the way the system timer converts them: every
    // 500 microseconds land exactly on 23093079 ticks.
    static VTime FromMicroseconds(int64_t microseconds);

    // ---- Global time mode and protocol ---------------------------------

    static ETimeProtocol gsGlobalTimeProtocol;
    // Number of the last mode given to either setter.
    static int32_t gsGlobalTimeMode;
    // The row of the global time mode; none until first selected.
    static VTimeModeInfo* gsTimeObject;

    static ETimeProtocol GetGlobalTimeProtocol();
    static void SetGlobalTimeProtocol(ETimeProtocol protocol);
    static ETimeMode GetGlobalTimeMode();
    static void SetGlobalTimeMode(ETimeMode mode, double customFrameRate = 0.0);

    // Rate of the mode; the default mode stands for the global mode; 30 for
    // a mode without a table row.
    static double GetFrameRate(ETimeMode mode);
    // The highest rate a take runs at: beyond every capture rate, and a
    // frame of it still spans 46,186 ticks, so frame times keep their order
    // and a sampled take stays within what a file can hold.
    static constexpr double kMaxFrameRate = 1.0e6;
    // Whether a rate (frames a second) is one a take can run at: a finite
    // number above 0 and at most kMaxFrameRate.
    static bool IsFrameRate(double rate) { return rate > 0.0 && rate <= kMaxFrameRate; }
    // First mode (1 to 14) whose rate lies within the tolerance; the default
    // mode when none does.
    static ETimeMode ConvertFrameRateToTimeMode(double frameRate, double tolerance = 0.001);

    // ---- Timecode --------------------------------------------------------
    // Every call takes a mode (the default mode is the global one) and a
    // custom rate used only when the mode named is eModeCustom (0 means the
    // process-wide custom rate). A mode outside 0..14 does nothing.

    void SetTime(int hours, int minutes, int seconds, int frame, int field = 0, ETimeMode mode = eModeDefault,
                 double customFrameRate = 0.0);
    // Same with a residual in hundredths of a frame, rounded up to whole ticks.
    void SetTime(int hours, int minutes, int seconds, int frame, int field, int residual, ETimeMode mode = eModeDefault,
                 double customFrameRate = 0.0);
    // Splits the time into timecode; false (results untouched) for an
    // invalid mode. Hours are floored, so every other part is non-negative.
    bool GetTime(int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame, int64_t& field, int64_t& residual,
                 ETimeMode mode = eModeDefault, double customFrameRate = 0.0) const;

    int64_t GetFrame(bool cumulative = true, ETimeMode mode = eModeDefault, double customFrameRate = 0.0) const;
    int64_t GetField(bool cumulative = true, ETimeMode mode = eModeDefault, double customFrameRate = 0.0) const;
    int64_t GetResidual(ETimeMode mode = eModeDefault, double customFrameRate = 0.0) const;
    int64_t GetSecond(bool cumulative = true, ETimeMode mode = eModeDefault, double customFrameRate = 0.0) const;
    int64_t GetMinute(bool cumulative = true, ETimeMode mode = eModeDefault, double customFrameRate = 0.0) const;
    int64_t GetHour(bool cumulative = true, ETimeMode mode = eModeDefault, double customFrameRate = 0.0) const;

    // Start of the frame that holds the time in the global mode, or with
    // nearest set the nearer of that start and the next frame's start.
    VTime GetFramedTime(bool nearest = false) const;

    // ---- Text ------------------------------------------------------------

    // Writes the time as timecode or as a frame number at a detail level
    // (1 hours ... 4 frame, 5 frame with a mark for a time between frames,
    // 6 frame with the residual). Writes at most size bytes, terminator
    // included; 64 bytes hold every form. Returns the buffer.
    char* GetTimeString(char* buffer, size_t size, int level = 5, ETimeMode mode = eModeDefault,
                        ETimeProtocol protocol = eProtocolDefault, double customFrameRate = 0.0) const;
    // Reads a text written by GetTimeString (or typed by a user); leaves the
    // time unchanged when the text cannot be read.
    void SetTimeString(const char* text, ETimeMode mode = eModeDefault, ETimeProtocol protocol = eProtocolDefault,
                       double customFrameRate = 0.0);

    // Longest text that SetTimeString reads.
    static constexpr size_t kMaxTimeStringLength = 63;

private:
    static constexpr uint64_t U(int64_t v) { return static_cast<uint64_t>(v); }
    static constexpr int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }

    int64_t mTime;
};
