#pragma once

#include "animation/fcurve/VFCurveKey.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class VFCurve;

// The keys that a removal of runs (VFCurveKeyRemoval) takes out of a curve,
// kept so that any of them can be put back as they were without a copy of
// the curve made before.
//
// A removal given one of these moves the curve's kept keys to the front of
// its storage. The removed keys after the last kept one stay in the curve's
// storage, past its keys; only those below it are held here, in order. The
// few kept keys whose tangents the removal changed are remembered as they
// were.
// Putting keys back first brings every key back to its place as it was,
// then takes out the keys still removed again, without their tangents
// handed over: the curve then holds the original keys that are not
// removed, exactly.
//
// Each time the kept keys change, the removed keys are sorted into those
// the curve left still gives exactly, at the key's time, the value the key
// held (a key in a flat stretch between two kept keys of its value) and the
// others, which are the only ones where a value can have moved.
//
// Keys are addressed by their index in the curve as it was. Between the
// removal and the last call here, nothing else may change the curve's keys.
class VFCurveRemovedKeys
{
public:
    VFCurveRemovedKeys() = default;
    ~VFCurveRemovedKeys();
    VFCurveRemovedKeys(const VFCurveRemovedKeys&) = delete;
    VFCurveRemovedKeys& operator=(const VFCurveRemovedKeys&) = delete;

    // Whether keys of a curve are held (a removal took some out).
    bool IsHolding() const { return mCurve != nullptr; }
    // Whether the key of that index of the curve as it was is out of it now.
    bool IsRemoved(int index) const { return mCurve != nullptr && index >= 0 && index < mCount && IsOut(index); }
    // The removed keys, in increasing order of index, at whose time the
    // curve may now give another value than the key held; at the time of
    // every other removed key it gives that value exactly.
    const std::vector<int>& Changed() const { return mChanged; }

    // Where ValueAt stands in the curve as it was: made for one walk, from
    // the first key on.
    struct Walk
    {
        int index = 0;
        int kept = 0;
        int removed = 0;
        size_t changed = 0;
        int hint = 0;
    };
    // The value the curve gives at the time of key index of the curve as it
    // was (time, which is that key's), as VFCurve::Evaluate gives it there:
    // the key's own value where it is kept or the curve gives it exactly,
    // without a search. Only while keys are held; indices asked with one
    // walk must not decrease, and one outside the curve, or below one asked
    // before, is evaluated at the time.
    float ValueAt(int index, VTime time, Walk& walk) const;

    // Puts back the keys of the given indices, as they were; the kept keys
    // get their own tangents back. Indices out of the curve or not removed
    // are passed over.
    void PutBack(const std::vector<int>& indices);
    // Puts back every key: the curve is as it was before the removal.
    void PutBackAll();
    // Lets the curve go, the keys still out lost; a curve left without keys
    // frees its storage.
    void Release();

private:
    friend class VFCurveKeyRemoval;

    // By the removal, before it changes a key it keeps: the key as it was
    // (the first change of a key is the one remembered).
    void NoteOriginal(int index, const VFCurveKey& key);
    // By the removal as it takes keys first to last out of a curve of count
    // keys.
    void MarkOut(int count, int first, int last);
    // By the removal once it is done: moves the kept keys to the front and
    // sets the curve's key count; a curve left without keys takes
    // firstValue.
    void Take(VFCurve& curve, float firstValue);

    // The marks of the keys out, a bit each (eight times smaller than a
    // byte each, so that the marks of a joint's curves stay in memory the
    // process has).
    bool IsOut(int k) const { return ((mOut[static_cast<size_t>(k) >> 6] >> (k & 63)) & 1u) != 0; }
    void SetKept(int k) { mOut[static_cast<size_t>(k) >> 6] &= ~(uint64_t(1) << (k & 63)); }
    // The first key in [from, end) out, or kept; end when there is none.
    int NextOut(int from, int end) const;
    int NextKept(int from, int end) const;
    // The keys kept in [from, end).
    int CountKept(int from, int end) const;

    // Kept keys to the front in order, removed ones in order aside (those
    // below the last kept key) and after them (the others, in place); the
    // inverse. Both count the kept keys into mKept.
    void Partition();
    void Unpartition();
    // The removed key of that rank (0 the first removed).
    VFCurveKey RemovedKey(int rank) const;
    // The last kept key's index (-1 when none is), the kept keys counted.
    int LastKept();
    // After a partition: lists the removed keys at whose time the curve of
    // the kept keys may not give the key's value.
    void FindChanged();
    // Whether the curve of the kept keys gives exactly one value through
    // the stretch between kept keys gap - 1 and gap (gap 0: before the
    // first, gap mKept: after the last), and which.
    bool IsFlatGap(int gap, float& value);
    // Every key back as it was, mark() changes the marks, the keys still
    // marked out again.
    template <class Mark>
    void Reinstate(Mark mark);
    // Sets the key count after a partition, with the curve's events.
    void SetKeptCount(unsigned int event);

    VFCurve* mCurve = nullptr;
    std::vector<uint64_t> mOut;
    std::vector<VFCurveKey> mAside;
    // The keys of the curve as it was.
    int mCount = 0;
    std::vector<std::pair<int, VFCurveKey>> mOriginals;
    std::vector<int> mChanged;
    int mKept = 0;
    float mFirstValue = 0.0f;
};
