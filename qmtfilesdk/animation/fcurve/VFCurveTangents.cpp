// Tangents of a function curve: derivatives under each tangent mode, auto
// parameters, weights, velocities and bulk changes of tangent mode.
//
// A key's right side lives in its own data 0, right weight and velocity; its
// left side in the previous key's data 1, next-left weight and velocity.
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveTangentConversions.h"
#include "animation/settings/VFCurveGlobalSettings.h"

#include <cmath>

namespace {
constexpr unsigned int kWeightableModes = 0xD00; // auto, user, break

bool IsCubic(const VFCurveKey& key)
{
    return key.GetInterpolation() == kVFCURVE_INTERPOLATION_CUBIC;
}

// In these modes the slope slots hold slopes in units per second.
bool IsUserMode(unsigned int mode)
{
    return mode == kVFCURVE_TANGEANT_USER || mode == kVFCURVE_TANGEANT_BREAK;
}

// In these modes the slots hold the auto parameter, which turns into a slope with the help of the
// neighbouring keys.
bool IsAutoMode(unsigned int mode)
{
    return mode == kVFCURVE_TANGEANT_AUTO || mode == kVFCURVE_TANGEANT_AUTO_BREAK;
}

bool IsCubicTCB(const VFCurveKey& key)
{
    return IsCubic(key) && key.GetTangeantMode() == kVFCURVE_TANGEANT_TCB;
}

// Whether a key's right side is weighted or has a velocity (flag says
// which): only a cubic key before the last, in a mode that takes them.
bool RightSideHasFlag(const VFCurve& curve, int index, unsigned int flag)
{
    if (index < 0 || index >= curve.KeyGetCount() - 1)
        return false;
    const VFCurveKey key = curve.KeyGet(index);
    return IsCubic(key) && (key.GetTangeantMode() & kWeightableModes) != 0 && (key.GetFlags() & flag) != 0;
}

double TangentsSecondsBetween(VTime a, VTime b)
{
    return (double(b.Get()) - double(a.Get())) / double(VTime::kTicksPerSecond);
}

// One of the conversions of a key's side between auto parameter and bezier
// derivative: (result, value, curve, index).
using KeyConversion = void (*)(double&, double&, VFCurve*, int);

// value is a copy, so the rounding to zero that the slope conversions do on their argument does
// not reach the caller.
float ConvertForKey(KeyConversion convert, VFCurve* curve, int index, double value)
{
    double result = 0.0;
    convert(result, value, curve, index);
    return float(result);
}

float RightBezierFromAuto(VFCurve* curve, int index, double autoValue)
{
    return ConvertForKey(&VFCURVE_ComputeRightBezierFromAutoForKey, curve, index, autoValue);
}

float LeftBezierFromAuto(VFCurve* curve, int index, double autoValue)
{
    return ConvertForKey(&VFCURVE_ComputeLeftBezierFromAutoForKey, curve, index, autoValue);
}

float RightAutoFromBezier(VFCurve* curve, int index, double bezier)
{
    return ConvertForKey(&VFCURVE_ComputeRightAutoFromBezierForKey, curve, index, bezier);
}

float LeftAutoFromBezier(VFCurve* curve, int index, double bezier)
{
    return ConvertForKey(&VFCURVE_ComputeLeftAutoFromBezierForKey, curve, index, bezier);
}
} // namespace

// ---- Derivatives ----------------------------------------------------------------

void VFCurve::IsClamped(int index, bool& left, bool& right)
{
    left = false;
    right = false;
    if (index < 0 || index >= mKeyCount)
        return;
    const VFCurveKey key = KeyGet(index);
    // Clamping asks for both the auto bit and the clamp bit; with either missing, both sides stay
    // unclamped.
    if ((key.GetFlags() & (kVFCURVE_TANGEANT_AUTO | kVFCURVE_GENERIC_CLAMP)) !=
        (kVFCURVE_TANGEANT_AUTO | kVFCURVE_GENERIC_CLAMP))
        return;
    const bool hasBreak = key.GetBreak();
    const bool previousCubic = index >= 1 && IsCubic(KeyGet(index - 1));
    // A neighbour of nearly the same value makes the side flat and, without a break, the other
    // side with it. For values 5, 5, 8 the middle key is flat on both sides; with a break, just on
    // the left.
    if (previousCubic && std::fabs(key.GetValue() - KeyGetValue(index - 1)) <= 0.0001f) {
        left = true;
        right = !hasBreak;
    }
    if (!right && index < mKeyCount - 1 && std::fabs(key.GetValue() - KeyGetValue(index + 1)) <= 0.0001f) {
        right = true;
        // The left side counts just when the segment before is cubic, as another kind has no
        // tangent to flatten.
        if (!hasBreak && previousCubic)
            left = true;
    }
}

float VFCurve::KeyGetRightDerivative(int index)
{
    if (index < 0 || index >= mKeyCount)
        return 0.0f;
    // The last key has no segment after it and borrows its left slope, while KeyGetLeftDerivative
    // borrows from here for the first key. The count check stops the two from calling each other
    // endlessly on a lone key.
    if (index == mKeyCount - 1)
        return mKeyCount > 1 ? KeyGetLeftDerivative(index) : 0.0f;

    const VFCurveKey key = KeyGet(index);
    const VFCurveKey next = KeyGet(index + 1);
    if (key.GetInterpolation() == kVFCURVE_INTERPOLATION_LINEAR)
        return float((next.GetValue() - key.GetValue()) / TangentsSecondsBetween(key.GetTime(), next.GetTime()));
    if (!IsCubic(key))
        return 0.0f;

    const unsigned int mode = key.GetTangeantMode();
    if (IsUserMode(mode))
        return key.GetDataFloat(eVFCURVE_RIGHT_SLOPE);
    // With tension, continuity and bias at 0 this is the mean of the two segment slopes: 2 and 6
    // give 4. The first key has one segment and takes its slope without the 0.5.
    if (mode == kVFCURVE_TANGEANT_TCB) {
        const double t = key.GetDataFloat(eVFCURVE_TCB_TENSION);
        const double c = key.GetDataFloat(eVFCURVE_TCB_CONTINUITY);
        const double b = key.GetDataFloat(eVFCURVE_TCB_BIAS);
        const double sN = (double(next.GetValue()) - key.GetValue()) * (1.0 - b) * (1.0 - c) /
                          TangentsSecondsBetween(key.GetTime(), next.GetTime());
        if (index == 0)
            return float((1.0 - t) * sN);
        const VFCurveKey previous = KeyGet(index - 1);
        const double sP = (double(key.GetValue()) - previous.GetValue()) * (1.0 + c) * (1.0 + b) /
                          TangentsSecondsBetween(previous.GetTime(), key.GetTime());
        return float((1.0 - t) * 0.5 * (sP + sN));
    }
    // A clamped side is flat whatever parameter is stored.
    if (IsAutoMode(mode)) {
        bool left, right;
        IsClamped(index, left, right);
        if (right)
            return 0.0f;
        return RightBezierFromAuto(this, index, key.GetDataFloat(eVFCURVE_RIGHT_SLOPE));
    }
    return 0.0f;
}

// The kind of segment comes from the previous key, but which slot or formula applies depends on
// this key's mode, or on the previous key's mode if this key isn't cubic.
float VFCurve::KeyGetLeftDerivative(int index)
{
    if (index < 1)
        return mKeyCount > 1 ? KeyGetRightDerivative(0) : 0.0f;
    if (index >= mKeyCount)
        return 0.0f;

    const VFCurveKey key = KeyGet(index);
    const VFCurveKey previous = KeyGet(index - 1);
    const bool isLast = index == mKeyCount - 1;
    // Both differences run backwards, so their signs cancel and this is the plain segment slope.
    if (previous.GetInterpolation() == kVFCURVE_INTERPOLATION_LINEAR)
        return float((previous.GetValue() - key.GetValue()) /
                     TangentsSecondsBetween(key.GetTime(), previous.GetTime()));
    if (!IsCubic(previous))
        return 0.0f;

    const unsigned int previousMode = previous.GetTangeantMode();
    // Mirrors the sum in KeyGetRightDerivative with the sign of continuity swapped, which is what
    // lets the two sides differ. Segment slopes 2 and 6 with continuity 0.5 and the rest 0 give 5
    // here and 3 on the right.
    auto tcbLeft = [&](const VFCurveKey& parameters) -> float {
        const double t = parameters.GetDataFloat(eVFCURVE_TCB_TENSION);
        const double c = parameters.GetDataFloat(eVFCURVE_TCB_CONTINUITY);
        const double b = parameters.GetDataFloat(eVFCURVE_TCB_BIAS);
        const double sP = (double(key.GetValue()) - previous.GetValue()) * (1.0 + b) * (1.0 - c) /
                          TangentsSecondsBetween(previous.GetTime(), key.GetTime());
        if (isLast)
            return float((1.0 - t) * sP);
        const VFCurveKey next = KeyGet(index + 1);
        const double sN = (double(next.GetValue()) - key.GetValue()) * (1.0 - b) * (1.0 + c) /
                          TangentsSecondsBetween(key.GetTime(), next.GetTime());
        return float((1.0 - t) * 0.5 * (sP + sN));
    };

    switch (key.GetInterpolation()) {
    case kVFCURVE_INTERPOLATION_CUBIC:
    {
        const unsigned int mode = key.GetTangeantMode();
        if (mode == kVFCURVE_TANGEANT_USER) {
            // No slope is read from a TCB key ahead of this one. A user tangent is the same on
            // both sides, so the key's own right slope serves instead.
            if (previousMode == kVFCURVE_TANGEANT_TCB)
                return isLast ? 0.0f : key.GetDataFloat(eVFCURVE_RIGHT_SLOPE);
            return previous.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE);
        }
        if (mode == kVFCURVE_TANGEANT_TCB) {
            if (gsTCB4051EvalMode)
                return KeyGetRightDerivative(index);
            return tcbLeft(key);
        }
        if (mode == kVFCURVE_TANGEANT_BREAK) {
            // A broken tangent can't borrow its right side, so the left slope comes from the
            // previous key's TCB parameters applied around this key.
            if (previousMode == kVFCURVE_TANGEANT_TCB)
                return tcbLeft(previous);
            return previous.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE);
        }
        if (IsAutoMode(mode)) {
            bool left, right;
            IsClamped(index, left, right);
            if (mKeyCount < 2 || left)
                return 0.0f;
            float autoValue;
            // The left side at -a has the same slope as the right side at a, so negating keeps the
            // tangent smooth. With a break, 100 makes the side follow its own segment.
            if (previousMode == kVFCURVE_TANGEANT_TCB)
                autoValue = key.GetBreak() ? 100.0f : (isLast ? 0.0f : -key.GetDataFloat(eVFCURVE_RIGHT_SLOPE));
            else
                autoValue = previous.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE);
            return LeftBezierFromAuto(this, index, autoValue);
        }
        return 0.0f;
    }
    // The tangent mode of a key that isn't cubic is not consulted, so the previous key's mode
    // tells how to read the slot.
    case kVFCURVE_INTERPOLATION_LINEAR:
        if (IsUserMode(previousMode))
            return previous.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE);
        if (IsAutoMode(previousMode))
            return LeftBezierFromAuto(this, index, previous.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE));
        if (previousMode == kVFCURVE_TANGEANT_TCB)
            return isLast ? 0.0f : KeyGetRightDerivative(index);
        return 0.0f;
    case kVFCURVE_INTERPOLATION_CONSTANT:
        if (IsUserMode(previousMode))
            return previous.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE);
        if (IsAutoMode(previousMode))
            return LeftBezierFromAuto(this, index, previous.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE));
        return 0.0f;
    default:
        return 0.0f;
    }
}

// ---- Bezier control points -------------------------------------------------------

float VFCurve::KeyGetRightBezierTangeant(int index)
{
    if (mKeyCount == 0)
        return 0.0f;
    if (mKeyCount == 1)
        return KeyGetValue(0);
    if (index >= mKeyCount - 1)
        return KeyGetValue(mKeyCount - 1);
    if (index < 0)
        index = 0;
    const VFCurveKey key = KeyGet(index);
    const unsigned int interpolation = key.GetInterpolation();
    // The result is the value of the control point a third of the way into the segment, not a
    // slope. Value 2, slope 3 and 2 seconds give 2 + 2 * 3 / 3 = 4.
    if (interpolation == kVFCURVE_INTERPOLATION_LINEAR || interpolation == kVFCURVE_INTERPOLATION_CUBIC)
        return key.GetValue() + float(TangentsSecondsBetween(key.GetTime(), KeyGetTime(index + 1))) *
                                    KeyGetRightDerivative(index) / 3.0f;
    if (interpolation == kVFCURVE_INTERPOLATION_CONSTANT)
        return key.GetValue();
    return 0.0f;
}

// Measured back from the key: value 8, slope 3 and 2 seconds give 8 - 2 = 6. The previous key's
// interpolation decides, since the segment starts there.
float VFCurve::KeyGetLeftBezierTangeant(int index)
{
    if (mKeyCount == 0)
        return 0.0f;
    if (mKeyCount == 1 || index <= 0)
        return KeyGetValue(0);
    if (index >= mKeyCount)
        return KeyGetValue(mKeyCount - 1);
    const VFCurveKey previous = KeyGet(index - 1);
    const unsigned int interpolation = previous.GetInterpolation();
    const float value = KeyGetValue(index);
    if (interpolation == kVFCURVE_INTERPOLATION_LINEAR || interpolation == kVFCURVE_INTERPOLATION_CUBIC)
        return value - float(TangentsSecondsBetween(previous.GetTime(), KeyGetTime(index))) *
                           KeyGetLeftDerivative(index) / 3.0f;
    if (interpolation == kVFCURVE_INTERPOLATION_CONSTANT)
        return value;
    return 0.0f;
}

// The inverse of KeyGetRightBezierTangeant: 3 * (4 - 2) / 2 gives slope 3 again. The key's value
// must be set first, as the slope is taken relative to it.
void VFCurve::KeySetRightBezierTangeant(int index, float value)
{
    if (index < 0 || index >= mKeyCount - 1)
        return;
    const double dt = TangentsSecondsBetween(KeyGetTime(index), KeyGetTime(index + 1));
    KeySetRightDerivative(index, float(3.0 * (value - KeyGetValue(index)) / dt));
}

void VFCurve::KeySetLeftBezierTangeant(int index, float value)
{
    // The last key is allowed here, as its left side exists; the first key has none.
    if (index < 1 || index >= mKeyCount)
        return;
    const double dt = TangentsSecondsBetween(KeyGetTime(index - 1), KeyGetTime(index));
    KeySetLeftDerivative(index, float(3.0 * (KeyGetValue(index) - value) / dt));
}

// ---- Derivative setters -------------------------------------------------------------

void VFCurve::KeySetRightDerivative(int index, float derivative)
{
    ResetCandidateTime();
    if (index < 0 || index >= mKeyCount - 1)
        return;
    const VFCurveKey key = KeyGet(index);
    if (!IsCubic(key))
        return;
    // The slope is stored in the form the mode reads back. A TCB key has no such form and is left
    // as it is.
    const unsigned int mode = key.GetTangeantMode();
    // The parameter is worked out from the neighbours as they are now, so moving one of them later
    // changes the slope.
    if (IsAutoMode(mode))
        KeySetDataFloat(index, eVFCURVE_RIGHT_SLOPE, RightAutoFromBezier(this, index, derivative));
    else if (IsUserMode(mode))
        KeySetDataFloat(index, eVFCURVE_RIGHT_SLOPE, derivative);
}

void VFCurve::KeySetLeftDerivative(int index, float derivative)
{
    ResetCandidateTime();
    // An index equal to mKeyCount is allowed: it addresses the next-left slot of the last key,
    // though no key follows.
    if (index < 1 || index > mKeyCount)
        return;
    KeyModifyBegin();
    const int p = index - 1;
    const VFCurveKey previous = KeyGet(p);
    const bool hasKey = index < mKeyCount;
    const VFCurveKey key = hasKey ? KeyGet(index) : VFCurveKey{};
    const bool keyCubic = hasKey && IsCubic(key);
    const unsigned int interpolation = previous.GetInterpolation();
    // KeyGetLeftDerivative does not read the slot for such a segment, so the plain slope is kept
    // there.
    if (interpolation == kVFCURVE_INTERPOLATION_CONSTANT || interpolation == kVFCURVE_INTERPOLATION_LINEAR) {
        KeySetDataFloat(p, eVFCURVE_NEXT_LEFT_SLOPE, derivative);
    } else if (interpolation == kVFCURVE_INTERPOLATION_CUBIC) {
        const unsigned int mode = previous.GetTangeantMode();
        if (IsUserMode(mode)) {
            // The slot must match what KeyGetLeftDerivative expects. After a user key it holds a
            // parameter just if this key is cubic without the user bit; a linear or constant key
            // reads a slope.
            const bool toAuto = hasKey && keyCubic && (key.GetFlags() & kVFCURVE_TANGEANT_USER) == 0;
            KeySetDataFloat(p, eVFCURVE_NEXT_LEFT_SLOPE,
                            toAuto ? LeftAutoFromBezier(this, index, derivative) : derivative);
        } else if (IsAutoMode(mode)) {
            // After an auto key, a linear or constant key reads a parameter as well, so its slope
            // is converted too.
            const bool toAuto = hasKey && (!keyCubic || (key.GetFlags() & kVFCURVE_TANGEANT_USER) == 0);
            KeySetDataFloat(p, eVFCURVE_NEXT_LEFT_SLOPE,
                            toAuto ? LeftAutoFromBezier(this, index, derivative) : derivative);
        }
    }
    // A user tangent is one line through the key, so the right side follows; a break key keeps its
    // own.
    if (keyCubic && key.GetTangeantMode() == kVFCURVE_TANGEANT_USER)
        KeySetRightDerivative(index, derivative);
    KeyModifyEnd();
}

void VFCurve::KeyIncRightDerivative(int index, float delta)
{
    if (index < 0 || index >= mKeyCount - 1)
        return;
    const VFCurveKey key = KeyGet(index);
    // Adding to a raw slope makes sense in the user modes; an auto parameter is in other units and
    // is left alone. The left side is not touched, so a smooth key needs the same delta through
    // KeyIncLeftDerivative.
    if (IsCubic(key) && IsUserMode(key.GetTangeantMode()))
        KeySetDataFloat(index, eVFCURVE_RIGHT_SLOPE, key.GetDataFloat(eVFCURVE_RIGHT_SLOPE) + delta);
}

void VFCurve::KeyIncLeftDerivative(int index, float delta)
{
    if (index < 1 || index > mKeyCount)
        return;
    const VFCurveKey previous = KeyGet(index - 1);
    // The previous key's mode is tested because the slot is there.
    if (IsCubic(previous) && IsUserMode(previous.GetTangeantMode()))
        KeySetDataFloat(index - 1, eVFCURVE_NEXT_LEFT_SLOPE, previous.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE) + delta);
}

void VFCurve::KeyMultDerivative(int index, float factor)
{
    if (index < 0 || index >= mKeyCount)
        return;
    if ((KeyGetFlags(index) & kVFCURVE_TANGEANT_BREAK) == 0)
        return;
    KeyModifyBegin();
    KeySetRightDerivative(index, factor * KeyGetRightDerivative(index));
    KeySetLeftDerivative(index, factor * KeyGetLeftDerivative(index));
    KeyModifyEnd();
}

// ---- Auto parameters -----------------------------------------------------------------

float VFCurve::KeyGetRightAuto(int index, bool applyClamp)
{
    if (index < 0 || index >= mKeyCount)
        return 0.0f;
    const VFCurveKey key = KeyGet(index);
    if (IsCubic(key) && IsAutoMode(key.GetTangeantMode())) {
        // A clamped side reports the parameter that yields slope 0, not the stored one. With
        // toLeft 0 and toRight 6 that is (0 - 600) / 6 = -100.
        if (applyClamp) {
            bool left, right;
            IsClamped(index, left, right);
            if (right)
                return RightAutoFromBezier(this, index, 0.0);
        }
        return key.GetDataFloat(eVFCURVE_RIGHT_SLOPE);
    }
    if (index >= mKeyCount - 1)
        return 0.0f;
    // Other modes have no parameter stored, so it is derived from the present slope.
    return RightAutoFromBezier(this, index, KeyGetRightDerivative(index));
}

float VFCurve::KeyGetLeftAuto(int index, bool applyClamp)
{
    if (index < 0 || index >= mKeyCount)
        return 0.0f;
    const VFCurveKey key = KeyGet(index);
    const bool keyAuto = IsCubic(key) && IsAutoMode(key.GetTangeantMode());
    // The first key has no left side, so an auto key answers with its right parameter.
    if (index == 0)
        return keyAuto ? key.GetDataFloat(eVFCURVE_RIGHT_SLOPE) : 0.0f;
    const VFCurveKey previous = KeyGet(index - 1);
    if (previous.GetInterpolation() == kVFCURVE_INTERPOLATION_CONSTANT)
        return 0.0f;
    // A straight segment matches parameter 100, the side's own segment slope.
    if (previous.GetInterpolation() == kVFCURVE_INTERPOLATION_LINEAR)
        return 100.0f;
    if (keyAuto) {
        bool clamped = false;
        if (applyClamp) {
            bool right;
            IsClamped(index, clamped, right);
        }
        if (!clamped) {
            // The sign is turned for the same reason as in KeyGetLeftDerivative.
            if (IsCubicTCB(previous))
                return key.GetBreak() ? 100.0f : -key.GetDataFloat(eVFCURVE_RIGHT_SLOPE);
            return previous.GetDataFloat(eVFCURVE_NEXT_LEFT_SLOPE);
        }
    }
    // A clamped side comes through here too, with a slope of 0.
    return LeftAutoFromBezier(this, index, KeyGetLeftDerivative(index));
}

void VFCurve::KeySetRightAuto(int index, float autoValue)
{
    if (index < 0 || index >= mKeyCount)
        return;
    KeyModifyBegin();
    const VFCurveKey key = KeyGet(index);
    if (IsCubic(key)) {
        const unsigned int mode = key.GetTangeantMode();
        if (index < mKeyCount - 1) {
            // An auto key takes the parameter as it is; a user key needs it turned into a slope
            // under the present neighbours. A TCB key isn't changed.
            if (IsAutoMode(mode))
                KeySetDataFloat(index, eVFCURVE_RIGHT_SLOPE, autoValue);
            else if (IsUserMode(mode))
                KeySetDataFloat(index, eVFCURVE_RIGHT_SLOPE, RightBezierFromAuto(this, index, autoValue));
        } else if (IsAutoMode(mode)) {
            // The last key keeps its parameter though no segment follows; KeySetRightDerivative,
            // in contrast, ignores that key.
            KeySetDataFloat(index, eVFCURVE_RIGHT_SLOPE, autoValue);
        }
    }
    KeyModifyEnd();
}

void VFCurve::KeySetLeftAuto(int index, float autoValue)
{
    if (index < 1 || index > mKeyCount)
        return;
    KeyModifyBegin();
    const int p = index - 1;
    const VFCurveKey previous = KeyGet(p);
    const bool hasKey = index < mKeyCount;
    const VFCurveKey key = hasKey ? KeyGet(index) : VFCurveKey{};
    const bool keyCubic = hasKey && IsCubic(key);
    const bool keyAutoBit = hasKey && (key.GetFlags() & kVFCURVE_TANGEANT_AUTO) != 0;
    const unsigned int interpolation = previous.GetInterpolation();
    if (interpolation == kVFCURVE_INTERPOLATION_CONSTANT || interpolation == kVFCURVE_INTERPOLATION_LINEAR) {
        KeySetDataFloat(p, eVFCURVE_NEXT_LEFT_SLOPE, autoValue);
    } else if (interpolation == kVFCURVE_INTERPOLATION_CUBIC) {
        const unsigned int mode = previous.GetTangeantMode();
        if (IsUserMode(mode)) {
            // The reverse of KeySetLeftDerivative: a parameter comes in and is converted where the
            // slot must hold a slope. After a user key that includes keys that aren't cubic; after
            // an auto key it doesn't.
            const bool toBezier = hasKey && (!keyCubic || !keyAutoBit);
            KeySetDataFloat(p, eVFCURVE_NEXT_LEFT_SLOPE,
                            toBezier ? LeftBezierFromAuto(this, index, autoValue) : autoValue);
        } else if (IsAutoMode(mode)) {
            const bool toBezier = hasKey && keyCubic && !keyAutoBit;
            KeySetDataFloat(p, eVFCURVE_NEXT_LEFT_SLOPE,
                            toBezier ? LeftBezierFromAuto(this, index, autoValue) : autoValue);
        }
    }
    if (keyCubic && key.GetTangeantMode() == kVFCURVE_TANGEANT_USER)
        KeySetRightAuto(index, autoValue);
    KeyModifyEnd();
}

// ---- Tangent information ----------------------------------------------------------------

VFCurveTangeantInfo VFCurve::KeyGetRightDerivativeInfo(int index)
{
    VFCurveTangeantInfo info;
    info.mDerivative = KeyGetRightDerivative(index);
    info.mWeighted = KeyIsRightTangeantWeighted(index);
    info.mWeight = KeyGetRightTangeantWeight(index);
    info.mHasVelocity = KeyIsRightTangeantVelocity(index);
    info.mVelocity = KeyGetRightTangeantVelocity(index);
    // The stored parameter is taken without clamping, while mDerivative does reflect it: a clamped
    // key gives slope 0 beside its unclamped parameter.
    info.mAuto = KeyGetRightAuto(index, false);
    return info;
}

VFCurveTangeantInfo VFCurve::KeyGetLeftDerivativeInfo(int index)
{
    VFCurveTangeantInfo info;
    info.mDerivative = KeyGetLeftDerivative(index);
    info.mWeighted = KeyIsLeftTangeantWeighted(index);
    info.mWeight = KeyGetLeftTangeantWeight(index);
    info.mHasVelocity = KeyIsLeftTangeantVelocity(index);
    info.mVelocity = KeyGetLeftTangeantVelocity(index);
    info.mAuto = KeyGetLeftAuto(index, false);
    return info;
}

void VFCurve::KeySetRightDerivativeInfo(int index, const VFCurveTangeantInfo& info, bool forceDerivative)
{
    if (index < 0 || index >= mKeyCount)
        return;
    if ((KeyGetFlags(index) & kVFCURVE_TANGEANT_TCB) != 0)
        return;
    KeyModifyBegin();
    const VFCurveKey key = KeyGet(index);
    const bool cubic = IsCubic(key);
    if (index < mKeyCount - 1) {
        // KeySetRightTangeantWeight turns the weighted flag on, so the flag must be set
        // afterwards; in the other order an unweighted side would end up weighted. Velocity below
        // works the same way.
        KeySetRightTangeantWeight(index, info.mWeight);
        if (cubic)
            SetKeyFlagBits(index, kVFCURVE_WEIGHTED_RIGHT, info.mWeighted);
        KeySetRightTangeantVelocity(index, info.mVelocity);
        if (cubic)
            SetKeyFlagBits(index, kVFCURVE_VELOCITY_RIGHT, info.mHasVelocity);
        // An auto key takes mAuto, which keeps its blend; forceDerivative makes it take the slope
        // instead, converted to a parameter.
        if (forceDerivative || !cubic || (key.GetFlags() & kVFCURVE_TANGEANT_AUTO) == 0)
            KeySetRightDerivative(index, info.mDerivative);
        else
            KeySetRightAuto(index, info.mAuto);
    } else if (cubic && (key.GetFlags() & kVFCURVE_TANGEANT_AUTO) != 0) {
        // The last key has no right segment, so just the auto parameter can be kept.
        KeySetDataFloat(index, eVFCURVE_RIGHT_SLOPE, info.mAuto);
    }
    KeyModifyEnd();
}

void VFCurve::KeySetLeftDerivativeInfo(int index, const VFCurveTangeantInfo& info, bool forceDerivative)
{
    // Unlike KeySetLeftDerivative, this needs a key at the index, since its flags choose between
    // slope and parameter.
    if (index < 1 || index >= mKeyCount)
        return;
    const VFCurveKey key = KeyGet(index);
    if ((key.GetFlags() & kVFCURVE_TANGEANT_TCB) != 0)
        return;
    KeyModifyBegin();
    const VFCurveKey previous = KeyGet(index - 1);
    const bool previousCubic = IsCubic(previous);
    KeySetLeftTangeantWeight(index, info.mWeight);
    if (previousCubic)
        SetKeyFlagBits(index - 1, kVFCURVE_WEIGHTED_NEXT_LEFT, info.mWeighted);
    KeySetLeftTangeantVelocity(index, info.mVelocity);
    if (previousCubic)
        SetKeyFlagBits(index - 1, kVFCURVE_VELOCITY_NEXT_LEFT, info.mHasVelocity);
    const bool keyCubic = IsCubic(key);
    // The same choice as in KeyGetLeftDerivative: this key decides if it is cubic, the previous
    // one if not.
    const bool useAuto = (keyCubic && (key.GetFlags() & kVFCURVE_TANGEANT_AUTO) != 0) ||
                         (!keyCubic && previousCubic && (previous.GetFlags() & kVFCURVE_TANGEANT_AUTO) != 0);
    if (!forceDerivative && useAuto)
        KeySetLeftAuto(index, info.mAuto);
    else
        KeySetLeftDerivative(index, info.mDerivative);
    KeyModifyEnd();
}

// ---- Weights and velocities ------------------------------------------------------------

bool VFCurve::KeyLeftSideHasFlag(int index, unsigned int flag)
{
    if (index <= 0 || index > mKeyCount)
        return false;
    // Tests the bit alone; RightSideHasFlag also asks for a cubic key in a weightable mode.
    return (KeyGetFlags(index - 1) & flag) != 0;
}

bool VFCurve::KeyRightSideIsWeightable(int index)
{
    return index >= 0 && index < mKeyCount - 1 && IsCubic(KeyGet(index));
}

bool VFCurve::KeyLeftSideIsWeightable(int index)
{
    if (index < 1 || index > mKeyCount)
        return false;
    const VFCurveKey previous = KeyGet(index - 1);
    // A TCB key before this one rules out setting a weight or velocity on this side.
    return IsCubic(previous) && previous.GetTangeantMode() != kVFCURVE_TANGEANT_TCB;
}

void VFCurve::KeySetRightSideData(int index, unsigned int flag, EVFCurveDataIndex dataIndex, float value)
{
    if (!KeyRightSideIsWeightable(index))
        return;
    // The flag and the value in one write: without memory for the value,
    // the key stays as it was.
    KeyChange(index, [&](VFCurveKey& key) {
        key.SetFlags(key.GetFlags() | flag);
        key.SetDataDouble(dataIndex, value);
    });
    KeyModifyBegin();
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
    KeyModifyEnd();
}

void VFCurve::KeySetLeftSideData(int index, unsigned int flag, EVFCurveDataIndex dataIndex, float value)
{
    if (!KeyLeftSideIsWeightable(index))
        return;
    // The flag and the value in one write: without memory for the value,
    // the key stays as it was.
    KeyChange(index - 1, [&](VFCurveKey& key) {
        key.SetFlags(key.GetFlags() | flag);
        key.SetDataDouble(dataIndex, value);
    });
    KeyModifyBegin();
    // The events name the previous key, since its data changed.
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index - 1);
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index - 1);
    KeyModifyEnd();
}

bool VFCurve::KeyIsRightTangeantWeighted(int index)
{
    return RightSideHasFlag(*this, index, kVFCURVE_WEIGHTED_RIGHT);
}

float VFCurve::KeyGetRightTangeantWeight(int index)
{
    // The stored weight counts just while the flag is on; otherwise the default applies.
    if (!KeyIsRightTangeantWeighted(index))
        return kVFCURVE_DEFAULT_WEIGHT_VALUE;
    return VFCurveKey::StoredToFloat(KeyGet(index).GetStoredWeight(0));
}

bool VFCurve::KeyIsLeftTangeantWeighted(int index)
{
    return KeyLeftSideHasFlag(index, kVFCURVE_WEIGHTED_NEXT_LEFT);
}

float VFCurve::KeyGetLeftTangeantWeight(int index)
{
    if (!KeyIsLeftTangeantWeighted(index))
        return kVFCURVE_DEFAULT_WEIGHT_VALUE;
    // Slot 1 of the previous key is the next-left side; slot 0 is a key's own right side.
    return VFCurveKey::StoredToFloat(KeyGet(index - 1).GetStoredWeight(1));
}

bool VFCurve::KeyIsRightTangeantVelocity(int index)
{
    return RightSideHasFlag(*this, index, kVFCURVE_VELOCITY_RIGHT);
}

float VFCurve::KeyGetRightTangeantVelocity(int index)
{
    if (!KeyIsRightTangeantVelocity(index))
        return 0.0f;
    return VFCurveKey::StoredToFloat(KeyGet(index).GetStoredVelocity(0));
}

bool VFCurve::KeyIsLeftTangeantVelocity(int index)
{
    return KeyLeftSideHasFlag(index, kVFCURVE_VELOCITY_NEXT_LEFT);
}

float VFCurve::KeyGetLeftTangeantVelocity(int index)
{
    if (!KeyIsLeftTangeantVelocity(index))
        return 0.0f;
    return VFCurveKey::StoredToFloat(KeyGet(index - 1).GetStoredVelocity(1));
}

// Setting a weight also marks the side as weighted. To clear the mark, use
// KeySetRightTangeantWeightedMode.
void VFCurve::KeySetRightTangeantWeight(int index, float weight)
{
    KeySetRightSideData(index, kVFCURVE_WEIGHTED_RIGHT, eVFCURVE_RIGHT_WEIGHT, weight);
}

void VFCurve::KeySetLeftTangeantWeight(int index, float weight)
{
    KeySetLeftSideData(index, kVFCURVE_WEIGHTED_NEXT_LEFT, eVFCURVE_NEXT_LEFT_WEIGHT, weight);
}

void VFCurve::KeySetRightTangeantVelocity(int index, float velocity)
{
    KeySetRightSideData(index, kVFCURVE_VELOCITY_RIGHT, eVFCURVE_RIGHT_VELOCITY, velocity);
}

void VFCurve::KeySetLeftTangeantVelocity(int index, float velocity)
{
    KeySetLeftSideData(index, kVFCURVE_VELOCITY_NEXT_LEFT, eVFCURVE_NEXT_LEFT_VELOCITY, velocity);
}

// Passes on the flag without a value, and does nothing for the last key or one that isn't cubic.
void VFCurve::KeySetRightSideFlag(int index, unsigned int flag, bool on)
{
    if (KeyRightSideIsWeightable(index))
        SetKeyFlagBits(index, flag, on);
}

void VFCurve::KeySetLeftSideFlag(int index, unsigned int flag, bool on)
{
    // The flag is set on the previous key, so its interpolation is what is tested.
    if (index >= 1 && index <= mKeyCount && IsCubic(KeyGet(index - 1)))
        SetKeyFlagBits(index - 1, flag, on);
}

void VFCurve::KeySetRightTangeantWeightedMode(int index, bool weighted)
{
    KeySetRightSideFlag(index, kVFCURVE_WEIGHTED_RIGHT, weighted);
}

void VFCurve::KeySetLeftTangeantWeightedMode(int index, bool weighted)
{
    KeySetLeftSideFlag(index, kVFCURVE_WEIGHTED_NEXT_LEFT, weighted);
}

void VFCurve::KeySetRightTangeantVelocityMode(int index, bool hasVelocity)
{
    KeySetRightSideFlag(index, kVFCURVE_VELOCITY_RIGHT, hasVelocity);
}

void VFCurve::KeySetLeftTangeantVelocityMode(int index, bool hasVelocity)
{
    KeySetLeftSideFlag(index, kVFCURVE_VELOCITY_NEXT_LEFT, hasVelocity);
}

bool VFCurve::IsKeyInterpolationPureCubicAuto(int index)
{
    if (index < 0 || index >= mKeyCount)
        return false;
    const unsigned int flags = KeyGetFlags(index);
    // Parameter 0 on both sides means each unclamped slope is the mean of the adjoining segments.
    // Comparing with 0.0f exactly works as stored parameters are returned unchanged. A linear
    // segment before the key gives 100 and so false.
    return (flags & kVFCURVE_INTERPOLATION_CUBIC) != 0 && (flags & kVFCURVE_TANGEANT_AUTO) != 0 &&
           KeyGetLeftAuto(index, false) == 0.0f && KeyGetRightAuto(index, false) == 0.0f;
}

// ---- Bulk changes -----------------------------------------------------------------------

void VFCurve::KeyTangeantSetMode(bool selectedOnly, unsigned int mode)
{
    KeyModifyBegin();
    ResetCandidateTime();
    for (int j = mKeyCount - 1; j >= 0; --j) {
        const VFCurveKey key = KeyGet(j);
        // Keys already in the wanted mode are skipped, so their own slots aren't cleared and
        // rewritten.
        if ((selectedOnly && !key.GetSelected()) || key.GetTangeantMode() == mode)
            continue;
        const bool hasNext = j < mKeyCount - 1;
        // The slope must be read before the slots are cleared and the mode changed, as the old
        // mode tells how to decode the key. An inner auto key at parameter 0 between segment
        // slopes 2 and 6 gives 4 here.
        const float right = KeyGetRightDerivative(j);
        const float nextLeft = hasNext ? KeyGetLeftDerivative(j + 1) : 0.0f;
        // Clearing the slots keeps an old value from being read in the new mode's sense. For TCB
        // the setters below store no slope in this key, so they don't refill them.
        KeySetDataFloat(j, eVFCURVE_RIGHT_SLOPE, 0.0f);
        KeySetDataFloat(j, eVFCURVE_NEXT_LEFT_SLOPE, 0.0f);
        KeySetTangeantMode(j, mode & kVFCURVE_TANGEANT_ALL);
        KeySetTangeantVisibility(j, 0);
        if (hasNext)
            KeySetTangeantVisibility(j + 1, 0);
        // Ignored on the last key, which has no segment after it.
        KeySetRightDerivative(j, right);
        if (hasNext)
            KeySetLeftDerivative(j + 1, nextLeft);
    }
    KeyModifyEnd();
}

void VFCurve::KeyTangeantSetInterpolation(bool selectedOnly, unsigned int interpolation)
{
    KeyModifyBegin();
    ResetCandidateTime();
    for (int j = mKeyCount - 1; j >= 0; --j) {
        const VFCurveKey key = KeyGet(j);
        if ((selectedOnly && !key.GetSelected()) || key.GetInterpolation() == interpolation)
            continue;
        const bool hasNext = j < mKeyCount - 1;
        // A linear segment from 0 to 6 over 2 seconds reads as slope 3 at both ends, so between
        // two break keys it stays straight when it turns cubic. A constant one reads 0 and gets
        // flat ends.
        const float right = hasNext ? KeyGetRightDerivative(j) : 0.0f;
        const float nextLeft = hasNext ? KeyGetLeftDerivative(j + 1) : 0.0f;
        KeySetDataFloat(j, eVFCURVE_RIGHT_SLOPE, 0.0f);
        KeySetDataFloat(j, eVFCURVE_NEXT_LEFT_SLOPE, 0.0f);
        KeySetInterpolation(j, interpolation);
        KeySetTangeantVisibility(j, 0);
        // Without a next key there is no segment whose slopes could be restored, so the slots stay
        // cleared.
        if (hasNext) {
            KeySetTangeantVisibility(j + 1, 0);
            KeySetRightDerivative(j, right);
            KeySetLeftDerivative(j + 1, nextLeft);
        }
    }
    KeyModifyEnd();
}
