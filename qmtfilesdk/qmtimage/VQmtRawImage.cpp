/*
 * Holds an image's pixels in one buffer that follows the properties lazily: a completed property
 * change only marks it out of date, and the next lock validates it before handing out the pointer.
 * The unlock methods do nothing.
 */
#include "qmtimage/VQmtRawImage.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtRawImage)

VQmtRawImage::VQmtRawImage(VQmtSdkManager& manager, const char* name) : VQmtImage(manager, name) {}

VQmtRawImage::~VQmtRawImage() {}

void VQmtRawImage::Destruct(bool recursive, bool dependents)
{
    VQmtImage::Destruct(recursive, dependents);
    mBuffer.Free();
    // This pointer was taken from the buffer, so it is cleared together with it.
    mRecord.mData = nullptr;
}

bool VQmtRawImage::PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property)
{
    if (type == eSetDone)
        mBuffer.MarkOutOfDate();
    return VQmtImage::PropertyNotify(type, property);
}

void VQmtRawImage::ValidateBuffer() const
{
    mBuffer.Validate(*this);
}

void* VQmtRawImage::LockRead() const
{
    ValidateBuffer();
    return mBuffer.GetData();
}

void VQmtRawImage::UnlockRead() const {}

void* VQmtRawImage::LockWrite()
{
    ValidateBuffer();
    return mBuffer.GetData();
}

void VQmtRawImage::UnlockWrite() {}

// Read and write locks share this single record, so a later lock rewrites what an earlier returned
// pointer shows.
VQmtImageData* VQmtRawImage::FillRecord() const
{
    ValidateBuffer();
    mRecord.mData = mBuffer.GetData();
    mRecord.mFormat = GetPixelFormat();
    mRecord.mReserved1 = 0;
    mRecord.mReserved2 = 0;
    mRecord.mWidth = GetWidth();
    mRecord.mHeight = GetHeight();
    return &mRecord;
}

const VQmtImageData* VQmtRawImage::ReadLock(int, int) const
{
    return FillRecord();
}

void VQmtRawImage::ReadUnlock(const VQmtImageData*) const {}

VQmtImageData* VQmtRawImage::WriteLock(int, int)
{
    return FillRecord();
}

void VQmtRawImage::WriteUnlock(VQmtImageData*) {}
