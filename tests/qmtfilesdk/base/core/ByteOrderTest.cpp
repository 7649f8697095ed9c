/*
 * Checks that ReverseBytes mirrors the bytes of integers and that applying it twice restores
 * floating-point values.
 */
#include "base/core/ByteOrder.h"

#include <cstdint>

#include <gtest/gtest.h>

TEST(ByteOrderTest, ReversesEveryWidth)
{
    EXPECT_EQ(0x0201, ReverseBytes<uint16_t>(0x0102));
    EXPECT_EQ(0x04030201u, ReverseBytes<uint32_t>(0x01020304u));
    EXPECT_EQ(0x0807060504030201ull, ReverseBytes<uint64_t>(0x0102030405060708ull));
    EXPECT_EQ('x', ReverseBytes<char>('x'));
}

TEST(ByteOrderTest, RoundTripKeepsFloatingBits)
{
    for (double value : {0.0, -1.5, 1e300, 3.141592653589793})
        EXPECT_EQ(value, ReverseBytes(ReverseBytes(value)));
    const float single = 2.5f;
    EXPECT_EQ(single, ReverseBytes(ReverseBytes(single)));
    // 2.5f has the bits 0x40200000, which differ from their mirror image 0x00002040.
    EXPECT_NE(single, ReverseBytes(single));
}
