// Fuzz target for the TIFF readers of images and of embedded media: every
// input is written to the run's scratch file in memory and loaded into a raw
// image, read as a media buffer and checked for compression. Seeds: the .tif
// fixtures in tests/qmtfilesdk/qmtimage.

#include "FuzzManager.h"
#include "FuzzScratch.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtRawImage.h"
#include "qmtimage/VQmtTiffMedia.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = FuzzScratchFolder() + "image.tif";
    if (size > (1u << 20) || !FuzzScratchWrite(path, data, size))
        return 0;
    VQmtRawImage* image = VQmtRawImage::Create(&FuzzManager::Get(), "fuzz");
    if (image != nullptr) {
        image->Load(path.c_str());
        image->Destroy();
    }
    ImageConverterBuffer buffer;
    ReadFromTif(path.c_str(), buffer, false);
    IsCompressedTif(path.c_str());
    FuzzManager::Reset();
    return 0;
}
