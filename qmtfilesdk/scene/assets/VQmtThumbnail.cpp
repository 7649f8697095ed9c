/*
 * Keeps a small raw picture in an mMembers record and sizes its byte block from the format, the
 * size and the custom dimensions. SetDataFormat and SetSize change the record and then call
 * Allocate, which makes the block fit GetSizeInByte. Cloning and assignment replay the same order,
 * format, size, bytes, because each step depends on the one before.
 */
#include "scene/assets/VQmtThumbnail.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "object/datatypes/QmtDataTypes.h"

#include <algorithm>
#include <cstring>

QMT_OBJECT_IMPLEMENT(VQmtThumbnail)

namespace {

const int kDefaultCustomSize = 100;

} // namespace

VQmtThumbnail::VQmtThumbnail(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtThumbnail::~VQmtThumbnail() {}

void VQmtThumbnail::Construct(const VQmtThumbnail* from)
{
    VQmtObject::Construct(static_cast<const VQmtObject*>(from));
}

bool VQmtThumbnail::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    CustomHeight.StaticInit(this, "CustomHeight", DTInteger, kDefaultCustomSize, forceSet);
    CustomWidth.StaticInit(this, "CustomWidth", DTInteger, kDefaultCustomSize, forceSet);
    return true;
}

int VQmtThumbnail::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtThumbnail::Clone(VQmtObject* container, ECloneType type) const
{
    // A full copy takes its name with the assignment.
    VQmtThumbnail* clone = QmtMakeClone(*this, type, type == eReferenceClone ? GetName() : "");
    if (clone != nullptr && type == eReferenceClone) {
        // The format goes in directly, before SetSize, so that the block is allocated once with
        // the right bytes per pixel.
        clone->mMembers.mFormat = mMembers.mFormat;
        clone->SetSize(GetSize());
        clone->CopyImageFrom(*this);
    } else if (clone != nullptr) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

VQmtThumbnail& VQmtThumbnail::operator=(const VQmtThumbnail& other)
{
    if (&other == this) {
        return *this;
    }
    VQmtObject::operator=(other);
    mMembers.mFormat = other.mMembers.mFormat;
    CustomHeight.Set(other.CustomHeight.Get());
    CustomWidth.Set(other.CustomWidth.Get());
    // SetSize reads the custom dimensions set just above and empties the image, so it has to stand
    // between them and CopyImageFrom.
    SetSize(other.GetSize());
    CopyImageFrom(other);
    return *this;
}

void VQmtThumbnail::CopyImageFrom(const VQmtThumbnail& other)
{
    // The other's dimensions may have changed since its image was sized:
    // only the bytes both images hold are copied.
    const size_t count = std::min(mMembers.mImage.size(), other.mMembers.mImage.size());
    if (count > 0) {
        std::memcpy(mMembers.mImage.data(), other.mMembers.mImage.data(), count);
    }
}

void VQmtThumbnail::Allocate(bool keepBytes)
{
    const size_t bytes = mMembers.GetSizeInByte();
    if (!keepBytes) {
        // Swapping with an empty vector releases the old block, so the resize below yields zeroed
        // bytes instead of leftovers of the former picture.
        std::vector<unsigned char>().swap(mMembers.mImage);
    }
    mMembers.mImage.resize(bytes);
    mMembers.mImage.shrink_to_fit();
}

void VQmtThumbnail::SetDataFormat(EDataFormat format)
{
    if (format == mMembers.mFormat) {
        return;
    }
    // The bytes are kept but not converted: at 64 x 64, going from RGB to RGBA grows the block
    // from 12288 to 16384 bytes, with zeros in the added 4096.
    mMembers.mFormat = format;
    Allocate(true);
}

VQmtThumbnail::EDataFormat VQmtThumbnail::GetDataFormat() const
{
    return static_cast<EDataFormat>(mMembers.mFormat);
}

void VQmtThumbnail::SetSize(EImageSize size)
{
    mMembers.mSize = size;
    // The dimensions are a snapshot: a later change to the two properties has no effect on the
    // image until SetSize is called again.
    if (size == eCustomSize) {
        mMembers.mCustomHeight = CustomHeight.Get();
        mMembers.mCustomWidth = CustomWidth.Get();
    }
    Allocate(false);
}

VQmtThumbnail::EImageSize VQmtThumbnail::GetSize() const
{
    return static_cast<EImageSize>(mMembers.mSize);
}

size_t VQmtThumbnail::GetSizeInBytes() const
{
    return mMembers.GetSizeInByte();
}

unsigned char* VQmtThumbnail::GetThumbnailImage() const
{
    // The pointer is writable and goes straight into the vector, so it must not be kept across
    // SetSize or a change of format.
    return mMembers.mImage.empty() ? nullptr : const_cast<unsigned char*>(mMembers.mImage.data());
}

bool VQmtThumbnail::SetThumbnailImage(const unsigned char* image)
{
    if (mMembers.mSize == eNotSet) {
        return false;
    }
    // A null image leaves the bytes as they are and still returns true.
    if (image != nullptr && !mMembers.mImage.empty()) {
        std::memcpy(mMembers.mImage.data(), image, mMembers.mImage.size());
    }
    return true;
}
