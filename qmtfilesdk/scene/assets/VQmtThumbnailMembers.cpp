/*
 * Starts the image record without a size and works out the bytes it needs.
 */
#include "scene/assets/VQmtThumbnailMembers.h"

VQmtThumbnailMembers::VQmtThumbnailMembers() : mFormat(0), mSize(0), mCustomHeight(0), mCustomWidth(0) {}

size_t VQmtThumbnailMembers::GetSizeInByte() const
{
    const size_t pixelBytes = mFormat == 0 ? 3 : 4;
    switch (mSize) {
    case 64:
        return 64 * 64 * pixelBytes;
    case 128:
        return 128 * 128 * pixelBytes;
    case -1:
    {
        // The sign is tested before the casts below, since a negative dimension would turn into a
        // huge unsigned number. With 100 x 100 RGB the result is 30000.
        if (mCustomHeight <= 0 || mCustomWidth <= 0) {
            return 0;
        }
        // Both factors are below 2^31, so the product of the three fits.
        const unsigned long long bytes =
            static_cast<unsigned long long>(mCustomHeight) * static_cast<unsigned long long>(mCustomWidth) * pixelBytes;
        return bytes <= sMaxCustomBytes ? static_cast<size_t>(bytes) : 0;
    }
    default:
        return 0;
    }
}
