#pragma once

#include "scene/processing/VQmtProcessor.h"

// Copies the files that objects refer to and updates the references.
class VQmtProcessorXRefCopy : public VQmtProcessor
{
    QMT_OBJECT_DECLARE(VQmtProcessorXRefCopy, VQmtProcessor)

protected:
    VQmtProcessorXRefCopy(VQmtSdkManager& manager, const char* name);
    ~VQmtProcessorXRefCopy() override;
};
