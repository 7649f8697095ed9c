#include "scene/processing/VQmtProcessorXRefCopy.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtProcessorXRefCopy)

VQmtProcessorXRefCopy::VQmtProcessorXRefCopy(VQmtSdkManager& manager, const char* name)
    : VQmtProcessor(manager, name)
{
}

VQmtProcessorXRefCopy::~VQmtProcessorXRefCopy()
{
}
