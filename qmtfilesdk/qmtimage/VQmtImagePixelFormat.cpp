/*
 * Converts packed pixels between component types and channel orders, and derives pixel sizes from
 * the two encodings. ConvertData checks the formats and the pixel count and picks the source type,
 * ConvertFrom picks the destination type, and ConvertAndReorder then walks the pixels. Component
 * supplies the value conversion for each type pair, ComponentTraits the alpha for sources without
 * one.
 */
#include "qmtimage/VQmtImagePixelFormat.h"

#include <climits>

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const is otherwise local to its own file.
const float gOneOver255 = 1.0f / 255.0f;
const float gOneOver65535 = 1.0f / 65535.0f;

namespace {

// Component conversion between two component types, and the opaque value of
// each type.
template <class T>
struct ComponentTraits;

template <>
struct ComponentTraits<unsigned char>
{
    static unsigned char Opaque() { return 255; }
};

template <>
struct ComponentTraits<unsigned short>
{
    static unsigned short Opaque() { return 65535; }
};

template <>
struct ComponentTraits<float>
{
    static float Opaque() { return 1.0f; }
};

// From float: 0 at or below 0 (and for NaN), the maximum at or above 1, else
// rounded to nearest in single precision.
template <class D>
D FromFloat(float value, float maximum)
{
    // Written as a negation because every comparison with NaN is false: a plain "value <= 0" test
    // would let NaN through to the integer cast.
    if (!(value > 0.0f))
        return 0;
    // Keeps the cast below in range, as converting a float too large for the integer type is
    // undefined.
    if (value >= 1.0f)
        return static_cast<D>(maximum);
    // The cast truncates, so adding a half first rounds: 0.5 to 8 bits gives 127.5 + 0.5 = 128.
    return static_cast<D>(value * maximum + 0.5f);
}

// The general form serves the pairs of equal types, as the six mixed pairs are specialised below.
// Floats therefore pass unclamped: 1.5 stays 1.5.
template <class S, class D>
struct Component
{
    static D Convert(S value) { return static_cast<D>(value); }
};

template <>
struct Component<unsigned char, unsigned short>
{
    // 257 is 65535 / 255, so the full range maps exactly: 255 becomes 65535 and 128 becomes 32896.
    static unsigned short Convert(unsigned char value) { return static_cast<unsigned short>(value * 257); }
};

template <>
struct Component<unsigned char, float>
{
    static float Convert(unsigned char value) { return value * gOneOver255; }
};

template <>
struct Component<unsigned short, unsigned char>
{
    // Undoes the multiplication by 257 exactly, but truncates values in between: 32896 gives 128,
    // 32895 gives 127.
    static unsigned char Convert(unsigned short value) { return static_cast<unsigned char>(value / 257); }
};

template <>
struct Component<unsigned short, float>
{
    static float Convert(unsigned short value) { return value * gOneOver65535; }
};

template <>
struct Component<float, unsigned char>
{
    static unsigned char Convert(float value) { return FromFloat<unsigned char>(value, 255.0f); }
};

template <>
struct Component<float, unsigned short>
{
    static unsigned short Convert(float value) { return FromFloat<unsigned short>(value, 65535.0f); }
};

template <class S>
bool ConvertFrom(const VQmtImagePixelFormat& format, const void* source, int count,
                 const VQmtImagePixelFormat& sourceFormat, void* destination)
{
    switch (format.GetComponentEncoding()) {
    case VQmtImagePixelFormat::e8Bit:
        format.ConvertAndReorder<S, unsigned char>(source, count, sourceFormat, destination);
        return true;
    case VQmtImagePixelFormat::e16Bit:
        format.ConvertAndReorder<S, unsigned short>(source, count, sourceFormat, destination);
        return true;
    case VQmtImagePixelFormat::e32BitFloat:
        format.ConvertAndReorder<S, float>(source, count, sourceFormat, destination);
        return true;
    }
    return false;
}

} // namespace

VQmtImagePixelFormat::VQmtImagePixelFormat() : mComponentEncoding(e8Bit), mPixelEncoding(eRGBA) {}

VQmtImagePixelFormat::VQmtImagePixelFormat(ComponentEncoding componentEncoding, PixelEncoding pixelEncoding)
    : mComponentEncoding(componentEncoding), mPixelEncoding(pixelEncoding)
{
}

int VQmtImagePixelFormat::GetComponentSize() const
{
    switch (mComponentEncoding) {
    case e8Bit:
        return 1;
    case e16Bit:
        return 2;
    case e32BitFloat:
        return 4;
    }
    // This 0 makes the product in GetPixelSize 0, which is what IsValid tests.
    return 0;
}

int VQmtImagePixelFormat::GetChannelCount() const
{
    switch (mPixelEncoding) {
    case eRGB:
    case eBGR:
        return 3;
    case eRGBA:
    case eBGRA:
        return 4;
    }
    return 0;
}

bool VQmtImagePixelFormat::operator==(const VQmtImagePixelFormat& other) const
{
    return mComponentEncoding == other.mComponentEncoding && mPixelEncoding == other.mPixelEncoding;
}

// The buffers must not overlap: when red and blue swap, out[0] is written before in[0] is read.
template <class S, class D>
void VQmtImagePixelFormat::ConvertAndReorder(const void* source, int count, const VQmtImagePixelFormat& sourceFormat,
                                             void* destination) const
{
    const int sourceChannels = sourceFormat.GetChannelCount();
    const int destinationChannels = GetChannelCount();
    if (sourceChannels == 0 || destinationChannels == 0)
        return;
    // Only differing orders swap: 8-bit BGR (10, 20, 30) becomes RGBA (30, 20, 10, 255), while BGR
    // to BGRA keeps its order.
    const bool swap = sourceFormat.IsBlueFirst() != IsBlueFirst();
    const bool copyAlpha = sourceFormat.HasAlpha();
    const bool writeAlpha = HasAlpha();
    const S* in = static_cast<const S*>(source);
    D* out = static_cast<D*>(destination);
    for (int i = 0; i < count; ++i, in += sourceChannels, out += destinationChannels) {
        out[0] = Component<S, D>::Convert(in[swap ? 2 : 0]);
        out[1] = Component<S, D>::Convert(in[1]);
        out[2] = Component<S, D>::Convert(in[swap ? 0 : 2]);
        // With three channels out[3] would be the next pixel's first component, or lie past the
        // end after the last pixel.
        if (writeAlpha)
            out[3] = copyAlpha ? Component<S, D>::Convert(in[3]) : ComponentTraits<D>::Opaque();
    }
}

bool VQmtImagePixelFormat::ConvertData(const void* source, const VQmtImagePixelFormat& sourceFormat, int width,
                                       int height, void* destination) const
{
    if (!IsValid() || !sourceFormat.IsValid())
        return false;
    // An empty area succeeds without touching either buffer, but only after both formats have
    // passed the check above.
    if (width <= 0 || height <= 0)
        return true;
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, which overflows a 32-bit int and
    // is refused below.
    const long long total = static_cast<long long>(width) * height;
    if (total > INT_MAX)
        return false;
    const int count = static_cast<int>(total);
    switch (sourceFormat.GetComponentEncoding()) {
    case e8Bit:
        return ConvertFrom<unsigned char>(*this, source, count, sourceFormat, destination);
    case e16Bit:
        return ConvertFrom<unsigned short>(*this, source, count, sourceFormat, destination);
    case e32BitFloat:
        return ConvertFrom<float>(*this, source, count, sourceFormat, destination);
    }
    return false;
}
