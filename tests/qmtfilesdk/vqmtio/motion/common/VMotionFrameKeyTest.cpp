#include "animation/fcurve/VFCurve.h"
#include "vqmtio/motion/common/VMotionFrameKey.h"

#include <gtest/gtest.h>

#include <cstring>

// A frame's key is, byte for byte, the key that setting every field of a
// new key gives: appended after the last key, and at the time of the key
// before (a frame of no period, which the curve takes only field by field).
TEST(VMotionFrameKey, GivesTheBytesOfANewKeySetFieldByField)
{
    struct Frame
    {
        double seconds;
        double value;
    };
    const Frame frames[] = {{0.0, 1.5}, {1.0 / 120.0, -2.25}, {1.0 / 120.0, 7.0}, {0.5, 1e-3}, {0.75, -0.0}};
    VFCurve copied;
    VFCurve expected;
    int index = 0;
    for (const Frame& frame : frames) {
        VTime time;
        time.SetSecondDouble(frame.seconds);
        VMotionFrameKey(time).Set(&copied, index, frame.value);
        expected.KeySet(index, time, static_cast<float>(frame.value), kVFCURVE_INTERPOLATION_CUBIC,
                        kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE,
                        kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
        index = expected.KeyGetCount();
    }
    ASSERT_EQ(copied.KeyGetCount(), expected.KeyGetCount());
    for (int k = 0; k < expected.KeyGetCount(); ++k) {
        const VFCurveKey a = copied.KeyGet(k);
        const VFCurveKey b = expected.KeyGet(k);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof(VFCurveKey)), 0) << "key " << k;
    }
    // No curve, nothing set.
    VMotionFrameKey(VTime(0)).Set(nullptr, 0, 1.0);
}
