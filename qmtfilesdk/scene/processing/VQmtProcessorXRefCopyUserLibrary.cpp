#include "scene/processing/VQmtProcessorXRefCopyUserLibrary.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtProcessorXRefCopyUserLibrary)

VQmtProcessorXRefCopyUserLibrary::VQmtProcessorXRefCopyUserLibrary(VQmtSdkManager& manager, const char* name)
    : VQmtProcessorXRefCopy(manager, name)
{
}

VQmtProcessorXRefCopyUserLibrary::~VQmtProcessorXRefCopyUserLibrary()
{
}
