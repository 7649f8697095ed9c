#pragma once

#include "object/VQmtObject.h"

// Base of the objects that visit every object of a collection.
class VQmtProcessor : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtProcessor, VQmtObject)

protected:
    VQmtProcessor(VQmtSdkManager& manager, const char* name);
    ~VQmtProcessor() override;
};
