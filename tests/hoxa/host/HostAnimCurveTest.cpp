#include "host/HostAnimCurve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using hoxa::HostAnimCurve;

namespace {

// Keys inserted one by one in any order, past the length where a curve
// stops growing by one key and grows by half, stay sorted with every field
// they were given; a key at an input already held replaces that key.
TEST(HostAnimCurveKeys, InsertKeepsKeysSortedWithTheirFieldsAsTheCurveGrows)
{
    HostAnimCurve curve;
    const int count = 41;
    for (int i = 0; i < count; ++i) {
        const int input = (i * 17) % count; // every input once, out of order
        HostAnimCurve::Key key;
        key.input = input;
        key.value = input * 2.0;
        key.inType = static_cast<std::uint8_t>(input % 11);
        key.outType = static_cast<std::uint8_t>((input + 5) % 11);
        key.inX = input + 0.25;
        key.outY = -input;
        key.tangentsLocked = input % 2 == 0;
        key.weightsLocked = input % 3 == 0;
        const unsigned at = curve.insert(key);
        ASSERT_LT(at, curve.keys.size());
        EXPECT_EQ(curve.keys[at].input, input);
    }
    HostAnimCurve::Key again;
    again.input = 7;
    again.value = -1.0;
    EXPECT_EQ(curve.insert(again), 7u);
    ASSERT_EQ(curve.keys.size(), static_cast<size_t>(count));
    for (int input = 0; input < count; ++input) {
        const HostAnimCurve::Key& key = curve.keys[static_cast<size_t>(input)];
        EXPECT_EQ(key.input, input);
        if (input == 7) {
            EXPECT_EQ(key.value, -1.0);
            EXPECT_EQ(key.inType, HostAnimCurve::kClamped);
            continue;
        }
        EXPECT_EQ(key.value, input * 2.0);
        EXPECT_EQ(key.inType, input % 11);
        EXPECT_EQ(key.outType, (input + 5) % 11);
        EXPECT_EQ(key.inX, input + 0.25);
        EXPECT_EQ(key.outY, -input);
        EXPECT_EQ(key.tangentsLocked, input % 2 == 0);
        EXPECT_EQ(key.weightsLocked, input % 3 == 0);
    }
}

} // namespace
