#pragma once

#include "animation/take/VQmtTakeNode.h"
#include "animation/curvenode/VFCurveNode.h"
#include "legacy/datatypes/VDataTypes.h"
#include "animation/fcurve/VFCurve.h"
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

// Helpers of the take node tests.
namespace {
// Transform / T, R, S with X, Y, Z curves under the root.
inline VFCurveNode* AddTransform(VQmtTakeNode& take)
{
    VFCurveNode* transform = take.GetVFCurveNode()->FindOrCreate("Transform", false);
    const char* channels[] = {"T", "R", "S"};
    for (const char* channel : channels) {
        VFCurveNode* node = transform->FindOrCreate(channel, false);
        for (const char* axis : {"X", "Y", "Z"})
            node->FindOrCreate(axis, true);
    }
    return transform;
}
} // namespace
