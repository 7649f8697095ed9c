#pragma once

#include "object/VQmtObject.h"

// A shading implementation for one shading API and language.
class VQmtImplementation : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtImplementation, VQmtObject)

protected:
    VQmtImplementation(VQmtSdkManager& manager, const char* name);
    ~VQmtImplementation() override;
};
