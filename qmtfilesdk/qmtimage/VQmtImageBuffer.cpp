#include "qmtimage/VQmtImageBuffer.h"

#include <climits>

#include "base/core/QmtSdkMemory.h"
#include "qmtimage/VQmtImage.h"

void VQmtImageBuffer::Validate(const VQmtImage& image)
{
    if (!mOutOfDate)
        return;
    mOutOfDate = false;
    const long long width = image.GetWidth();
    const long long height = image.GetHeight();
    long long size = 0;
    if (width > 0 && height > 0) {
        // Both factors are below 2^31: their product fits, and so does the
        // product with a pixel size once that is below 2^31 too.
        const long long pixels = width * height;
        size = pixels > INT_MAX ? 0 : image.GetPixelFormat().GetPixelSize() * pixels;
        if (size > INT_MAX)
            size = 0;
    }
    if (size == mSize && (mData != nullptr || size == 0))
        return;
    Free();
    if (size == 0)
        return;
    mData = QmtSdkCalloc(static_cast<size_t>(size), 1);
    if (mData != nullptr)
        mSize = static_cast<int>(size);
}

void VQmtImageBuffer::Free()
{
    QmtSdkFree(mData);
    mData = nullptr;
    mSize = 0;
}
