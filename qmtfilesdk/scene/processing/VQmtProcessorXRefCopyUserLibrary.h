#pragma once

#include "scene/processing/VQmtProcessorXRefCopy.h"

// Copies the files that the objects of a user library refer to.
class VQmtProcessorXRefCopyUserLibrary : public VQmtProcessorXRefCopy
{
    QMT_OBJECT_DECLARE(VQmtProcessorXRefCopyUserLibrary, VQmtProcessorXRefCopy)

protected:
    VQmtProcessorXRefCopyUserLibrary(VQmtSdkManager& manager, const char* name);
    ~VQmtProcessorXRefCopyUserLibrary() override;
};
