#pragma once

#include "animation/fcurve/VFCurve.h"

// Keys a curve at a series of growing times as VFCurve::KeyInsert at each in
// turn would, in one pass over its keys.
//
// The keys are built anew: the keys before each time are moved once into the
// new storage, a key is added at the time there (taking the value the curve
// has there, and setting the tangents of its neighbours as KeyInsert does)
// with only the few keys after it copied beside it, and Finish hands the new
// storage to the curve. Inserting key by key would move every later key at
// each insertion.
class VFCurveKeyInsertion
{
public:
    explicit VFCurveKeyInsertion(VFCurve& curve);
    ~VFCurveKeyInsertion();
    VFCurveKeyInsertion(const VFCurveKeyInsertion&) = delete;
    VFCurveKeyInsertion& operator=(const VFCurveKeyInsertion&) = delete;

    // Keys the curve at time, later than every time given before: the index
    // of the key at that time among the keys built so far; -1 when the
    // storage cannot grow.
    int Insert(VTime time);
    // Sets the value of a key built so far.
    void SetValue(int index, float value);
    // Moves the keys after the last time and gives the curve its new keys.
    void Finish();

private:
    // Moves the curve's keys before time to the keys built.
    bool TakeBefore(VTime time);
    bool Append(const VFCurveKey& key);

    VFCurve& mCurve;
    VFCurve* mBuilt;
    // The curve's first key not yet moved.
    int mNext;
    bool mFinished;
};
