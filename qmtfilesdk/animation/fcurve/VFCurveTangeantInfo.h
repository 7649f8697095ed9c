/*
 * Carries slope, auto parameter, weight and velocity between VFCurve's derivative-info getters and
 * setters, with flags for weight and velocity.
 */
#pragma once

#include "animation/fcurve/VFCurveKey.h"

// One side of a key's tangent.
class VFCurveTangeantInfo
{
public:
    VFCurveTangeantInfo() = default;

    float mDerivative = 0.0f;
    float mWeight = kVFCURVE_DEFAULT_WEIGHT_VALUE;
    bool mWeighted = false;
    float mVelocity = 0.0f;
    bool mHasVelocity = false;
    float mAuto = 0.0f;
};
