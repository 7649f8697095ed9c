/*
 * Loads TIFF files into an image and writes images out as TIFF files, through libtiff functions
 * reached by way of VQmtTiffFile. A load checks the header first, then picks one of two routes:
 * rows copied in the file's own sample depth, or strips decoded by libtiff to 8-bit RGBA. Both
 * routes share LoadTarget, which resizes the image, locks its pixels and unlocks them on the way
 * out. A write converts the image row by row into one scanline buffer and commits the finished
 * file at the end. Failures return false with a text in the image's error, except for a null
 * image, which has nowhere to put one.
 */
#include "qmtimage/VQmtImageTiff.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/core/QmtSdkMemory.h"
#include "qmtimage/VQmtImage.h"
#include "qmtimage/VQmtTiffFile.h"

namespace {

// The largest pixel buffer an image takes: its size is an int.
const uint64_t kMaxImageBytes = INT_MAX;

// The attribute lets the compiler check the arguments against the format string, counted from
// parameter 3. It stands on a separate declaration because GCC does not take it in this place on a
// definition.
void SetError(const VQmtImage* image, VQmtImage::EError id, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Formats into a fixed buffer, so a text with a very long path is cut at 767 characters plus the
// terminator. The image may be const, since its error can be set through a const pointer.
void SetError(const VQmtImage* image, VQmtImage::EError id, const char* format, ...)
{
    char text[768];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    image->GetError().SetLastError(id, text);
}

// A block from the library's allocation hooks, freed on scope exit.
class ScopedBuffer
{
public:
    ScopedBuffer() : mData(nullptr) {}
    // A failed allocation is not reported here; it shows as a null Get(), which the caller has to
    // test.
    explicit ScopedBuffer(size_t size) : mData(static_cast<unsigned char*>(QmtSdkMalloc(size))) {}
    ~ScopedBuffer() { QmtSdkFree(mData); }
    // Frees the old block before taking the new one, so earlier contents are lost and pointers
    // from an earlier Get() become invalid. After false the buffer holds null.
    bool Allocate(size_t size)
    {
        QmtSdkFree(mData);
        mData = static_cast<unsigned char*>(QmtSdkMalloc(size));
        return mData != nullptr;
    }
    unsigned char* Get() const { return mData; }
    // A copy would hold the same pointer, and both destructors would free it.
    ScopedBuffer(const ScopedBuffer&) = delete;
    ScopedBuffer& operator=(const ScopedBuffer&) = delete;

private:
    unsigned char* mData;
};

// How a file's pixels reach the image: in their own depth, or through
// libtiff's 8-bit RGBA reader.
struct Layout
{
    // Decides the route: true for ReadNative, false for ReadThroughRgba. The grey flag, the row
    // order and the format are filled in only when this is true.
    bool mNative = false;
    bool mGrey = false;     // one or two samples that become RGB or RGBA
    bool mBottomUp = false; // rows stored from the bottom
    // The file's own sample count, set for both routes, because the limit of four samples is
    // checked whichever one is taken.
    uint16_t mSamples = 0;
    VQmtImagePixelFormat mFormat;
};

// Accepts three pairs of depth and sample format and leaves the encoding untouched for others. For
// example 32 bits as IEEE float gives e32BitFloat, while 16 bits as IEEE float gives false and
// sends the file through the RGBA reader.
bool ComponentOf(uint16_t bits, uint16_t sampleFormat, VQmtImagePixelFormat::ComponentEncoding& encoding)
{
    if (bits == 8 && sampleFormat == SAMPLEFORMAT_UINT)
        encoding = VQmtImagePixelFormat::e8Bit;
    else if (bits == 16 && sampleFormat == SAMPLEFORMAT_UINT)
        encoding = VQmtImagePixelFormat::e16Bit;
    else if (bits == 32 && sampleFormat == SAMPLEFORMAT_IEEEFP)
        encoding = VQmtImagePixelFormat::e32BitFloat;
    else
        return false;
    return true;
}

// Reads the tags that describe the samples and decides whether the rows can be taken as they are.
// One condition that does not hold, such as separate planes or a palette, leaves mNative false;
// that is no error, only the other route.
Layout ChooseLayout(const TiffLibrary& lib, TIFF* tiff)
{
    uint16_t photometric = 0;
    uint16_t bits = 1;
    uint16_t samples = 1;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    // Read without a default, so a file lacking the tag keeps the 0 set above, which is
    // PHOTOMETRIC_MINISWHITE and matches neither the RGB nor the grey case below.
    lib.getField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    lib.getFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    lib.getFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    lib.getFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    lib.getFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    lib.getFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);

    Layout layout;
    layout.mSamples = samples;
    VQmtImagePixelFormat::ComponentEncoding encoding = VQmtImagePixelFormat::e8Bit;
    const bool rgb = photometric == PHOTOMETRIC_RGB && (samples == 3 || samples == 4);
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK && (samples == 1 || samples == 2);
    // Only the two orientations whose rows run from left to right are taken natively, since a
    // change of row order is all that ReadNative can apply. Mirrored or rotated files go through
    // libtiff's reader.
    const bool upright = orientation == ORIENTATION_TOPLEFT || orientation == ORIENTATION_BOTLEFT;
    if ((rgb || grey) && planar == PLANARCONFIG_CONTIG && upright && ComponentOf(bits, sampleFormat, encoding)) {
        layout.mNative = true;
        layout.mGrey = grey;
        layout.mBottomUp = orientation == ORIENTATION_BOTLEFT;
        // The second grey sample or the fourth RGB sample counts as alpha. A 16-bit grey file with
        // 2 samples therefore becomes 16-bit RGBA, and one with 1 sample becomes 16-bit RGB.
        const bool alpha = samples == 2 || samples == 4;
        layout.mFormat =
            VQmtImagePixelFormat(encoding, alpha ? VQmtImagePixelFormat::eRGBA : VQmtImagePixelFormat::eRGB);
    }
    return layout;
}

// Repeats each grey sample (and keeps the alpha after it) as RGB(A).
template <class T>
void ExpandGrey(const void* source, void* destination, uint32_t width, bool alpha)
{
    // Source and destination must not overlap: the output is wider than the input, so a forward
    // pass in place would overwrite samples not yet read. With alpha, the pair 200, 128 becomes
    // 200, 200, 200, 128.
    const T* in = static_cast<const T*>(source);
    T* out = static_cast<T*>(destination);
    for (uint32_t x = 0; x < width; ++x) {
        out[0] = out[1] = out[2] = in[0];
        if (alpha) {
            out[3] = in[1];
            in += 2;
            out += 4;
        } else {
            in += 1;
            out += 3;
        }
    }
}

// Picks the sample type from the encoding so that values are copied whole, without scaling. A new
// encoding accepted by ComponentOf needs a case here too, or grey rows would stay unfilled.
void ExpandGreyRow(const Layout& layout, const void* source, void* destination, uint32_t width)
{
    const bool alpha = layout.mSamples == 2;
    switch (layout.mFormat.GetComponentEncoding()) {
    case VQmtImagePixelFormat::e8Bit:
        ExpandGrey<uint8_t>(source, destination, width, alpha);
        break;
    case VQmtImagePixelFormat::e16Bit:
        ExpandGrey<uint16_t>(source, destination, width, alpha);
        break;
    case VQmtImagePixelFormat::e32BitFloat:
        ExpandGrey<float>(source, destination, width, alpha);
        break;
    }
}

// Whether every strip of an uncompressed file is in the file whole, so that
// no pixel memory is taken for data that is not there. Compressed strips are
// checked as they are decoded.
bool UncompressedStripsPresent(const TiffLibrary& lib, TIFF* tiff, uint32_t height, uint32_t rowsPerStrip)
{
    uint16_t compression = COMPRESSION_NONE;
    lib.getFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_NONE)
        return true;
    // The size comes from the handle's own size procedure and client data, so the file is not
    // opened a second time.
    const uint64_t fileSize = static_cast<uint64_t>(lib.getSizeProc(tiff)(lib.clientdata(tiff)));
    const uint32_t strips = lib.numberOfStrips(tiff);
    for (uint32_t row = 0; row < height; row += rowsPerStrip) {
        // The last strip may be shorter: 10 rows at 4 per strip are checked as 4, 4 and 2, so a
        // short final strip is not taken for a truncated one.
        const uint32_t rows = rowsPerStrip < height - row ? rowsPerStrip : height - row;
        const uint32_t strip = lib.computeStrip(tiff, row, 0);
        if (strip >= strips)
            return false;
        const uint64_t offset = lib.getStrileOffset(tiff, strip);
        const uint64_t count = lib.getStrileByteCount(tiff, strip);
        // The offset is compared with the file size first, so that the subtraction after it cannot
        // wrap. In a file of 1000 bytes, a strip of 200 bytes at offset 900 fails because only 100
        // bytes are left.
        if (count < lib.vStripSize64(tiff, rows) || offset > fileSize || count > fileSize - offset)
            return false;
    }
    return true;
}

// The strip (or row) buffer and the write-locked pixels of one load; the
// image is unlocked when the load ends.
class LoadTarget
{
public:
    // Keeps a reference to the path, not a copy, so the caller's string must outlive this object.
    LoadTarget(VQmtImage* image, const VString& path) : mImage(image), mPath(path), mPixels(nullptr) {}
    // Unlocks only when Begin got pixels, which covers the early returns of the readers after a
    // bad row as well as a complete load.
    ~LoadTarget()
    {
        if (mPixels != nullptr)
            mImage->UnlockWrite();
    }

    // Allocates the strip or row buffer, gives the image its format and size and
    // locks it; false, with the image's error set, when one of them fails.
    bool Begin(uint64_t stripBytes, const VQmtImagePixelFormat& format, uint32_t width, uint32_t height)
    {
        // The buffer is sized and allocated before the image is touched, so a failure in these two
        // steps leaves the image with its former format and size.
        if (stripBytes > kMaxImageBytes) {
            SetError(mImage, VQmtImage::eTooLarge, "The strips or rows of %s are too large", Path());
            return false;
        }
        if (!mStrip.Allocate(static_cast<size_t>(stripBytes))) {
            SetError(mImage, VQmtImage::eTooLarge, "Out of memory reading %s", Path());
            return false;
        }
        // Init comes before the lock because the lock must hand out pixels of the new format and
        // size. From here on the old picture is given up, even if a later row cannot be read.
        mImage->Init(format, static_cast<int>(width), static_cast<int>(height));
        mPixels = static_cast<unsigned char*>(mImage->LockWrite());
        if (mPixels == nullptr) {
            // The lock call is paired with an unlock here, because the destructor skips it while
            // mPixels is null.
            mImage->UnlockWrite();
            SetError(mImage, VQmtImage::eNoBuffer, "No pixel buffer to load %s into", Path());
            return false;
        }
        return true;
    }

    // Returns false in every case, so that a reader can set the error and leave in a single return
    // statement.
    bool Truncated(uint32_t row) const
    {
        SetError(mImage, VQmtImage::eTruncated, "The strip of row %u of %s is truncated or unreadable", row, Path());
        return false;
    }

    unsigned char* Strip() const { return mStrip.Get(); }
    unsigned char* Pixels() const { return mPixels; }
    const char* Path() const { return mPath; }

    LoadTarget(const LoadTarget&) = delete;
    LoadTarget& operator=(const LoadTarget&) = delete;

private:
    VQmtImage* mImage;
    const VString& mPath;
    ScopedBuffer mStrip;
    // Null until Begin has locked the image; a value other than null means that the destructor
    // owes an unlock.
    unsigned char* mPixels;
};

// Rows of samples in the image's own depth, one at a time, so that only the
// image holds the whole picture.
bool ReadNative(const TiffLibrary& lib, TIFF* tiff, VQmtImage* image, const VString& path, const Layout& layout,
                uint32_t width, uint32_t height)
{
    // Bytes of one row as the file stores it: 100 pixels of 3 samples at 2 bytes make 600.
    const uint64_t fileRowBytes = static_cast<uint64_t>(width) * layout.mSamples * layout.mFormat.GetComponentSize();
    // libtiff writes a full scanline of its own reckoning into the buffer it is given, and RGB
    // rows are read straight into the image. A row size that differs from the one computed here
    // would run past the row or leave part of it unset, so it is refused before the image changes.
    if (static_cast<uint64_t>(lib.scanlineSize64(tiff)) != fileRowBytes) {
        SetError(image, VQmtImage::eUnsupportedFile, "Unexpected row size in %s", static_cast<const char*>(path));
        return false;
    }
    LoadTarget target(image, path);
    if (!target.Begin(fileRowBytes, layout.mFormat, width, height))
        return false;
    // Differs from the file's row size for grey files: 100 grey 16-bit pixels take 200 bytes in
    // the file but 600 in the image.
    const size_t imageRowBytes = static_cast<size_t>(width) * layout.mFormat.GetPixelSize();
    for (uint32_t row = 0; row < height; ++row) {
        // For a file stored from the bottom, file row 0 of 10 goes to image row 9 and file row 9
        // to image row 0.
        unsigned char* out = target.Pixels() + imageRowBytes * (layout.mBottomUp ? height - 1 - row : row);
        // RGB and RGBA rows are the image's rows; grey ones are widened.
        unsigned char* in = layout.mGrey ? target.Strip() : out;
        // Rows are requested in ascending file order also for bottom-up files, since libtiff
        // cannot jump about freely within a compressed strip. Only the place where a row is stored
        // is reversed.
        if (lib.readScanline(tiff, in, row, 0) < 0)
            return target.Truncated(row);
        if (layout.mGrey)
            ExpandGreyRow(layout, in, out, width);
    }
    return true;
}

// libtiff's RGBA reader: any kind it knows, as 8-bit RGBA.
bool ReadThroughRgba(const TiffLibrary& lib, TIFF* tiff, VQmtImage* image, const VString& path, uint32_t width,
                     uint32_t height, uint32_t rowsPerStrip)
{
    // libtiff expects room for 1024 characters here, so the size must not be reduced.
    char reason[1024] = "";
    if (!lib.rgbaImageOK(tiff, reason)) {
        SetError(image, VQmtImage::eUnsupportedFile, "Unsupported TIFF file %s: %s", static_cast<const char*>(path),
                 reason);
        return false;
    }
    LoadTarget target(image, path);
    // The buffer holds one whole strip at 4 bytes per pixel. The default pixel format has to be
    // 8-bit RGBA, as the loop below writes four bytes for every pixel.
    if (!target.Begin(static_cast<uint64_t>(width) * rowsPerStrip * sizeof(uint32_t), VQmtImagePixelFormat(), width,
                      height))
        return false;
    const uint32_t* words = reinterpret_cast<const uint32_t*>(target.Strip());
    for (uint32_t row = 0; row < height; row += rowsPerStrip) {
        const uint32_t rows = rowsPerStrip < height - row ? rowsPerStrip : height - row;
        // The row passed must be the first of a strip, which the step of the loop ensures. The
        // final 1 makes libtiff stop at the first decoding error and report failure instead of
        // delivering a partly decoded strip.
        if (!lib.readRGBAStripExt(tiff, row, reinterpret_cast<uint32_t*>(target.Strip()), 1))
            return target.Truncated(row);
        // The reader delivers a strip's rows from the bottom up.
        for (uint32_t r = 0; r < rows; ++r) {
            const uint32_t* in = words + static_cast<size_t>(width) * r;
            // With row 8 and 4 rows in the strip, r = 0 goes to image row 11 and r = 3 to image
            // row 8. Using rows instead of rowsPerStrip keeps a shorter last strip inside the
            // image.
            unsigned char* out = target.Pixels() + static_cast<size_t>(width) * 4 * (row + rows - 1 - r);
            for (uint32_t x = 0; x < width; ++x, out += 4) {
                // The samples are packed into 32-bit words, so they are taken out with libtiff's
                // macros; copying the bytes would depend on the byte order of the machine.
                out[0] = static_cast<unsigned char>(TIFFGetR(in[x]));
                out[1] = static_cast<unsigned char>(TIFFGetG(in[x]));
                out[2] = static_cast<unsigned char>(TIFFGetB(in[x]));
                out[3] = static_cast<unsigned char>(TIFFGetA(in[x]));
            }
        }
    }
    return true;
}

} // namespace

// Runs its checks from cheap to costly and before either reader resizes the image, so a file
// refused here leaves the old picture in place. Only a failure inside a reader, after its Begin,
// can leave the image with the new size and part of the rows.
bool VQmtImage_Tiff_Read(VQmtImage* image, VString path)
{
    if (image == nullptr)
        return false;
    image->GetError().ClearLastError();
    VQmtTiffFile file;
    if (!file.OpenRead(path)) {
        SetError(image, VQmtImage::eCannotOpen, "Cannot open the TIFF file %s: %s", static_cast<const char*>(path),
                 file.GetMessage().IsEmpty() ? "not a file that can be read"
                                             : static_cast<const char*>(file.GetMessage()));
        return false;
    }
    TIFF* tiff = file.Get();
    // Valid only after the successful open above, since the library is loaded by it.
    const TiffLibrary& lib = file.Library();
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowsPerStrip = 0;
    if (!lib.getField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !lib.getField(tiff, TIFFTAG_IMAGELENGTH, &height)) {
        SetError(image, VQmtImage::eUnsupportedFile, "%s has no image size", static_cast<const char*>(path));
        return false;
    }
    // A size of zero counts as success, but the image is not resized and keeps what it held.
    if (width == 0 || height == 0)
        return true;
    if (lib.isTiled(tiff)) {
        SetError(image, VQmtImage::eUnsupportedFile, "%s is a tiled TIFF file, which is not read",
                 static_cast<const char*>(path));
        return false;
    }
    if (!lib.getField(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) || rowsPerStrip == 0) {
        SetError(image, VQmtImage::eUnsupportedFile, "%s has no rows per strip", static_cast<const char*>(path));
        return false;
    }
    // A file may name more rows per strip than it has rows; the format's own default is the
    // largest 32-bit number, meaning a single strip. The clamp keeps the strip buffer no larger
    // than the picture needs.
    if (rowsPerStrip > height)
        rowsPerStrip = height;

    const Layout layout = ChooseLayout(lib, tiff);
    if (layout.mSamples > 4) {
        SetError(image, VQmtImage::eUnsupportedFile, "%s has %u samples per pixel; an image holds at most 4",
                 static_cast<const char*>(path), static_cast<unsigned>(layout.mSamples));
        return false;
    }
    // Bytes per pixel in the image, not in the file: an RGBA float file read natively needs 16,
    // while a palette file with one 8-bit sample needs 4, because it arrives as RGBA.
    const uint64_t pixelSize = layout.mNative ? layout.mFormat.GetPixelSize() : 4;
    if (static_cast<uint64_t>(width) * height * pixelSize > kMaxImageBytes) {
        SetError(image, VQmtImage::eTooLarge, "%s is too large: %u x %u pixels", static_cast<const char*>(path), width,
                 height);
        return false;
    }
    if (!UncompressedStripsPresent(lib, tiff, height, rowsPerStrip)) {
        SetError(image, VQmtImage::eTruncated, "The strips of %s are not all in the file",
                 static_cast<const char*>(path));
        return false;
    }
    const bool ok = layout.mNative ? ReadNative(lib, tiff, image, path, layout, width, height)
                                   : ReadThroughRgba(lib, tiff, image, path, width, height, rowsPerStrip);
    // Adds the first message kept from libtiff in brackets after the text already set, so the
    // caller sees both which step failed and why.
    if (!ok && !file.GetMessage().IsEmpty()) {
        VString text = image->GetError().GetLastErrorString();
        text += " (";
        text += file.GetMessage();
        text += ")";
        image->GetError().SetLastErrorString(text);
    }
    return ok;
}

// Sets all tags before the first row, as libtiff fixes the layout of the file once data is
// written. A return before Commit leaves the target as it was, because the destructor of the file
// object removes the temporary file.
bool VQmtImage_Tiff_Write(VString path, const VQmtImage* image, eVQmtImage_Tiff_Compression compression, int quality)
{
    if (image == nullptr)
        return false;
    image->GetError().ClearLastError();
    const VQmtImagePixelFormat format = image->GetPixelFormat();
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    if (!format.IsValid() || width <= 0 || height <= 0) {
        SetError(image, VQmtImage::eCannotWrite, "Cannot write an image without pixels to %s",
                 static_cast<const char*>(path));
        return false;
    }
    VQmtTiffFile file;
    if (!file.OpenWrite(path)) {
        SetError(image, VQmtImage::eCannotOpen, "Cannot create the TIFF file %s: %s", static_cast<const char*>(path),
                 file.GetMessage().IsEmpty() ? "no file can be made there"
                                             : static_cast<const char*>(file.GetMessage()));
        return false;
    }
    TIFF* tiff = file.Get();
    const TiffLibrary& lib = file.Library();
    const bool alpha = format.HasAlpha();
    const uint16_t bits = static_cast<uint16_t>(format.GetComponentSize() * 8);
    const uint16_t samples = alpha ? 4 : 3;
    lib.setField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    lib.setField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    // One row per strip matches the loop below, which hands over one scanline at a time.
    lib.setField(tiff, TIFFTAG_ROWSPERSTRIP, 1u);
    lib.setField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    lib.setField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    lib.setField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (compression == eVQmtImage_Tiff_LZW) {
        lib.setField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    } else if (compression == eVQmtImage_Tiff_JPEG) {
        lib.setField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        // The quality tag belongs to the JPEG codec, and libtiff knows it only once that
        // compression has been set, so this order matters.
        lib.setField(tiff, TIFFTAG_JPEGQUALITY, quality);
    } else {
        lib.setField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    }
    lib.setField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    // Without this tag readers take the samples for unsigned integers, which is right for the
    // other encodings but not for floats.
    if (format.GetComponentEncoding() == VQmtImagePixelFormat::e32BitFloat)
        lib.setField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    lib.setField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    if (alpha) {
        // Declares the fourth sample as associated alpha, meaning colours already multiplied by
        // it. The samples themselves are not changed to fit.
        const uint16_t extra[1] = {EXTRASAMPLE_ASSOCALPHA};
        lib.setField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    lib.setField(tiff, TIFFTAG_XRESOLUTION, 72.0);
    lib.setField(tiff, TIFFTAG_YRESOLUTION, 72.0);
    lib.setField(tiff, TIFFTAG_SUBFILETYPE, 0u);
    lib.setField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);

    // Rows go out in red, green, blue (alpha) order at the image's depth.
    const VQmtImagePixelFormat scanlineFormat(format.GetComponentEncoding(),
                                              alpha ? VQmtImagePixelFormat::eRGBA : VQmtImagePixelFormat::eRGB);
    ScopedBuffer scanline(static_cast<size_t>(width) * scanlineFormat.GetPixelSize());
    if (scanline.Get() == nullptr) {
        SetError(image, VQmtImage::eCannotWrite, "Out of memory writing %s", static_cast<const char*>(path));
        return false;
    }
    // A one-row record over the scanline buffer, which lets ImageCopy treat that buffer as an
    // image. Every pass of the loop overwrites the same row.
    const VQmtImageData row(scanline.Get(), scanlineFormat, width, 1);
    for (int i = 0; i < height; ++i) {
        // Copies row i and converts it from the image's own channel order to the order of the
        // scanline format.
        if (!VQmtImage::ImageCopy(row, 0, 0, image, 0, i, width, 1)) {
            SetError(image, VQmtImage::eNoBuffer, "The pixels of the image cannot be read for %s",
                     static_cast<const char*>(path));
            return false;
        }
        if (lib.writeScanline(tiff, scanline.Get(), static_cast<uint32_t>(i), 0) < 0) {
            // Goes through the handle's error handler, which keeps only the first message. If
            // libtiff has already given a reason, that one stays; otherwise this text makes sure
            // the message is not empty.
            lib.errorExtR(tiff, "WriteFile", "failure in WriteScanline\n");
            SetError(image, VQmtImage::eCannotWrite, "Cannot write %s: %s", static_cast<const char*>(path),
                     static_cast<const char*>(file.GetMessage()));
            return false;
        }
    }
    // Write errors can still surface here, when buffered data is flushed, so success is reported
    // only after the file has taken its final name.
    if (!file.Commit(true)) {
        SetError(image, VQmtImage::eCannotWrite, "Cannot write %s %s", static_cast<const char*>(path),
                 static_cast<const char*>(file.GetMessage()));
        return false;
    }
    return true;
}
