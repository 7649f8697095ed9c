#pragma once

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "base/time/VTime.h"

// The key the motion readers give a curve at a frame: cubic with automatic
// tangents. It is made once, as a new key of a curve is made (cleared, then
// set), and copied with the frame's time and each curve's value: the bytes
// that setting every field of a new key gives, at a fraction of the cost.
class VMotionFrameKey
{
public:
    explicit VMotionFrameKey(VTime time);

    // Sets key index of the curve (nothing for null) to this key holding
    // value, copied; where the curve takes no copy (a frame of no period,
    // at the time of the key before) it is set field by field. Inline: the
    // readers set a key of every curve at every frame.
    void Set(VFCurve* curve, int index, double value)
    {
        if (curve == nullptr)
            return;
        mKey.SetValue(static_cast<float>(value));
        if (!curve->KeySet(index, mKey))
            SetFieldByField(*curve, index);
    }

private:
    void SetFieldByField(VFCurve& curve, int index);

    VFCurveKey mKey;
};
