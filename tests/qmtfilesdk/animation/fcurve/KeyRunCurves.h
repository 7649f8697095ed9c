#pragma once

// Curves with flat runs of keys at the start, at the end, between moving keys
// and over the whole curve, of every length from 1 to many, their keys and
// the keys around them of every interpolation and tangent kind; and a
// comparison of two curves key for key, byte for byte.

#include "animation/fcurve/VFCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace keyruns {

// The kinds of key the curves mix.
enum Kind
{
    eConstant,
    eConstantNext,
    eLinear,
    eAuto,
    eAutoNotFlat,
    eAutoClamped,
    eAutoBreak,
    eUserWeighted,
    eBreakVelocity,
    eTCB,
    eUserFlat,
    eKindCount
};

inline void SetKey(VFCurve& curve, int index, double seconds, float value, int kind)
{
    VTime time;
    time.SetSecondDouble(seconds);
    switch (kind) {
    case eConstant:
    case eConstantNext:
        curve.KeySet(index, time, value, kVFCURVE_INTERPOLATION_CONSTANT, 0);
        if (kind == eConstantNext)
            curve.KeySetConstantMode(index, kVFCURVE_CONSTANT_NEXT);
        break;
    case eLinear:
        curve.KeySet(index, time, value, kVFCURVE_INTERPOLATION_LINEAR, 0);
        break;
    case eAuto:
        curve.KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO);
        break;
    case eAutoNotFlat:
        curve.KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 12.5f, -30.0f);
        break;
    case eAutoClamped:
        curve.KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC,
                     kVFCURVE_TANGEANT_AUTO | kVFCURVE_GENERIC_CLAMP);
        break;
    case eAutoBreak:
        curve.KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO_BREAK, 5.0f, 40.0f);
        break;
    case eUserWeighted:
        curve.KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER, 0.75f, -0.5f,
                     kVFCURVE_WEIGHTED_ALL, 0.2f, 0.45f);
        break;
    case eBreakVelocity:
        curve.KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_BREAK, -1.5f, 2.25f,
                     kVFCURVE_WEIGHTED_NEXT_LEFT, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.6f, 0.3f, -0.2f);
        curve.KeySetTangeantVelocityMode(index, kVFCURVE_VELOCITY_ALL);
        break;
    case eTCB:
        curve.KeySetTCB(index, time, value, 0.1f, -0.2f, 0.3f);
        break;
    default:
        curve.KeySet(index, time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER, 0.0f, 0.0f);
        break;
    }
}

// The kinds a flat run is made of: every key of them counts as flat to the
// constant-key reducer.
const int kFlatKinds[] = {eConstant, eLinear, eAuto, eConstantNext, eAutoClamped, eLinear, eAuto};
constexpr int kFlatKindCount = int(sizeof(kFlatKinds) / sizeof(kFlatKinds[0]));

// One segment of a curve: count keys, flat (at a constant value, within
// jitter) or moving.
struct Segment
{
    int count;
    bool flat;
};

// Builds a curve of the segments; scheme picks the kinds: the moving keys
// cycle through every kind, the flat keys through the flat ones (or, for an
// odd scheme, through every kind now and then, which breaks their runs).
// Key i lies at start + i * step seconds.
inline std::unique_ptr<VFCurve> MakeCurve(const std::vector<Segment>& segments, int scheme, float jitter,
                                          double start = 0.0, double step = 1.0 / 30.0)
{
    std::unique_ptr<VFCurve> curve(new VFCurve());
    curve->SetValue(-7.0f);
    int index = 0;
    for (size_t s = 0; s < segments.size(); ++s) {
        for (int k = 0; k < segments[s].count; ++k, ++index) {
            const double seconds = start + index * step;
            int kind;
            float value;
            if (segments[s].flat) {
                kind = kFlatKinds[(scheme + k) % kFlatKindCount];
                if (scheme % 2 == 1 && (k + scheme) % 5 == 4)
                    kind = (scheme + k) % eKindCount;
                value = 2.0f + ((k % 3) - 1) * jitter;
            } else {
                kind = (scheme * 3 + index) % eKindCount;
                value = 2.0f + 3.0f * float(std::sin(0.9 * index + scheme));
            }
            SetKey(*curve, index, seconds, value, kind);
        }
    }
    return curve;
}

// Calls check(name, make) for every curve of the table; make builds a fresh
// copy of the curve at each call. With jitter, each curve also comes with
// its flat runs spread over a band of 0.004.
inline void ForEachCurve(
    const std::function<void(const std::string&, const std::function<std::unique_ptr<VFCurve>()>&)>& check,
    bool jitter = true)
{
    const int lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 40};
    for (int length : lengths) {
        const std::vector<std::pair<const char*, std::vector<Segment>>> layouts = {
            {"start", {{length, true}, {6, false}}},
            {"end", {{6, false}, {length, true}}},
            {"between", {{4, false}, {length, true}, {5, false}}},
            {"several", {{length, true}, {1, false}, {length, true}, {3, false}, {length + 1, true}, {2, false},
                         {length, true}}},
            {"whole", {{length, true}}},
            {"alone", {{1, false}, {length, true}, {1, false}}},
        };
        for (const auto& layout : layouts) {
            for (int scheme = 0; scheme < eKindCount; ++scheme) {
                for (float spread : {0.0f, 0.004f}) {
                    if (spread != 0.0f && !jitter)
                        continue;
                    const std::string name = std::string(layout.first) + " length " + std::to_string(length) +
                                             " scheme " + std::to_string(scheme) + " jitter " +
                                             std::to_string(spread);
                    check(name, [&] { return MakeCurve(layout.second, scheme, spread); });
                }
            }
        }
    }
}

// The two curves hold the same keys, byte for byte, and the same default value.
inline void ExpectSameKeys(VFCurve& expected, VFCurve& actual)
{
    ASSERT_EQ(expected.KeyGetCount(), actual.KeyGetCount());
    EXPECT_EQ(expected.GetValue(), actual.GetValue());
    for (int i = 0; i < expected.KeyGetCount(); ++i) {
        const VFCurveKey keyA = expected.KeyGet(i);
        const VFCurveKey keyB = actual.KeyGet(i);
        const VFCurveKey* a = &keyA;
        const VFCurveKey* b = &keyB;
        if (std::memcmp(a, b, sizeof(VFCurveKey)) != 0) {
            ADD_FAILURE() << "key " << i << " differs: time " << a->GetTime().Get() << "/" << b->GetTime().Get()
                          << " value " << a->GetValue() << "/" << b->GetValue() << " flags " << std::hex
                          << a->GetFlags() << "/" << b->GetFlags() << std::dec << " data0 "
                          << a->GetDataFloat(eVFCURVE_RIGHT_SLOPE) << "/" << b->GetDataFloat(eVFCURVE_RIGHT_SLOPE)
                          << " data1 " << a->GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE) << "/"
                          << b->GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE);
            return;
        }
    }
}

} // namespace keyruns
