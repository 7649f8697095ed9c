#pragma once

// Curves for import tests: linear format keys one second apart, and the key
// values of the host curve that drives a plug.

#include "ImportTestScene.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "api/HFnAnimCurve.h"

#include <string>
#include <vector>

namespace importtest {

// Linear keys at 0, 1, 2... seconds with the given values.
inline void SetKeys(VFCurve& curve, const std::vector<float>& values)
{
    curve.KeyModifyBegin();
    for (size_t i = 0; i < values.size(); ++i) {
        const VTime time = Seconds(static_cast<double>(i));
        curve.KeySet(curve.KeyAdd(time), time, values[i], kVFCURVE_INTERPOLATION_LINEAR);
    }
    curve.KeyModifyEnd();
}

// The property's curve of a channel, its curve node made as needed.
inline VFCurve* CurveOf(VQmtProperty& property, const char* channel = nullptr)
{
    EXPECT_NE(property.GetVFCurveNode(true), nullptr);
    return property.GetVFCurve(channel);
}

inline std::vector<double> HostKeys(const HPlug& plug)
{
    HStatus status;
    HFnAnimCurve curve(plug, &status);
    std::vector<double> values;
    for (unsigned int i = 0; status && i < curve.numKeys(); ++i)
        values.push_back(curve.value(i));
    return values;
}

inline std::vector<double> HostKeys(const std::string& plugText)
{
    return HostKeys(hoxa::HoxaTestHost::plug(plugText));
}

} // namespace importtest
