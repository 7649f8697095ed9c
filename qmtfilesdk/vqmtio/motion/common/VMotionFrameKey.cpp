/*
 * Builds one cubic key per process with automatic tangents, from which each frame's key object is
 * copied and then given its own time; the value follows curve by curve, with a field-by-field call
 * for a curve that refuses the copy.
 */
#include "vqmtio/motion/common/VMotionFrameKey.h"

#include <cstring>

namespace {

void SetCubicAuto(VFCurveKey& key, VTime time, float value)
{
    key.Set(time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
            kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
}

const VFCurveKey& CubicAutoPattern()
{
    static const VFCurveKey pattern = [] {
        VFCurveKey key;
        // Must come before the set: bytes that setting the fields does not reach, such as padding,
        // would otherwise be indeterminate.
        std::memset(static_cast<void*>(&key), 0, sizeof(key));
        SetCubicAuto(key, VTime(0), 0.0f);
        return key;
    }();
    return pattern;
}

} // namespace

VMotionFrameKey::VMotionFrameKey(VTime time) : mKey(CubicAutoPattern())
{
    mKey.SetTime(time);
}

void VMotionFrameKey::SetFieldByField(VFCurve& curve, int index)
{
    curve.KeySet(index, mKey.GetTime(), mKey.GetValue(), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f,
                 0.0f, kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f,
                 0.0f);
}
