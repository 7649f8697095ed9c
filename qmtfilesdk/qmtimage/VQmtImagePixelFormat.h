#pragma once

// The layout of one pixel of an image buffer: the type of each component and
// the channels in the order they are stored. Buffers are packed: pixel (x, y)
// of an image of width W starts at byte (y * W + x) * GetPixelSize(); rows
// follow each other, top row first, with no gap; alpha is always the last
// channel; 16-bit and float components are in the machine's byte order.
class VQmtImagePixelFormat
{
public:
    enum ComponentEncoding : int
    {
        e8Bit = 0,       // unsigned char, 0 to 255 ("8bit")
        e16Bit = 1,      // unsigned short, 0 to 65535 ("16bit")
        e32BitFloat = 2, // float, 0.0 to 1.0 ("32bitfloat")
    };

    enum PixelEncoding : int
    {
        eRGB = 0,
        eRGBA = 1,
        eBGR = 2,
        eBGRA = 3,
    };

    // 8-bit RGBA.
    VQmtImagePixelFormat();
    VQmtImagePixelFormat(ComponentEncoding componentEncoding, PixelEncoding pixelEncoding);

    ComponentEncoding GetComponentEncoding() const { return mComponentEncoding; }
    PixelEncoding GetPixelEncoding() const { return mPixelEncoding; }

    // 1, 2 or 4 bytes; 0 for an encoding outside the enumeration.
    int GetComponentSize() const;
    // 3 or 4; 0 for an encoding outside the enumeration.
    int GetChannelCount() const;
    int GetPixelSize() const { return GetComponentSize() * GetChannelCount(); }
    bool HasAlpha() const { return mPixelEncoding == eRGBA || mPixelEncoding == eBGRA; }
    // Blue stored first (BGR, BGRA).
    bool IsBlueFirst() const { return mPixelEncoding == eBGR || mPixelEncoding == eBGRA; }
    // Both encodings inside their enumerations.
    bool IsValid() const { return GetPixelSize() != 0; }

    bool operator==(const VQmtImagePixelFormat& other) const;
    bool operator!=(const VQmtImagePixelFormat& other) const { return !(*this == other); }

    // Converts width * height packed pixels of sourceFormat into this format.
    // Colour channels are reordered between RGB and BGR orders; an alpha the
    // source lacks becomes opaque (255, 65535 or 1.0); a source alpha the
    // destination lacks is dropped. Returns false, writing nothing, when
    // either format is outside the enumerations.
    bool ConvertData(const void* source, const VQmtImagePixelFormat& sourceFormat, int width, int height,
                     void* destination) const;

    // One of the nine component-type pairs of ConvertData over count pixels;
    // S and D are unsigned char, unsigned short or float.
    template <class S, class D>
    void ConvertAndReorder(const void* source, int count, const VQmtImagePixelFormat& sourceFormat,
                           void* destination) const;

private:
    ComponentEncoding mComponentEncoding;
    PixelEncoding mPixelEncoding;
};

// Single-precision scale factors from integer components to float.
extern const float gOneOver255;
extern const float gOneOver65535;
