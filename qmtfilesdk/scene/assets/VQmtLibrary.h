#pragma once

#include "object/VQmtDocument.h"

// A library of assets: a document of reusable objects.
class VQmtLibrary : public VQmtDocument
{
    QMT_OBJECT_DECLARE(VQmtLibrary, VQmtDocument)

protected:
    VQmtLibrary(VQmtSdkManager& manager, const char* name);
    ~VQmtLibrary() override;
};
