#pragma once

#include "object/VQmtObject.h"

// Base of the objects that describe user-interface pages.
class VQmtUIObject : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtUIObject, VQmtObject)

protected:
    VQmtUIObject(VQmtSdkManager& manager, const char* name);
    ~VQmtUIObject() override;
};
