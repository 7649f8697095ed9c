#pragma once

#include <cstdio>

#include "base/core/VString.h"

class ImageConverterBuffer;

// TIFF files of embedded media: an ImageConverterBuffer written to and read
// from a TIFF file through libtiff. Every function answers false instead of
// reporting.

// Writes the buffer's pixels as an 8-bit TIFF file, deflate-compressed when
// compress is set, with RGB or (unsubsampled) YCbCr samples as the buffer's
// colour model says. The file is written under a temporary name beside the
// target and then takes the target's name only when no file has it: an
// existing file is never replaced (choose a new name with
// VQmtImageConverter::NewFileName).
bool WriteToTif(VString file, bool compress, ImageConverterBuffer& buffer);

// Reads an 8-bit contiguous RGB or YCbCr TIFF file (YCbCr subsampled at most
// 2 by 1) into the buffer; YCbCr samples are copied as they are, one
// (Y, Cb, Cr) pixel per luma sample. Files are outside input: another layout,
// a tiled file, one without rows per strip, with more samples than a buffer
// holds, too large or with truncated strips is refused. With remove set the
// file is deleted after a successful read.
bool ReadFromTif(VString file, ImageConverterBuffer& buffer, bool remove);

// Whether the file is named .tif or .tiff (any case), opens as a TIFF file and
// is compressed.
bool IsCompressedTif(VString file);

// fopen into *file (null on failure); whether it opened.
bool WideCharFileOpen(FILE** file, const char* path, const char* mode);
