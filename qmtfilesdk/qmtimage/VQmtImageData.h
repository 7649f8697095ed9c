#pragma once

#include "qmtimage/VQmtImagePixelFormat.h"

// A view of a packed pixel buffer that somebody else owns (see
// VQmtImagePixelFormat for the layout). It must not outlive the buffer, nor
// the image lock under which the buffer was handed out.
struct VQmtImageData
{
    void* mData = nullptr;
    VQmtImagePixelFormat mFormat;
    int mReserved1 = 0; // kept at 0; read by nothing
    int mReserved2 = 0; // kept at 0; read by nothing
    int mWidth = 0;
    int mHeight = 0;

    VQmtImageData() = default;
    VQmtImageData(void* data, const VQmtImagePixelFormat& format, int width, int height)
        : mData(data), mFormat(format), mWidth(width), mHeight(height)
    {
    }
};
