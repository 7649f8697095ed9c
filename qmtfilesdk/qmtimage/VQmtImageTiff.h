#pragma once

#include "base/core/VString.h"

class VQmtImage;

// Compression of the TIFF files that images write.
enum eVQmtImage_Tiff_Compression
{
    eVQmtImage_Tiff_None = 0,
    eVQmtImage_Tiff_LZW = 1,
    eVQmtImage_Tiff_JPEG = 2, // with a quality setting; 8-bit images only
};

// Loads a TIFF file into the image. RGB and RGBA files (and grey ones, which
// become RGB or RGBA) of 8-bit, 16-bit or floating-point samples keep their
// depth; other kinds (palette, YCbCr, fewer bits...) load as 8-bit RGBA. The
// image ends up top row first. Files are outside input: a file without rows
// per strip, a tiled file, one whose pixels would not fit in memory, one with
// more samples per pixel than an image holds or with truncated strips is
// refused, with the reason in the image's error.
bool VQmtImage_Tiff_Read(VQmtImage* image, VString path);

// Writes the image as a TIFF file of its own depth, samples in red, green,
// blue (and alpha) order. The file is written under a temporary name beside
// the path and replaces it only when complete.
bool VQmtImage_Tiff_Write(VString path, const VQmtImage* image, eVQmtImage_Tiff_Compression compression, int quality);
