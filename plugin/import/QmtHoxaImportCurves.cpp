// Format curves written key by key into host animation curves.
//
// The host keeps tangents as vectors of (seconds, internal value change), so
// a slope reaches the host as the format's derivative divided by the value
// divisor; the slope divisor of a caller converts to the host's interface
// units, which this host's tangents never use. Keys, interpolation, tangent
// kinds, weights and infinity follow the format curve, so that the host
// curve evaluates as the format curve does.
#include "import/QmtHoxaImport.h"

#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/QmtHoxa3ButtonDialog.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "api/HCommandResult.h"
#include "api/HDGModifier.h"
#include "api/HFnCharacter.h"
#include "api/HFnIkJoint.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "api/HStringArray.h"
#include "api/HMatrix.h"
#include "api/HTime.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

// Rotation curves of the format hold degrees, while the angles of HEulerRotation and the angular
// host curves it fills are in radians.
constexpr double kCurveDegreesToRadians = 0.017453292519943295;
// The spacing of keys that the format holds at one time.
constexpr double kCoincidentKeyShift = 0.00016666000010445714;
// SpreadCoincidentKeys compares in float. For two keys at exactly one time the measured distance
// is the shift itself, so a tolerance any smaller than the shift would let such keys pass unmoved.
constexpr float kCoincidentKeyTolerance = 0.00016666f;
// Resampling never makes more keys than this on one curve.
constexpr int64_t kMaxCurveSamples = int64_t(1) << 23;
// The category of attributes that cannot be keyed.
constexpr int kNonKeyableCategory = 68;

// Constant extrapolation and any value not listed both end as kConstant, so the host curve holds
// its end value rather than failing on an unknown kind.
HFnAnimCurve::InfinityType CurveInfinityFromExtrapolation(unsigned int extrapolation)
{
    switch (extrapolation) {
    case kVFCURVE_EXTRAPOLATION_REPETITION:
        return HFnAnimCurve::kCycle;
    case kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION:
        return HFnAnimCurve::kOscillate;
    case kVFCURVE_EXTRAPOLATION_KEEP_SLOPE:
        return HFnAnimCurve::kLinear;
    default:
        return HFnAnimCurve::kConstant;
    }
}

// A range test, which relies on the enumeration keeping the types from TA to TU next to each
// other. The unitless test below relies on the same for UA to UU.
bool IsTimeCurveType(HFnAnimCurve::AnimCurveType type)
{
    return type >= HFnAnimCurve::kAnimCurveTA && type <= HFnAnimCurve::kAnimCurveTU;
}

bool IsUnitlessInputCurveType(HFnAnimCurve::AnimCurveType type)
{
    return type >= HFnAnimCurve::kAnimCurveUA && type <= HFnAnimCurve::kAnimCurveUU;
}

// Floats near 100 lie about 0.0000076 apart, far more than DBL_EPSILON, so in effect just the
// exact value 100 passes. A value of 99.99999 does not count, nor does NaN.
bool IsAutoParameter100(float value)
{
    return std::fabs(static_cast<double>(value) - 100.0) <= DBL_EPSILON;
}

// Samples per second for both resampling paths. The callers divide 1.0 by this, so the range check
// also keeps out zero, negative and NaN rates. The accepted rates give steps from 1000 seconds
// down to 10 microseconds.
double CurveSamplingRate()
{
    double rate = 30.0;
    if (VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef())
        rate = settings->GetDoubleProp("Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", 30.0);
    // An unusable rate from the option tree falls back to the default.
    if (!std::isfinite(rate) || rate < 0.001 || rate > 100000.0)
        rate = 30.0;
    return rate;
}

// Without a settings object the fallback decides, so each caller passes the value that suits an
// import with no options set.
bool CurveBoolOption(const char* path, bool fallback)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetBoolProp(path, fallback) : fallback;
}

// Picks the addKey overload that matches the input of the curve: a time for TA to TU, a bare
// number for UA to UU. Any other type fails. The returned index is 0 on that failure, which is
// also the index of a first key, so callers must test status and not the index.
unsigned int AddCurveKey(HFnAnimCurve& hostCurve, HFnAnimCurve::AnimCurveType type, double seconds, double value,
                         HFnAnimCurve::TangentType inType, HFnAnimCurve::TangentType outType, HStatus& status)
{
    if (IsTimeCurveType(type))
        return hostCurve.addKey(HTime(seconds, HTime::kSeconds), value, inType, outType, &status);
    if (IsUnitlessInputCurveType(type))
        return hostCurve.addKey(seconds, value, inType, outType, &status);
    status = HStatus(HStatus::kFailure);
    return 0;
}

// The first sample at or before the first key on the grid of the step, then
// every step until the first sample at or after the last key.
HStatus ResampleIntoHostCurve(HFnAnimCurve& hostCurve, HFnAnimCurve::AnimCurveType type, VFCurve& curve,
                              double valueDivisor)
{
    // The step is turned into whole ticks once, and the loop adds that integer. Sample times
    // therefore do not gather rounding errors over a long curve. A step of zero ticks would divide
    // by zero below and never end the loop, hence the test.
    VTime step;
    step.SetSecondDouble(1.0 / CurveSamplingRate());
    const int64_t stepTicks = step.Get();
    if (stepTicks <= 0)
        return HStatus(HStatus::kFailure);
    // Needs at least one key; SetHoxaCurve returns before this point for an empty curve.
    const int64_t firstTicks = curve.KeyGetTime(0).Get();
    const int64_t lastTicks = curve.KeyGetTime(curve.KeyGetCount() - 1).Get();
    // With a step of 10 ticks and keys from 25 to 47, the start is 20 and the samples fall at 20,
    // 30, 40 and 50. The sample at 50 is past the last key, so the curve's end is covered.
    const int64_t startTicks = (firstTicks / stepTicks) * stepTicks;
    // The span is compared as doubles, since a difference or product of large tick counts could
    // overflow 64-bit integers.
    if (static_cast<double>(lastTicks) - static_cast<double>(startTicks) >
        static_cast<double>(stepTicks) * static_cast<double>(kMaxCurveSamples))
        return HStatus(HStatus::kFailure);
    int last = 0;
    for (int64_t ticks = startTicks; static_cast<double>(ticks) < static_cast<double>(lastTicks) + stepTicks;
         ticks += stepTicks) {
        const VTime time(ticks);
        const double value = curve.Evaluate(time, &last) / valueDivisor;
        HStatus status;
        AddCurveKey(hostCurve, type, time.GetSecondDouble(), value, HFnAnimCurve::kTangentGlobal,
                    HFnAnimCurve::kTangentGlobal, status);
        if (!status)
            return HStatus(HStatus::kFailure);
    }
    return HStatus(HStatus::kSuccess);
}

// Format keys at one time are spread backwards, the last one staying.
void SpreadCoincidentKeys(VFCurve& curve)
{
    // Works from the last key to the first, so each key is compared with the final place of the
    // one after it. This changes the caller's format curve, and later reads of its key times see
    // the moved keys. The number of keys stays the same.
    const int count = curve.KeyGetCount();
    if (count < 2)
        return;
    // The starting reference lies ten shifts after the last key, too far for the test to match, so
    // the last key is never moved.
    double reference = curve.KeyGetTime(count - 1).GetSecondDouble() + 10.0 * kCoincidentKeyShift;
    for (int i = count - 1; i >= 0; --i) {
        const double keyTime = curve.KeyGetTime(i).GetSecondDouble();
        // Three keys at 1.0 s show the steps. The last stays. The middle one gives d = -0.00016666
        // and moves to 0.99983334. The first is now one shift after its reference, gives d near 0
        // and moves to 0.99966668. A key already well before its reference gives a larger negative
        // d and is left alone.
        const float d = static_cast<float>((keyTime - reference) - kCoincidentKeyShift);
        if (std::fabs(d) <= kCoincidentKeyTolerance) {
            VTime moved;
            moved.SetSecondDouble(reference - kCoincidentKeyShift);
            curve.KeySetTime(i, moved);
        }
        // Read back from the curve, not taken from keyTime, so that the next key is measured
        // against the time as stored after a move.
        reference = curve.KeyGetTime(i).GetSecondDouble();
    }
}

// What one format key asks of the host: a tangent kind for each side, which sides need a slope
// worked out from the format curve, and whether the sides may be locked together. Filled by
// CurveKeyKindsOf and used up by SetHoxaCurve.
struct CurveKeyKinds
{
    // Tangent types are held as int and cast back to the host's enumeration when the key is added.
    int inType = 0;
    int outType = 0;
    // False for a broken tangent, whose two sides may have different slopes; a lock would tie them
    // together.
    bool lockable = true;
    // Both sides get their slope from the format curve's derivatives.
    bool explicitBoth = false;
    // Just the in side gets a slope, as for a held key, whose out side is a step.
    bool inOnly = false;
    // The out side repeats the in side's slope.
    bool outAsIn = false;
};

// The host tangent kinds that stand for one format key; inType arrives as
// the previous key's out type.
CurveKeyKinds CurveKeyKindsOf(VFCurve& curve, int index, int carried)
{
    // Both sides start from the carried type, so a key whose interpolation matches none of the
    // cases below goes on with the kind of the key before it.
    CurveKeyKinds kinds;
    kinds.inType = carried;
    kinds.outType = carried;
    const unsigned int interpolation = curve.KeyGetInterpolation(index);
    const bool leftLinear = IsAutoParameter100(curve.KeyGetLeftAuto(index, false));
    // The segment after a linear key is straight, but the one before belongs to the previous key
    // and may be curved. Unless the left side is marked linear, the in side is therefore smooth
    // and gets its slope explicitly.
    if (interpolation == kVFCURVE_INTERPOLATION_LINEAR) {
        kinds.inType = leftLinear ? HFnAnimCurve::kTangentLinear : HFnAnimCurve::kTangentSmooth;
        kinds.outType = HFnAnimCurve::kTangentLinear;
        kinds.explicitBoth = !leftLinear;
    } else if (interpolation == kVFCURVE_INTERPOLATION_CUBIC) {
        // A cubic key leaves inType as carried unless its left side is marked linear. After a
        // linear key, for example, it gets linear in and fixed out. The types then differ, so
        // SetHoxaCurve does not lock its sides.
        const unsigned int mode = curve.KeyGetTangeantMode(index, false);
        if (mode == kVFCURVE_TANGEANT_TCB)
            kinds.outType = HFnAnimCurve::kTangentSmooth;
        else
            kinds.outType = HFnAnimCurve::kTangentFixed;
        // Auto, user and their broken forms are given explicitly; so is any
        // other mode, whose slopes the host could not work out alike.
        kinds.explicitBoth = true;
        kinds.lockable = (mode & kVFCURVE_GENERIC_BREAK) == 0;
        if (leftLinear)
            kinds.inType = HFnAnimCurve::kTangentLinear;
        if (IsAutoParameter100(curve.KeyGetRightAuto(index, false)))
            kinds.outType = HFnAnimCurve::kTangentLinear;
    } else if (interpolation == kVFCURVE_INTERPOLATION_CONSTANT) {
        // A held key jumps to the next value, either at the next key or at once for
        // kVFCURVE_CONSTANT_NEXT. The step kinds express this by themselves; the curve arriving
        // from the left still needs a real slope.
        kinds.inOnly = true;
        if (curve.KeyGetConstantMode(index) == kVFCURVE_CONSTANT_NEXT) {
            kinds.inType = HFnAnimCurve::kTangentSmooth;
            kinds.outType = HFnAnimCurve::kTangentStepNext;
        } else {
            kinds.inType = leftLinear ? HFnAnimCurve::kTangentLinear : HFnAnimCurve::kTangentSmooth;
            kinds.outType = HFnAnimCurve::kTangentStep;
        }
    }
    // End keys have a neighbour on one side only, so the side without one copies the other. A
    // first key that is linear on its out side becomes linear on both. A single key counts as the
    // first, and the rules for a last key do not touch it.
    const int count = curve.KeyGetCount();
    if (index == 0)
        kinds.inType = kinds.outType;
    else if (index == count - 1) {
        if (kinds.outType == HFnAnimCurve::kTangentSmooth)
            kinds.inType = kinds.outType = HFnAnimCurve::kTangentClamped;
        else
            kinds.outType = kinds.inType;
        // The host carries a curve on past its last key along the key's out
        // tangent, the format along the slope into that key: a held last
        // key, whose in tangent alone is given, gives its out side that slope.
        kinds.outAsIn = kinds.inOnly;
    }
    return kinds;
}

// Sets the host tangent of one side of a key from the format curve's
// derivative on the side leftDerivative names.
void SetExplicitTangent(HFnAnimCurve& hostCurve, unsigned int hostIndex, VFCurve& curve, int index, bool inSide,
                        bool leftDerivative, bool weighted, double valueDivisor)
{
    // The derivative is read at the key's present time, so any spreading of coincident keys must
    // be done before this is called.
    const VTime time = curve.KeyGetTime(index);
    const double derivative = leftDerivative ? curve.EvaluateLeftDerivative(time) : curve.EvaluateRightDerivative(time);
    const double slope = derivative / valueDivisor; // internal units per second
    // Without weights only the direction counts, so the vector is scaled to length 1. A derivative
    // of 6 with a divisor of 2 gives slope 3, c = 0.316 and the vector (0.316, 0.949). A flat
    // slope gives (1, 0).
    if (!weighted) {
        const double c = std::sqrt(1.0 / (slope * slope + 1.0));
        hostCurve.setTangent(hostIndex, static_cast<float>(c), static_cast<float>(slope * c), inSide);
        return;
    }
    // With weights the length counts too. The weight is a share of the time to the neighbouring
    // key, and the factor 3 turns it into the host's length. A weight of 0.5 with the next key 2 s
    // away gives a length of 3, and at slope 1.5 the vector (3, 4.5).
    const int count = curve.KeyGetCount();
    const double keySeconds = time.GetSecondDouble();
    double length = 0.0;
    if (inSide) {
        const double previous = index > 0 ? curve.KeyGetTime(index - 1).GetSecondDouble() : keySeconds;
        length = 3.0 * curve.KeyGetLeftTangeantWeight(index) * (keySeconds - previous);
    } else {
        const double next = index + 1 < count ? curve.KeyGetTime(index + 1).GetSecondDouble() : keySeconds;
        length = 3.0 * curve.KeyGetRightTangeantWeight(index) * (next - keySeconds);
    }
    // Arises with no neighbour on this side, a zero weight or a neighbour at the same time. A zero
    // vector would lose the slope, so a short length keeps the direction.
    if (length == 0.0)
        length = 0.33;
    hostCurve.setTangent(hostIndex, static_cast<float>(length), static_cast<float>(slope * length), inSide);
}

// Whether driven keys drive the plug. Drivers reach a plug only through a
// connection into it, so the host is asked only about a connected plug.
bool HasDrivers(HPlug& plug)
{
    HPlugArray sources;
    if (!plug.connectedTo(sources, true, false) || sources.length() == 0)
        return false;
    // The host answers with the driver names, or with a single entry saying there are none. That
    // text has to be told apart from a name, and an empty answer also counts as no drivers.
    HStringArray drivers;
    HGlobal::executeCommand(HString("setDrivenKeyframe -q -cd ") + QmtHoxaHxl::Quote(plug.name()), drivers, false,
                            false);
    return drivers.length() > 0 && drivers[0] != "No drivers.";
}

} // namespace

// Replaces the content of a host curve with that of the format curve. An empty format curve leaves
// its held value, a curve with a TCB key is resampled, and any other is copied key by key. The
// format curve may be changed, as coincident keys are spread in place. The unnamed slope divisor
// is ignored.
HStatus QmtHoxaImport::SetHoxaCurve(HFnAnimCurve& hostCurve, VFCurve& curve, double valueDivisor, double,
                                    HStatus* attachStatus)
{
    // Each value and slope is divided by this, so a zero or non-finite divisor is replaced by 1
    // instead of spoiling every key.
    if (!std::isfinite(valueDivisor) || valueDivisor == 0.0)
        valueDivisor = 1.0;

    // A rotation curve interpolated as quaternions would not play its keys
    // as given; only angular curves are rotations.
    const HFnAnimCurve::AnimCurveType type = hostCurve.animCurveType();
    if (type == HFnAnimCurve::kAnimCurveTA || type == HFnAnimCurve::kAnimCurveUA) {
        // The host answers through the curve's function set where its
        // script engine keeps the setting; a command asks where it does not.
        const HString curveName = hostCurve.name();
        HStatus asked;
        const HString answered = hostCurve.rotationInterpolation(&asked);
        const HString interpolation = asked ? answered : QmtHoxaUtility::RotationInterpolationByCommand(curveName);
        if (interpolation == "quaternion")
            HGlobal::executeCommand(HString("rotationInterpolation -c none ") + QmtHoxaHxl::Quote(curveName), false,
                                    false);
    }

    const int count = curve.KeyGetCount();
    if (count == 0) {
        // With no keys to write and no host curve attached there is nothing to do, and that counts
        // as success.
        if (attachStatus && attachStatus->error())
            return HStatus(HStatus::kSuccess);
        // Cut down to one key, which then stands for the held value. The break stops the loop from
        // running forever when the host refuses to remove a key. A host curve with no key at all
        // is left empty.
        while (hostCurve.numKeys() > 1)
            if (!hostCurve.remove(0))
                break;
        if (hostCurve.numKeys() == 1) {
            if (IsTimeCurveType(type))
                hostCurve.setTime(0, HTime(0.0, HTime::kSeconds));
            else
                hostCurve.setUnitlessInput(0, 0.0);
            hostCurve.setValue(0, curve.GetValue() / valueDivisor);
        }
        return HStatus(HStatus::kSuccess);
    }

    // Removed from the end, so the indices of the keys still to go do not shift.
    for (int i = static_cast<int>(hostCurve.numKeys()) - 1; i >= 0; --i)
        hostCurve.remove(static_cast<unsigned int>(i));

    // Both answers concern the whole curve and must be known before the first key is written. A
    // single TCB key sends the whole curve to resampling, and a single weighted side makes the
    // whole host curve weighted.
    bool hasTcb = false;
    bool weighted = false;
    for (int i = 0; i < count; ++i) {
        if (curve.KeyGetInterpolation(i) == kVFCURVE_INTERPOLATION_CUBIC &&
            curve.KeyGetTangeantMode(i, false) == kVFCURVE_TANGEANT_TCB)
            hasTcb = true;
        if (curve.KeyIsLeftTangeantWeighted(i) || curve.KeyIsRightTangeantWeighted(i))
            weighted = true;
    }

    if (hasTcb) {
        const HStatus status = ResampleIntoHostCurve(hostCurve, type, curve, valueDivisor);
        if (!status)
            return status;
    } else {
        hostCurve.setIsWeighted(weighted);
        // Host keys are told apart by time, so this comes before the first key is added. It moves
        // keys by time and is therefore kept to curves driven by time.
        if (IsTimeCurveType(type))
            SpreadCoincidentKeys(curve);
        // Passes each key's out type on to the next, since the in side of a key ends the segment
        // that the previous key began.
        int carried = HFnAnimCurve::kTangentGlobal;
        for (int i = 0; i < count; ++i) {
            const CurveKeyKinds kinds = CurveKeyKindsOf(curve, i, carried);
            carried = kinds.outType;
            HStatus status;
            const unsigned int hostIndex =
                AddCurveKey(hostCurve, type, curve.KeyGetTime(i).GetSecondDouble(), curve.KeyGetValue(i) / valueDivisor,
                            static_cast<HFnAnimCurve::TangentType>(kinds.inType),
                            static_cast<HFnAnimCurve::TangentType>(kinds.outType), status);
            if (!status)
                return HStatus(HStatus::kFailure);
            // Inner keys are locked only when the format does not break them and both sides have
            // one type. The first and last are locked in any case, as their sides were given the
            // same type above.
            const bool lock = (kinds.lockable && kinds.inType == kinds.outType) || i == 0 || i == count - 1;
            if (kinds.explicitBoth || kinds.inOnly) {
                // Free sides, so that setting one leaves the other as given.
                hostCurve.setTangentsLocked(hostIndex, false);
                if (weighted)
                    hostCurve.setWeightsLocked(hostIndex, false);
                SetExplicitTangent(hostCurve, hostIndex, curve, i, true, true, weighted, valueDivisor);
                if (!kinds.inOnly || kinds.outAsIn)
                    SetExplicitTangent(hostCurve, hostIndex, curve, i, false, kinds.outAsIn, weighted, valueDivisor);
            }
            // Set after the slopes, because the sides had to be free while each was written.
            hostCurve.setTangentsLocked(hostIndex, lock);
        }
    }
    // Reached by the resampled and the copied curve alike; an empty curve returned earlier and
    // keeps the infinity it had.
    hostCurve.setPreInfinityType(CurveInfinityFromExtrapolation(curve.GetPreExtrapolation()));
    hostCurve.setPostInfinityType(CurveInfinityFromExtrapolation(curve.GetPostExtrapolation()));
    return HStatus(HStatus::kSuccess);
}

// Finds the curve on a plug or creates one, unlocking the attribute if the user allows it, and
// then hands over to the overload above. A curve that is already there is reused, and its old keys
// are replaced.
HStatus QmtHoxaImport::SetHoxaCurve(HPlug& plug, VFCurve& curve, HFnAnimCurve::AnimCurveType type, double valueDivisor,
                                    double slopeDivisor, HObject* createdCurve)
{
    const HString plugName = plug.name();
    const bool hasKeys = curve.KeyGetCount() > 0;

    // Drivers of the attribute give way to the file's animation unless the
    // user protects driven keys.
    if (hasKeys && !ProtectDrivenKeys()) {
        if (HasDrivers(plug)) {
            HPlugArray sources;
            plug.connectedTo(sources, true, false);
            // The disconnections are queued and made together by doIt. They must be done before
            // setObject looks at the plug, or it would meet the driven curve.
            HDGModifier modifier;
            for (unsigned int i = 0; i < sources.length(); ++i)
                modifier.disconnect(sources[i], plug);
            modifier.doIt();
        }
    }

    HFnAnimCurve hostCurve;
    // Without keys the host is not asked. The status starts as not found, so the lock and keyable
    // tests below still run but no curve is made.
    HStatus status = hasKeys ? hostCurve.setObject(plug) : HStatus(HStatus::kNotFound);
    // True only while driven keys are protected. The plug is then left as it is, and the caller
    // gets the status of the lookup.
    if (IsDriven(plug))
        return status;

    bool created = false;
    if (status.statusCode() != HStatus::kSuccess && status.statusCode() != HStatus::kNotFound)
        return HStatus(HStatus::kFailure);
    if (status.statusCode() == HStatus::kNotFound) {
        if (hasKeys) {
            // A refusal here is not final. The lock may be the cause, so the steps below try to
            // lift it and create the curve again.
            hostCurve.create(plug, type, nullptr, &status);
            created = static_cast<bool>(status);
        }
        if (!created) {
            if (plug.isLocked()) {
                // Without dialogs the option gives the answer: set means keep locked (2), unset
                // means unlock (0). Neither is 1, so no dialog can follow.
                const bool showUi = CurveBoolOption("Import|AdvOptGrp|UI|ShowUIMode", true);
                if (!showUi)
                    mLockedAttributeAnswer = CurveBoolOption("Import|IncludeGrp|LockedAttribute", false) ? 2 : 0;
                // The answer outlives this call: 0 unlocks all, 1 unlocks this one and asks again,
                // 2 keeps all locked. Only while it is 1 does a locked attribute bring up the
                // dialog.
                if (mLockedAttributeAnswer == 1 && showUi) {
                    QmtHoxa3ButtonDialog dialog;
                    dialog.Title("QMT import Warning");
                    VString message(plugName.asChar());
                    message += ": this attribute is locked. Cannot transfer ";
                    message += hasKeys ? "animation data.\\n\\n" : "data.\\n\\n";
                    message += "NOTE: Clicking 'Unlock All' or 'Keep All Locked' will silence this dialog\\n";
                    message += "      until the end of the import (the affected attributes will still be printed "
                               "in the log file).\\n";
                    dialog.Message(message);
                    dialog.Button(0, " Unlock All ");
                    dialog.Button(1, " Unlock ");
                    dialog.Button(2, " Keep All Locked ");
                    const int answer = dialog.Pop();
                    // A dialog that ends without one of its buttons counts as 1, so this attribute
                    // is unlocked and the next one asks again.
                    mLockedAttributeAnswer = (answer >= 0 && answer <= 2) ? answer : 1;
                }
                if (mLockedAttributeAnswer == 0 || mLockedAttributeAnswer == 1) {
                    // A joint's rotation axis must be free before it can be keyed.
                    HStatus jointStatus;
                    HFnIkJoint joint(plug.node(), &jointStatus);
                    if (jointStatus) {
                        // The three freedoms can only be set together, so they are read first and
                        // written back with just the axis of this plug changed.
                        bool free[3] = {true, true, true};
                        joint.getDegreesOfFreedom(free[0], free[1], free[2]);
                        const HString jointName = joint.name();
                        const char* axes[3] = {".rotateX", ".rotateY", ".rotateZ"};
                        for (int a = 0; a < 3; ++a)
                            if (plugName == jointName + axes[a] && !free[a]) {
                                free[a] = true;
                                joint.setDegreesOfFreedom(free[0], free[1], free[2]);
                            }
                    }
                    status = plug.setLocked(false);
                    if (status) {
                        if (hasKeys) {
                            hostCurve.create(plug, type, nullptr, &status);
                            created = static_cast<bool>(status);
                        }
                        if (!created) {
                            // The plug's own lock is gone but there is still no curve, so the lock
                            // may sit on the compound above, as rotate is above rotateX.
                            HPlug parent = plug.parent(&status);
                            if (!status || parent.isNull())
                                return HStatus(HStatus::kFailure);
                            status = parent.setLocked(false);
                            if (status && hasKeys) {
                                hostCurve.create(plug, type, nullptr, &status);
                                if (!status)
                                    return HStatus(HStatus::kFailure);
                                created = true;
                            }
                        }
                    }
                }
            }
            // Keyable test.
            HStatus keyableStatus;
            const bool keyable = plug.isKeyable(&keyableStatus);
            if (keyable) {
                if (!hasKeys)
                    return keyableStatus;
                // The curve may have been made after unlocking. If it was not, an animated plug
                // fails here before any key is written.
                if (!created)
                    return HStatus(HStatus::kFailure);
                status = HStatus(HStatus::kSuccess);
            } else {
                VString detail(plugName.asChar());
                detail += ": this attribute is non-keyable. Cannot transfer ";
                detail += hasKeys ? "animation data.\\n\\n" : "data.\\n\\n";
                if (mManager && mManager->GetUserNotification())
                    mManager->GetUserNotification()->AddDetail(kNonKeyableCategory, detail);
                status = keyableStatus;
            }
        }
    }

    if (hasKeys)
        SetHoxaCurve(hostCurve, curve, valueDivisor, slopeDivisor, &status);
    // Filled for a curve found on the plug as well as for a new one; on a failed status the
    // caller's object is not touched.
    if (createdCurve && status)
        *createdCurve = hostCurve.object();
    return status;
}

// An attribute that belongs to a character gets its value from a plug of the character's node,
// which already takes up its input. The animation has to go onto that plug instead. Any other plug
// is returned unchanged.
HPlug CharacterDrivenPlug(const HPlug& plug)
{
    HPlugArray sources;
    if (plug.connectedTo(sources, true, false) && sources.length() > 0) {
        HStatus status;
        HFnCharacter character(sources[0].node(), &status);
        if (status)
            return sources[0];
    }
    return plug;
}

// The result is returned and also stored through status, which may be null.
HStatus QmtHoxaImport::SetHoxaCurve(HFnTransform& transform, eHoxaPlugId id, VFCurve& curve,
                                    HFnAnimCurve::AnimCurveType type, double valueDivisor, double slopeDivisor,
                                    HStatus* status)
{
    HPlug plug;
    HStatus found = QmtHoxaUtility::FindHoxaPlug(transform, plug, id);
    if (!found) {
        if (status)
            *status = HStatus(HStatus::kFailure);
        return HStatus(HStatus::kFailure);
    }
    HPlug target = CharacterDrivenPlug(plug);
    const HStatus result = SetHoxaCurve(target, curve, type, valueDivisor, slopeDivisor, nullptr);
    if (status)
        *status = result;
    return result;
}

HStatus QmtHoxaImport::SetHoxaCurve(HFnTransform& transform, const char* attribute, VFCurve& curve,
                                    HFnAnimCurve::AnimCurveType type, double valueDivisor, double slopeDivisor,
                                    HStatus* status)
{
    HStatus lookup;
    // A null name is looked up as empty text. When the lookup fails, status keeps the host's own
    // error while the return value is a plain failure.
    HPlug plug = transform.findPlug(HString(attribute ? attribute : ""), &lookup);
    if (status)
        *status = lookup;
    if (!lookup)
        return HStatus(HStatus::kFailure);
    HPlug target = CharacterDrivenPlug(plug);
    const HStatus result = SetHoxaCurve(target, curve, type, valueDivisor, slopeDivisor, nullptr);
    if (status)
        *status = result;
    return result;
}

// Gives the host no curve type, so the host picks one for the plug, and SetHoxaCurve reads it back
// from the curve. Locks and driven keys are not looked at on this path.
HStatus QmtHoxaImport::SetFCurve(HPlug plug, VFCurve& curve, double valueDivisor)
{
    HStatus status;
    HFnAnimCurve creator;
    const HObject object = creator.create(plug, nullptr, &status);
    if (!status)
        return status;
    HFnAnimCurve hostCurve(object);
    return SetHoxaCurve(hostCurve, curve, valueDivisor, 1.0, nullptr);
}

HStatus QmtHoxaImport::SetFCurve(HPlug plug, double constant, double factor)
{
    HStatus status;
    HFnAnimCurve hostCurve;
    hostCurve.create(plug, nullptr, &status);
    if (!status)
        return status;
    // SetHoxaCurve keeps one existing key of a curve when the format curve is empty, and sets its
    // value. This key is the one it finds; its own value is overwritten with that of the holder,
    // which has no keys.
    hostCurve.addKey(HTime(0.0, HTime::kSeconds), constant);
    VFCurve holder;
    holder.SetValue(static_cast<float>(constant * factor));
    // The held value is already in the attribute's units.
    return SetHoxaCurve(hostCurve, holder, 1.0, 1.0, &status);
}

HStatus QmtHoxaImport::SetFCurveOnHoxaCurve(VFCurve* x, VFCurve* y, VFCurve* z, HPlug plug, VQmtVector4 defaults,
                                            double factor)
{
    VFCurve* curves[3] = {x, y, z};
    HStatus result(HStatus::kSuccess);
    // Animated children divide by the factor, while constant ones multiply by its inverse, so both
    // end in the same units: with a factor of 2, a default of 3 becomes 1.5. A factor of 0 acts as
    // 1 on both paths.
    for (unsigned int i = 0; i < 3; ++i) {
        HPlug child = plug.child(i);
        if (curves[i] && curves[i]->KeyGetCount() > 0)
            result = SetFCurve(child, *curves[i], factor);
        else
            result = SetFCurve(child, defaults[static_cast<int>(i)], factor != 0.0 ? 1.0 / factor : 1.0);
    }
    return result;
}

bool QmtHoxaImport::IsAnimated(VFCurve* x, VFCurve* y, VFCurve* z)
{
    return (x && x->KeyGetCount() > 0) || (y && y->KeyGetCount() > 0) || (z && z->KeyGetCount() > 0);
}

// Writes rotation as evenly spaced samples. A change of rotation order mixes all three angles, so
// keys cannot be carried over one curve at a time; each sample needs x, y and z at the same
// moment.
HStatus QmtHoxaImport::SetRotationHoxaCurve(HFnTransform& transform, VFCurve** curves,
                                            HEulerRotation::RotationOrder order)
{
    const eHoxaPlugId ids[3] = {eHoxaPlugRotateX, eHoxaPlugRotateY, eHoxaPlugRotateZ};
    HFnAnimCurve hostCurves[3];
    HStatus attached[3];
    HPlug plugs[3];
    bool any = false;
    int64_t start = 0;
    int64_t stop = 0;
    for (int i = 0; i < 3; ++i) {
        QmtHoxaUtility::FindHoxaPlug(transform, plugs[i], ids[i]);
        attached[i] = hostCurves[i].setObject(plugs[i]);
        if (curves[i] && curves[i]->KeyGetCount() > 0) {
            const int64_t first = curves[i]->KeyGetTime(0).Get();
            const int64_t last = curves[i]->KeyGetTime(curves[i]->KeyGetCount() - 1).Get();
            // The range covers all three curves: keys from 0 to 2 s on x and from 1 to 3 s on y
            // give 0 to 3 s. The flag any makes the first curve set both ends, since 0 is a valid
            // time and cannot mean unset.
            start = any ? std::min(start, first) : first;
            stop = any ? std::max(stop, last) : last;
            any = true;
        }
    }
    if (!any)
        return HStatus(HStatus::kSuccess);
    for (int i = 0; i < 3; ++i) {
        // Curves already on the plugs are emptied and kept; missing ones are created as angles
        // over time.
        if (attached[i]) {
            for (int k = static_cast<int>(hostCurves[i].numKeys()) - 1; k >= 0; --k)
                hostCurves[i].remove(static_cast<unsigned int>(k));
        } else
            hostCurves[i].create(plugs[i], HFnAnimCurve::kAnimCurveTA);
    }
    VTime step;
    step.SetSecondDouble(1.0 / CurveSamplingRate());
    const int64_t stepTicks = step.Get();
    if (stepTicks <= 0 || static_cast<double>(stop - start) > static_cast<double>(stepTicks) * kMaxCurveSamples)
        return HStatus(HStatus::kSuccess);
    int lasts[3] = {0, 0, 0};
    // Samples start at the earliest key itself, not on a grid of the step. With start 5, stop 27
    // and step 10 they fall at 5, 15, 25 and 35, so the end is covered.
    for (int64_t ticks = start; static_cast<double>(ticks) < static_cast<double>(stop) + stepTicks;
         ticks += stepTicks) {
        const VTime time(ticks);
        double angles[3];
        for (int i = 0; i < 3; ++i)
            angles[i] = curves[i] ? curves[i]->Evaluate(time, &lasts[i]) * kCurveDegreesToRadians : 0.0;
        // The matrix carries the orientation from the XYZ order to the wanted one. It holds no
        // count of turns, so 370 degrees and 10 degrees about one axis give the same rotation.
        const HEulerRotation xyz(angles[0], angles[1], angles[2], HEulerRotation::kXYZ);
        const HEulerRotation rotation = HEulerRotation::decompose(xyz.asMatrix(), order);
        const double values[3] = {rotation.x, rotation.y, rotation.z};
        for (int i = 0; i < 3; ++i)
            hostCurves[i].addKey(HTime(time.GetSecondDouble(), HTime::kSeconds), values[i]);
    }
    return HStatus(HStatus::kSuccess);
}

bool QmtHoxaImport::ProtectDrivenKeys()
{
    // A negative member means not set, and the import option decides. Otherwise 1 protects and any
    // other value does not.
    if (mProtectDrivenKeys >= 0)
        return mProtectDrivenKeys == 1;
    return CurveBoolOption("Import|IncludeGrp|Animation|ProtectDrivenKeys", false);
}

bool QmtHoxaImport::IsDriven(HPlug& plug)
{
    // Protection is tested first, so the host command behind HasDrivers is not run when its answer
    // would not matter.
    return ProtectDrivenKeys() && HasDrivers(plug);
}

// The same test by which SetHoxaCurve makes a host curve weighted: one weighted side is enough,
// and an empty curve has none.
bool HasWeightedTangent(VFCurve& curve)
{
    for (int i = 0; i < curve.KeyGetCount(); ++i)
        if (curve.KeyIsLeftTangeantWeighted(i) || curve.KeyIsRightTangeantWeighted(i))
            return true;
    return false;
}
