#pragma once

#include "object/VQmtObject.h"

// Base of the objects that make previews of assets.
class VQmtPreviewGenerator : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtPreviewGenerator, VQmtObject)

protected:
    VQmtPreviewGenerator(VQmtSdkManager& manager, const char* name);
    ~VQmtPreviewGenerator() override;
};
