#pragma once

#include "object/VQmtObject.h"

// Converts images between the formats of the readers and writers.
class VQmtImageConverter : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtImageConverter, VQmtObject)

protected:
    VQmtImageConverter(VQmtSdkManager& manager, const char* name);
    ~VQmtImageConverter() override;
};
