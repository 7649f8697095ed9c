#include "scene/assets/VQmtLibrary.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtLibrary)

VQmtLibrary::VQmtLibrary(VQmtSdkManager& manager, const char* name)
    : VQmtDocument(manager, name)
{
}

VQmtLibrary::~VQmtLibrary()
{
}
