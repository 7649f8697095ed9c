// Fuzz target for the host's image reader: every input is read from memory
// both as a TIFF and as a BMP file. Seeds: the images of tests/hoxa/api/seeds.

#include "api/HImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* format : {"tif", "bmp"}) {
        HImage image;
        image.readFromMemory(data, size, format);
    }
    return 0;
}
