#pragma once

#include "object/VQmtObject.h"
#include "object/properties/VQmtTypedProperty.h"
#include "qmtimage/VQmtImageData.h"

// A set of frame-buffer type bits; the library names none of them.
enum EFrameBufferType : int
{
};

// Base of the in-place operations on image data. "FrameBufferFilter" is the
// mask of the frame-buffer types the operation takes (all by default); the
// processing step itself comes from a subclass.
class VQmtImageProcess : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtImageProcess, VQmtObject)

public:
    bool ConstructProperties(bool forceSet) override;

    // Whether the filter shares at least one bit with the type.
    virtual bool WantsBufferType(EFrameBufferType type) const;

    // Hands everything to DoProcessInplaceImageData and answers its result.
    bool ProcessInplaceImageData(VQmtImageData* data, EFrameBufferType* type, int a, int b, int c, int d);

    VQmtTypedProperty<int> FrameBufferFilter;

protected:
    VQmtImageProcess(VQmtSdkManager& manager, const char* name);
    ~VQmtImageProcess() override;

    // The processing step: whether the data was processed.
    virtual bool DoProcessInplaceImageData(VQmtImageData* data, EFrameBufferType* type, int a, int b, int c, int d) = 0;
};
