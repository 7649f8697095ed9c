#pragma once

#include "qmtimage/VQmtImage.h"
#include "qmtimage/VQmtImageBuffer.h"

// An image read and written by tiles (ReadTile, WriteTile) over one packed
// buffer for the whole image, sized from its properties on the next lock
// after any of them was set.
class VQmtTiledImage : public VQmtImage
{
    QMT_OBJECT_DECLARE(VQmtTiledImage, VQmtImage)

public:
    bool PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property) override;

    void* LockRead() const override;
    void UnlockRead() const override;
    void* LockWrite() override;
    void UnlockWrite() override;

    virtual void ValidateBuffer() const;

protected:
    VQmtTiledImage(VQmtSdkManager& manager, const char* name);
    ~VQmtTiledImage() override;

    void Destruct(bool recursive, bool dependents) override;

private:
    mutable VQmtImageBuffer mBuffer;
};
