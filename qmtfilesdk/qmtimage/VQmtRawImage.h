#pragma once

#include "qmtimage/VQmtImage.h"
#include "qmtimage/VQmtImageBuffer.h"

// An image whose pixels are one packed buffer, sized from its properties on
// the next lock after any of them was set. It also hands the buffer out as a
// record of its size and format (ReadLock, WriteLock).
class VQmtRawImage : public VQmtImage
{
    QMT_OBJECT_DECLARE(VQmtRawImage, VQmtImage)

public:
    bool PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property) override;

    void* LockRead() const override;
    void UnlockRead() const override;
    void* LockWrite() override;
    void UnlockWrite() override;

    // The buffer as a record of the image's size and format (its pixel data
    // null when there is none). The arguments are not looked at.
    virtual const VQmtImageData* ReadLock(int, int) const;
    virtual void ReadUnlock(const VQmtImageData* data) const;
    virtual VQmtImageData* WriteLock(int, int);
    virtual void WriteUnlock(VQmtImageData* data);

    virtual void ValidateBuffer() const;

protected:
    VQmtRawImage(VQmtSdkManager& manager, const char* name);
    ~VQmtRawImage() override;

    void Destruct(bool recursive, bool dependents) override;

private:
    VQmtImageData* FillRecord() const;

    mutable VQmtImageData mRecord;
    mutable VQmtImageBuffer mBuffer;
};
