#include "qmtimage/VQmtImagePixelFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using F = VQmtImagePixelFormat;

// Converts one pixel given as doubles in the source component type and
// answers the destination's components as doubles.
std::vector<double> ConvertPixel(const F& from, const std::vector<double>& in, const F& to)
{
    unsigned char source[16] = {};
    unsigned char destination[16] = {};
    for (size_t i = 0; i < in.size(); ++i) {
        switch (from.GetComponentEncoding()) {
        case F::e8Bit:
            source[i] = static_cast<unsigned char>(in[i]);
            break;
        case F::e16Bit:
            reinterpret_cast<unsigned short*>(source)[i] = static_cast<unsigned short>(in[i]);
            break;
        case F::e32BitFloat:
            reinterpret_cast<float*>(source)[i] = static_cast<float>(in[i]);
            break;
        }
    }
    EXPECT_TRUE(to.ConvertData(source, from, 1, 1, destination));
    std::vector<double> out;
    for (int i = 0; i < to.GetChannelCount(); ++i) {
        switch (to.GetComponentEncoding()) {
        case F::e8Bit:
            out.push_back(destination[i]);
            break;
        case F::e16Bit:
            out.push_back(reinterpret_cast<unsigned short*>(destination)[i]);
            break;
        case F::e32BitFloat:
            out.push_back(reinterpret_cast<float*>(destination)[i]);
            break;
        }
    }
    return out;
}

TEST(VQmtImagePixelFormatTest, SizesFollowTheEncodings)
{
    EXPECT_EQ(F(F::e8Bit, F::eRGBA), F());
    EXPECT_EQ(3, F(F::e8Bit, F::eBGR).GetPixelSize());
    EXPECT_EQ(8, F(F::e16Bit, F::eRGBA).GetPixelSize());
    EXPECT_EQ(12, F(F::e32BitFloat, F::eRGB).GetPixelSize());
    EXPECT_EQ(0, F(static_cast<F::ComponentEncoding>(3), F::eRGB).GetPixelSize());
    EXPECT_EQ(0, F(F::e8Bit, static_cast<F::PixelEncoding>(4)).GetPixelSize());
}

TEST(VQmtImagePixelFormatTest, ComponentsConvertBetweenDepths)
{
    struct Case
    {
        F::ComponentEncoding from;
        double in;
        F::ComponentEncoding to;
        double out;
    };
    const Case cases[] = {
        {F::e8Bit, 255, F::e16Bit, 65535},       {F::e8Bit, 1, F::e16Bit, 257},
        {F::e8Bit, 255, F::e32BitFloat, 1.0},    {F::e16Bit, 65535, F::e8Bit, 255},
        {F::e16Bit, 257, F::e8Bit, 1},           {F::e16Bit, 256, F::e8Bit, 0},
        {F::e16Bit, 65535, F::e32BitFloat, 1.0}, {F::e32BitFloat, 0.5, F::e8Bit, 128},
        {F::e32BitFloat, 0.5, F::e16Bit, 32768}, {F::e32BitFloat, -0.2, F::e8Bit, 0},
        {F::e32BitFloat, 1.7, F::e8Bit, 255},    {F::e32BitFloat, 1.7, F::e16Bit, 65535},
        {F::e32BitFloat, NAN, F::e8Bit, 0},      {F::e16Bit, 1234, F::e16Bit, 1234},
    };
    for (const Case& c : cases) {
        const std::vector<double> out = ConvertPixel(F(c.from, F::eRGB), {c.in, c.in, c.in}, F(c.to, F::eRGB));
        for (double v : out)
            EXPECT_NEAR(c.out, v, 1e-6) << c.from << " " << c.in << " -> " << c.to;
    }
}

TEST(VQmtImagePixelFormatTest, ChannelsReorderAndAlphaIsOpaqueWhenAdded)
{
    struct Case
    {
        F from;
        std::vector<double> in;
        F to;
        std::vector<double> out;
    };
    const Case cases[] = {
        {F(F::e8Bit, F::eRGB), {10, 20, 30}, F(F::e8Bit, F::eRGBA), {10, 20, 30, 255}},
        {F(F::e8Bit, F::eRGB), {10, 20, 30}, F(F::e16Bit, F::eBGRA), {30 * 257, 20 * 257, 10 * 257, 65535}},
        {F(F::e16Bit, F::eBGR),
         {10, 20, 30},
         F(F::e32BitFloat, F::eRGBA),
         {30 / 65535.0, 20 / 65535.0, 10 / 65535.0, 1}},
        {F(F::e8Bit, F::eRGBA), {10, 20, 30, 40}, F(F::e8Bit, F::eBGRA), {30, 20, 10, 40}},
        {F(F::e8Bit, F::eRGBA), {10, 20, 30, 40}, F(F::e8Bit, F::eBGR), {30, 20, 10}},
        {F(F::e8Bit, F::eBGRA),
         {10, 20, 30, 51},
         F(F::e32BitFloat, F::eRGBA),
         {30 / 255.0, 20 / 255.0, 10 / 255.0, 0.2}},
    };
    for (const Case& c : cases) {
        const std::vector<double> out = ConvertPixel(c.from, c.in, c.to);
        ASSERT_EQ(c.out.size(), out.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(c.out[i], out[i], 1e-6) << "component " << i;
    }
}

TEST(VQmtImagePixelFormatTest, UnknownEncodingsWriteNothing)
{
    const unsigned char source[4] = {1, 2, 3, 4};
    unsigned char destination[16];
    std::memset(destination, 0xAB, sizeof(destination));
    EXPECT_FALSE(F(static_cast<F::ComponentEncoding>(7), F::eRGB).ConvertData(source, F(), 1, 1, destination));
    EXPECT_FALSE(F().ConvertData(source, F(F::e8Bit, static_cast<F::PixelEncoding>(9)), 1, 1, destination));
    for (unsigned char b : destination)
        EXPECT_EQ(0xAB, b);
}

} // namespace
