#pragma once

#include "base/core/VError.h"
#include "object/VQmtObject.h"
#include "object/properties/VQmtTypedProperty.h"
#include "qmtimage/VQmtImageData.h"
#include "qmtimage/VQmtWeightInfo.h"

// An image object: its size and pixel format are the properties "Width",
// "Height", "ComponentEncoding" and "PixelEncoding", its file the "Url"
// property. This class holds no pixels: its locks hand out no buffer, and the
// subclasses (VQmtRawImage, VQmtTiledImage) supply one. Everything that moves
// pixels works through the locks: rectangle copies with format conversion,
// initialisation, cloning, resampling and TIFF load and save.
//
// Coordinates and sizes are in pixels, x before y, the destination first.
// Copies are clipped to both sides; a copy starting outside either side, or at
// a negative coordinate, fails and writes nothing.
class VQmtImage : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtImage, VQmtObject)

public:
    enum EError
    {
        eNoFileName = 0,
        eCannotOpen = 1,
        eUnsupportedFile = 2,
        eTooLarge = 3,
        eTruncated = 4,
        eCannotWrite = 5,
        eNoBuffer = 6,
        eErrorCount = 7,
    };

    // ---- Object virtuals -------------------------------------------------------
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Reference (1) or full (2) clone of the same class with this image's
    // format, size and pixels; null for any other type.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    // True when the path (when given) or else "Url" is not empty.
    bool PopulateLoadSettings(VQmtObject* settings, char* path) override;
    bool PopulateSaveSettings(VQmtObject* settings, char* path) override;
    bool ConstructProperties(bool forceSet) override;
    // The object forms of Load and Save, for callers that hold any object.
    bool Load(char* path) override;
    bool Save(char* path) override;

    // ---- Files -----------------------------------------------------------------
    // Loads a TIFF file (path, or "Url" when path is null) into this image, in
    // the file's own component depth.
    virtual bool Load(const char* path);
    // Saves this image as an LZW-compressed TIFF file (path, or "Url" when path
    // is null). The file is written beside the target and replaces it only
    // when complete.
    virtual bool Save(const char* path) const;

    // ---- Pixel access ------------------------------------------------------------
    // The packed pixel buffer, or null when the image holds none.
    virtual void* LockRead() const;
    virtual void UnlockRead() const;
    virtual void* LockWrite();
    virtual void UnlockWrite();

    // ---- Format and size ---------------------------------------------------------
    int GetWidth() const;
    int GetHeight() const;
    VQmtImagePixelFormat GetPixelFormat() const;

    // Sets size and format; a subclass resizes its buffer on the next lock.
    bool Init(const VQmtImagePixelFormat& format, int width, int height);
    // Takes the record's size, format and pixels.
    bool Init(const VQmtImageData& data);
    // Takes the other image's size, format and pixels.
    bool Init(const VQmtImage* source);

    // ---- Rectangle copies --------------------------------------------------------
    static bool ImageCopy(const VQmtImageData& destination, int dx, int dy, const VQmtImageData& source, int sx, int sy,
                          int width, int height);
    static bool ImageCopy(VQmtImage* destination, int dx, int dy, const VQmtImageData& source, int sx, int sy,
                          int width, int height);
    static bool ImageCopy(const VQmtImageData& destination, int dx, int dy, const VQmtImage* source, int sx, int sy,
                          int width, int height);
    static bool ImageCopy(VQmtImage* destination, int dx, int dy, const VQmtImage* source, int sx, int sy, int width,
                          int height);

    bool WriteTile(int dx, int dy, const VQmtImageData& source, int sx, int sy, int width, int height);
    bool WriteTile(int dx, int dy, const VQmtImage* source, int sx, int sy, int width, int height);
    bool ReadTile(const VQmtImageData& destination, int dx, int dy, int sx, int sy, int width, int height) const;
    bool ReadTile(VQmtImage* destination, int dx, int dy, int sx, int sy, int width, int height) const;

    // ---- Resampling --------------------------------------------------------------
    // Resamples this image along one axis into the destination, which takes
    // this image's format and the new size. Every component is resampled in
    // its own encoding. False when the size is already the asked one or when
    // either image holds no buffer. A radius of 0 asks for the filter's own.
    bool ResizeImageWidth(VQmtImage& destination, int width, EScalingFilterMode mode, double radius) const;
    bool ResizeImageHeight(VQmtImage& destination, int height, EScalingFilterMode mode, double radius) const;
    // The same in place, through a full clone of this image.
    bool ResizeImageWidth(int width, EScalingFilterMode mode, double radius);
    bool ResizeImageHeight(int height, EScalingFilterMode mode, double radius);

    // ---- Errors ------------------------------------------------------------------
    VError& GetError() const { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

    VQmtTypedProperty<int> Width;
    VQmtTypedProperty<int> Height;
    VQmtTypedProperty<int> ComponentEncoding; // enumeration "8bit", "16bit", "32bitfloat"
    VQmtTypedProperty<int> PixelEncoding;     // enumeration "RGB", "RGBA", "BGR", "BGRA"
    VQmtTypedProperty<VString> Url;

protected:
    VQmtImage(VQmtSdkManager& manager, const char* name);
    ~VQmtImage() override;

private:
    // The given path, else "Url"; empty when neither names a file.
    VString ChoosePath(const char* path) const;
    bool Resize(VQmtImage& destination, int size, bool alongWidth, EScalingFilterMode mode, double radius) const;
    bool ResizeInPlace(int size, bool alongWidth, EScalingFilterMode mode, double radius);

    mutable VError mError;
};
