/*
 * Reads 8-bit RGBA pictures from TIFF and BMP, in files or in memory, and writes both formats to
 * files. Pixels are held four bytes each with the bottom row first, and rows are flipped wherever
 * a format runs the other way. The public readers fill a temporary image and move it into this one
 * only on success, so a failed read keeps the old picture. TIFF goes through a library fetched on
 * demand, with callbacks that let it work on memory; BMP is handled directly. Both writers build
 * the whole file in memory and then pass it to writeFile.
 */
#include "api/HImage.h"

#include "host/HostFile.h"

#include "qmtimage/TiffLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

std::string imageLower(std::string text)
{
    // The parameter is unsigned because tolower is undefined for negative char values other than
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string extensionOf(const std::string& path)
{
    // A dot before the last slash belongs to a folder: "a.b/pic" has no extension, while
    // "a.b/pic.TIF" gives "tif".
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                   : imageLower(path.substr(dot + 1));
}

// Keeps libtiff quiet: failures come back as statuses.
void silentHandler(const char*, const char*, va_list) {}

struct TiffCloser
{
    // Closing goes through the loaded library, so the deleter has to carry it along.
    const TiffLibrary* lib;
    void operator()(TIFF* t) const { lib->close(t); }
};

// The TIFF library, opened on the first TIFF image; null, with the status
// that says why it cannot be loaded, when it cannot.
const TiffLibrary* tiffLibrary(HStatus& status)
{
    std::string reason;
    const TiffLibrary* lib = TiffLibrary::Get(reason);
    if (lib == nullptr) {
        status = HStatus(HStatus::kFailure, reason.c_str());
        return nullptr;
    }
    // Failures come back as statuses.
    lib->setErrorHandler(silentHandler);
    // libtiff keeps its handlers for the whole library rather than for one image, so these stay in
    // force after the call.
    lib->setWarningHandler(silentHandler);
    return lib;
}

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A block of bytes that libtiff reads as a file.
struct TiffMemory
{
    // Borrowed, not copied: the block has to outlive the TIFF handle that reads it.
    const unsigned char* data;
    toff_t size;
    toff_t position;
};

tmsize_t tiffMemoryRead(thandle_t handle, void* to, tmsize_t bytes)
{
    TiffMemory& memory = *static_cast<TiffMemory*>(handle);
    if (bytes < 0) {
        return -1;
    }
    // A position at or past the end leaves nothing to read, and the test keeps the unsigned
    // subtraction from wrapping. With size 10 and position 8, a request for 4 bytes returns 2.
    const toff_t left = memory.position < memory.size ? memory.size - memory.position : 0;
    const toff_t count = std::min(static_cast<toff_t>(bytes), left);
    if (count > 0) {
        std::memcpy(to, memory.data + memory.position, static_cast<size_t>(count));
    }
    memory.position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t tiffMemoryWrite(thandle_t, void*, tmsize_t)
{
    // The block is for reading only; -1 tells libtiff that the write failed.
    return -1;
}

toff_t tiffMemorySeek(thandle_t handle, toff_t offset, int whence)
{
    TiffMemory& memory = *static_cast<TiffMemory*>(handle);
    // SEEK_SET starts from 0. For example, a step of -4 from position 100 arrives as 2^64 - 4 with
    // 64-bit offsets, and the sum wraps to 96.
    const toff_t base = whence == SEEK_CUR ? memory.position : whence == SEEK_END ? memory.size : 0;
    // Offsets are unsigned: a step back arrives as a huge value and wraps.
    memory.position = base + offset;
    return memory.position;
}

int tiffMemoryClose(thandle_t)
{
    // There is nothing to close, since the memory belongs to the caller; 0 reports success.
    return 0;
}

// The bytes of a TIFF file being written, which libtiff writes and seeks in
// as in a file.
struct TiffOutput
{
    std::string bytes;
    toff_t position = 0;
};

// Lends the bytes written so far to tiffMemoryRead as a temporary view, then copies the advanced
// position back.
tmsize_t tiffOutputRead(thandle_t handle, void* to, tmsize_t bytes)
{
    TiffOutput& output = *static_cast<TiffOutput*>(handle);
    TiffMemory memory{reinterpret_cast<const unsigned char*>(output.bytes.data()), output.bytes.size(),
                      output.position};
    const tmsize_t got = tiffMemoryRead(&memory, to, bytes);
    output.position = memory.position;
    return got;
}

tmsize_t tiffOutputWrite(thandle_t handle, void* from, tmsize_t bytes)
{
    TiffOutput& output = *static_cast<TiffOutput*>(handle);
    // The limit is tested by subtraction because position plus bytes could itself overflow. The
    // sum below is computed only once it is known to fit.
    if (bytes < 0 || output.position > output.bytes.max_size() - static_cast<toff_t>(bytes)) {
        return -1;
    }
    const size_t end = static_cast<size_t>(output.position) + static_cast<size_t>(bytes);
    // Grows only when the write ends past the present size; writing over earlier bytes keeps those
    // that follow. A gap left by seeking is filled with zeros: with size 8 and position 12,
    // writing 4 bytes gives size 16 with bytes 8 to 11 zero.
    if (end > output.bytes.size()) {
        output.bytes.resize(end);
    }
    std::memcpy(&output.bytes[static_cast<size_t>(output.position)], from, static_cast<size_t>(bytes));
    output.position = end;
    return bytes;
}

toff_t tiffOutputSeek(thandle_t handle, toff_t offset, int whence)
{
    TiffOutput& output = *static_cast<TiffOutput*>(handle);
    const toff_t base = whence == SEEK_CUR ? output.position : whence == SEEK_END ? output.bytes.size() : 0;
    output.position = base + offset;
    return output.position;
}

toff_t tiffOutputSize(thandle_t handle)
{
    return static_cast<TiffOutput*>(handle)->bytes.size();
}

toff_t tiffMemorySize(thandle_t handle)
{
    return static_cast<TiffMemory*>(handle)->size;
}

int tiffMemoryMap(thandle_t, void**, toff_t*)
{
    // Zero says that mapping is not available, so libtiff uses the read callback instead.
    return 0;
}

void tiffMemoryUnmap(thandle_t, void*, toff_t) {}

// Reads a little-endian number whatever the machine's own byte order. Each byte is widened before
// it is shifted, as a high byte of 0x80 or more would not fit a signed int. Bytes 36 00 00 00 in
// hexadecimal give 54.
uint32_t le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void put16(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

} // namespace

// Makes an all-zero picture of four bytes per pixel, so 2 by 3 takes 24 bytes. Everything is
// checked before any member changes, so a refused call leaves the present picture alone.
HStatus HImage::create(unsigned int width, unsigned int height, unsigned int channels, HPixelType type)
{
    if (channels != 4 || type != kByte || width == 0 || height == 0 ||
        static_cast<unsigned long>(width) * height > kMaxPixels) {
        return HStatus::kInvalidParameter;
    }
    mWidth = width;
    mHeight = height;
    mPixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return HStatus::kSuccess;
}

HStatus HImage::getSize(unsigned int& width, unsigned int& height) const
{
    // An empty pixel array is what marks an image without a picture, and the arguments are then
    // left as they were.
    if (mPixels.empty()) {
        return HStatus::kFailure;
    }
    width = mWidth;
    height = mHeight;
    return HStatus::kSuccess;
}

unsigned char* HImage::pixels() const
{
    // The pointer goes straight into the pixel array and is valid only until the pixels are
    // replaced or released.
    return mPixels.empty() ? nullptr : mPixels.data();
}

HStatus HImage::setPixels(const unsigned char* pixels, unsigned int width, unsigned int height)
{
    if (!pixels) {
        return HStatus::kInvalidParameter;
    }
    HStatus s = create(width, height);
    if (s) {
        // The source must hold width * height * 4 bytes in the stored layout, bottom row first,
        // because nothing is converted.
        std::memcpy(mPixels.data(), pixels, mPixels.size());
    }
    return s;
}

HStatus HImage::release()
{
    mPixels.clear();
    mWidth = mHeight = 0;
    return HStatus::kSuccess;
}

HStatus HImage::readFromFile(const HString& path, HPixelType type)
{
    if (type != kByte) {
        return HStatus::kNotImplemented;
    }
    // A null character would end the path early at c_str(), and a file other than the one named
    // would be opened.
    if (path.str().find('\0') != std::string::npos) {
        return HStatus::kInvalidParameter;
    }
    std::string ext = extensionOf(path.str());
    HImage read;
    // Any extension other than bmp, or none at all, goes to the TIFF reader, which fails if the
    // content is not TIFF.
    HStatus s = ext == "bmp" ? read.readBmp(path.str()) : read.readTiff(path.str());
    if (s) {
        *this = std::move(read);
    }
    return s;
}

HStatus HImage::readFromMemory(const unsigned char* data, size_t size, const HString& format)
{
    const std::string kind = imageLower(format.str());
    HImage read;
    HStatus s = HStatus::kFailure;
    if (data == nullptr || size == 0) {
        return s;
    }
    // The format comes from the caller's name for it; the data is not examined to guess it.
    if (kind == "bmp") {
        std::unique_ptr<std::FILE, FileCloser> file(
            fmemopen(const_cast<unsigned char*>(data), size, "rb")); // opened for reading only
        if (file) {
            s = read.readBmp(file.get());
        }
    } else if (kind == "tif" || kind == "tiff") {
        // On failure this replaces s with the reason the library could not be loaded.
        const TiffLibrary* lib = tiffLibrary(s);
        if (lib == nullptr) {
            return s;
        }
        // Declared before the TIFF handle so that it is destroyed after it, since reading and
        // closing go through this object. The "m" in the mode turns memory mapping off.
        TiffMemory memory{data, static_cast<toff_t>(size), 0};
        std::unique_ptr<TIFF, TiffCloser> tif(lib->clientOpen("memory", "rm", &memory, tiffMemoryRead, tiffMemoryWrite,
                                                              tiffMemorySeek, tiffMemoryClose, tiffMemorySize,
                                                              tiffMemoryMap, tiffMemoryUnmap),
                                              TiffCloser{lib});
        if (tif) {
            s = read.readTiff(*lib, tif.get());
        }
    } else {
        return HStatus::kNotImplemented;
    }
    if (s) {
        *this = std::move(read);
    }
    return s;
}

HStatus HImage::writeToFile(const HString& path, const HString& outputFormat) const
{
    if (mPixels.empty()) {
        return HStatus::kFailure;
    }
    if (path.str().find('\0') != std::string::npos) {
        return HStatus::kInvalidParameter;
    }
    std::string format = imageLower(outputFormat.str());
    if (format == "tif" || format == "tiff") {
        return writeTiff(path.str());
    }
    if (format == "bmp") {
        return writeBmp(path.str());
    }
    return HStatus::kNotImplemented;
}

HStatus HImage::readTiff(const std::string& path)
{
    HStatus missing;
    const TiffLibrary* lib = tiffLibrary(missing);
    if (lib == nullptr) {
        return missing;
    }
    std::unique_ptr<TIFF, TiffCloser> tif(lib->open(path.c_str(), "r"), TiffCloser{lib});
    if (!tif) {
        return HStatus::kFailure;
    }
    return readTiff(*lib, tif.get());
}

HStatus HImage::readTiff(const TiffLibrary& lib, TIFF* tif)
{
    uint32_t width = 0;
    uint32_t height = 0;
    // create bounds the pixel count before anything of that size is allocated, so dimensions
    // claimed by the file cannot ask for more than kMaxPixels.
    if (!lib.getField(tif, TIFFTAG_IMAGEWIDTH, &width) || !lib.getField(tif, TIFFTAG_IMAGELENGTH, &height) ||
        create(width, height) != HStatus::kSuccess) {
        return HStatus::kFailure;
    }
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t photometric = 0;
    // The defaulted calls supply libtiff's own value for a tag the file leaves out, such as 1 for
    // bits and samples. A missing photometric tag stays 0, which is not RGB and so leads to the
    // general path below.
    lib.getFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    lib.getFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    lib.getFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    lib.getField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    // The scanline size must match the line buffer exactly, because readScanline writes a full
    // scanline into it. Anything that fails a test here is left to libtiff's own conversion.
    if (bits == 8 && (samples == 3 || samples == 4) && planar == PLANARCONFIG_CONTIG &&
        photometric == PHOTOMETRIC_RGB && !lib.isTiled(tif) &&
        static_cast<size_t>(lib.scanlineSize(tif)) == static_cast<size_t>(width) * samples) {
        // Plain 8-bit RGB(A) strips: the samples as they are, alpha not
        // multiplied in.
        std::vector<unsigned char> line(static_cast<size_t>(width) * samples);
        for (uint32_t row = 0; row < height; ++row) {
            if (lib.readScanline(tif, line.data(), row, 0) < 0) {
                release();
                return HStatus::kFailure;
            }
            // Scanline 0 goes to the last stored row: with height 4, rows 0 to 3 land in 3 to 0.
            unsigned char* out = mPixels.data() + static_cast<size_t>(height - 1 - row) * width * 4;
            for (size_t x = 0; x < width; ++x) {
                out[x * 4] = line[x * samples];
                out[x * 4 + 1] = line[x * samples + 1];
                out[x * 4 + 2] = line[x * samples + 2];
                // Pictures with three samples have no alpha and become opaque.
                out[x * 4 + 3] = samples == 4 ? line[x * samples + 3] : 255;
            }
        }
        return HStatus::kSuccess;
    }
    // Other layouts, such as tiles, palettes or other bit depths, are converted by libtiff into
    // one packed 32-bit value per pixel.
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // The raster comes bottom row first, which is the host's order.
    if (!lib.readRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_BOTLEFT, 0)) {
        release();
        return HStatus::kFailure;
    }
    for (size_t i = 0; i < raster.size(); ++i) {
        // The accessors take red from the lowest byte and alpha from the highest, so 0xFF030201
        // gives 1, 2, 3, 255.
        mPixels[i * 4] = static_cast<unsigned char>(TIFFGetR(raster[i]));
        mPixels[i * 4 + 1] = static_cast<unsigned char>(TIFFGetG(raster[i]));
        mPixels[i * 4 + 2] = static_cast<unsigned char>(TIFFGetB(raster[i]));
        mPixels[i * 4 + 3] = static_cast<unsigned char>(TIFFGetA(raster[i]));
    }
    return HStatus::kSuccess;
}

HStatus HImage::writeTiff(const std::string& path) const
{
    HStatus missing;
    const TiffLibrary* found = tiffLibrary(missing);
    if (found == nullptr) {
        return missing;
    }
    const TiffLibrary& lib = *found;
    // Made in memory and written as the host writes its files.
    TiffOutput output;
    // The output is declared before the handle because the callbacks write into it until the
    // handle is closed.
    std::unique_ptr<TIFF, TiffCloser> tif(lib.clientOpen("output", "w", &output, tiffOutputRead, tiffOutputWrite,
                                                         tiffOutputSeek, tiffMemoryClose, tiffOutputSize, tiffMemoryMap,
                                                         tiffMemoryUnmap),
                                          TiffCloser{found});
    if (!tif) {
        return HStatus::kFailure;
    }
    // Marks the fourth sample as alpha that is not multiplied into the colours, which is how the
    // pixels are written.
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    lib.setField(tif.get(), TIFFTAG_IMAGEWIDTH, mWidth);
    lib.setField(tif.get(), TIFFTAG_IMAGELENGTH, mHeight);
    lib.setField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, 4);
    lib.setField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
    lib.setField(tif.get(), TIFFTAG_EXTRASAMPLES, 1, &extra);
    lib.setField(tif.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    lib.setField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    lib.setField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    lib.setField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // With one row per strip, each writeScanline call below fills a whole strip.
    lib.setField(tif.get(), TIFFTAG_ROWSPERSTRIP, 1);
    for (uint32_t row = 0; row < mHeight; ++row) {
        // Top row first in the file.
        unsigned char* line = mPixels.data() + static_cast<size_t>(mHeight - 1 - row) * mWidth * 4;
        if (lib.writeScanline(tif.get(), line, row, 0) < 0) {
            return HStatus::kFailure;
        }
    }
    // Checked here because closing returns no result, so a failed write of the remaining data
    // would go unnoticed.
    if (lib.flush(tif.get()) != 1) {
        return HStatus::kFailure;
    }
    // The handle is closed before the bytes are used, as closing may still write to them.
    tif.reset();
    return writeFile(path, output.bytes);
}

HStatus HImage::readBmp(const std::string& path)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    return file ? readBmp(file.get()) : HStatus::kFailure;
}

// Reads uncompressed 24-bit and 32-bit pictures, and 32-bit ones with compression 3. The 54 bytes
// are the 14-byte file header and the 40-byte info header; pixel data is found through the offset
// stored at byte 10, not assumed to follow them.
HStatus HImage::readBmp(std::FILE* file)
{
    unsigned char header[54];
    if (std::fread(header, 1, sizeof header, file) != sizeof header || header[0] != 'B' || header[1] != 'M') {
        return HStatus::kFailure;
    }
    uint32_t offset = le32(header + 10);
    int32_t width = static_cast<int32_t>(le32(header + 18));
    int32_t height = static_cast<int32_t>(le32(header + 22));
    unsigned bits = static_cast<unsigned>(header[28]) | static_cast<unsigned>(header[29]) << 8;
    uint32_t compression = le32(header + 30);
    bool topDown = height < 0;
    // INT32_MIN is refused because negating it below would overflow. Zero sizes go too, which also
    // keeps stride above zero for the division further on.
    if (width <= 0 || height == 0 || height == INT32_MIN || (bits != 24 && bits != 32) ||
        (compression != 0 && !(compression == 3 && bits == 32))) {
        return HStatus::kFailure;
    }
    uint32_t rows = static_cast<uint32_t>(topDown ? -height : height);
    size_t bytes = bits / 8;
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits take 9 bytes and a stride
    // of 12.
    size_t stride = (static_cast<size_t>(width) * bytes + 3) & ~static_cast<size_t>(3);
    // The rows must be in the file before the image is made for them: a
    // header alone must not make the host allocate a picture it cannot fill.
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return HStatus::kFailure;
    }
    const long end = std::ftell(file);
    // The offset is compared first so that the subtraction cannot wrap, and dividing avoids a
    // product of rows and stride that might overflow. With end 78, offset 54 and stride 12, there
    // is room for 2 rows.
    if (end < 0 || offset > static_cast<unsigned long>(end) ||
        (static_cast<unsigned long>(end) - offset) / stride < rows) {
        return HStatus::kFailure;
    }
    if (create(static_cast<unsigned>(width), rows) != HStatus::kSuccess ||
        std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
        release();
        return HStatus::kFailure;
    }
    std::vector<unsigned char> line(stride);
    for (uint32_t r = 0; r < rows; ++r) {
        if (std::fread(line.data(), 1, stride, file) != stride) {
            release();
            return HStatus::kFailure;
        }
        // Files are bottom-up unless the height is negative.
        uint32_t row = topDown ? rows - 1 - r : r;
        // The stored order is bottom-up as well, so only top-down files are flipped: their row 0
        // of 4 is stored as row 3.
        unsigned char* out = mPixels.data() + static_cast<size_t>(row) * mWidth * 4;
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            // BMP keeps blue first, so the first and third bytes trade places. Without a fourth
            // byte the pixel becomes opaque.
            out[x * 4] = line[x * bytes + 2];
            out[x * 4 + 1] = line[x * bytes + 1];
            out[x * 4 + 2] = line[x * bytes];
            out[x * 4 + 3] = bytes == 4 ? line[x * bytes + 3] : 255;
        }
    }
    return HStatus::kSuccess;
}

// Writes 32 bits per pixel, so every row is already a multiple of four bytes and needs no padding.
// The height is positive, meaning bottom-up, so the stored rows are copied in their own order.
HStatus HImage::writeBmp(const std::string& path) const
{
    size_t size = mPixels.size();
    unsigned char header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    // The total covers header and pixels: a 2 by 2 picture has 16 pixel bytes and makes a file of
    // 70.
    put32(header + 2, static_cast<uint32_t>(54 + size));
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, mWidth);
    put32(header + 22, mHeight);
    put16(header + 26, 1);
    put16(header + 28, 32);
    put32(header + 34, static_cast<uint32_t>(size));
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    bytes.reserve(sizeof header + size);
    std::vector<char> line(static_cast<size_t>(mWidth) * 4);
    for (uint32_t row = 0; row < mHeight; ++row) {
        const unsigned char* in = mPixels.data() + static_cast<size_t>(row) * mWidth * 4;
        for (size_t x = 0; x < mWidth; ++x) {
            // Red and blue trade places, the reverse of what readBmp does, so a picture written
            // here reads back the same.
            line[x * 4] = static_cast<char>(in[x * 4 + 2]);
            line[x * 4 + 1] = static_cast<char>(in[x * 4 + 1]);
            line[x * 4 + 2] = static_cast<char>(in[x * 4]);
            line[x * 4 + 3] = static_cast<char>(in[x * 4 + 3]);
        }
        bytes.append(line.data(), line.size());
    }
    return writeFile(path, bytes);
}

HStatus HImage::writeFile(const std::string& path, const std::string& bytes)
{
    std::string error;
    // The reason given by the host's file writer becomes the text of the returned status.
    if (!hoxa::HostFile::write(path, bytes, error)) {
        return HStatus(HStatus::kFailure, error.c_str());
    }
    return HStatus::kSuccess;
}
