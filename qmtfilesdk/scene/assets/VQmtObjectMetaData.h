#pragma once

#include "object/VQmtObject.h"

// Free-form data that describes another object.
class VQmtObjectMetaData : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtObjectMetaData, VQmtObject)

protected:
    VQmtObjectMetaData(VQmtSdkManager& manager, const char* name);
    ~VQmtObjectMetaData() override;
};
