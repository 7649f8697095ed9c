#pragma once

#include "base/core/VString.h"

// An uncompressed 8-bit image handed between the image converters and the
// TIFF media functions: height rows of width * channel-count bytes, each
// pixel's channels interleaved, rows from the first row of the file on. The
// colour model says whether the samples are RGB (0) or Y, Cb, Cr (1). The
// buffer also carries the image's original file name and whether the image
// keeps its original format (then it holds no pixels of its own).
class ImageConverterBuffer
{
public:
    enum EColourModel
    {
        eRGB = 0,
        eYCbCr = 1,
    };

    // The largest pixel block a buffer allocates.
    static const long long kMaxBytes = 0x7fffffff;

    ImageConverterBuffer() = default;
    ~ImageConverterBuffer();

    // Keeps everything when the buffer is valid, holds pixels and every
    // argument equals the current value. Otherwise frees the pixels, stores
    // the sizes and becomes valid when width and height are positive, the
    // colour model is 0 or 1 and channels is positive, or when allocate is
    // false. A valid buffer with allocate set gets width * height * channels
    // bytes (not cleared). Returns whether the buffer holds pixels when
    // allocate is set (false when the block is above kMaxBytes or could not be
    // had), else false.
    bool Init(int width, int height, bool allocate, int colourModel, char channels);

    void SetOriginalFormat(bool originalFormat) { mOriginalFormat = originalFormat; }
    void SetOriginalFileName(VString name) { mOriginalFileName = name; }

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetColourModel() const { return mColourModel; }
    int GetChannelCount() const { return mChannels; }
    unsigned char* GetPixels() const { return mPixels; }
    // width * height * channels when the buffer holds pixels, else 0.
    long long GetPixelBytes() const;
    bool IsOriginalFormat() const { return mOriginalFormat; }
    const VString& GetOriginalFileName() const { return mOriginalFileName; }
    bool IsValid() const { return mValid; }
    bool IsAllocated() const { return mAllocated; }

    ImageConverterBuffer(const ImageConverterBuffer&) = delete;
    ImageConverterBuffer& operator=(const ImageConverterBuffer&) = delete;

private:
    void FreePixels();

    int mWidth = 0;
    int mHeight = 0;
    int mColourModel = eRGB;
    int mChannels = 3;
    unsigned char* mPixels = nullptr;
    bool mOriginalFormat = true;
    VString mOriginalFileName;
    bool mValid = false;
    bool mAllocated = false;
};
