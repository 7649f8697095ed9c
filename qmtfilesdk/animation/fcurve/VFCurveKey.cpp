/*
 * Keeps one curve key in compact form: time and value as given, the modes as bit groups in one
 * flag word, and data words whose meaning depends on those modes. Two 16-bit weights share their
 * four bytes with the float bias of a TCB key, so callers must pick the accessor pair that suits
 * the key's mode. The setters call SetInterpolation before writing data, since a change to cubic
 * resets weights and velocities.
 */
#include "animation/fcurve/VFCurveKey.h"

#include <cmath>
#include <cstring>

// Leaves slopes, weights and velocities untouched; they get defaults when SetInterpolation first
// turns the key cubic.
void VFCurveKey::Init()
{
    mValue = 0.0f;
    mTime = 0;
    mFlags = 0;
}

void VFCurveKey::Set(const VFCurveKey& other)
{
    memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(VFCurveKey));
}

// Selection and manipulation bits survive, as the old flag word is edited, not replaced. For a
// constant key, tangentMode carries the constant mode, which shares bit 0x100 with the auto
// tangent.
void VFCurveKey::Set(VTime time, float value, unsigned int interpolation, unsigned int tangentMode, float data0,
                     float data1, unsigned int weightMode, float rightWeight, float nextLeftWeight, float rightVelocity,
                     float nextLeftVelocity)
{
    SetTime(time);
    mValue = value;
    SetInterpolation(interpolation);
    mData[0] = data0;
    mData[1] = data1;
    Replace(kVFCURVE_TANGEANT_ALL, tangentMode);
    Replace(kVFCURVE_WEIGHTED_ALL, weightMode);
    mWeight[0] = WeightToStored(rightWeight);
    mWeight[1] = WeightToStored(nextLeftWeight);
    mVelocity[0] = VelocityToStored(rightVelocity);
    mVelocity[1] = VelocityToStored(nextLeftVelocity);
    Replace(kVFCURVE_TANGEANT_SHOW_ALL, 0);
}

void VFCurveKey::SetTCB(VTime time, float value, float tension, float continuity, float bias)
{
    SetTime(time);
    mValue = value;
    SetInterpolation(kVFCURVE_INTERPOLATION_CUBIC);
    mData[0] = tension;
    mData[1] = continuity;
    // Must follow SetInterpolation, whose default weights would otherwise overwrite the bias.
    memcpy(mWeight, &bias, sizeof(float));
    Replace(kVFCURVE_TANGEANT_ALL, kVFCURVE_TANGEANT_TCB);
    Replace(kVFCURVE_TANGEANT_SHOW_ALL, 0);
}

void VFCurveKey::SetInterpolation(unsigned int interpolation)
{
    // Tests the old mode, so it has to run before the flags change; a key that is already cubic
    // keeps its weights and velocities.
    if (GetInterpolation() != kVFCURVE_INTERPOLATION_CUBIC &&
        (interpolation & kVFCURVE_INTERPOLATION_ALL) == kVFCURVE_INTERPOLATION_CUBIC) {
        Replace(kVFCURVE_WEIGHTED_ALL | kVFCURVE_VELOCITY_ALL, 0);
        mWeight[0] = kVFCURVE_DEFAULT_WEIGHT;
        mWeight[1] = kVFCURVE_DEFAULT_WEIGHT;
        mVelocity[0] = 0;
        mVelocity[1] = 0;
    }
    Replace(kVFCURVE_INTERPOLATION_ALL, interpolation);
}

// Clamps to 1..9899 and truncates between: 0.5 gives 4999. NaN fails both tests and gets the
// minimum.
int16_t VFCurveKey::WeightToStored(float weight)
{
    if (weight > 0.99f)
        return kVFCURVE_MAX_WEIGHT;
    if (weight >= 0.00010001f)
        return static_cast<int16_t>(static_cast<int>(weight * kVFCURVE_WEIGHT_DIVIDER));
    return kVFCURVE_MIN_WEIGHT;
}

int16_t VFCurveKey::VelocityToStored(float velocity)
{
    // Values beyond about ±3.27 wrap: 4.0 gives 39996, stored as -25540.
    double product = double(velocity * kVFCURVE_WEIGHT_DIVIDER);
    if (!std::isfinite(product))
        return 0;
    // Only the low 16 bits of the truncated product are kept (a product
    // below 65536 is its own remainder).
    if (!(std::fabs(product) < 65536.0))
        product = std::fmod(product, 65536.0);
    product = std::trunc(product);
    const uint16_t low = static_cast<uint16_t>(static_cast<int32_t>(product) & 0xFFFF);
    return static_cast<int16_t>(low);
}

float VFCurveKey::GetDataDouble(EVFCurveDataIndex index) const
{
    // Index 2 here is a scaled weight; a TCB bias needs GetDataFloat.
    switch (index) {
    case 0:
    case 1:
        return mData[index];
    case 2:
    case 3:
        return StoredToFloat(mWeight[index - 2]);
    case 4:
    case 5:
        return StoredToFloat(mVelocity[index - 4]);
    default:
        return 0.0f;
    }
}

void VFCurveKey::SetDataDouble(EVFCurveDataIndex index, float value)
{
    switch (index) {
    case 0:
    case 1:
        mData[index] = value;
        break;
    case 2:
    case 3:
        mWeight[index - 2] = WeightToStored(value);
        break;
    case 4:
    case 5:
        mVelocity[index - 4] = VelocityToStored(value);
        break;
    default:
        break;
    }
}

float VFCurveKey::GetDataFloat(EVFCurveDataIndex index) const
{
    switch (index) {
    case 0:
    case 1:
        return mData[index];
    case 2:
    {
        float bias;
        memcpy(&bias, mWeight, sizeof(float));
        return bias;
    }
    default:
        return 0.0f;
    }
}

void VFCurveKey::SetDataFloat(EVFCurveDataIndex index, float value)
{
    switch (index) {
    case 0:
    case 1:
        mData[index] = value;
        break;
    case 2:
        memcpy(mWeight, &value, sizeof(float));
        break;
    default:
        break;
    }
}

void VFCurveKey::MultTangeant(float factor)
{
    if (GetInterpolation() != kVFCURVE_INTERPOLATION_CUBIC)
        return;
    // The clamp bit is masked out, so clamped user keys scale too. Auto and TCB keys are skipped
    // because their data words are not plain slopes.
    const unsigned int mode = GetTangeantMode();
    if (mode == kVFCURVE_TANGEANT_USER || mode == kVFCURVE_TANGEANT_BREAK) {
        mData[0] *= factor;
        mData[1] *= factor;
    }
}
