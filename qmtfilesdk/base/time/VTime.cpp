/*
 * Converts a signed 64-bit tick count to and from timecode, frame numbers, seconds and text. Work
 * that depends on a time mode starts in Resolve, which turns the mode into a ModeConstants of tick
 * lengths. BuildTime then goes from timecode parts to ticks, SplitTime from ticks to parts, and
 * SplitFrames from ticks to a running frame number with its residual. When Resolve refuses a mode,
 * setters leave the time as it was and getters give 0, false or an empty string. The global mode
 * and protocol are process-wide statics that stand in when a caller passes the default value.
 */
#include "base/time/VTime.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/core/VMultiProcessing.h"
#include "base/time/VTimeModes.h"

VTime::ETimeProtocol VTime::gsGlobalTimeProtocol = VTime::eProtocolFrames;
int32_t VTime::gsGlobalTimeMode = VTime::eMode30;
// Null until SetGlobalTimeMode stores a row here; that method changes it together with
// gsGlobalTimeMode.
VTimeModeInfo* VTime::gsTimeObject = nullptr;

namespace {
// ---- Wrapping 64-bit arithmetic ------------------------------------------

int64_t WAdd(int64_t a, int64_t b)
{
    // Signed overflow is undefined in C++, so the arithmetic is done unsigned, where it wraps
    // modulo 2^64.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t WSub(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

int64_t WMul(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// Floor of a / b for a positive b.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    // Division truncates toward zero, so a negative remainder means the quotient is one too high:
    // -7 / 3 gives -2 with remainder -1, and the floor is -3.
    if (a % b < 0)
        --q;
    return q;
}

// ---- Time modes --------------------------------------------------------

constexpr int64_t kSecond = VTime::kTicksPerSecond;
// 30 NTSC frames, and 24 frames of 23.976 (each 1926347917.5 ticks).
constexpr int64_t kNtscSecond = 46232350020LL;
constexpr int64_t kNtscFrame = 1541078334LL;
// 24 of these fall 12 ticks short of kNtscSecond, which is the half tick per frame that FrameStart
// adds back.
constexpr int64_t k23976Frame = 1926347917LL;

// What the conversions need to know of a mode.
struct ModeConstants
{
    VTime::ETimeMode mode; // resolved: never the default mode
    int64_t frame;         // frame length (23.976: its whole ticks)
    int64_t field;         // field length; 0 for modes without fields
    // The ticks that one step of the seconds label covers. In eModeNtscFull that is 30 whole
    // frames, which is longer than kTicksPerSecond.
    int64_t second;        // timecode second
    bool drop;             // drop-frame timecode
};

bool IsValidMode(VTime::ETimeMode mode)
{
    return mode >= VTime::eModeDefault && mode <= VTime::eModeCustom;
}

bool Resolve(VTime::ETimeMode mode, double customFrameRate, ModeConstants& c)
{
    if (!IsValidMode(mode))
        return false;
    // Read before the default mode is replaced, so a caller's rate counts only when the caller
    // itself names eModeCustom, not when the global mode happens to be custom.
    const bool callerRate = mode == VTime::eModeCustom && customFrameRate != 0.0;
    if (mode == VTime::eModeDefault)
        mode = VTime_GetGlobalTimeMode();

    c = ModeConstants{mode, 0, 0, kSecond, false};
    switch (mode) {
    case VTime::eMode120:
        c.frame = 384884650LL;
        break;
    case VTime::eMode100:
        c.frame = 461861580LL;
        break;
    case VTime::eMode60:
        c.frame = 769769300LL;
        break;
    case VTime::eMode50:
        c.frame = 923723160LL;
        break;
    case VTime::eMode48:
        c.frame = 962211625LL;
        break;
    case VTime::eMode30:
        c.frame = 1539538600LL;
        c.field = 769769300LL;
        break;
    case VTime::eMode30Drop:
        c.frame = 1539538600LL;
        c.field = 769769300LL;
        c.drop = true;
        break;
    case VTime::eModeNtscDrop:
        c.frame = kNtscFrame;
        c.field = kNtscFrame / 2;
        c.drop = true;
        break;
    case VTime::eModeNtscFull:
        c.frame = kNtscFrame;
        c.field = kNtscFrame / 2;
        c.second = kNtscSecond;
        break;
    case VTime::eModePal:
        c.frame = 1847446320LL;
        c.field = 923723160LL;
        break;
    case VTime::eMode24:
        c.frame = 1924423250LL;
        break;
    case VTime::eMode1000:
        c.frame = 46186158LL;
        break;
    case VTime::eMode23976:
        c.frame = k23976Frame;
        // Half of 1926347917.5 rounded up to a whole tick, the same value ResidualTicks gives for
        // a residual of 50.
        c.field = 963173959LL;
        c.second = kNtscSecond;
        break;
    case VTime::eModeCustom:
    default:
    {
        int64_t ticks = gTimeModeList[kCustomTimeModeRow].mTicksPerFrame;
        if (callerRate) {
            // A rate from outside: only a frame of at least one tick that
            // fits the tick range is used, else the stored custom rate.
            const double p = (1000.0 / customFrameRate) * 46186158.0;
            // NaN, negative and infinite rates fail this test as well, and the upper bound of 2^63
            // keeps the cast defined. A rate of 25 gives 40.0 * 46186158 = 1847446320 ticks, the
            // eModePal frame.
            if (p >= 1.0 && p < 9223372036854775808.0)
                ticks = static_cast<int64_t>(p);
        }
        c.mode = VTime::eModeCustom;
        // The frame length is used as a divisor throughout, so it must never be 0 or negative.
        c.frame = ticks > 0 ? ticks : 1;
        break;
    }
    }
    return true;
}

// Start of frame n counted from time 0. In 23.976 the half ticks of the
// frames are rounded up, before time 0 as after it.
int64_t FrameStart(int64_t n, const ModeConstants& c)
{
    // In 23.976, frame 1 starts at 1926347918 (1926347917.5 rounded up), frame 2 at 3852695835
    // exactly, and frame -1 at -1926347917. The n % 2 > 0 test adds the extra tick for positive
    // odd n only, because n / 2 already rounds up for negative n.
    int64_t t = WMul(n, c.frame);
    if (c.mode == VTime::eMode23976)
        t = WAdd(t, n / 2 + (n % 2 > 0 ? 1 : 0));
    return t;
}

// The same start in 128 bits, so that comparisons with times near the ends of the tick range do
// not wrap.
__int128 FrameStartWide(int64_t n, const ModeConstants& c)
{
    __int128 t = static_cast<__int128>(n) * c.frame;
    if (c.mode == VTime::eMode23976)
        t += n / 2 + (n % 2 > 0 ? 1 : 0);
    return t;
}

int64_t BuildTime(int h, int m, int s, int f, int d, const ModeConstants& c)
{
    // Drop-frame labels skip frames 00 and 01 at the start of each minute not divisible by ten.
    // The first minute of a ten-minute block thus has 1800 frames and the other nine 1798, making
    // 17982 per block and 107892 per hour.
    if (c.drop) {
        const int64_t F = c.frame;
        const int64_t q = m / 10;
        const int64_t r = m - 10 * q;
        const int64_t s64 = s;
        const int64_t f64 = f;
        int64_t frames;
        if (r == 0) {
            frames = 30 * s64 + f64;
        } else {
            const int64_t skip = s == 0 ? 2 : 0;
            // Second 0 of such a minute has 28 frames and later seconds 30. 00:01:00.02 gives 1800
            // + 0 = 1800, the frame right after 00:00:59.29 (1799). The skipped labels .00 and .01
            // are clamped to that same frame 1800.
            frames = 1800 + (r - 1) * 1798 + 28 * s64 + 2 * (s64 > 1 ? s64 - 1 : 0) + (f64 - skip > 0 ? f64 - skip : 0);
        }
        int64_t t = WMul(h, 107892 * F);
        t = WAdd(t, WMul(q, 17982 * F));
        t = WAdd(t, WMul(d, c.field));
        return WAdd(t, WMul(frames, F));
    }
    // Parts are simply summed, so values beyond their usual range carry over: 90 minutes count as
    // an hour and a half, and negative parts subtract.
    int64_t t = WMul(h, 3600 * c.second);
    t = WAdd(t, WMul(m, 60 * c.second));
    t = WAdd(t, WMul(s, c.second));
    t = WAdd(t, FrameStart(f, c));
    if (c.field)
        t = WAdd(t, WMul(d, c.field));
    return t;
}

// Ticks of a residual (hundredths of a frame), rounded up to whole ticks.
int64_t ResidualTicks(int64_t residual, const ModeConstants& c)
{
    if (residual == 0)
        return 0;
    const int64_t x = FrameStart(residual, c);
    int64_t q = x / 100;
    // Rounding up lets the truncating ResidualOf read the same number back. One hundredth of an
    // NTSC frame is 15410783.34 ticks: 15410784 reads back as 1, while 15410783 would read back as
    // 0. For a negative x, truncation has already rounded up.
    if (x % 100 > 0)
        ++q;
    return q;
}

// Hundredths of a frame in a remainder of a frame; the second field of a
// fielded mode starts at 50.
int64_t ResidualOf(__int128 remainder, const ModeConstants& c)
{
    int64_t field = 0;
    if (c.field) {
        field = static_cast<int64_t>(remainder / c.field);
        remainder -= static_cast<__int128>(field) * c.field;
    }
    // The 128-bit remainder leaves room for the factor 100 even with a very long custom frame. In
    // eMode30 a remainder of 800000000 is field 1 with 30230700 ticks left, which is 1 hundredth,
    // so the result is 51.
    return static_cast<int64_t>(remainder * 100 / c.frame) + 50 * field;
}

struct TimeSplit
{
    int64_t hours, minutes, seconds, frame, field, residual;
};

TimeSplit SplitTime(int64_t t, const ModeConstants& c)
{
    TimeSplit out{};
    int64_t rest;
    if (c.drop) {
        const int64_t F = c.frame;
        const int64_t hour = 107892 * F;
        // Only the hours carry the sign; the other parts count upward from that hour. One frame
        // before 0 in eMode30 is hour -1, 59 minutes, 59 seconds, frame 29, and BuildTime sums
        // these back to the same time.
        out.hours = FloorDiv(t, hour);
        // Near the lowest tick the product may wrap, but the subtraction wraps back, so the rest
        // still lies between 0 and one hour.
        rest = WSub(t, WMul(out.hours, hour));
        const int64_t block = 17982 * F;
        const int64_t blocks = rest / block;
        int64_t within = rest - blocks * block;
        // Puts the skipped labels back in, so that plain division by 1800 and 30 works below.
        // Frame 1800 gains 2 for (1800 - 2) / 1798 = 1 and becomes 1802: minute 1, second 0, frame
        // 2. Frame 1799 gains nothing. Below two frames the negative quotient truncates to 0.
        within += 2 * F * ((within - 2 * F) / (1798 * F));
        out.minutes = 10 * blocks + within / (1800 * F);
        rest = within % (1800 * F);
        out.seconds = rest / (30 * F);
        rest %= 30 * F;
    } else {
        const int64_t hour = 3600 * c.second;
        out.hours = FloorDiv(t, hour);
        rest = WSub(t, WMul(out.hours, hour));
        out.minutes = rest / (60 * c.second);
        rest %= 60 * c.second;
        out.seconds = rest / c.second;
        rest %= c.second;
    }
    out.frame = rest / c.frame;
    __int128 remainder = rest % c.frame;
    if (c.field) {
        out.field = static_cast<int64_t>(remainder / c.field);
    }
    out.residual = ResidualOf(remainder, c);
    return out;
}

// The frame k whose start is at or before t and whose successor starts
// after t, with the residual of t within it.
void SplitFrames(int64_t t, const ModeConstants& c, int64_t& frame, int64_t& residual)
{
    // A first guess from whole ticks; the two loops correct it for the half ticks of 23.976. Tick
    // 1926347917 guesses frame 1, which starts one tick later, so the first loop steps back to 0.
    int64_t k = FloorDiv(t, c.frame);
    // In 23.976 frame starts lie a little after k frames of whole ticks.
    while (FrameStartWide(k, c) > t)
        --k;
    // Before time 0 the guess can be too low instead: tick -3852695835 guesses -3, but frame -2
    // starts exactly there. The INT64_MAX test keeps k + 1 from overflowing when a custom frame is
    // a single tick.
    while (k < INT64_MAX && FrameStartWide(k + 1, c) <= t)
        ++k;
    frame = k;
    residual = ResidualOf(static_cast<__int128>(t) - FrameStartWide(k, c), c);
}

// ---- Text reading --------------------------------------------------------

bool TimeIsBlank(char ch)
{
    // isspace is undefined for negative char values, hence the cast.
    return std::isspace(static_cast<unsigned char>(ch)) != 0;
}

// Reads an int the way atoi does (leading blanks, an optional sign, digits;
// 0 without digits), saturating at the int range.
int64_t ReadInt(const char* p)
{
    while (TimeIsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + (*p++ - '0');
        // Capping inside the loop keeps value * 10 from overflowing on long digit runs. The cap is
        // one above INT_MAX so that a minus sign can still reach INT_MIN; the positive case is cut
        // to INT_MAX after the loop.
        if (value > static_cast<int64_t>(INT_MAX) + 1)
            value = static_cast<int64_t>(INT_MAX) + 1;
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        value = INT_MAX;
    return value;
}

// The first run of characters after p that holds none of the delimiters.
const char* FirstRun(const char* p, const char* delimiters, size_t& length)
{
    p += std::strspn(p, delimiters);
    // The run is not terminated; its length is 0 when only delimiters are left. ReadInt can still
    // read it, because it stops at the first character that is not a digit.
    length = std::strcspn(p, delimiters);
    return p;
}

// Reads a signed 64-bit frame number: leading blanks, an optional sign
// directly before the digits, digits. A minus sign followed by blanks is
// accepted too, since negative frame numbers are written that way.
bool ReadFrameNumber(const char* p, int64_t& number)
{
    while (TimeIsBlank(*p))
        ++p;
    bool negative = false;
    // strtoll does not accept blanks between sign and digits, so the sign is taken off here. The
    // digit test that follows rejects a second sign, as in "- -5".
    if (*p == '-' && TimeIsBlank(p[1])) {
        negative = true;
        ++p;
        while (TimeIsBlank(*p))
            ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(p, &end, 10);
    if (end == p)
        return false;
    // strtoll returns LLONG_MAX both for that very number and on overflow; errno, cleared before
    // the call, tells them apart. With the sign taken off, an overflow therefore ends at
    // LLONG_MIN.
    if (negative)
        number = value == LLONG_MAX && errno == ERANGE ? LLONG_MIN : -value;
    else
        number = value;
    return true;
}

int ClampToInt(int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// A fraction of a frame typed after a point: brought into -99..99 by
// dividing by 10, and a single digit counts as tenths.
int64_t NormaliseFraction(int64_t value, size_t length)
{
    while (value > 99 || value < -99)
        value /= 10;
    // The value alone cannot tell "5" from "05", so the typed length decides: "5" becomes 50, "05"
    // stays 5, and "125" was cut to 12 above.
    if (length <= 1)
        value *= 10;
    return value;
}

// The infinity texts of every protocol and level, compared without blanks.
// Returns +1 for plus infinity, -1 for minus infinity, 0 otherwise.
int InfinityOf(const char* text)
{
    char compact[VTime::kMaxTimeStringLength + 1];
    size_t n = 0;
    for (const char* p = text; *p && n < sizeof compact - 1; ++p) {
        if (!TimeIsBlank(*p))
            compact[n++] = *p;
    }
    compact[n] = '\0';
    int sign = 1;
    const char* body = compact;
    // "----..." is a minus sign before the three dashes of infinity.
    if (std::strncmp(body, "----", 4) == 0) {
        // Without blanks "- ---:--:--.--" becomes "----:--:--.--"; dropping the first dash leaves
        // a form listed below, so one table serves both signs.
        sign = -1;
        ++body;
    }
    static const char* const kForms[] = {"---", "---(--)", "---:--:--.--", "---:--:--.--(--)"};
    for (const char* form : kForms) {
        if (std::strcmp(body, form) == 0)
            return sign;
    }
    return 0;
}
} // namespace

// ---- Values ------------------------------------------------------------------

VTime VTime::operator/(const VTime& other) const
{
    if (other.mTime == 0)
        return VTime(0);
    // The lowest 64-bit value divided by -1 does not fit and is undefined in C++, so this case is
    // a wrapping negation. A zero divisor gives time 0 above.
    if (other.mTime == -1)
        return VTime(WSub(0, mTime));
    return VTime(mTime / other.mTime);
}

double VTime::GetSecondDouble() const
{
    return static_cast<double>(mTime) / 46186158000.0;
}

void VTime::SetSecondDouble(double seconds)
{
    // Converting a NaN or an out-of-range double to an integer is undefined, so NaN becomes 0 and
    // values outside the tick range go to its nearest end before the cast.
    const double ticks = 46186158000.0 * seconds;
    if (std::isnan(ticks))
        mTime = 0;
    else if (ticks >= 9223372036854775808.0)
        mTime = INT64_MAX;
    else if (ticks < -9223372036854775808.0)
        mTime = INT64_MIN;
    else
        mTime = static_cast<int64_t>(ticks);
}

namespace {
constexpr int64_t Gcd(int64_t a, int64_t b)
{
    while (a % b != 0) {
        const int64_t r = a % b;
        a = b;
        b = r;
    }
    return b;
}

constexpr int64_t kTimerGcd = Gcd(VTime::kTicksPerSecond, 1000000);
constexpr int64_t kTimerBlockMicroseconds = 1000000 / kTimerGcd;
constexpr int64_t kTimerBlockTicks = VTime::kTicksPerSecond / kTimerGcd;
static_assert(kTimerBlockMicroseconds == 500 && kTimerBlockTicks == 23093079, "timer blocks");
} // namespace

VTime VTime::FromMicroseconds(int64_t microseconds)
{
    // 500 microseconds are exactly 23093079 ticks, so whole blocks convert in integers and only a
    // rest below 500 in magnitude goes through a double. 1250 microseconds are 2 blocks (46186158
    // ticks) and a rest of 250 (11546539.5, floored to 11546539), in total 57732697.
    const int64_t blocks = microseconds / kTimerBlockMicroseconds;
    const int64_t rest = microseconds - blocks * kTimerBlockMicroseconds;
    const int64_t restTicks = static_cast<int64_t>(std::floor(static_cast<double>(rest) * 46186.158));
    return VTime(WAdd(WMul(blocks, kTimerBlockTicks), restTicks));
}

VTime VTime::GetSystemTimer()
{
    const uint64_t microseconds = vMpClockToMicroseconds(vMpReadClockCounter());
    return FromMicroseconds(static_cast<int64_t>(microseconds));
}

// ---- Global time mode and protocol ---------------------------------------

VTime::ETimeProtocol VTime::GetGlobalTimeProtocol()
{
    return gsGlobalTimeProtocol;
}

void VTime::SetGlobalTimeProtocol(ETimeProtocol protocol)
{
    gsGlobalTimeProtocol = protocol;
}

VTime::ETimeMode VTime::GetGlobalTimeMode()
{
    return VTime_GetGlobalTimeModeObject()->mMode;
}

void VTime::SetGlobalTimeMode(ETimeMode mode, double customFrameRate)
{
    // Naming the mode already in force ends the call here, so customFrameRate is stored only on a
    // change to eModeCustom.
    if (VTime_GetGlobalTimeModeObject()->mMode == mode)
        return;
    gsGlobalTimeMode = mode;
    gsTimeObject = VTime_FindTimeModeRow(mode);
    if (mode == eModeCustom)
        VTime_StoreCustomFramerate(customFrameRate);
}

double VTime::GetFrameRate(ETimeMode mode)
{
    if (mode == eModeDefault)
        return VTime_GetGlobalTimeModeObject()->mFrameRate;
    return VTime_GetFrameRate(mode);
}

VTime::ETimeMode VTime::ConvertFrameRateToTimeMode(double frameRate, double tolerance)
{
    // Modes are tried in enum order and the first one within the tolerance wins, so a wide
    // tolerance favours the earlier modes. The custom mode is tried last, with its stored rate.
    for (int m = eMode120; m <= eModeCustom; ++m) {
        const double f = GetFrameRate(static_cast<ETimeMode>(m));
        if (f - tolerance <= frameRate && frameRate <= f + tolerance)
            return static_cast<ETimeMode>(m);
    }
    return eModeDefault;
}

// ---- Timecode --------------------------------------------------------------

void VTime::SetTime(int hours, int minutes, int seconds, int frame, int field, ETimeMode mode, double customFrameRate)
{
    ModeConstants c;
    if (!Resolve(mode, customFrameRate, c))
        return;
    mTime = BuildTime(hours, minutes, seconds, frame, field, c);
}

void VTime::SetTime(int hours, int minutes, int seconds, int frame, int field, int residual, ETimeMode mode,
                    double customFrameRate)
{
    ModeConstants c;
    if (!Resolve(mode, customFrameRate, c))
        return;
    mTime = WAdd(BuildTime(hours, minutes, seconds, frame, field, c), ResidualTicks(residual, c));
}

bool VTime::GetTime(int64_t& hours, int64_t& minutes, int64_t& seconds, int64_t& frame, int64_t& field,
                    int64_t& residual, ETimeMode mode, double customFrameRate) const
{
    ModeConstants c;
    // On failure the output arguments are left untouched.
    if (!Resolve(mode, customFrameRate, c))
        return false;
    const TimeSplit s = SplitTime(mTime, c);
    hours = s.hours;
    minutes = s.minutes;
    seconds = s.seconds;
    frame = s.frame;
    field = s.field;
    residual = s.residual;
    return true;
}

int64_t VTime::GetFrame(bool cumulative, ETimeMode mode, double customFrameRate) const
{
    ModeConstants c;
    if (!Resolve(mode, customFrameRate, c))
        return 0;
    // The cumulative count truncates toward zero, so a time just before 0 counts as frame 0. The
    // frame within the second comes from SplitTime, which counts upward from a floored hour.
    return cumulative ? mTime / c.frame : SplitTime(mTime, c).frame;
}

int64_t VTime::GetField(bool cumulative, ETimeMode mode, double customFrameRate) const
{
    ModeConstants c;
    if (!Resolve(mode, customFrameRate, c))
        return 0;
    if (!cumulative)
        return SplitTime(mTime, c).field;
    // The cumulative count takes half a frame as a field even in modes without fields. A custom
    // frame of one tick would make the half 0, hence the minimum of 1.
    const int64_t half = c.frame / 2;
    return mTime / (half > 0 ? half : 1);
}

int64_t VTime::GetResidual(ETimeMode mode, double customFrameRate) const
{
    ModeConstants c;
    if (!Resolve(mode, customFrameRate, c))
        return 0;
    return SplitTime(mTime, c).residual;
}

int64_t VTime::GetSecond(bool cumulative, ETimeMode mode, double customFrameRate) const
{
    // Cumulative values are real time and ignore the mode, even an invalid one. The other branch
    // gives the timecode label, whose second is longer in eModeNtscFull and 23.976. GetMinute and
    // GetHour follow the same pattern.
    if (cumulative)
        return mTime / kTicksPerSecond;
    ModeConstants c;
    return Resolve(mode, customFrameRate, c) ? SplitTime(mTime, c).seconds : 0;
}

int64_t VTime::GetMinute(bool cumulative, ETimeMode mode, double customFrameRate) const
{
    if (cumulative)
        return mTime / kTicksPerMinute;
    ModeConstants c;
    return Resolve(mode, customFrameRate, c) ? SplitTime(mTime, c).minutes : 0;
}

int64_t VTime::GetHour(bool cumulative, ETimeMode mode, double customFrameRate) const
{
    if (cumulative)
        return mTime / kTicksPerHour;
    ModeConstants c;
    return Resolve(mode, customFrameRate, c) ? SplitTime(mTime, c).hours : 0;
}

VTime VTime::GetFramedTime(bool nearest) const
{
    if (IsPlusInfinity() || IsMinusInfinity())
        return *this;
    ModeConstants c;
    // The result need not be tested, since eModeDefault is a valid mode and Resolve replaces it
    // with the global one.
    Resolve(eModeDefault, 0.0, c);
    int64_t k;
    int64_t residual;
    SplitFrames(mTime, c, k, residual);
    const int64_t a = FrameStart(k, c);
    if (!nearest)
        return VTime(a);
    const int64_t b = FrameStart(k + 1, c);
    // The distances are taken in 128 bits so that they cannot overflow. A time exactly halfway
    // goes to the later frame: in eMode30, tick 769769300 is equally far from 0 and 1539538600 and
    // gives 1539538600.
    return (static_cast<__int128>(b) - mTime > static_cast<__int128>(mTime) - a) ? VTime(a) : VTime(b);
}

// ---- Text --------------------------------------------------------------------

char* VTime::GetTimeString(char* buffer, size_t size, int level, ETimeMode mode, ETimeProtocol protocol,
                           double customFrameRate) const
{
    if (!buffer || size == 0)
        return buffer;
    // Emptied first, so an unsupported level or an invalid mode returns an empty string.
    buffer[0] = '\0';
    if (protocol == eProtocolDefault)
        protocol = gsGlobalTimeProtocol;
    const bool plus = IsPlusInfinity();
    const bool minus = IsMinusInfinity();

    if (protocol == eProtocolTimecode) {
        ModeConstants c;
        if (!Resolve(mode, customFrameRate, c))
            return buffer;
        const TimeSplit s = SplitTime(mTime, c);
        const long long h = s.hours, m = s.minutes, sec = s.seconds, f = s.frame, r = s.residual;
        // Levels 1 to 4 print the parts even for infinite times; only levels 5 and 6 have the
        // dashed forms that InfinityOf recognises.
        switch (level) {
        case 1:
            std::snprintf(buffer, size, "%03lld", h);
            break;
        case 2:
            std::snprintf(buffer, size, "%03lld:%02lld", h, m);
            break;
        case 3:
            std::snprintf(buffer, size, "%03lld:%02lld:%02lld", h, m, sec);
            break;
        case 4:
            std::snprintf(buffer, size, "%03lld:%02lld:%02lld.%02lld", h, m, sec, f);
            break;
        case 5:
            if (plus)
                std::snprintf(buffer, size, "---:--:--.--");
            else if (minus)
                std::snprintf(buffer, size, "- ---:--:--.--");
            else
                std::snprintf(buffer, size, "%03lld:%02lld:%02lld.%02lld%s", h, m, sec, f, r ? "*" : "");
            break;
        case 6:
            if (plus)
                std::snprintf(buffer, size, "---:--:--.-- (--)");
            else if (minus)
                std::snprintf(buffer, size, "- ---:--:--.-- (--)");
            else
                std::snprintf(buffer, size, "%03lld:%02lld:%02lld.%02lld (%02lld)", h, m, sec, f, r);
            break;
        default:
            break;
        }
        return buffer;
    }

    if (level < 1 || level > 6)
        return buffer;
    // The sign follows the time and not the frame number, so a time less than one frame before 0
    // is written as "- 0".
    const char* sign = mTime < 0 ? "- " : "";
    if (level <= 4) {
        if (plus)
            std::snprintf(buffer, size, "---");
        else if (minus)
            std::snprintf(buffer, size, "- ---");
        else {
            const int64_t n = GetFrame(true, mode, customFrameRate);
            // Negating in unsigned arithmetic also gives the right magnitude for the lowest 64-bit
            // value, which has no positive counterpart.
            const unsigned long long magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
            std::snprintf(buffer, size, "%s%llu", sign, magnitude);
        }
        return buffer;
    }
    if (plus || minus) {
        const char* prefix = plus ? "  ---" : "- ---";
        std::snprintf(buffer, size, level == 5 ? "%s" : "%s (--)", prefix);
        return buffer;
    }
    // The frame number with the residual above it. A negative time between
    // frames is written as the frame toward zero with the residual above the
    // frame below it, so that the text reads back as the same time.
    int64_t n = 0;
    int64_t residual = 0;
    ModeConstants c;
    if (Resolve(mode, customFrameRate, c)) {
        // Half a frame before 0 in eMode30 (tick -769769300) splits into frame -1 with residual
        // 50. The frame is raised to 0 and the text is "- 0 (50)", which SetTimeString turns back
        // into -50 hundredths, the same tick.
        SplitFrames(mTime, c, n, residual);
        if (mTime < 0 && residual > 0)
            ++n;
    }
    const unsigned long long magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    if (level == 5)
        std::snprintf(buffer, size, "%s%llu%s", sign, magnitude, residual ? "*" : "");
    else
        std::snprintf(buffer, size, "%s%llu (%02lld)", sign, magnitude, static_cast<long long>(residual));
    return buffer;
}

void VTime::SetTimeString(const char* text, ETimeMode mode, ETimeProtocol protocol, double customFrameRate)
{
    if (!text)
        return;
    // Looking one character past the limit tells a text of full length from one that is too long.
    // The latter is ignored as a whole, not cut, and the time stays as it was.
    const size_t length = strnlen(text, kMaxTimeStringLength + 1);
    if (length == 0 || length > kMaxTimeStringLength)
        return;
    ModeConstants c;
    if (!Resolve(mode, customFrameRate, c))
        return;
    if (protocol == eProtocolDefault)
        protocol = gsGlobalTimeProtocol;

    // Checked before the protocol matters, so either protocol accepts the dashed texts of the
    // other.
    if (const int infinity = InfinityOf(text)) {
        mTime = infinity > 0 ? kPlusInfinity : kMinusInfinity;
        return;
    }

    char work[kMaxTimeStringLength + 1];
    // A copy is needed because the residual is cut off by writing a terminator over "(" or ".";
    // length + 1 includes the final zero.
    std::memcpy(work, text, length + 1);

    if (protocol != eProtocolTimecode) {
        int64_t residual = 0;
        size_t runLength = 0;
        // A residual in parentheses takes precedence, and a point is looked for only without one.
        // "12.5" is frame 12 with residual 50.
        if (char* open = std::strchr(work, '(')) {
            const char* run = FirstRun(open + 1, "().", runLength);
            residual = runLength ? ReadInt(run) : 0;
            *open = '\0';
        } else if (char* point = std::strchr(work, '.')) {
            const char* run = FirstRun(point + 1, "().", runLength);
            residual = NormaliseFraction(runLength ? ReadInt(run) : 0, runLength);
            *point = '\0';
        }
        int64_t t = 0;
        // Empty when the text starts with "(" or ".", in which case the residual alone is counted
        // from time 0.
        if (work[0] != '\0') {
            int64_t number;
            if (!ReadFrameNumber(work, number))
                return;
            // "-n" with a residual counts down from the frame below -n,
            // the way negative times are written.
            const char* first = text;
            while (TimeIsBlank(*first))
                ++first;
            // The sign is taken from the text because a frame number of 0 has lost it. "-12 (50)"
            // gives frame -12 and residual 50 - 100 = -50, which is 12.5 frames before 0.
            if (*first == '-' && residual > 0)
                residual -= 100;
            t = FrameStart(number, c);
        }
        mTime = WAdd(t, ResidualTicks(residual, c));
        return;
    }

    int64_t residual = 0;
    if (char* open = std::strchr(work, '(')) {
        size_t runLength = 0;
        const char* run = FirstRun(open + 1, "()", runLength);
        residual = runLength ? ReadInt(run) : 0;
        *open = '\0';
    }
    int colons = 0;
    // Starts at 1, so it is the number of point-separated parts: 2 means a frame is given, 3 a
    // fraction as well.
    int points = 1;
    for (const char* p = text; *p; ++p) {
        if (*p == ':' || *p == ';')
            ++colons;
        else if (*p == '.')
            ++points;
    }

    // Tokens of the timecode part, separated by runs of ":", ";" and ".".
    const char* tokens[kMaxTimeStringLength];
    size_t tokenLengths[kMaxTimeStringLength];
    // Every token takes at least one character of work, so the count cannot exceed the size of the
    // two arrays.
    size_t tokenCount = 0;
    for (const char* p = work; *p;) {
        size_t runLength = 0;
        p = FirstRun(p, ":;.", runLength);
        if (runLength == 0)
            break;
        tokens[tokenCount] = p;
        tokenLengths[tokenCount] = runLength;
        ++tokenCount;
        p += runLength;
    }
    size_t next = 0;
    // Hands out the tokens from left to right and gives 0 once they run out, so missing parts
    // count as zero. The calls below must therefore stay in the order hours, minutes, seconds,
    // frame, fraction.
    auto take = [&](size_t* tokenLength) -> int64_t {
        if (next >= tokenCount) {
            if (tokenLength)
                *tokenLength = 0;
            return 0;
        }
        if (tokenLength)
            *tokenLength = tokenLengths[next];
        return ReadInt(tokens[next++]);
    };

    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    int64_t frame = 0;
    // The number of colons tells which part comes first, since the last one before the point is
    // the seconds. "1:02.03" is minute 1, second 2, frame 3, and "90" alone is 90 seconds.
    if (colons >= 2) {
        hours = take(nullptr);
        minutes = take(nullptr);
    } else if (colons == 1) {
        minutes = take(nullptr);
    }
    // A text such as ".12" has no seconds; taking a token here would use up the one meant for the
    // frame.
    if (!(colons == 0 && text[0] == '.'))
        seconds = take(nullptr);
    if (points >= 2)
        frame = take(nullptr);
    if (points >= 3) {
        size_t fractionLength = 0;
        const int64_t fraction = take(&fractionLength);
        // Added to a residual given in parentheses, so both count when both are present.
        residual += NormaliseFraction(fraction, fractionLength);
    }
    // ReadInt already keeps the single parts in the int range, but the sum of the two residuals
    // can leave it. Field is passed as 0 because the text has no place for it; the second field
    // shows up as a residual of 50 or more.
    mTime = WAdd(BuildTime(ClampToInt(hours), ClampToInt(minutes), ClampToInt(seconds), ClampToInt(frame), 0, c),
                 ResidualTicks(ClampToInt(residual), c));
}
