#include "export/animation/QmtHoxaAnimation.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "api/HFnAnimCurve.h"
#include "api/HTime.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/QmtHoxaExportOptions.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char kSamplingRateOption[] =
    "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate";

const double kEpsilon = 2.220446049250313e-16;
const float kThird = 1.0f / 3.0f;

// Report categories.
const int kCategoryAnimationConversion = 53;
const int kCategoryTangentsToUser = 58;
const int kCategoryTangentsToAuto = 59;
const int kCategoryCurveDropped = 60;

VTime SecondsToTime(double seconds)
{
    VTime time;
    time.SetSecondDouble(seconds);
    return time;
}

double KeySeconds(const HFnAnimCurve& curve, unsigned int index)
{
    return curve.time(index).as(HTime::kSeconds);
}

// A host tangent vector whose time extent is (almost) zero counts as 1.
void TangentOf(float hostX, float hostY, double& x, double& y)
{
    x = hostX;
    y = hostY;
    if (std::fabs(x) <= kEpsilon)
        x = 1.0;
}

bool IsUserRow(int type)
{
    return type == HFnAnimCurve::kTangentFixed || type == HFnAnimCurve::kTangentSmooth ||
           type == HFnAnimCurve::kTangentClamped || type == HFnAnimCurve::kTangentPlateau;
}

// A side of these kinds arrives at (or leaves) its key flat.
bool IsFlatSide(int type)
{
    return type == HFnAnimCurve::kTangentFlat || type == HFnAnimCurve::kTangentStep ||
           type == HFnAnimCurve::kTangentStepNext;
}

// Two slopes of one key that differ by more than the rounding of the
// host's tangent vectors (single precision): the key needs broken tangents
// to hold both.
bool SlopesDiffer(double left, double right)
{
    return std::fabs(left - right) > 1e-6 * std::max(std::fabs(left), std::fabs(right));
}

// Keys closer than this count as one time.
double SafeSpan(double span)
{
    return span > kEpsilon ? span : kEpsilon;
}

} // namespace

double QmtHoxaAnimation::SamplingRate()
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const double rate = settings != nullptr ? settings->GetDoubleProp(kSamplingRateOption, 30.0) : 30.0;
    return std::isfinite(rate) && rate > 0.0 && rate <= 1.0e6 ? rate : 30.0;
}

QmtHoxaAnimation::QmtHoxaAnimation(HFnAnimCurve& hostCurve, VFCurve& curve, QmtHoxaSdkManager* manager)
    : mHostCurve(hostCurve), mCurve(curve), mManager(manager)
{
}

void QmtHoxaAnimation::HostKeys::Read(const HFnAnimCurve& curve)
{
    if (!curve.getKeys(mKeys, &mWeighted, &mPreInfinity, &mPostInfinity))
        mKeys.clear();
}

bool QmtHoxaAnimation::NeedsResampling(const HostKeys& keys)
{
    for (const HFnAnimCurve::KeyInfo& key : keys.mKeys) {
        if (key.inType == HFnAnimCurve::kTangentSlow || key.inType == HFnAnimCurve::kTangentFast)
            return true;
    }
    return false;
}

bool QmtHoxaAnimation::CopiesKeysOneForOne(const HostKeys& keys)
{
    return !keys.mKeys.empty() && !NeedsResampling(keys);
}

void QmtHoxaAnimation::populateFCurve(double scale)
{
    // A driven key's inputs are no times: such a curve is baked or left out.
    if (QmtHoxaUtility::IsDrivenKey(mHostCurve))
        return;
    HostKeys keys;
    keys.Read(mHostCurve);
    if (keys.mKeys.empty())
        return;
    if (NeedsResampling(keys)) {
        populateFCurveWithResampling(scale);
        return;
    }
    populateKeysOneForOne(scale, keys);
}

void QmtHoxaAnimation::populateKeysOneForOne(double scale, const HostKeys& hostKeys)
{
    const unsigned int count = static_cast<unsigned int>(hostKeys.mKeys.size());
    if (count == 0)
        return;
    const bool weighted = hostKeys.mWeighted;
    const int keyCount = static_cast<int>(count);

    const std::vector<HFnAnimCurve::KeyInfo>& keys = hostKeys.mKeys;
    // A key's in tangent, read by the key before it and by itself.
    const auto inTangent = [&keys](unsigned int index, double& x, double& y) {
        TangentOf(keys[index].inX, keys[index].inY, x, y);
    };
    // The slope a key's in tangent gives the segment before it.
    const auto inSlope = [&](unsigned int index) {
        double x = 1.0;
        double y = 0.0;
        inTangent(index, x, y);
        return IsFlatSide(keys[index].inType) ? 0.0 : y / x;
    };

    mCurve.ResizeKeyBuffer(keyCount);
    mCurve.KeyModifyBegin();
    mCurve.SetValue(static_cast<float>(keys[0].value * scale));

    // What writing a key decided that the changes after it still need.
    struct Written
    {
        int mType = 0;
        unsigned int mInterpolation = 0;
        bool mRightAuto = false;
        bool mLeftAuto = false;
        double mRightWeight = kThird;
        double mNextLeftWeight = kThird;
    };
    bool userTangents = false;
    // Writes key j whole. The changes made after a key is written read the
    // next key's time and value (auto and bezier slopes span both
    // neighbours) and write only that key and the one before it: so each
    // key is written once, just before the changes of the key before it.
    const auto writeKey = [&](int j) {
        const unsigned int index = static_cast<unsigned int>(j);
        const bool last = j == keyCount - 1;
        const HFnAnimCurve::KeyInfo& host = keys[index];
        const int type = host.outType;
        const int nextType = last ? type : keys[index + 1].outType;
        Written written;
        written.mType = type;
        double x = 1.0;
        double y = 0.0;
        TangentOf(host.outX, host.outY, x, y);
        double rightSlope = y / x;
        // The host keeps a key's two sides apart whatever the lock says,
        // while setting the left slope of a user key sets its right slope
        // too: a key between two others whose left slope is set apart from
        // a right slope of another value is written broken. (The left slope
        // of a global in tangent is written with the key before it and
        // needs no setting on a user key; the curve's end keys have a side
        // that no segment uses.)
        const bool leftSetApart = j > 0 && !last && host.inType != HFnAnimCurve::kTangentGlobal;
        const double leftSlope = inSlope(index);
        const auto userMode = [&](bool locked, double slope) {
            return locked && !(leftSetApart && SlopesDiffer(leftSlope, slope)) ? kVFCURVE_TANGEANT_USER
                                                                               : kVFCURVE_TANGEANT_BREAK;
        };
        unsigned int interpolation = 0;
        unsigned int tangentMode = 0;
        if (IsUserRow(type)) {
            interpolation = kVFCURVE_INTERPOLATION_CUBIC;
            tangentMode = userMode(host.tangentsLocked, rightSlope);
            userTangents = true;
        } else if (type == HFnAnimCurve::kTangentLinear) {
            // A straight segment only where the next key arrives on it too.
            const bool nextArrivesLinear =
                last || keys[index + 1].inType == HFnAnimCurve::kTangentLinear ||
                !SlopesDiffer(inSlope(index + 1),
                              (keys[index + 1].value - host.value) / SafeSpan(keys[index + 1].seconds - host.seconds));
            interpolation = nextType == HFnAnimCurve::kTangentLinear && nextArrivesLinear
                                ? kVFCURVE_INTERPOLATION_LINEAR
                                : kVFCURVE_INTERPOLATION_CUBIC;
            tangentMode = kVFCURVE_TANGEANT_AUTO;
            written.mRightAuto = true;
        } else if (type == HFnAnimCurve::kTangentFlat) {
            interpolation = kVFCURVE_INTERPOLATION_CUBIC;
            rightSlope = 0.0;
            tangentMode = userMode(true, rightSlope);
        } else if (type == HFnAnimCurve::kTangentStep || type == HFnAnimCurve::kTangentStepNext) {
            interpolation = kVFCURVE_INTERPOLATION_CONSTANT;
            tangentMode = kVFCURVE_TANGEANT_AUTO;
            rightSlope = 0.0;
            written.mLeftAuto = true;
        } else if (type == HFnAnimCurve::kTangentGlobal) {
            // The host's global tangent: its own slope, as a user tangent.
            interpolation = kVFCURVE_INTERPOLATION_CUBIC;
            tangentMode = userMode(host.tangentsLocked, rightSlope);
        } else {
            interpolation = kVFCURVE_INTERPOLATION_CUBIC;
            tangentMode = 0;
            rightSlope = 0.0;
        }
        written.mInterpolation = interpolation;

        double nextLeftSlope = 0.0;
        if (!last) {
            double nx = 1.0;
            double ny = 0.0;
            inTangent(index + 1, nx, ny);
            nextLeftSlope = ny / nx;
            if (weighted) {
                const double span = SafeSpan(keys[index + 1].seconds - host.seconds);
                written.mNextLeftWeight = nx / (3.0 * span);
                // Every kind derives its weight from its own tangent, which
                // is what the host's weighted curve uses.
                written.mRightWeight = x / (3.0 * span);
            }
        } else if (IsUserRow(type)) {
            written.mRightWeight = 0.33;
        }

        mCurve.KeySet(j, SecondsToTime(host.seconds), static_cast<float>(host.value * scale), interpolation,
                      tangentMode, static_cast<float>(rightSlope * scale), static_cast<float>(nextLeftSlope * scale),
                      kVFCURVE_WEIGHTED_NONE, kThird, kThird, 0.0f, 0.0f);
        return written;
    };

    Written current = writeKey(0);
    for (int j = 0; j < keyCount; ++j) {
        const unsigned int index = static_cast<unsigned int>(j);
        const bool last = j == keyCount - 1;
        const Written next = last ? Written() : writeKey(j + 1);
        const int type = current.mType;
        if (weighted) {
            mCurve.KeySetRightTangeantWeight(j, static_cast<float>(current.mRightWeight));
            if (!last)
                mCurve.KeySetLeftTangeantWeight(j + 1, static_cast<float>(current.mNextLeftWeight));
        }
        if (current.mInterpolation == kVFCURVE_INTERPOLATION_CONSTANT)
            mCurve.KeySetConstantMode(j, type == HFnAnimCurve::kTangentStep ? kVFCURVE_CONSTANT_STANDARD
                                                                            : kVFCURVE_CONSTANT_NEXT);
        if (current.mRightAuto)
            mCurve.KeySetRightAuto(j, 100.0f);
        if (current.mLeftAuto)
            mCurve.KeySetLeftAuto(j, 100.0f);

        const int inType = keys[index].inType;
        double ix = 1.0;
        double iy = 0.0;
        inTangent(index, ix, iy);
        // The key before wrote a global in tangent's slope as its
        // next-left slope, which a cubic key with user tangents reads as
        // written; a key of another form may read that word otherwise (an
        // auto parameter, a left side that follows the segment before), and
        // there the slope is set where the key does not give it already (a
        // step before the key uses no slope).
        const bool globalToSet = inType == HFnAnimCurve::kTangentGlobal && j > 0 &&
                                 mCurve.KeyGetInterpolation(j - 1) != kVFCURVE_INTERPOLATION_CONSTANT &&
                                 SlopesDiffer(mCurve.KeyGetLeftDerivative(j), iy * scale / ix);
        if (inType == HFnAnimCurve::kTangentFixed || inType == HFnAnimCurve::kTangentLinear ||
            inType == HFnAnimCurve::kTangentSmooth || inType == HFnAnimCurve::kTangentClamped ||
            inType == HFnAnimCurve::kTangentPlateau || globalToSet)
            mCurve.KeySetLeftDerivative(j, static_cast<float>(iy * scale / ix));
        else if (IsFlatSide(inType))
            // The host holds the segment before a stepped in tangent flat
            // at its end, whichever key's value the step holds after it.
            mCurve.KeySetLeftDerivative(j, 0.0f);
        current = next;
    }
    mCurve.KeyModifyEnd();

    SetExtrapolations(hostKeys.mPreInfinity, hostKeys.mPostInfinity);

    if (userTangents) {
        const int lastType = keys[count - 1].outType;
        if (IsUserRow(lastType))
            AddDetail(kCategoryTangentsToUser, false);
        else if (lastType == HFnAnimCurve::kTangentLinear || lastType == HFnAnimCurve::kTangentFlat ||
                 lastType == HFnAnimCurve::kTangentStep || lastType == HFnAnimCurve::kTangentStepNext)
            AddDetail(kCategoryTangentsToAuto, false);
        else if (lastType == HFnAnimCurve::kTangentGlobal)
            AddDetail(kCategoryCurveDropped, true);
    }
    ReduceIfAsked();
}

void QmtHoxaAnimation::populateFCurveWithResampling(double scale)
{
    const unsigned int count = QmtHoxaUtility::IsDrivenKey(mHostCurve) ? 0 : mHostCurve.numKeys();
    if (count == 0)
        return;
    VTime period;
    period.SetSecondDouble(1.0 / SamplingRate());
    if (period.Get() <= 0)
        return;
    const VTime first = SecondsToTime(KeySeconds(mHostCurve, 0));
    const VTime stop = SecondsToTime(KeySeconds(mHostCurve, count - 1));
    // Down to a whole number of periods, before the first key also when the
    // time is negative.
    int64_t periods = first.Get() / period.Get();
    if (periods * period.Get() > first.Get())
        --periods;
    const VTime start(periods * period.Get());
    // Keys closer than one period still give the samples that cover them.
    const double span = (stop - start).GetSecondDouble() / period.GetSecondDouble();
    if (!(span < kMaxSamples))
        return;
    const int samples = static_cast<int>(std::floor(span)) + 2;
    mCurve.ResizeKeyBuffer(samples);
    mCurve.KeyModifyBegin();
    int index = 0;
    for (VTime t = start; t < stop + period; t = t + period) {
        HTime hostTime(t.GetSecondDouble(), HTime::kSeconds);
        const float value = static_cast<float>(mHostCurve.evaluate(hostTime) * scale);
        if (index == 0)
            mCurve.SetValue(value);
        mCurve.KeySet(index, t, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
                      kVFCURVE_WEIGHTED_NONE, kThird, kThird, 0.0f, 0.0f);
        ++index;
    }
    mCurve.KeyModifyEnd();
    SetExtrapolations();
    ReduceIfAsked();
}

unsigned int QmtHoxaAnimation::HoxaToQmtInfinityType(int hostType)
{
    switch (hostType) {
    case HFnAnimCurve::kLinear:
        return kVFCURVE_EXTRAPOLATION_KEEP_SLOPE;
    case HFnAnimCurve::kCycle:
        return kVFCURVE_EXTRAPOLATION_REPETITION;
    case HFnAnimCurve::kCycleRelative:
        AddDetail(kCategoryAnimationConversion, true);
        return kVFCURVE_EXTRAPOLATION_REPETITION;
    case HFnAnimCurve::kOscillate:
        return kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION;
    default:
        return kVFCURVE_EXTRAPOLATION_CONST;
    }
}

int QmtHoxaAnimation::QmtToHoxaInfinityType(unsigned int mode)
{
    switch (mode) {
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

unsigned long QmtHoxaAnimation::GetRepCountFromMode(unsigned int mode)
{
    return mode == kVFCURVE_EXTRAPOLATION_REPETITION || mode == kVFCURVE_EXTRAPOLATION_MIRROR_REPETITION ||
                   mode == kVFCURVE_EXTRAPOLATION_KEEP_SLOPE
               ? 4294967295UL
               : 0UL;
}

void QmtHoxaAnimation::SetExtrapolations()
{
    SetExtrapolations(mHostCurve.preInfinityType(), mHostCurve.postInfinityType());
}

void QmtHoxaAnimation::SetExtrapolations(int preInfinity, int postInfinity)
{
    const unsigned int pre = HoxaToQmtInfinityType(preInfinity);
    const unsigned int post = HoxaToQmtInfinityType(postInfinity);
    mCurve.SetPreExtrapolation(pre);
    mCurve.SetPreExtrapolationCount(GetRepCountFromMode(pre));
    mCurve.SetPostExtrapolation(post);
    mCurve.SetPostExtrapolationCount(GetRepCountFromMode(post));
}

void QmtHoxaAnimation::ReduceIfAsked()
{
    if (!QmtHoxaExportOptions::ReduceKeys())
        return;
    VFCurveFilterConstantKeyReducer reducer;
    reducer.SetKeepFirstAndLastKeys(true);
    reducer.SetKeepNotPureAutoKeys(QmtHoxaExportOptions::ReduceKeepsNonAutoKeys());
    reducer.Apply(mCurve);
}

void QmtHoxaAnimation::AddDetail(int category, bool withCurveName)
{
    if (mManager == nullptr)
        return;
    VQmtUserNotification* report = mManager->GetUserNotification();
    if (report == nullptr)
        return;
    if (withCurveName)
        report->AddDetail(category, VString(mHostCurve.name().asChar()));
    else
        report->AddDetail(category);
}
