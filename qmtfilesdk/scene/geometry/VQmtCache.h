#pragma once

#include "object/VQmtObject.h"

// A geometry cache file that deformers read their points from.
class VQmtCache : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtCache, VQmtObject)

protected:
    VQmtCache(VQmtSdkManager& manager, const char* name);
    ~VQmtCache() override;
};
