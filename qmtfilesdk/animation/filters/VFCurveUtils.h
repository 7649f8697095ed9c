#pragma once

#include "base/core/VError.h"
#include "base/time/VTime.h"

#include <cstdint>

class VFCurve;
class VFCurveNode;

// Static operations on function curves shared by the filters and the host
// importer: splicing a span of keys, resampling, conversion of interpolation
// and tangent modes, comparison and key-kind queries.
class VFCurveUtils
{
public:
    // Most keys a resampling writes; longer samplings are not done.
    static constexpr int64_t kMaxSampleCount = int64_t(1) << 23;

    static VError& GetError() { return smError; }
    static int GetLastErrorID() { return smError.GetLastErrorID(); }
    static const char* GetLastErrorString() { return smError.GetLastErrorString(); }

    static bool GetGlobalInterpolation(unsigned int& interpolation, VFCurve& curve);
    static bool GetGlobalTangeant(unsigned int& tangentMode, VFCurve& curve);
    // counts[0..6]: constant, linear, cubic auto, auto-break, user, user-break, TCB.
    static bool GetInterpolationAndTangeantCount(VFCurve& curve, int* counts);
    static void ConvertCurveInterpolationRecursive(unsigned int interpolation, unsigned int tangentMode,
                                                   VFCurveNode& node);
    // The keys of first with the span covered by second replaced by second's keys.
    static void Merge(VFCurve& first, VFCurve& second, VFCurve& target);
    static bool CompareCurve(VFCurve* a, VFCurve* b);
    static VTime FindTimeOffsetBefore(VFCurve& curve, VTime& time);
    static VTime FindTimeOffsetAfter(VFCurve& curve, VTime& time);
    static void ConvertCurve(VFCurve& source, VFCurve& target, unsigned int interpolation, unsigned int tangentMode,
                             VTime period);
    static void Resample(VFCurve& source, VFCurve& target, VTime& start, VTime& stop, VTime& period,
                         unsigned int interpolation, unsigned int tangentMode, bool lastKeyAtStop);
    static void Resample(VFCurve& source, VFCurve& target, VTime& start, VTime& stop, VTime& period,
                         bool lastKeyAtStop);
    static void Resample(VFCurve& curve, VTime period, VTime start, VTime stop, bool alignToPeriod);

    // The first multiple of the period at or after the time.
    static VTime AlignToPeriod(VTime time, VTime period);
    // Number of regular samples from start to stop (stop after start, period
    // positive), and whether stop falls between two of them; false when the
    // sampling would be longer than kMaxSampleCount.
    static bool CountSamples(VTime start, VTime stop, VTime period, int64_t& count, bool& offGrid);

private:
    static VError smError;
};
