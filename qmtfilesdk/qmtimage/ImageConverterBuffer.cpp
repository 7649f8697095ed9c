/*
 * Manages the pixel block of an image buffer, replacing it when Init is given a new layout and
 * freeing it on destruction.
 */
#include "qmtimage/ImageConverterBuffer.h"

#include "base/core/QmtSdkMemory.h"

ImageConverterBuffer::~ImageConverterBuffer()
{
    FreePixels();
    mValid = false;
}

void ImageConverterBuffer::FreePixels()
{
    QmtSdkFree(mPixels);
    mPixels = nullptr;
}

long long ImageConverterBuffer::GetPixelBytes() const
{
    return mPixels == nullptr ? 0 : static_cast<long long>(mWidth) * mHeight * mChannels;
}

bool ImageConverterBuffer::Init(int width, int height, bool allocate, int colourModel, char channels)
{
    if (mValid && mPixels != nullptr && width == mWidth && height == mHeight && allocate == mAllocated &&
        colourModel == mColourModel && channels == mChannels)
        return allocate;
    FreePixels();
    mWidth = width;
    mHeight = height;
    mColourModel = colourModel;
    mChannels = channels;
    mAllocated = allocate;
    const bool sized = width > 0 && height > 0 && (colourModel == eRGB || colourModel == eYCbCr) && channels > 0;
    mValid = sized || !allocate;
    if (!mValid || !allocate)
        return false;
    // Width and height are below 2^31, so their product fits; the channel
    // count multiplies only a product already within bounds.
    const long long pixels = static_cast<long long>(width) * height;
    // Example: 30000 by 30000 gives 900000000 pixels, within bounds, but three channels need
    // 2700000000 bytes, above kMaxBytes, so nothing is allocated.
    const long long bytes = pixels <= kMaxBytes ? pixels * channels : kMaxBytes + 1;
    if (bytes <= kMaxBytes)
        mPixels = static_cast<unsigned char*>(QmtSdkMalloc(static_cast<size_t>(bytes)));
    // The sizes stay stored after a failure, but with mValid false the shortcut at the top is not
    // taken, so the same call made again tries to allocate again.
    if (mPixels == nullptr)
        mValid = false;
    return mPixels != nullptr;
}
