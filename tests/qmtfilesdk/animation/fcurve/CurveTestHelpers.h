/*
 * Supplies curve tests with times, owned curves, ready-made key layouts and an event log. The
 * linear and automatic builders turn pairs of time and value into key definitions and hand them to
 * MakeCurve.
 */
#pragma once

#include "animation/fcurve/VFCurve.h"

#include <memory>
#include <vector>

namespace curvetest {
inline VTime Seconds(double s)
{
    VTime t;
    t.SetSecondDouble(s);
    return t;
}

// Frames at 30 per second, exact in ticks.
inline VTime Frames(int f)
{
    // Thirty frames make 46186158000 ticks, one second. The product is taken in 64 bits because
    // two frames already exceed a 32-bit int.
    return VTime(int64_t(f) * 1539538600LL);
}

struct CurveDeleter
{
    // Curves are released through Destroy, not with delete.
    void operator()(VFCurve* curve) const { curve->Destroy(); }
};
using CurvePtr = std::unique_ptr<VFCurve, CurveDeleter>;

inline CurvePtr NewCurve()
{
    return CurvePtr(VFCurveCreate());
}

struct KeyDef
{
    double seconds;
    float value;
    unsigned int interpolation;
    unsigned int tangentMode;
};

// A curve with keys appended in order through the whole-key setter.
inline CurvePtr MakeCurve(const std::vector<KeyDef>& keys)
{
    CurvePtr curve = NewCurve();
    // The buffer is sized first, so that each index passed to KeySet exists.
    curve->ResizeKeyBuffer(int(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        curve->KeySet(int(i), Seconds(keys[i].seconds), keys[i].value, keys[i].interpolation, keys[i].tangentMode);
    return curve;
}

inline CurvePtr MakeLinear(const std::vector<std::pair<double, float>>& keys)
{
    std::vector<KeyDef> defs;
    for (const auto& k : keys)
        defs.push_back({k.first, k.second, kVFCURVE_INTERPOLATION_LINEAR, 0});
    return MakeCurve(defs);
}

inline CurvePtr MakeAuto(const std::vector<std::pair<double, float>>& keys)
{
    std::vector<KeyDef> defs;
    for (const auto& k : keys)
        defs.push_back({k.first, k.second, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO});
    return MakeCurve(defs);
}

// Records every event delivered to a curve's callbacks.
struct EventLog
{
    std::vector<VFCurveEvent> events;

    static void Callback(VFCurve*, VFCurveEvent* event, void* data)
    {
        // The event is copied, so it can be read after the callback has returned.
        static_cast<EventLog*>(data)->events.push_back(*event);
    }
};
} // namespace curvetest
