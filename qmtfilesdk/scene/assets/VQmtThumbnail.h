#pragma once

#include "object/VQmtObject.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/assets/VQmtThumbnailMembers.h"

#include <cstddef>

// A small uncompressed picture of a document, stored with it in scene files:
// 64 x 64 or 128 x 128 pixels or a custom size ("CustomHeight" and
// "CustomWidth", taken when the size is set), three (RGB) or four (RGBA)
// bytes a pixel. Callers set the data format first, then the size, then fill
// the image.
class VQmtThumbnail : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtThumbnail, VQmtObject)

public:
    enum EDataFormat : int
    {
        eRGB_24 = 0,
        eRGBA_32 = 1,
    };

    enum EImageSize : int
    {
        eNotSet = 0,
        e64x64 = 64,
        e128x128 = 128,
        eCustomSize = -1,
    };

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this thumbnail, kind 2 is a copy; both keep its
    // name, format, size and bytes and are connected to the container when
    // one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    using VQmtObject::Construct;
    virtual void Construct(const VQmtThumbnail* from);
    // Name, format, custom dimensions, size and bytes of the other thumbnail.
    virtual VQmtThumbnail& operator=(const VQmtThumbnail& other);

    // A new format resizes the image to it (the bytes that fit are kept).
    void SetDataFormat(EDataFormat format);
    EDataFormat GetDataFormat() const;
    // Drops the image and makes a new one of the size's byte count (none for
    // a size without bytes); a custom size takes the two properties now.
    void SetSize(EImageSize size);
    EImageSize GetSize() const;
    size_t GetSizeInBytes() const;
    // GetSizeInBytes() bytes, or null when there is no image.
    unsigned char* GetThumbnailImage() const;
    // Copies GetSizeInBytes() bytes; false while no size is set.
    bool SetThumbnailImage(const unsigned char* image);

    VQmtTypedProperty<int> CustomHeight;
    VQmtTypedProperty<int> CustomWidth;

protected:
    VQmtThumbnail(VQmtSdkManager& manager, const char* name);
    ~VQmtThumbnail() override;

private:
    // Sizes the image to the record's byte count, keeping what fits.
    void Allocate(bool keepBytes);
    void CopyImageFrom(const VQmtThumbnail& other);

    VQmtThumbnailMembers mMembers;
};
