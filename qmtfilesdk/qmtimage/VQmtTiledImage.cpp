/*
 * Backs an image's read and write locks with one buffer: both locks validate it against the image
 * and return the same data pointer, and the unlocks are empty, so a lock leaves nothing to give
 * back.
 */
#include "qmtimage/VQmtTiledImage.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtTiledImage)

VQmtTiledImage::VQmtTiledImage(VQmtSdkManager& manager, const char* name) : VQmtImage(manager, name) {}

VQmtTiledImage::~VQmtTiledImage() {}

void VQmtTiledImage::Destruct(bool recursive, bool dependents)
{
    VQmtImage::Destruct(recursive, dependents);
    mBuffer.Free();
}

bool VQmtTiledImage::PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property)
{
    // Marking is enough here, because each lock validates before it returns the data.
    if (type == eSetDone)
        mBuffer.MarkOutOfDate();
    return VQmtImage::PropertyNotify(type, property);
}

void VQmtTiledImage::ValidateBuffer() const
{
    mBuffer.Validate(*this);
}

void* VQmtTiledImage::LockRead() const
{
    ValidateBuffer();
    return mBuffer.GetData();
}

void VQmtTiledImage::UnlockRead() const {}

void* VQmtTiledImage::LockWrite()
{
    ValidateBuffer();
    return mBuffer.GetData();
}

void VQmtTiledImage::UnlockWrite() {}
