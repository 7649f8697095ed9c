#include "animation/fcurve/VFCurveRemovedKeys.h"

#include "animation/fcurve/VFCurve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint64_t kAll = ~uint64_t(0);

// The bits set in a word.
int CountBits(uint64_t bits)
{
    bits = bits - ((bits >> 1) & 0x5555555555555555ULL);
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((bits * 0x0101010101010101ULL) >> 56);
}

// The bits [low, high) of a word (0 <= low < high <= 64).
uint64_t Bits(int low, int high)
{
    const uint64_t below = high == 64 ? kAll : (uint64_t(1) << high) - 1;
    return below & (kAll << low);
}

} // namespace

VFCurveRemovedKeys::~VFCurveRemovedKeys()
{
    Release();
}

void VFCurveRemovedKeys::NoteOriginal(int index, const VFCurveKey& key)
{
    // The removal goes from the last run to the first: a key it changes
    // again was changed by the run just before, among the last noted.
    const size_t noted = mOriginals.size();
    for (size_t i = noted; i > 0 && i + 4 > noted; --i) {
        if (mOriginals[i - 1].first == index)
            return;
    }
    mOriginals.emplace_back(index, key);
}

void VFCurveRemovedKeys::MarkOut(int count, int first, int last)
{
    if (mOut.empty()) {
        mCount = count;
        mOut.assign((static_cast<size_t>(count) + 63) / 64, 0);
    }
    first = std::max(first, 0);
    last = std::min(last, mCount - 1);
    for (int k = first; k <= last;) {
        const int high = std::min(64, last + 1 - (k & ~63));
        mOut[static_cast<size_t>(k) >> 6] |= Bits(k & 63, high);
        k = (k & ~63) + 64;
    }
}

void VFCurveRemovedKeys::Take(VFCurve& curve, float firstValue)
{
    mCurve = &curve;
    mFirstValue = firstValue;
    Partition();
    SetKeptCount(kVFCURVEEVENT_EDITKEY_REMOVED);
    FindChanged();
}

int VFCurveRemovedKeys::NextOut(int from, int end) const
{
    while (from < end) {
        const uint64_t bits = mOut[static_cast<size_t>(from) >> 6] >> (from & 63);
        if (bits != 0)
            return std::min(end, from + __builtin_ctzll(bits));
        from = (from & ~63) + 64;
    }
    return end;
}

int VFCurveRemovedKeys::NextKept(int from, int end) const
{
    while (from < end) {
        const uint64_t bits = ~mOut[static_cast<size_t>(from) >> 6] >> (from & 63);
        if (bits != 0)
            return std::min(end, from + __builtin_ctzll(bits));
        from = (from & ~63) + 64;
    }
    return end;
}

int VFCurveRemovedKeys::CountKept(int from, int end) const
{
    int out = 0;
    for (int k = from; k < end;) {
        const int high = std::min(64, end - (k & ~63));
        out += CountBits(mOut[static_cast<size_t>(k) >> 6] & Bits(k & 63, high));
        k = (k & ~63) + 64;
    }
    return end - from - out;
}

int VFCurveRemovedKeys::LastKept()
{
    mKept = CountKept(0, mCount);
    int last = mKept > 0 ? mCount - 1 : -1;
    while (last >= 0 && IsOut(last))
        --last;
    return last;
}

// The removed keys after the last kept one are in their places already;
// those below it go aside in order while the kept keys close up in runs.
// Unpartition does the same backwards.
void VFCurveRemovedKeys::Partition()
{
    const int last = LastKept();
    mAside.clear();
    mAside.reserve(static_cast<size_t>(last + 1 - mKept));
    int to = 0;
    for (int from = 0; from <= last;) {
        const int out = NextOut(from, last + 1);
        if (to != from && out > from)
            mCurve->MoveKeysDown(to, from, out - from);
        to += out - from;
        const int kept = NextKept(out, last + 1);
        for (int k = out; k < kept; ++k)
            mAside.push_back(mCurve->KeyGet(k));
        from = kept;
    }
}

void VFCurveRemovedKeys::Unpartition()
{
    const int last = LastKept();
    if (last < 0 || mAside.empty())
        return;
    // The kept keys back up to their places, the last run first.
    int end = mKept;
    for (int from = last; from >= 0;) {
        if (IsOut(from)) {
            --from;
            continue;
        }
        int begin = from;
        while (begin > 0 && !IsOut(begin - 1))
            --begin;
        const int n = from - begin + 1;
        end -= n;
        if (end != begin)
            mCurve->MoveKeysUp(begin, end, n);
        from = begin - 1;
    }
    size_t q = 0;
    for (int k = NextOut(0, last + 1); k <= last; k = NextOut(k + 1, last + 1))
        mCurve->KeyStore(k, mAside[q++]);
    mAside.clear();
}

VFCurveKey VFCurveRemovedKeys::RemovedKey(int rank) const
{
    const size_t aside = mAside.size();
    return static_cast<size_t>(rank) < aside ? mAside[static_cast<size_t>(rank)] : mCurve->KeyGet(mKept + rank);
}

void VFCurveRemovedKeys::SetKeptCount(unsigned int event)
{
    const int first = NextOut(0, mCount);
    int last = mCount - 1;
    while (last >= 0 && !IsOut(last))
        --last;
    VFCurve& curve = *mCurve;
    curve.ResetCandidateTime();
    curve.KeyModifyBegin();
    curve.mKeyCount = mKept;
    if (mKept == 0) {
        curve.mValue = mFirstValue;
        curve.CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
    } else {
        curve.CallbackAddEvent(event, first < mCount ? first : 0);
        curve.CallbackAddEvent(event, last >= 0 ? last : 0);
    }
    curve.KeyModifyEnd();
}

bool VFCurveRemovedKeys::IsFlatGap(int gap, float& value)
{
    // What VFCurve::Evaluate gives between the kept keys, where it is one
    // value whatever the time: no key or one key, the ends held constant
    // outside the keys, and a segment between two keys of that value that
    // stays there (held, linear, or cubic without weights whose tangents at
    // both ends are flat). Anything else is not looked into.
    VFCurve& curve = *mCurve;
    if (mKept == 0) {
        value = curve.mValue;
        return std::isfinite(value);
    }
    if (mKept == 1 || gap == 0 || gap == mKept) {
        const bool held = mKept == 1 || (gap == 0 ? curve.mPreExtrapolation : curve.mPostExtrapolation) ==
                                            kVFCURVE_EXTRAPOLATION_CONST;
        value = curve.KeyGetValue(gap == 0 ? 0 : mKept - 1);
        return held && std::isfinite(value);
    }
    const VFCurveKey before = curve.KeyGet(gap - 1);
    value = before.GetValue();
    if (!std::isfinite(value) || curve.KeyGetValue(gap) != value)
        return false;
    switch (before.GetInterpolation()) {
    case kVFCURVE_INTERPOLATION_CONSTANT:
    case kVFCURVE_INTERPOLATION_LINEAR:
        return true;
    case kVFCURVE_INTERPOLATION_CUBIC:
        return (before.GetFlags() & kVFCURVE_WEIGHTED_ALL) == 0 && curve.KeyGetRightDerivative(gap - 1) == 0.0f &&
               curve.KeyGetLeftDerivative(gap) == 0.0f;
    default:
        return false;
    }
}

void VFCurveRemovedKeys::FindChanged()
{
    mChanged.clear();
    // Run after run of removed keys, each in one stretch between kept keys;
    // their own keys follow the kept ones in order.
    int gap = 0;
    int removed = 0;
    for (int k = 0; k < mCount;) {
        const int first = NextOut(k, mCount);
        gap += first - k;
        if (first == mCount)
            break;
        const int end = NextKept(first, mCount);
        float value = 0.0f;
        const bool flat = IsFlatGap(gap, value);
        if (!flat) {
            for (int at = first; at < end; ++at)
                mChanged.push_back(at);
        } else {
            // The keys of the run held here, then those in the curve's
            // storage.
            const int aside = static_cast<int>(mAside.size());
            int at = first;
            for (; at < end && removed + (at - first) < aside; ++at) {
                if (mAside[static_cast<size_t>(removed + (at - first))].GetValue() != value)
                    mChanged.push_back(at);
            }
            for (; at < end; ++at) {
                if (mCurve->KeyGetValue(mKept + removed + (at - first)) != value)
                    mChanged.push_back(at);
            }
        }
        removed += end - first;
        k = end;
    }
}

float VFCurveRemovedKeys::ValueAt(int index, VTime time, Walk& walk) const
{
    if (index < walk.index || index >= mCount)
        return mCurve->Evaluate(time, &walk.hint);
    const int kept = CountKept(walk.index, index);
    walk.kept += kept;
    walk.removed += index - walk.index - kept;
    walk.index = index;
    if (!IsOut(index))
        return mCurve->KeyGetValue(walk.kept);
    while (walk.changed < mChanged.size() && mChanged[walk.changed] < index)
        ++walk.changed;
    if (walk.changed < mChanged.size() && mChanged[walk.changed] == index) {
        // The search starts at the kept key before.
        walk.hint = walk.kept > 0 ? walk.kept - 1 : 0;
        return mCurve->Evaluate(time, &walk.hint);
    }
    return RemovedKey(walk.removed).GetValue();
}

template <class Mark>
void VFCurveRemovedKeys::Reinstate(Mark mark)
{
    // Every key back in its place, as it was; then the keys still removed
    // out again, none of the kept keys changed. Those still out are no more
    // than those out now: room for them aside is made first, so that nothing
    // allocates while keys are out of place.
    mAside.reserve(static_cast<size_t>(mCount - mKept));
    Unpartition();
    for (const auto& original : mOriginals)
        mCurve->KeyStore(original.first, original.second);
    mOriginals.clear();
    mark();
    Partition();
    SetKeptCount(kVFCURVEEVENT_EDITKEY_ADDED);
    FindChanged();
}

void VFCurveRemovedKeys::PutBack(const std::vector<int>& indices)
{
    bool any = false;
    for (int index : indices)
        any = any || IsRemoved(index);
    if (!any)
        return;
    Reinstate([this, &indices] {
        for (int index : indices) {
            if (IsRemoved(index))
                SetKept(index);
        }
    });
}

void VFCurveRemovedKeys::PutBackAll()
{
    if (mCurve == nullptr)
        return;
    Reinstate([this] { std::fill(mOut.begin(), mOut.end(), 0); });
}

void VFCurveRemovedKeys::Release()
{
    if (mCurve != nullptr && mCurve->KeyGetCount() == 0) {
        // The storage of the keys removed goes, the value stays.
        const float value = mCurve->GetValue();
        mCurve->KeyClear();
        mCurve->mValue = value;
    }
    mCurve = nullptr;
    std::vector<uint64_t>().swap(mOut);
    std::vector<VFCurveKey>().swap(mAside);
    mCount = 0;
    std::vector<std::pair<int, VFCurveKey>>().swap(mOriginals);
    std::vector<int>().swap(mChanged);
    mKept = 0;
}
