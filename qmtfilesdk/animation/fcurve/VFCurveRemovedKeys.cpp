#include "animation/fcurve/VFCurveRemovedKeys.h"

#include "animation/fcurve/VFCurve.h"

#include <algorithm>

namespace {

void SwapKeys(VFCurveKey* a, VFCurveKey* b)
{
    const VFCurveKey held = *a;
    *a = *b;
    *b = held;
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

void VFCurveRemovedKeys::Take(VFCurve& curve, std::vector<unsigned char>& removed, float firstValue)
{
    mCurve = &curve;
    mRemoved.swap(removed);
    mFirstValue = firstValue;
    Partition();
    SetKeptCount(kVFCURVEEVENT_EDITKEY_REMOVED);
}

// A kept key after removed ones changes places with the first of them: the
// kept keys end in order at the front, each removed key somewhere after
// them. Unpartition makes the same exchanges backwards.
void VFCurveRemovedKeys::Partition()
{
    const int count = static_cast<int>(mRemoved.size());
    int to = 0;
    for (int from = 0; from < count; ++from) {
        if (mRemoved[static_cast<size_t>(from)] != 0)
            continue;
        if (to != from)
            SwapKeys(mCurve->InternalKeyGetPtr(to), mCurve->InternalKeyGetPtr(from));
        ++to;
    }
}

void VFCurveRemovedKeys::Unpartition()
{
    int to = 0;
    for (unsigned char out : mRemoved)
        to += out == 0 ? 1 : 0;
    for (int from = static_cast<int>(mRemoved.size()) - 1; from >= 0; --from) {
        if (mRemoved[static_cast<size_t>(from)] != 0)
            continue;
        --to;
        if (to != from)
            SwapKeys(mCurve->InternalKeyGetPtr(to), mCurve->InternalKeyGetPtr(from));
    }
}

void VFCurveRemovedKeys::SetKeptCount(unsigned int event)
{
    int kept = 0;
    int first = -1;
    int last = -1;
    for (size_t k = 0; k < mRemoved.size(); ++k) {
        if (mRemoved[k] == 0) {
            ++kept;
        } else {
            last = static_cast<int>(k);
            if (first < 0)
                first = last;
        }
    }
    VFCurve& curve = *mCurve;
    curve.ResetCandidateTime();
    curve.KeyModifyBegin();
    curve.mKeyCount = kept;
    if (kept == 0) {
        curve.mValue = mFirstValue;
        curve.CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
    } else {
        curve.CallbackAddEvent(event, first < 0 ? 0 : first);
        curve.CallbackAddEvent(event, last < 0 ? 0 : last);
    }
    curve.KeyModifyEnd();
}

template <class Mark>
void VFCurveRemovedKeys::Reinstate(Mark mark)
{
    // Every key back in its place, as it was; then the keys still removed
    // out again, none of the kept keys changed.
    Unpartition();
    for (const auto& original : mOriginals)
        *mCurve->InternalKeyGetPtr(original.first) = original.second;
    mOriginals.clear();
    mark();
    Partition();
    SetKeptCount(kVFCURVEEVENT_EDITKEY_ADDED);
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
                mRemoved[static_cast<size_t>(index)] = 0;
        }
    });
}

void VFCurveRemovedKeys::PutBackAll()
{
    if (mCurve == nullptr)
        return;
    Reinstate([this] { std::fill(mRemoved.begin(), mRemoved.end(), 0); });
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
    std::vector<unsigned char>().swap(mRemoved);
    std::vector<std::pair<int, VFCurveKey>>().swap(mOriginals);
}
