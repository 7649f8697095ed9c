#include "scene/processing/VQmtProcessor.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtProcessor)

VQmtProcessor::VQmtProcessor(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtProcessor::~VQmtProcessor()
{
}
