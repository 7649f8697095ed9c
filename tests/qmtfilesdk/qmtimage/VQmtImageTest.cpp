/*
 * Tests the image classes through their public calls: default state, buffer allocation, clipped
 * and converting copies, cloning, the choice of a path and the image process step. Several tests
 * start from MakeRamp, whose pixel values tell their own position, so a misplaced pixel shows in
 * the result. Size and format are properties, and the buffer is brought in line with them on the
 * next lock, not at the moment they are set. The fixture makes a new manager for each test, and
 * the images are created through it.
 */
#include "qmtimage/VQmtImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ImageTestSupport.h"
#include "qmtimage/VQmtImageProcess.h"
#include "qmtimage/VQmtRawImage.h"
#include "qmtimage/VQmtTiledImage.h"

namespace {

using F = VQmtImagePixelFormat;

class VQmtImageTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }

    // A 4 x 3 8-bit RGB image whose pixel (x, y) is (x, y, 100 + x + 10 y).
    VQmtRawImage* MakeRamp()
    {
        std::vector<unsigned char> values;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                values.insert(values.end(), {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                             static_cast<unsigned char>(100 + x + 10 * y)});
        return MakeImage<unsigned char>(mManager.get(), F(F::e8Bit, F::eRGB), 4, 3, values);
    }

    ManagerPtr mManager;
};

TEST_F(VQmtImageTest, NewImageHasDefaultPropertiesAndNoBuffer)
{
    for (VQmtImage* image : {static_cast<VQmtImage*>(VQmtImage::Create(mManager.get(), "plain")),
                             static_cast<VQmtImage*>(VQmtRawImage::Create(mManager.get(), "raw")),
                             static_cast<VQmtImage*>(VQmtTiledImage::Create(mManager.get(), "tiled"))}) {
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(0, image->GetWidth());
        EXPECT_EQ(0, image->GetHeight());
        EXPECT_EQ(F(), image->GetPixelFormat());
        // Without a size there are no pixels to hand out, so both locks give null, yet each is
        // still paired with its unlock.
        EXPECT_EQ(nullptr, image->LockRead());
        image->UnlockRead();
        EXPECT_EQ(nullptr, image->LockWrite());
        image->UnlockWrite();
    }
    VQmtProperty encoding = VQmtRawImage::Create(mManager.get(), "e")->FindProperty("ComponentEncoding");
    ASSERT_EQ(3, encoding.GetEnumCount());
    EXPECT_STREQ("32bitfloat", encoding.GetEnumValue(2));
}

TEST_F(VQmtImageTest, BufferFollowsThePropertiesOnTheNextLock)
{
    for (VQmtImage* image : {static_cast<VQmtImage*>(VQmtRawImage::Create(mManager.get(), "raw")),
                             static_cast<VQmtImage*>(VQmtTiledImage::Create(mManager.get(), "tiled"))}) {
        // The default format takes four bytes a pixel, so 100 x 100 gives the 40000 bytes compared
        // below.
        image->Init(F(), 100, 100);
        unsigned char* pixels = static_cast<unsigned char*>(image->LockWrite());
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(std::vector<unsigned char>(40000, 0), std::vector<unsigned char>(pixels, pixels + 40000));
        image->UnlockWrite();

        // Same byte size: same buffer, same bytes.
        image->Init(F(F::e8Bit, F::eRGB), 10, 10);
        pixels = static_cast<unsigned char*>(image->LockWrite());
        pixels[0] = 7;
        // RGB and BGR both need 10 * 10 * 3 = 300 bytes, so the bytes are relabelled and not
        // reordered, and Url has no bearing on the size. A pointer from an earlier lock can be
        // relied on only while the byte size stays the same.
        image->PixelEncoding.Set(static_cast<int>(F::eBGR));
        image->Url.Set(VString("elsewhere.tif"));
        EXPECT_EQ(pixels, image->LockRead());
        EXPECT_EQ(7, pixels[0]);

        // Another size: a new zero-filled buffer.
        image->PixelEncoding.Set(static_cast<int>(F::eRGBA));
        // Four components make 400 bytes, hence 399 as the last index. The 7 written before is
        // gone: a change of byte size discards the pixels.
        const unsigned char* grown = static_cast<const unsigned char*>(image->LockRead());
        ASSERT_NE(nullptr, grown);
        EXPECT_EQ(0, grown[0]);
        EXPECT_EQ(0, grown[399]);
    }
}

TEST_F(VQmtImageTest, RawImageRecordMatchesTheProperties)
{
    VQmtRawImage* image = MakeRamp();
    // For a raw image the two arguments select nothing: (-5, 99) here and (0, 0) below give the
    // same record, which describes the whole image.
    const VQmtImageData* record = image->ReadLock(-5, 99);
    EXPECT_EQ(image->LockRead(), record->mData);
    EXPECT_EQ(F(F::e8Bit, F::eRGB), record->mFormat);
    EXPECT_EQ(4, record->mWidth);
    EXPECT_EQ(3, record->mHeight);
    EXPECT_EQ(0, record->mReserved1);
    EXPECT_EQ(0, record->mReserved2);
    EXPECT_EQ(record, image->WriteLock(0, 0));
}

TEST_F(VQmtImageTest, CopiesAreClippedToBothImages)
{
    VQmtRawImage* source = MakeRamp();
    struct Case
    {
        int dx, dy, sx, sy, width, height;
        bool result;
        int changed; // pixels of the 3 x 2 destination that change
    };
    // A start outside either image is refused with false, whereas an empty or negative extent from
    // a valid start returns true and copies nothing.
    const Case cases[] = {
        {0, 0, 0, 0, 100, 100, true, 6}, // clipped to the destination
        {1, 1, 3, 2, 5, 5, true, 1},     // clipped to the source
        {0, 0, 0, 0, 0, 5, true, 0},     // nothing to copy
        {3, 0, 0, 0, 1, 1, false, 0},    // starts at the destination's width
        {0, 0, 0, 3, 1, 1, false, 0},    // starts at the source's height
        {-1, 0, 0, 0, 2, 2, false, 0},   // negative coordinates are refused
        {0, 0, 0, 0, -4, 2, true, 0},
    };
    for (const Case& c : cases) {
        VQmtRawImage* destination =
            MakeImage<unsigned char>(mManager.get(), F(F::e8Bit, F::eRGB), 3, 2, std::vector<unsigned char>(18, 250));
        EXPECT_EQ(c.result, VQmtImage::ImageCopy(destination, c.dx, c.dy, source, c.sx, c.sy, c.width, c.height));
        const std::vector<unsigned char> after = Components<unsigned char>(destination);
        // The ramp's third component runs from 100 to 123 and never equals the fill value 250, so
        // looking at it alone is enough to find a copied pixel.
        int changed = 0;
        for (int p = 0; p < 6; ++p)
            changed += after[p * 3 + 2] != 250;
        EXPECT_EQ(c.changed, changed) << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy;
        if (c.dx == 1 && c.changed == 1) {
            // Destination pixel (1, 1) is number 1 * 3 + 1 = 4 and starts at byte 12. It receives
            // source pixel (3, 2), whose last component is 100 + 3 + 20 = 123.
            EXPECT_EQ(std::vector<unsigned char>({3, 2, 123}),
                      std::vector<unsigned char>(after.begin() + 12, after.begin() + 15));
        }
    }
}

TEST_F(VQmtImageTest, CopyConvertsBetweenFormatsAndRefusesUnknownOnes)
{
    VQmtRawImage* source = MakeRamp();
    VQmtRawImage* wide = VQmtRawImage::Create(mManager.get(), "wide");
    wide->Init(F(F::e16Bit, F::eBGRA), 4, 3);
    ASSERT_TRUE(wide->WriteTile(0, 0, source, 0, 0, 4, 3));
    const std::vector<unsigned short> pixels = Components<unsigned short>(wide);
    // Pixel (2, 1) of the ramp is (2, 1, 112).
    const size_t at = (1 * 4 + 2) * 4;
    // Eight bits widen by a factor of 257, since 255 * 257 = 65535. The target is BGRA, so 112
    // comes first, and the alpha that the source lacks is filled in as fully opaque.
    EXPECT_EQ(std::vector<unsigned short>({112 * 257, 257, 2 * 257, 65535}),
              std::vector<unsigned short>(pixels.begin() + at, pixels.begin() + at + 4));

    unsigned char out[3] = {};
    // The record describes the array out where it lies, so ReadTile writes into the caller's own
    // memory. Going back to eight bits restores 2, 1, 112 without loss.
    VQmtImageData record(out, F(F::e8Bit, F::eRGB), 1, 1);
    ASSERT_TRUE(wide->ReadTile(record, 0, 0, 2, 1, 1, 1));
    EXPECT_EQ(std::vector<unsigned char>({2, 1, 112}), std::vector<unsigned char>(out, out + 3));

    // The value 5 lies outside the three component encodings, so there is no conversion to choose
    // and the read returns false.
    VQmtImageData unknown(out, F(static_cast<F::ComponentEncoding>(5), F::eRGB), 1, 1);
    EXPECT_FALSE(source->ReadTile(unknown, 0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(VQmtImage::ImageCopy(VQmtImage::Create(mManager.get(), "no buffer"), 0, 0, source, 0, 0, 1, 1));
}

TEST_F(VQmtImageTest, CloneKeepsClassFormatAndPixels)
{
    VQmtRawImage* source = MakeRamp();
    VQmtTiledImage* tiled = VQmtTiledImage::Create(mManager.get(), "tiled");
    tiled->Init(source);
    VQmtRawImage* container = VQmtRawImage::Create(mManager.get(), "container");
    for (VQmtImage* original : {static_cast<VQmtImage*>(source), static_cast<VQmtImage*>(tiled)}) {
        for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
            // A reference clone and a full clone must both show the source's pixels, and either
            // copy ends up connected to the container's root property.
            VQmtImage* copy = original->TypedClone(container, type);
            ASSERT_NE(nullptr, copy);
            EXPECT_EQ(original->GetClassId(), copy->GetClassId());
            EXPECT_EQ(original->GetPixelFormat(), copy->GetPixelFormat());
            EXPECT_EQ(Components<unsigned char>(source), Components<unsigned char>(copy));
            EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(copy));
        }
        EXPECT_EQ(nullptr, original->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)));
    }
}

TEST_F(VQmtImageTest, PathComesFromTheArgumentElseTheUrl)
{
    VQmtRawImage* image = MakeRamp();
    EXPECT_FALSE(image->PopulateSaveSettings(nullptr, nullptr));
    EXPECT_FALSE(image->Load(static_cast<const char*>(nullptr)));
    EXPECT_EQ(VQmtImage::eNoFileName, image->GetLastErrorID());
    image->Url.Set(VString("somewhere.tif"));
    // A null argument falls back to Url. The refusals after this happen with Url still set, so an
    // argument that is not null is judged by itself and gets no fallback.
    EXPECT_TRUE(image->PopulateLoadSettings(nullptr, nullptr));
    char empty[] = "";
    EXPECT_FALSE(image->PopulateLoadSettings(nullptr, empty));
    EXPECT_FALSE(static_cast<VQmtObject*>(image)->Save(empty));
    const char* emptyPath = "";
    EXPECT_FALSE(image->Save(emptyPath));
    EXPECT_EQ(VQmtImage::eNoFileName, image->GetLastErrorID());
}

// A minimal concrete process. It counts its steps and returns a result that depends on the first
// and last of the four ints, so the test can tell that ProcessInplaceImageData hands on the
// arguments and gives back the result.
class CountingProcess : public VQmtImageProcess
{
public:
    CountingProcess(VQmtSdkManager& manager) : VQmtImageProcess(manager, "counting")
    {
        Construct(static_cast<const VQmtObject*>(nullptr));
    }
    int mCalls = 0;

protected:
    bool DoProcessInplaceImageData(VQmtImageData* data, EFrameBufferType*, int a, int, int, int d) override
    {
        ++mCalls;
        return data != nullptr && a + d == 3;
    }
};

TEST_F(VQmtImageTest, ProcessFiltersBufferTypesAndDelegatesItsStep)
{
    CountingProcess* process = new CountingProcess(*mManager);
    // The filter is a bit mask, and one shared bit is enough. -1 has all bits set and so accepts
    // any type but 0. With 6, type 1 shares no bit, while 6 & 5 is 4 and passes.
    EXPECT_EQ(-1, process->FrameBufferFilter.Get());
    EXPECT_TRUE(process->WantsBufferType(static_cast<EFrameBufferType>(1)));
    EXPECT_TRUE(process->WantsBufferType(static_cast<EFrameBufferType>(0x40000000)));
    EXPECT_FALSE(process->WantsBufferType(static_cast<EFrameBufferType>(0)));
    process->FrameBufferFilter.Set(6);
    EXPECT_FALSE(process->WantsBufferType(static_cast<EFrameBufferType>(1)));
    EXPECT_TRUE(process->WantsBufferType(static_cast<EFrameBufferType>(5)));

    VQmtImageData data;
    // 1 + 2 makes 3 and gives true, 1 + 0 gives false. The step that fails is counted as well,
    // hence two calls.
    EXPECT_TRUE(process->ProcessInplaceImageData(&data, nullptr, 1, 0, 0, 2));
    EXPECT_FALSE(process->ProcessInplaceImageData(&data, nullptr, 1, 0, 0, 0));
    EXPECT_EQ(2, process->mCalls);
    EXPECT_EQ(nullptr, VQmtImageProcess::Create(mManager.get(), "abstract"));
    // The test made this process with new and ends it itself, after the last read of mCalls.
    process->Destroy();
}

} // namespace
