/*
 * Tests a thumbnail's image buffer, whose byte count follows from the size setting, the data
 * format and, for a custom size, two dimension properties. Changing a dimension has no effect on
 * the buffer until SetSize is called again, while a format change takes effect at once. The tests
 * cover the resulting counts, dimensions that can't be used, and copies that must not read beyond
 * the source's image.
 */
#include "scene/assets/VQmtThumbnail.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// Ends the manager through Destroy(). The unnamed namespace keeps this type apart from a struct of
// the same name in another test.
struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

class VQmtThumbnailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fatal, so the Create call below does not run with a null manager.
        ASSERT_NE(nullptr, mManager);
        mThumbnail = VQmtThumbnail::Create(mManager.get(), "thumb");
        ASSERT_NE(nullptr, mThumbnail);
    }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager{VQmtSdkManager::Create()};
    VQmtThumbnail* mThumbnail = nullptr;
};

TEST_F(VQmtThumbnailTest, SizesInBytes)
{
    EXPECT_EQ(100, mThumbnail->CustomHeight.Get());
    EXPECT_EQ(100, mThumbnail->CustomWidth.Get());
    // Bytes are width * height * 3 for RGB and * 4 for RGBA, so 64 gives 64 * 64 * 3 = 12288. Size
    // -1 uses the custom dimensions, 100 * 100 * 3 = 30000. Size 0 and the unlisted 32 give 0.
    const struct
    {
        VQmtThumbnail::EDataFormat mFormat;
        int mSize;
        size_t mBytes;
    } cases[] = {
        {VQmtThumbnail::eRGB_24, 64, 12288},  {VQmtThumbnail::eRGBA_32, 64, 16384},
        {VQmtThumbnail::eRGB_24, 128, 49152}, {VQmtThumbnail::eRGBA_32, 128, 65536},
        {VQmtThumbnail::eRGB_24, -1, 30000},  {VQmtThumbnail::eRGBA_32, -1, 40000},
        {VQmtThumbnail::eRGB_24, 0, 0},       {VQmtThumbnail::eRGBA_32, 32, 0},
    };
    for (const auto& c : cases) {
        mThumbnail->SetDataFormat(c.mFormat);
        mThumbnail->SetSize(static_cast<VQmtThumbnail::EImageSize>(c.mSize));
        EXPECT_EQ(c.mBytes, mThumbnail->GetSizeInBytes()) << c.mFormat << " " << c.mSize;
        // Zero bytes and a null image have to go together, in both directions.
        EXPECT_EQ(c.mBytes == 0, mThumbnail->GetThumbnailImage() == nullptr);
    }
}

TEST_F(VQmtThumbnailTest, DamagedCustomSizesGiveNoImage)
{
    // Besides zero and negative values, the rows hold products that overflow. 65536 * 65536 is
    // 2^32, which wraps to 0 in 32 bits, and so does -65536 * -65536, whose product is positive. 1
    // * INT_MAX still fits an int, but times 4 it no longer does.
    const struct
    {
        int mHeight;
        int mWidth;
    } cases[] = {{0, 100}, {100, 0}, {-5, 100}, {INT_MAX, INT_MAX}, {-65536, -65536}, {65536, 65536}, {1, INT_MAX}};
    mThumbnail->SetDataFormat(VQmtThumbnail::eRGBA_32);
    for (const auto& c : cases) {
        mThumbnail->CustomHeight.Set(c.mHeight);
        mThumbnail->CustomWidth.Set(c.mWidth);
        mThumbnail->SetSize(VQmtThumbnail::eCustomSize);
        EXPECT_EQ(0u, mThumbnail->GetSizeInBytes()) << c.mHeight << " x " << c.mWidth;
        EXPECT_EQ(nullptr, mThumbnail->GetThumbnailImage());
        // Just one pixel: with a size of 0 nothing may be copied from it, and setting the image
        // still reports success.
        const unsigned char pixel[4] = {};
        EXPECT_TRUE(mThumbnail->SetThumbnailImage(pixel));
    }
}

TEST_F(VQmtThumbnailTest, ImageFollowsTheSizeAndFormat)
{
    EXPECT_FALSE(mThumbnail->SetThumbnailImage(nullptr));

    mThumbnail->SetSize(VQmtThumbnail::eCustomSize);
    mThumbnail->CustomWidth.Set(10);
    // The width is already 10, but the buffer keeps its 100 * 100 * 3 bytes until SetSize runs
    // again and gives 100 * 10 * 3 = 3000.
    EXPECT_EQ(30000u, mThumbnail->GetSizeInBytes());
    mThumbnail->SetSize(VQmtThumbnail::eCustomSize);
    EXPECT_EQ(3000u, mThumbnail->GetSizeInBytes());

    // A format change after the size keeps image and byte count in step, so
    // a full write of the new count stays inside the image.
    mThumbnail->SetSize(VQmtThumbnail::e64x64);
    mThumbnail->SetDataFormat(VQmtThumbnail::eRGBA_32);
    ASSERT_EQ(16384u, mThumbnail->GetSizeInBytes());
    std::vector<unsigned char> pixels(16384, 7);
    EXPECT_TRUE(mThumbnail->SetThumbnailImage(pixels.data()));
    // Index 16383 is the last byte. It lies beyond the 64 * 64 * 3 = 12288 bytes of the former RGB
    // image, so it shows that the buffer grew.
    EXPECT_EQ(7, mThumbnail->GetThumbnailImage()[16383]);
}

TEST_F(VQmtThumbnailTest, CopiesAndClonesCarryTheImage)
{
    mThumbnail->SetDataFormat(VQmtThumbnail::eRGBA_32);
    mThumbnail->SetSize(VQmtThumbnail::e128x128);
    std::vector<unsigned char> pixels(65536);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The cast keeps the low 8 bits, giving a varied pattern in which a shifted or shortened
        // copy would show up.
        pixels[i] = static_cast<unsigned char>(i * 31);
    }
    ASSERT_TRUE(mThumbnail->SetThumbnailImage(pixels.data()));

    VQmtNode* container = VQmtNode::Create(mManager.get(), "container");
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtThumbnail* clone = mThumbnail->TypedClone(container, type);
        ASSERT_NE(nullptr, clone);
        EXPECT_STREQ("thumb", clone->GetName());
        EXPECT_EQ(VQmtThumbnail::eRGBA_32, clone->GetDataFormat());
        EXPECT_EQ(VQmtThumbnail::e128x128, clone->GetSize());
        // Fatal, because the next line reads 65536 bytes from the clone.
        ASSERT_EQ(65536u, clone->GetSizeInBytes());
        EXPECT_EQ(pixels, std::vector<unsigned char>(clone->GetThumbnailImage(), clone->GetThumbnailImage() + 65536));
        EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(clone));
    }

    // A source whose custom dimensions changed after its image was sized is
    // copied within the image it really has.
    VQmtThumbnail* custom = VQmtThumbnail::Create(mManager.get(), "custom");
    custom->CustomHeight.Set(2);
    custom->CustomWidth.Set(2);
    custom->SetSize(VQmtThumbnail::eCustomSize);
    // Without another SetSize the image stays at 2 * 2 * 3 = 12 bytes, while the properties now
    // describe 2 * 400 * 3 = 2400. The copy is sized from the properties, so only 12 of its bytes
    // can come from the source.
    custom->CustomWidth.Set(400);
    VQmtThumbnail* copy = VQmtThumbnail::Create(mManager.get(), "copy");
    *copy = *custom;
    EXPECT_EQ(2u * 400u * 3u, copy->GetSizeInBytes());
}

} // namespace
