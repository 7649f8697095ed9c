#pragma once

#include "api/HStatus.h"
#include "api/HString.h"

#include <cstddef>
#include <cstdio>
#include <vector>

typedef struct tiff TIFF;
struct TiffLibrary;

// An image of four 8-bit channels (red, green, blue, alpha) per pixel,
// rows from the bottom of the picture up. Files are TIFF ("tif", "tiff")
// or uncompressed BMP ("bmp"). The TIFF library is opened with the first
// TIFF image; when it cannot be loaded, reading or writing one fails with
// a status that says why.
class HImage
{
public:
    enum HPixelType
    {
        kUnknown = 0,
        kByte = 1,
        kFloat = 2
    };

    // The largest image the host takes, in pixels.
    static constexpr unsigned long kMaxPixels = 1ul << 26;

    HImage() = default;

    // Reads an image; only byte pixels are made.
    HStatus readFromFile(const HString& path, HPixelType type = kByte);
    // Reads an image from bytes in memory, in a format named like a file
    // extension ("tif", "tiff" or "bmp"); the bytes are only read.
    HStatus readFromMemory(const unsigned char* data, size_t size, const HString& format);
    // Writes the image in a format named like a file extension.
    HStatus writeToFile(const HString& path, const HString& outputFormat = HString("tif")) const;
    HStatus create(unsigned int width, unsigned int height, unsigned int channels = 4, HPixelType type = kByte);
    HStatus getSize(unsigned int& width, unsigned int& height) const;
    // Width x height x 4 bytes, or null for an empty image.
    unsigned char* pixels() const;
    HStatus setPixels(const unsigned char* pixels, unsigned int width, unsigned int height);
    unsigned int depth() const { return 4; }
    HPixelType pixelType() const { return mPixels.empty() ? kUnknown : kByte; }
    HStatus release();

private:
    HStatus readTiff(const std::string& path);
    HStatus readTiff(const TiffLibrary& lib, TIFF* tif);
    HStatus readBmp(const std::string& path);
    HStatus readBmp(std::FILE* file);
    HStatus writeTiff(const std::string& path) const;
    HStatus writeBmp(const std::string& path) const;
    // Writes an image file's bytes as the host writes its files (a regular
    // file replaced once whole, a device or FIFO written into), failing
    // with the reason.
    static HStatus writeFile(const std::string& path, const std::string& bytes);

    unsigned int mWidth = 0;
    unsigned int mHeight = 0;
    mutable std::vector<unsigned char> mPixels;
};
