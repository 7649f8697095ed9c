#pragma once

#include "animation/fcurve/VFCurveKey.h"

#include <utility>
#include <vector>

class VFCurve;

// The keys that a removal of runs (VFCurveKeyRemoval) takes out of a curve,
// kept in the curve's own storage past its last key, so that any of them
// can be put back as they were without a copy of the curve made before.
//
// A removal given one of these moves the curve's kept keys to the front of
// its storage and the removed ones after them (in an order that only the
// marks of the removed keys undo), and remembers the few kept keys whose
// tangents it changed, as they were. Putting keys back first brings every
// key back to its place as it was, then takes out the keys still removed
// again, without their tangents handed over: the curve then holds the
// original keys that are not removed, exactly.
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
    bool IsRemoved(int index) const
    {
        return mCurve != nullptr && index >= 0 && index < static_cast<int>(mRemoved.size()) &&
               mRemoved[static_cast<size_t>(index)] != 0;
    }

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
    // By the removal once it is done: removed[k] != 0 for every key taken
    // out of the curve. Moves the kept keys to the front and sets the
    // curve's key count; a curve left without keys takes firstValue.
    void Take(VFCurve& curve, std::vector<unsigned char>& removed, float firstValue);

    // Kept keys to the front in order, removed ones after them; the inverse.
    void Partition();
    void Unpartition();
    // Every key back as it was, mark() changes the marks, the keys still
    // marked out again.
    template <class Mark>
    void Reinstate(Mark mark);
    // Sets the key count after a partition, with the curve's events.
    void SetKeptCount(unsigned int event);

    VFCurve* mCurve = nullptr;
    std::vector<unsigned char> mRemoved;
    std::vector<std::pair<int, VFCurveKey>> mOriginals;
    float mFirstValue = 0.0f;
};
