#pragma once

class VQmtImage;

// The one pixel buffer of an image class that holds pixels, kept in line
// with the image's size and format properties: MarkOutOfDate when a property
// was set, Validate before the buffer is handed out. The buffer is
// reallocated (zero-filled) only when its byte size changes, so a change that
// keeps the size keeps the pixels too.
class VQmtImageBuffer
{
public:
    VQmtImageBuffer() = default;
    ~VQmtImageBuffer() { Free(); }

    void MarkOutOfDate() { mOutOfDate = true; }
    // Brings the buffer in line with the image. A size of 0, a size above
    // the int range or a failed allocation leaves no buffer.
    void Validate(const VQmtImage& image);
    void Free();

    void* GetData() const { return mData; }
    int GetSize() const { return mSize; }

    VQmtImageBuffer(const VQmtImageBuffer&) = delete;
    VQmtImageBuffer& operator=(const VQmtImageBuffer&) = delete;

private:
    void* mData = nullptr;
    int mSize = 0;
    // A new image has never been sized.
    bool mOutOfDate = true;
};
