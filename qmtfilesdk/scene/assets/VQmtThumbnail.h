#pragma once

#include "object/VQmtObject.h"

// A small picture of a document or an object, stored with it in scene files.
class VQmtThumbnail : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtThumbnail, VQmtObject)

protected:
    VQmtThumbnail(VQmtSdkManager& manager, const char* name);
    ~VQmtThumbnail() override;
};
