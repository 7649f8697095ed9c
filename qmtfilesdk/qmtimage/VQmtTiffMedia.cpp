/*
 * Moves 8-bit RGB and YCbCr pictures between TIFF files and an ImageConverterBuffer, whose rows
 * are packed without padding. Reading first has ReadLayout accept or refuse the file, then decodes
 * it strip by strip and lets CopyRow spread shared chroma over the pixels. Writing stores the
 * buffer's rows unchanged and does not replace an existing file. Failures are reported only as
 * false, without a reason.
 */
#include "qmtimage/VQmtTiffMedia.h"

#include <strings.h>

#include <cstdint>
#include <cstring>

#include "base/core/QmtSdkMemory.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtTiffFile.h"

namespace {

// The layout of a file that ReadFromTif takes.
struct MediaLayout
{
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint32_t mRowsPerStrip = 0;
    uint16_t mSamples = 0;
    bool mYCbCr = false;
    uint16_t mGroup = 1;    // luma samples that share one chroma pair
    // For subsampled YCbCr this differs from width times samples, the size of a row in the buffer.
    uint64_t mRowBytes = 0; // bytes of one row of the file
};

// Fills the layout and answers whether the file can be read at all. After false the layout may be
// partly filled and must not be used.
bool ReadLayout(const TiffLibrary& lib, TIFF* tiff, MediaLayout& layout)
{
    uint16_t photometric = 0;
    uint16_t bits = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t horizontal = 1;
    uint16_t vertical = 1;
    if (!lib.getField(tiff, TIFFTAG_IMAGEWIDTH, &layout.mWidth) ||
        !lib.getField(tiff, TIFFTAG_IMAGELENGTH, &layout.mHeight) || layout.mWidth == 0 || layout.mHeight == 0)
        return false;
    if (lib.isTiled(tiff) || !lib.getField(tiff, TIFFTAG_ROWSPERSTRIP, &layout.mRowsPerStrip) ||
        layout.mRowsPerStrip == 0)
        return false;
    if (layout.mRowsPerStrip > layout.mHeight)
        layout.mRowsPerStrip = layout.mHeight;
    lib.getField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    lib.getFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    lib.getFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.mSamples);
    lib.getFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    // Asked only for YCbCr files; the others keep the factors 1 and 1 and so pass the check below.
    if (photometric == PHOTOMETRIC_YCBCR)
        lib.getFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &horizontal, &vertical);
    if (horizontal > 2 || horizontal == 0 || vertical != 1)
        return false;
    if (bits != 8 || planar != PLANARCONFIG_CONTIG)
        return false;
    if (photometric == PHOTOMETRIC_RGB) {
        if (layout.mSamples != 3 && layout.mSamples != 4)
            return false;
        layout.mRowBytes = static_cast<uint64_t>(layout.mWidth) * layout.mSamples;
    } else if (photometric == PHOTOMETRIC_YCBCR) {
        if (layout.mSamples != 3)
            return false;
        layout.mYCbCr = true;
        layout.mGroup = horizontal;
        // Rounded up, as a row of odd width ends in a full group. Width 5 with a factor of 2 gives
        // 3 groups of 2 luma and 2 chroma bytes, 12 bytes in all.
        const uint64_t groups = (static_cast<uint64_t>(layout.mWidth) + horizontal - 1) / horizontal;
        layout.mRowBytes = groups * (horizontal + 2u);
    } else {
        return false;
    }
    // The file's rows must hold what is taken from them.
    const uint64_t scanline = static_cast<uint64_t>(lib.scanlineSize64(tiff));
    // The strip buffer and the copying rely on the computed row size, so a file for which libtiff
    // reckons another one is refused.
    if (scanline != layout.mRowBytes)
        return false;
    const uint64_t pixels = static_cast<uint64_t>(layout.mWidth) * layout.mHeight;
    // The strip is limited separately because it can need more room than the pixels: with a factor
    // of 2, a row of width 1 takes 4 bytes in the file but 3 in the buffer.
    return pixels <= ImageConverterBuffer::kMaxBytes && pixels * layout.mSamples <= ImageConverterBuffer::kMaxBytes &&
           layout.mRowBytes * layout.mRowsPerStrip <= ImageConverterBuffer::kMaxBytes;
}

// One row of the file into one row of the buffer.
void CopyRow(const MediaLayout& layout, const unsigned char* in, unsigned char* out)
{
    if (!layout.mYCbCr) {
        std::memcpy(out, in, static_cast<size_t>(layout.mRowBytes));
        return;
    }
    const uint32_t group = layout.mGroup;
    // A group of Y0 Y1 Cb Cr becomes Y0 Cb Cr and Y1 Cb Cr. At an odd width the inner condition
    // drops the last group's padding luma, which would otherwise be written past the end of the
    // row.
    for (uint32_t x = 0; x < layout.mWidth; x += group, in += group + 2) {
        for (uint32_t k = 0; k < group && x + k < layout.mWidth; ++k, out += 3) {
            out[0] = in[k];
            out[1] = in[group];
            out[2] = in[group + 1];
        }
    }
}

} // namespace

// Takes YCbCr with exactly 3 channels and RGB with 3 or 4; other buffers are refused before a file
// is created.
bool WriteToTif(VString file, bool compress, ImageConverterBuffer& buffer)
{
    const int width = buffer.GetWidth();
    const int height = buffer.GetHeight();
    const int channels = buffer.GetChannelCount();
    const bool ycbcr = buffer.GetColourModel() == ImageConverterBuffer::eYCbCr;
    if (!buffer.IsValid() || buffer.GetPixels() == nullptr || width <= 0 || height <= 0 ||
        (ycbcr ? channels != 3 : channels != 3 && channels != 4))
        return false;
    VQmtTiffFile tif;
    if (!tif.OpenWrite(file))
        return false;
    TIFF* tiff = tif.Get();
    const TiffLibrary& lib = tif.Library();
    lib.setField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    lib.setField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    lib.setField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels));
    lib.setField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    lib.setField(tiff, TIFFTAG_COMPRESSION, compress ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    lib.setField(tiff, TIFFTAG_PHOTOMETRIC, ycbcr ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB);
    if (ycbcr) {
        // One chroma pair per pixel: without this tag readers assume 2 by 2.
        lib.setField(tiff, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
    }
    lib.setField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    lib.setField(tiff, TIFFTAG_ROWSPERSTRIP, 1u);
    lib.setField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    lib.setField(tiff, TIFFTAG_XRESOLUTION, 72.0);
    lib.setField(tiff, TIFFTAG_YRESOLUTION, 72.0);
    lib.setField(tiff, TIFFTAG_SUBFILETYPE, 0u);
    lib.setField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (channels == 4) {
        const uint16_t extra[1] = {EXTRASAMPLE_ASSOCALPHA};
        lib.setField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    for (int r = 0; r < height; ++r) {
        // Leaving here without Commit makes the destructor delete the temporary file.
        if (lib.writeScanline(tiff, buffer.GetPixels() + rowBytes * r, static_cast<uint32_t>(r), 0) < 0) {
            lib.errorExtR(tiff, "WriteFile", "failure in WriteScanline\n");
            return false;
        }
    }
    // Fails when the target name is already taken, and the existing file then stays as it is.
    return tif.Commit(false);
}

bool ReadFromTif(VString file, ImageConverterBuffer& buffer, bool remove)
{
    bool read = false;
    {
        // The inner scope closes the handle before the file may be deleted below.
        VQmtTiffFile tif;
        if (!tif.OpenRead(file))
            return false;
        TIFF* tiff = tif.Get();
        const TiffLibrary& lib = tif.Library();
        MediaLayout layout;
        if (!ReadLayout(lib, tiff, layout))
            return false;
        // The buffer is set up before any strip is decoded, so after a later failure it has the
        // new size but incomplete pixels.
        if (!buffer.Init(static_cast<int>(layout.mWidth), static_cast<int>(layout.mHeight), true,
                         layout.mYCbCr ? ImageConverterBuffer::eYCbCr : ImageConverterBuffer::eRGB,
                         static_cast<char>(layout.mSamples)) ||
            buffer.GetPixels() == nullptr)
            return false;
        const size_t stripBytes = static_cast<size_t>(layout.mRowBytes * layout.mRowsPerStrip);
        unsigned char* strip = static_cast<unsigned char*>(QmtSdkMalloc(stripBytes));
        if (strip == nullptr)
            return false;
        const size_t outRow = static_cast<size_t>(layout.mWidth) * layout.mSamples;
        read = true;
        for (uint32_t row = 0; row < layout.mHeight && read; row += layout.mRowsPerStrip) {
            const uint32_t rows =
                layout.mRowsPerStrip < layout.mHeight - row ? layout.mRowsPerStrip : layout.mHeight - row;
            // Only the rows present are requested: with 10 rows at 4 per strip, the last request
            // covers 2. A strip that yields any other number of bytes ends the read as a failure.
            const tmsize_t expected = static_cast<tmsize_t>(layout.mRowBytes * rows);
            if (lib.readEncodedStrip(tiff, lib.computeStrip(tiff, row, 0), strip, expected) != expected) {
                read = false;
                break;
            }
            for (uint32_t j = 0; j < rows; ++j)
                CopyRow(layout, strip + layout.mRowBytes * j, buffer.GetPixels() + outRow * (row + j));
        }
        QmtSdkFree(strip);
    }
    // The source is deleted only after all strips were decoded, so a damaged file is kept.
    if (read && remove)
        VFile::Remove(file);
    return read;
}

// Checks the extension, in any letter case, before opening the file. False can therefore mean
// another extension or a file that does not open, as well as an uncompressed TIFF.
bool IsCompressedTif(VString file)
{
    const VString extension = ExtractFileExtension(file);
    if (strcasecmp(extension, "tif") != 0 && strcasecmp(extension, "tiff") != 0)
        return false;
    VQmtTiffFile tif;
    if (!tif.OpenRead(file))
        return false;
    uint16_t compression = COMPRESSION_NONE;
    tif.Library().getFieldDefaulted(tif.Get(), TIFFTAG_COMPRESSION, &compression);
    return compression != COMPRESSION_NONE;
}

// On failure the caller's pointer is set to null, so it does not keep an old value; a null path or
// mode counts as failure. The caller has to close the stream it gets.
bool WideCharFileOpen(FILE** file, const char* path, const char* mode)
{
    if (file == nullptr)
        return false;
    *file = path != nullptr && mode != nullptr ? std::fopen(path, mode) : nullptr;
    return *file != nullptr;
}
