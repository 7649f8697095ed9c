#pragma once

// Small builders of channel trees for the curve-node tests.

#include "animation/curvenode/VFCurveNode.h"
#include "legacy/datatypes/VDataTypes.h"
#include "animation/fcurve/VFCurve.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace cntest {
struct NodeDeleter
{
    void operator()(VFCurveNode* node) const
    {
        if (node != nullptr)
            node->Destroy();
    }
};
using NodePtr = std::unique_ptr<VFCurveNode, NodeDeleter>;

inline VTime Seconds(double seconds)
{
    VTime time;
    time.SetSecondDouble(seconds);
    return time;
}

// A leaf with a curve whose keys are (seconds, value) pairs; no keys leaves
// the curve at its default value.
inline VFCurveNode* Leaf(const char* name, std::initializer_list<std::pair<double, float>> keys = {},
                         float defaultValue = 0.0f, unsigned int interpolation = kVFCURVE_INTERPOLATION_CUBIC)
{
    VFCurveNode* node = VFCurveNodeCreate(name, static_cast<VDataType*>(nullptr));
    VFCurve* curve = VFCurveCreate();
    curve->SetValue(defaultValue);
    for (const auto& key : keys) {
        VFCurveKey k;
        // Constant keys carry no tangent mode (its bit is the constant mode).
        const unsigned int mode = interpolation == kVFCURVE_INTERPOLATION_CONSTANT ? 0u : kVFCURVE_TANGEANT_AUTO;
        k.Set(Seconds(key.first), key.second, interpolation, mode, 0, 0, kVFCURVE_WEIGHTED_NONE,
              kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0, 0);
        curve->KeyAdd(Seconds(key.first), k);
    }
    node->FCurveSet(curve, true);
    return node;
}

// A vector channel of a data type with X, Y, Z leaves at default values.
inline VFCurveNode* Vector(const char* name, VDataType* type, int layerType, double x, double y, double z)
{
    VFCurveNode* node = VFCurveNodeCreate(name, type, layerType, 0);
    node->Add(Leaf("X", {}, static_cast<float>(x)));
    node->Add(Leaf("Y", {}, static_cast<float>(y)));
    node->Add(Leaf("Z", {}, static_cast<float>(z)));
    return node;
}

// A single-curve channel with a default value.
inline VFCurveNode* Scalar(const char* name, int layerType, float value)
{
    VFCurveNode* node = VFCurveNodeCreate(name, VDataTypeNumber::DataType, layerType, 0);
    VFCurve* curve = VFCurveCreate();
    curve->SetValue(value);
    node->FCurveSet(curve, true);
    return node;
}

// A single-curve channel with layers 1, 2, ... holding the given default values.
inline VFCurveNode* Layered(int layerType, float base, std::initializer_list<float> layers)
{
    VFCurveNode* node = Scalar("V", layerType, base);
    int id = 1;
    for (float value : layers) {
        node->CreateLayerAt(id);
        node->LayerGet(id)->FCurveGet()->SetValue(value);
        ++id;
    }
    return node;
}
} // namespace cntest
