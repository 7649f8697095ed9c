#include "scene/assets/VQmtDocumentInfo.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtDocumentInfo)

VQmtDocumentInfo::VQmtDocumentInfo(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtDocumentInfo::~VQmtDocumentInfo()
{
}

VQmtDocumentInfo& VQmtDocumentInfo::operator=(const VQmtDocumentInfo& other)
{
    if (&other != this) {
        VQmtObject::operator=(other);
        CopyPropertiesFrom(other);
    }
    return *this;
}
