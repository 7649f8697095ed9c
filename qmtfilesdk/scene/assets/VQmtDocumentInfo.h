#pragma once

#include "object/VQmtObject.h"

// What a document tells about itself (title, author, thumbnail and the like).
class VQmtDocumentInfo : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtDocumentInfo, VQmtObject)

public:
    // Copies another information object's values.
    VQmtDocumentInfo& operator=(const VQmtDocumentInfo& other);

protected:
    VQmtDocumentInfo(VQmtSdkManager& manager, const char* name);
    ~VQmtDocumentInfo() override;
};
