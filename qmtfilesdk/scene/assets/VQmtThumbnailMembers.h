#pragma once

#include <cstddef>
#include <vector>

// The image record of a thumbnail: data format, size, custom dimensions and
// the pixel bytes (one block, no row padding).
class VQmtThumbnailMembers
{
public:
    // Custom sizes above this many bytes (a 4096 x 4096 RGBA image) give no
    // image, like a custom size with a dimension of 0.
    static const size_t sMaxCustomBytes = size_t(4096) * 4096 * 4;

    VQmtThumbnailMembers();

    // The byte count that the format, size and custom dimensions ask for:
    // 64 x 64 or 128 x 128 pixels, or the custom height x width, at three
    // bytes a pixel for format 0 and four for any other; 0 for any other
    // size and for custom dimensions that are not positive or too large.
    size_t GetSizeInByte() const;

    int mFormat;
    int mSize;
    int mCustomHeight;
    int mCustomWidth;
    std::vector<unsigned char> mImage;
};
