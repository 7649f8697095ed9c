#pragma once

#include "animation/curvenode/VFCurveNode.h"
#include "legacy/datatypes/VDataTypes.h"
#include "animation/fcurve/VFCurve.h"
#include "base/time/VTime.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

inline VTime Sec(double seconds)
{
    VTime t;
    t.SetSecondDouble(seconds);
    return t;
}

// Appends keys (seconds, value) of one interpolation to the curve.
inline void AddKeys(VFCurve& curve, std::initializer_list<std::pair<double, float>> keys,
                    unsigned int interpolation = kVFCURVE_INTERPOLATION_LINEAR,
                    unsigned int tangentMode = kVFCURVE_TANGEANT_AUTO)
{
    for (const auto& key : keys)
        curve.KeySet(curve.KeyGetCount(), Sec(key.first), key.second, interpolation, tangentMode);
}

inline std::vector<double> KeyTimes(VFCurve& curve)
{
    std::vector<double> times;
    for (int i = 0; i < curve.KeyGetCount(); ++i)
        times.push_back(curve.KeyGetTime(i).GetSecondDouble());
    return times;
}

// The curve's key times are the expected ones, in seconds.
inline void ExpectTimes(VFCurve& curve, const std::vector<double>& expected)
{
    const std::vector<double> times = KeyTimes(curve);
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 1e-9) << i;
}

inline std::vector<float> KeyValues(VFCurve& curve)
{
    std::vector<float> values;
    for (int i = 0; i < curve.KeyGetCount(); ++i)
        values.push_back(curve.KeyGetValue(i));
    return values;
}

// A rotation channel "R" with children X, Y and Z holding curves.
inline VFCurveNode* MakeRotationNode(int rotationOrder = 0)
{
    VFCurveNode* node = new VFCurveNode("R", "R", VDataTypeRotation::DataType, VFCL_EULER_XYZ, 0);
    for (const char* name : {"X", "Y", "Z"}) {
        VFCurveNode* child = VFCurveNodeCreate(name, VDataTypeNumber::DataType);
        child->CreateFCurve();
        node->Add(child);
    }
    node->SetRotationOrder(rotationOrder);
    return node;
}

// Adds one key (seconds, x, y, z) to the three children of a rotation node.
inline void AddRotationKey(VFCurveNode& node, double seconds, float x, float y, float z,
                           unsigned int interpolation = kVFCURVE_INTERPOLATION_LINEAR)
{
    const float values[3] = {x, y, z};
    for (int j = 0; j < 3; ++j) {
        VFCurve* curve = node.Get(j)->FCurveGet();
        curve->KeySet(curve->KeyGetCount(), Sec(seconds), values[j], interpolation, kVFCURVE_TANGEANT_AUTO);
    }
}
