/*
 * Forwards construction to VQmtObject and adds no state or steps of its own.
 */
#include "object/VQmtImageConverter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtImageConverter)

VQmtImageConverter::VQmtImageConverter(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtImageConverter::~VQmtImageConverter()
{
}
