#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// The attribute of a node that shows nothing but its transform.
class VQmtNull : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtNull, VQmtNodeAttribute)

protected:
    VQmtNull(VQmtSdkManager& manager, const char* name);
    ~VQmtNull() override;
};
