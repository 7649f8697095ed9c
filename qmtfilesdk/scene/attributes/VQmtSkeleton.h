#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// The attribute of a node that is a bone of a skeleton.
class VQmtSkeleton : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtSkeleton, VQmtNodeAttribute)

protected:
    VQmtSkeleton(VQmtSdkManager& manager, const char* name);
    ~VQmtSkeleton() override;
};
