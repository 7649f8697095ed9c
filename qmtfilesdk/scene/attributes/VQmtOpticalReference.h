#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// The attribute of a node that refers to optical motion-capture markers.
class VQmtOpticalReference : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtOpticalReference, VQmtNodeAttribute)

protected:
    VQmtOpticalReference(VQmtSdkManager& manager, const char* name);
    ~VQmtOpticalReference() override;
};
