#pragma once

#include "api/HFnAnimCurve.h"

#include <vector>

class QmtHoxaSdkManager;
class VFCurve;

// Copies one host animation curve into one library curve: key times and
// values, tangent kinds, slopes, weights and the infinity behaviour, or a
// fixed-rate resampling when the host's tangents have no library form. The
// object lives on the caller's stack and owns none of its three references.
class QmtHoxaAnimation
{
public:
    // A host curve's keys, weighting and infinities, read at once.
    struct HostKeys
    {
        std::vector<HFnAnimCurve::KeyInfo> mKeys;
        bool mWeighted = false;
        HFnAnimCurve::InfinityType mPreInfinity = HFnAnimCurve::kConstant;
        HFnAnimCurve::InfinityType mPostInfinity = HFnAnimCurve::kConstant;

        // Reads them from the curve, reusing the key storage; a curve that
        // cannot be read gives no keys.
        void Read(const HFnAnimCurve& curve);
    };

    QmtHoxaAnimation(HFnAnimCurve& hostCurve, VFCurve& curve, QmtHoxaSdkManager* manager);

    // Fills the (empty) curve from the host keys; values and slopes are
    // multiplied by scale, times and weights are not. A host curve without
    // keys leaves the curve untouched.
    void populateFCurve(double scale);
    // Fills the curve with samples of the host curve at the export sampling
    // rate, from the first key (snapped down to a whole sampling period) to
    // the first sample at or after the last key.
    void populateFCurveWithResampling(double scale);
    // For the keys of a host curve that is no driven key: true when
    // populateFCurve copies them one for one (there are keys, and no
    // tangent that needs resampling), so that the curve can be filled where
    // it will stay.
    static bool CopiesKeysOneForOne(const HostKeys& keys);
    // populateFCurve for a curve the caller has found to be no driven key
    // and to copy its keys one for one, from the keys the caller read of
    // it: the host is not asked for them again.
    void populateKeysOneForOne(double scale, const HostKeys& keys);

    // Library extrapolation mode of a host infinity type; a cycle with
    // offset, which the library cannot repeat, is reported.
    unsigned int HoxaToQmtInfinityType(int hostType);
    static int QmtToHoxaInfinityType(unsigned int mode);
    // For ever (all bits set) for the repeating modes, else 0.
    static unsigned long GetRepCountFromMode(unsigned int mode);
    // The export sampling rate in samples a second (the option's default
    // for a rate that gives no period).
    static double SamplingRate();
    // The most samples one resampled curve takes; a longer span is not
    // resampled.
    static constexpr double kMaxSamples = 16777216.0;

private:
    static bool NeedsResampling(const HostKeys& keys);
    void SetExtrapolations();
    void SetExtrapolations(int preInfinity, int postInfinity);
    void ReduceIfAsked();
    void AddDetail(int category, bool withCurveName);

    HFnAnimCurve& mHostCurve;
    VFCurve& mCurve;
    QmtHoxaSdkManager* mManager;
};
