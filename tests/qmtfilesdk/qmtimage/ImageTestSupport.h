#pragma once

#include <memory>
#include <vector>

#include "object/VQmtSdkManager.h"
#include "qmtimage/VQmtRawImage.h"

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};
using ManagerPtr = std::unique_ptr<VQmtSdkManager, ManagerDeleter>;

// A raw image of the format and size whose buffer holds the given components
// (of type T, packed).
template <class T>
VQmtRawImage* MakeImage(VQmtSdkManager* manager, const VQmtImagePixelFormat& format, int width, int height,
                        const std::vector<T>& components)
{
    VQmtRawImage* image = VQmtRawImage::Create(manager, "image");
    image->Init(format, width, height);
    T* pixels = static_cast<T*>(image->LockWrite());
    for (size_t i = 0; pixels != nullptr && i < components.size(); ++i)
        pixels[i] = components[i];
    image->UnlockWrite();
    return image;
}

// The image's components as type T.
template <class T>
std::vector<T> Components(const VQmtImage* image)
{
    const T* pixels = static_cast<const T*>(image->LockRead());
    const size_t count = pixels == nullptr ? 0
                                           : static_cast<size_t>(image->GetWidth()) * image->GetHeight() *
                                                 image->GetPixelFormat().GetChannelCount();
    std::vector<T> result(pixels, pixels + count);
    image->UnlockRead();
    return result;
}
