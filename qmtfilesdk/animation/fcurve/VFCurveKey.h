#pragma once

#include "base/time/VTime.h"

#include <cstdint>
#include <cstring>

// Flag word of a key.
// Interpolation from the key to the next one.
constexpr unsigned int kVFCURVE_INTERPOLATION_CONSTANT = 0x00000002;
constexpr unsigned int kVFCURVE_INTERPOLATION_LINEAR = 0x00000004;
constexpr unsigned int kVFCURVE_INTERPOLATION_CUBIC = 0x00000008;
constexpr unsigned int kVFCURVE_INTERPOLATION_ALL = 0x0000000E;

// Constant keys: hold this key's value or take the next key's value.
constexpr unsigned int kVFCURVE_CONSTANT_STANDARD = 0x00000000;
constexpr unsigned int kVFCURVE_CONSTANT_NEXT = 0x00000100;
constexpr unsigned int kVFCURVE_CONSTANT_ALL = 0x00000100;

// Tangent modes of cubic keys.
constexpr unsigned int kVFCURVE_TANGEANT_AUTO = 0x00000100;
constexpr unsigned int kVFCURVE_TANGEANT_TCB = 0x00000200;
constexpr unsigned int kVFCURVE_TANGEANT_USER = 0x00000400;
constexpr unsigned int kVFCURVE_GENERIC_BREAK = 0x00000800;
constexpr unsigned int kVFCURVE_TANGEANT_BREAK = 0x00000C00; // user with broken tangents
constexpr unsigned int kVFCURVE_TANGEANT_AUTO_BREAK = 0x00000900;
constexpr unsigned int kVFCURVE_GENERIC_CLAMP = 0x00001000;
constexpr unsigned int kVFCURVE_TANGEANT_MODE = 0x00000F00; // tangent mode without the clamp bit
constexpr unsigned int kVFCURVE_TANGEANT_ALL = 0x00001F00;

constexpr unsigned int kVFCURVE_SELECT_POINT = 0x00010000;
constexpr unsigned int kVFCURVE_SELECT_ALL = 0x00070000;
constexpr unsigned int kVFCURVE_MARKED_FOR_MANIP = 0x00080000;
constexpr unsigned int kVFCURVE_TANGEANT_SHOW_LEFT = 0x00100000;
constexpr unsigned int kVFCURVE_TANGEANT_SHOW_RIGHT = 0x00200000;
constexpr unsigned int kVFCURVE_TANGEANT_SHOW_ALL = 0x00300000;

constexpr unsigned int kVFCURVE_WEIGHTED_NONE = 0x00000000;
constexpr unsigned int kVFCURVE_WEIGHTED_RIGHT = 0x01000000;
constexpr unsigned int kVFCURVE_WEIGHTED_NEXT_LEFT = 0x02000000;
constexpr unsigned int kVFCURVE_WEIGHTED_ALL = 0x03000000;

constexpr unsigned int kVFCURVE_VELOCITY_NONE = 0x00000000;
constexpr unsigned int kVFCURVE_VELOCITY_RIGHT = 0x10000000;
constexpr unsigned int kVFCURVE_VELOCITY_NEXT_LEFT = 0x20000000;
constexpr unsigned int kVFCURVE_VELOCITY_ALL = 0x30000000;

// Data words of a key, addressed by index.
enum EVFCurveDataIndex
{
    eVFCURVE_RIGHT_SLOPE = 0,     // right slope, right auto parameter
    eVFCURVE_NEXT_LEFT_SLOPE = 1, // left slope or auto parameter of the next key
    eVFCURVE_RIGHT_WEIGHT = 2,
    eVFCURVE_NEXT_LEFT_WEIGHT = 3,
    eVFCURVE_RIGHT_VELOCITY = 4,
    eVFCURVE_NEXT_LEFT_VELOCITY = 5,

    eVFCURVE_TCB_TENSION = 0,
    eVFCURVE_TCB_CONTINUITY = 1,
    eVFCURVE_TCB_BIAS = 2
};

// Stored weight and velocity scale: a stored 16-bit number is the weight times 9999.
constexpr float kVFCURVE_WEIGHT_DIVIDER = 9999.0f;
constexpr int16_t kVFCURVE_DEFAULT_WEIGHT = 3333;
constexpr int16_t kVFCURVE_MIN_WEIGHT = 1;
constexpr int16_t kVFCURVE_MAX_WEIGHT = 9899;
// What an unweighted tangent side reads as (the float nearest 1/3).
constexpr float kVFCURVE_DEFAULT_WEIGHT_VALUE = 0.33333334f;

// The two parts a curve stores a key in: what every key has (time, value,
// flags), and its data words (slopes or TCB parameters, weights,
// velocities), which most keys hold at their plain values.
struct VFCurveKeyCore
{
    int64_t mTime;
    float mValue;
    unsigned int mFlags;
};
static_assert(sizeof(VFCurveKeyCore) == 16, "a key's core is 16 bytes");

struct VFCurveKeyExtra
{
    float mData[2];
    int16_t mWeight[2];
    int16_t mVelocity[2];
};
static_assert(sizeof(VFCurveKeyExtra) == 16, "a key's data words are 16 bytes");

// The data words of a key that has no slopes, weights, velocities or TCB
// parameters of its own: zero slopes, the default weights, no velocities.
inline constexpr VFCurveKeyExtra kVFCURVE_PLAIN_EXTRA = {{0.0f, 0.0f}, {3333, 3333}, {0, 0}};

// Whether data words are those of a plain key, bit for bit.
inline bool VFCurveKeyExtraIsPlain(const VFCurveKeyExtra& extra)
{
    return std::memcmp(&extra, &kVFCURVE_PLAIN_EXTRA, sizeof(VFCurveKeyExtra)) == 0;
}

// One key of a function curve: 32 bytes, laid out field after field.
// A TCB key keeps its bias as one float over the two weight words.
#pragma pack(push, 4)
class VFCurveKey
{
public:
    void Init();
    void Set(const VFCurveKey& other);
    void Set(VTime time, float value, unsigned int interpolation, unsigned int tangentMode, float data0, float data1,
             unsigned int weightMode, float rightWeight, float nextLeftWeight, float rightVelocity,
             float nextLeftVelocity);
    void SetTCB(VTime time, float value, float tension, float continuity, float bias);

    float GetValue() const { return mValue; }
    void SetValue(float value) { mValue = value; }
    void IncValue(float delta) { mValue += delta; }
    void MultValue(float factor) { mValue *= factor; }

    VTime GetTime() const { return VTime(mTime); }
    void SetTime(VTime time) { mTime = time.Get(); }
    void IncTime(VTime delta) { SetTime(GetTime() + delta); }

    unsigned int GetFlags() const { return mFlags; }
    void SetFlags(unsigned int flags) { mFlags = flags; }

    unsigned int GetInterpolation() const { return mFlags & kVFCURVE_INTERPOLATION_ALL; }
    void SetInterpolation(unsigned int interpolation);

    unsigned int GetConstantMode() const { return mFlags & kVFCURVE_CONSTANT_ALL; }
    void SetConstantMode(unsigned int mode) { Replace(kVFCURVE_CONSTANT_ALL, mode); }

    unsigned int GetTangeantMode(bool includeClamp = false) const
    {
        return mFlags & (includeClamp ? kVFCURVE_TANGEANT_ALL : kVFCURVE_TANGEANT_MODE);
    }
    void SetTangeantMode(unsigned int mode) { Replace(kVFCURVE_TANGEANT_ALL, mode); }

    unsigned int GetTangeantWeightMode() const { return mFlags & kVFCURVE_WEIGHTED_ALL; }
    void SetTangeantWeightMode(unsigned int mode, unsigned int mask = kVFCURVE_WEIGHTED_ALL)
    {
        Replace(mask & kVFCURVE_WEIGHTED_ALL, mode);
    }

    unsigned int GetTangeantVelocityMode() const { return mFlags & kVFCURVE_VELOCITY_ALL; }
    void SetTangeantVelocityMode(unsigned int mode, unsigned int mask = kVFCURVE_VELOCITY_ALL)
    {
        Replace(mask & kVFCURVE_VELOCITY_ALL, mode);
    }

    unsigned int GetTangeantVisibility() const { return mFlags & kVFCURVE_TANGEANT_SHOW_ALL; }
    void SetTangeantVisibility(unsigned int visibility) { Replace(kVFCURVE_TANGEANT_SHOW_ALL, visibility); }

    bool GetSelected() const { return (mFlags & kVFCURVE_SELECT_POINT) != 0; }
    void SetSelected(bool selected) { Replace(kVFCURVE_SELECT_ALL, selected ? kVFCURVE_SELECT_POINT : 0); }

    bool GetMarkedForManipulation() const { return (mFlags & kVFCURVE_MARKED_FOR_MANIP) != 0; }
    void SetMarkedForManipulation(bool marked)
    {
        Replace(kVFCURVE_MARKED_FOR_MANIP, marked ? kVFCURVE_MARKED_FOR_MANIP : 0);
    }

    bool GetBreak() const { return (mFlags & kVFCURVE_GENERIC_BREAK) != 0; }
    void SetBreak(bool isBreak) { Replace(kVFCURVE_GENERIC_BREAK, isBreak ? kVFCURVE_GENERIC_BREAK : 0); }

    // Weights and velocities as numbers (stored / 9999), slopes as stored.
    float GetDataDouble(EVFCurveDataIndex index) const;
    void SetDataDouble(EVFCurveDataIndex index, float value);
    // Data words as stored; index 2 is the TCB bias.
    float GetDataFloat(EVFCurveDataIndex index) const;
    void SetDataFloat(EVFCurveDataIndex index, float value);
    float* GetDataPtr() { return mData; }

    // Scales the stored slopes of a cubic user key.
    void MultTangeant(float factor);

    // Stored forms of weights and velocities.
    static int16_t WeightToStored(float weight);
    static int16_t VelocityToStored(float velocity);
    static float StoredToFloat(int16_t stored) { return float(stored) / kVFCURVE_WEIGHT_DIVIDER; }

    int16_t GetStoredWeight(int side) const { return mWeight[side]; }
    void SetStoredWeight(int side, int16_t stored) { mWeight[side] = stored; }
    int16_t GetStoredVelocity(int side) const { return mVelocity[side]; }
    void SetStoredVelocity(int side, int16_t stored) { mVelocity[side] = stored; }

    // The key as the two parts a curve stores.
    VFCurveKeyCore GetCore() const { return VFCurveKeyCore{mTime, mValue, mFlags}; }
    void SetCore(const VFCurveKeyCore& core)
    {
        mTime = core.mTime;
        mValue = core.mValue;
        mFlags = core.mFlags;
    }
    VFCurveKeyExtra GetExtra() const
    {
        return VFCurveKeyExtra{{mData[0], mData[1]}, {mWeight[0], mWeight[1]}, {mVelocity[0], mVelocity[1]}};
    }
    void SetExtra(const VFCurveKeyExtra& extra)
    {
        mData[0] = extra.mData[0];
        mData[1] = extra.mData[1];
        mWeight[0] = extra.mWeight[0];
        mWeight[1] = extra.mWeight[1];
        mVelocity[0] = extra.mVelocity[0];
        mVelocity[1] = extra.mVelocity[1];
    }

private:
    void Replace(unsigned int mask, unsigned int bits) { mFlags = (mFlags & ~mask) | (bits & mask); }

    float mValue;
    int64_t mTime;
    unsigned int mFlags;
    float mData[2];
    int16_t mWeight[2];   // right, next-left; or the TCB bias
    int16_t mVelocity[2]; // right, next-left
};
#pragma pack(pop)

static_assert(sizeof(VFCurveKey) == 32, "a curve key is 32 bytes");
