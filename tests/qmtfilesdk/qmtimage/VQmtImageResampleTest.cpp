/*
 * Checks resampling at two levels: the weight tables built for one row or column, and the image
 * resizes that take the same filter modes. For the tables, Weights copies the library's records
 * into plain Window values and frees the records, and ExpectWindows compares the copies with
 * values worked out by hand. The fixture tests resize very small images and check truncation,
 * refused calls and that samples are handled in their own depth.
 */
#include "qmtimage/VQmtWeightInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ImageTestSupport.h"

namespace {

using F = VQmtImagePixelFormat;

// The inputs that make up one output sample: first to last, both inclusive, so weights holds last
// - first + 1 values and weights[k] belongs to input first + k.
struct Window
{
    int first;
    int last;
    std::vector<double> weights;
};

std::vector<Window> Weights(int outputs, int inputs, EScalingFilterMode mode, double radius)
{
    VArrayTemplate<VQmtWeightInfo*> records;
    // The scale is output size over input size, below 1 when shrinking. Without the cast the
    // division would be an integer one and turn 2 / 4 into 0.
    EXPECT_TRUE(FillWeightInformation(records, static_cast<double>(outputs) / inputs, outputs, inputs, mode, radius));
    std::vector<Window> result;
    for (int i = 0; i < records.GetCount(); ++i) {
        const VQmtWeightInfo& r = *records[i];
        result.push_back({r.mFirst, r.mLast,
                          std::vector<double>(r.mWeights.GetArray(), r.mWeights.GetArray() + r.mWeights.GetCount())});
    }
    FreeWeightInformation(records);
    return result;
}

void ExpectWindows(const std::vector<Window>& expected, const std::vector<Window>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, actual[i].first) << "output " << i;
        EXPECT_EQ(expected[i].last, actual[i].last) << "output " << i;
        ASSERT_EQ(expected[i].weights.size(), actual[i].weights.size()) << "output " << i;
        for (size_t k = 0; k < expected[i].weights.size(); ++k)
            EXPECT_NEAR(expected[i].weights[k], actual[i].weights[k], 1e-12) << "output " << i << " tap " << k;
    }
}

TEST(VQmtImageResampleTest, BoxWeightsForShrinkingAndEnlarging)
{
    // The expected windows fit centres at output / scale. Shrinking 4 to 2 widens the box to one
    // input on either side: output 0, centred at 0, is clipped to 0..1, and output 1, centred at
    // 2, takes 1..3 with a third each.
    ExpectWindows({{0, 1, {0.5, 0.5}}, {1, 3, {1 / 3.0, 1 / 3.0, 1 / 3.0}}}, Weights(2, 4, eBoxFilter, 0));
    // Enlarging 2 to 4 puts the centres at 0, 0.5, 1 and 1.5. Output 1 lies half way and shares
    // both inputs. A window may contain zero weights, as in {1, 0}.
    ExpectWindows({{0, 1, {1, 0}}, {0, 1, {0.5, 0.5}}, {0, 1, {0, 1}}, {1, 1, {1}}}, Weights(4, 2, eBoxFilter, 0));
    EXPECT_TRUE(Weights(0, 4, eBoxFilter, 0).empty());
}

// Scales so small or so large that the filter's window does not fit an int
// give windows inside the input whose weights sum to one.
TEST(VQmtImageResampleTest, ExtremeScalesKeepEveryWindowInsideTheInput)
{
    for (double scale : {1e-300, 1e-12, 1e12, 1e300}) {
        for (EScalingFilterMode mode : {eBoxFilter, eLinearFilter, eGaussianFilter}) {
            VArrayTemplate<VQmtWeightInfo*> records;
            // The scale is passed by itself and does not follow from the sizes 3 and 4. At 1e-12 a
            // box radius of 0.5 reaches 5e11 inputs to either side, so the bounds must be limited
            // while they are still doubles.
            ASSERT_TRUE(FillWeightInformation(records, scale, 3, 4, mode, 0));
            ASSERT_EQ(records.GetCount(), 3);
            for (int i = 0; i < records.GetCount(); ++i) {
                const VQmtWeightInfo& r = *records[i];
                EXPECT_GE(r.mFirst, 0) << scale;
                EXPECT_LE(r.mFirst, r.mLast) << scale;
                EXPECT_LE(r.mLast, 3) << scale;
                double sum = 0.0;
                for (int k = 0; k < r.mWeights.GetCount(); ++k)
                    sum += r.mWeights[k];
                EXPECT_NEAR(sum, 1.0, 1e-9) << "scale " << scale << " output " << i;
            }
            FreeWeightInformation(records);
        }
    }
}

TEST(VQmtImageResampleTest, ZeroRadiusTakesTheFiltersOwn)
{
    struct Case
    {
        EScalingFilterMode mode;
        double radius;
    };
    for (const Case& c : {Case{eBoxFilter, 0.5}, Case{eLinearFilter, 1.0}, Case{eGaussianFilter, 3.0}}) {
        const std::vector<Window> byDefault = Weights(7, 20, c.mode, 0);
        const std::vector<Window> given = Weights(7, 20, c.mode, c.radius);
        ExpectWindows(given, byDefault);
    }
    EXPECT_NEAR(std::exp(-0.5) / std::sqrt(2 * M_PI), GetGaussianFilter(1.0, 3.0), 1e-15);
    EXPECT_EQ(0.0, GetGaussianFilter(3.5, 3.0));
    EXPECT_EQ(0.25, GetLinearFilter(-0.75, 1.0));
    // The box includes its edge, which is why an output half way between two inputs counts both.
    EXPECT_EQ(1.0, GetBoxFilter(0.5, 0.5));
}

class VQmtImageResizeTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }
    ManagerPtr mManager;
};

TEST_F(VQmtImageResizeTest, EightBitSumsAreTruncated)
{
    // Two pixels shrunk to one with the box filter: weights 1/2 and 1/2. A
    // constant image keeps its value.
    struct Case
    {
        unsigned char left, right, expected;
    };
    // Truncation comes after the sum: 101 and 200 give 150.5 and so 150, while 255 and 255 give
    // 127.5 + 127.5 = 255. Truncating the products first would give 254.
    for (const Case& c : {Case{100, 200, 150}, Case{101, 200, 150}, Case{255, 255, 255}, Case{1, 2, 1}}) {
        VQmtRawImage* image =
            MakeImage<unsigned char>(mManager.get(), F(F::e8Bit, F::eRGBA), 2, 1,
                                     {c.left, c.left, c.left, c.left, c.right, c.right, c.right, c.right});
        ASSERT_TRUE(image->ResizeImageWidth(1, eBoxFilter, 0));
        EXPECT_EQ(std::vector<unsigned char>(4, c.expected), Components<unsigned char>(image));
    }
}

TEST_F(VQmtImageResizeTest, SameSizeOrNoBufferFails)
{
    VQmtRawImage* image =
        MakeImage<unsigned char>(mManager.get(), F(F::e8Bit, F::eRGB), 2, 2, std::vector<unsigned char>(12, 9));
    EXPECT_FALSE(image->ResizeImageWidth(2, eLinearFilter, 0));
    EXPECT_FALSE(image->ResizeImageHeight(2, eLinearFilter, 0));
    EXPECT_EQ(std::vector<unsigned char>(12, 9), Components<unsigned char>(image));
    VQmtImage* plain = VQmtImage::Create(mManager.get(), "plain");
    // A plain VQmtImage has no pixel memory to write to, so the resize fails. Its width is 4 all
    // the same: a failed resize can leave the destination with changed properties.
    EXPECT_FALSE(image->ResizeImageWidth(*plain, 4, eBoxFilter, 0));
    EXPECT_EQ(4, plain->GetWidth());
}

// Every encoding resamples in its own depth, alpha included: enlarging keeps
// the corner pixels, also at a scale that puts no sample under the box.
TEST_F(VQmtImageResizeTest, EachDepthKeepsItsCorners)
{
    const double corners[] = {1000.0 / 65535, 0.25, 0.5, 0.75};
    for (F::ComponentEncoding depth : {F::e8Bit, F::e16Bit, F::e32BitFloat}) {
        for (EScalingFilterMode mode : {eBoxFilter, eLinearFilter}) {
            const F format(depth, F::eRGBA);
            VQmtRawImage* image = VQmtRawImage::Create(mManager.get(), "image");
            image->Init(format, 2, 2);
            unsigned char* raw = static_cast<unsigned char*>(image->LockWrite());
            auto at = [&](unsigned char* pixels, size_t i) -> double {
                if (depth == F::e8Bit)
                    return pixels[i];
                if (depth == F::e16Bit)
                    return reinterpret_cast<unsigned short*>(pixels)[i];
                return reinterpret_cast<float*>(pixels)[i];
            };
            // Pixel p holds corners[p] in all four channels, at the depth.
            for (size_t i = 0; i < 16; ++i) {
                const double c = corners[i / 4];
                if (depth == F::e8Bit)
                    raw[i] = static_cast<unsigned char>(c * 255);
                else if (depth == F::e16Bit)
                    reinterpret_cast<unsigned short*>(raw)[i] = static_cast<unsigned short>(c * 65535);
                else
                    reinterpret_cast<float*>(raw)[i] = static_cast<float>(c);
            }
            // The expected values are read back from the image because storing them loses
            // precision: 1000.0 / 65535 becomes 3 in eight bits.
            std::vector<double> stored;
            for (size_t p = 0; p < 4; ++p)
                stored.push_back(at(raw, p * 4));
            // Going from 2 to 5 columns is a scale of 2.5, which centres the last column at 4 /
            // 2.5 = 1.6. Input 1 is 0.6 away, outside the box radius of 0.5, and must still supply
            // the corner.
            ASSERT_TRUE(image->ResizeImageWidth(5, mode, 0));
            ASSERT_TRUE(image->ResizeImageHeight(4, mode, 0));
            ASSERT_EQ(format, image->GetPixelFormat());
            unsigned char* out = static_cast<unsigned char*>(image->LockWrite());
            // Corners of the 5 x 4 result in the order of the input pixels. Corner 3 is (4, 3),
            // whose components start at (3 * 5 + 4) * 4 = 76.
            const int xs[] = {0, 4, 0, 4};
            const int ys[] = {0, 0, 3, 3};
            for (int p = 0; p < 4; ++p)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(stored[p], at(out, (static_cast<size_t>(ys[p]) * 5 + xs[p]) * 4 + c))
                        << "depth " << depth << " mode " << mode << " corner " << p;
        }
    }
}

TEST_F(VQmtImageResizeTest, ShrinkingSixteenBitUsesTheFullRange)
{
    // 65535 and 0 averaged: an 8-bit resampling would give at most 255.
    VQmtRawImage* image =
        MakeImage<unsigned short>(mManager.get(), F(F::e16Bit, F::eRGB), 1, 2, {65534, 65534, 65534, 0, 0, 0});
    ASSERT_TRUE(image->ResizeImageHeight(1, eBoxFilter, 0));
    // 65534 / 2 is exactly 32767, so truncation plays no part in this result.
    EXPECT_EQ(std::vector<unsigned short>(3, 32767), Components<unsigned short>(image));
}

} // namespace
